#pragma once
// A component that writes every lifecycle hook it receives into a shared journal, so tests
// can compare the order of calls with what they expect.

#include <string>
#include <vector>

#include "platform/GameObject.h"

namespace testing_support {

struct Journal {
    std::vector<std::string> entries;
    void Add(const std::string& s) { entries.push_back(s); }
    /// Entries that start with `prefix` (e.g. only "Awake").
    std::vector<std::string> Only(const std::string& hook) const {
        std::vector<std::string> out;
        for (auto& e : entries)
            if (e.rfind(hook + ":", 0) == 0) out.push_back(e);
        return out;
    }
    void Clear() { entries.clear(); }
};

class Recorder : public engine::Behaviour {
public:
    Recorder(Journal& j, std::string tag, bool perFrame = false) : _j(&j), _tag(std::move(tag)), _perFrame(perFrame) {}
    std::string tag() const { return _tag; }

protected:
    void Awake() override { _j->Add("Awake:" + _tag); }
    void OnEnable() override { _j->Add("OnEnable:" + _tag); }
    void Start() override { _j->Add("Start:" + _tag); }
    void FixedUpdate() override {
        if (_perFrame) _j->Add("FixedUpdate:" + _tag);
    }
    void Update() override {
        if (_perFrame) _j->Add("Update:" + _tag);
    }
    void LateUpdate() override {
        if (_perFrame) _j->Add("LateUpdate:" + _tag);
    }
    void OnDisable() override { _j->Add("OnDisable:" + _tag); }
    void OnDestroy() override { _j->Add("OnDestroy:" + _tag); }

private:
    Journal* _j;
    std::string _tag;
    bool _perFrame;
};

}  // namespace testing_support

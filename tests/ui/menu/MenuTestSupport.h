#pragma once
// What the menu components' tests share: a remote-settings reader that serves JSON by key, and a
// world with the save records registered in a scratch folder.

#include <map>
#include <string>

#include "framework/RemoteSettingsReader.h"
#include "platform/Event.h"
#include "save/SaveTestSupport.h"

namespace testing_support {

class KeyedRemote : public Orvane::IRemoteSettingsReader {
public:
    bool fetched = true;
    engine::Event<> loaded;
    std::map<std::string, std::string> json;

    bool DataFetched() const override { return fetched; }
    engine::Event<>& RemoteDataLoaded() override { return loaded; }
    std::string GetRemoteJsonByKey(const std::string& key) override {
        const auto it = json.find(key);
        return it == json.end() ? std::string() : it->second;
    }
    void Apply() {
        fetched = true;
        loaded.Invoke();
    }
};

/// Saves registered as at app start, and the keyed reader installed as the game's remote settings.
class MenuFixture : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        Orvane::SetRemoteSettingsReader(&remote);
        StartGame();
    }
    void TearDown() override {
        SaveFixture::TearDown();
        Orvane::SetRemoteSettingsReader(nullptr);
    }
    KeyedRemote remote;
};

}  // namespace testing_support

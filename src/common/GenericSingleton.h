#pragma once
// Base of every process-wide manager. The first instance wins and survives scene changes; a
// later duplicate (say, one placed in a scene that loads again) removes its whole object at once;
// asking for the instance when none exists finds one in the loaded scenes or makes one.
//
//   class SaveGameManager : public GenericSingleton<SaveGameManager> { ... };
//   SaveGameManager::Instance().SaveGame(1);
//
// Subclasses put their set-up in Initialize() / OnAwake(), which run once, on the winning
// instance only, at creation. A subclass that overrides Awake must call the base Awake first.

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "platform/StaticState.h"
#include "platform/World.h"

namespace OrvaneRumblow {

namespace detail {
/// "OrvaneRumblow::SessionData" → "SessionData".
inline std::string ShortTypeName(const std::type_info& info) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : info.name();
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}
}  // namespace detail

template <class T>
class GenericSingleton : public engine::Behaviour {
public:
    /// The live instance; found in the loaded scenes or created (on an object named after T).
    static T& Instance() {
        if (T* live = _instance.Get()) return *live;
        if (T* found = engine::FindObjectOfType<T>(true)) {
            _instance = found;
            return *found;
        }
        engine::GameObject* obj = engine::GameObject::Create(detail::ShortTypeName(typeid(T)));
        return *obj->AddComponent<T>();
    }
    /// True when an instance exists, without creating one.
    static bool HasInstance() { return static_cast<bool>(_instance); }

    [[nodiscard]] bool Initialized() const { return _initialized; }
    void SetInitialized(bool value) { _initialized = value; }

    /// When true (the default) the instance survives scene changes.
    bool _dontDestroyOnLoad = true;

protected:
    void Awake() override {
        (void)&_reset;  // keeps the reset registered for every T that is used
        T* self = static_cast<T*>(this);
        if (T* live = _instance.Get(); live && live != self) {
            engine::Destroy(&gameObject());
            return;
        }
        _initialized = false;
        _instance = self;
        if (_dontDestroyOnLoad) engine::DontDestroyOnLoad(gameObject());
        Initialize();
        OnAwake();
    }
    void OnDestroy() override {
        if (_instance.Get() == static_cast<T*>(this)) _instance.Reset();
    }

    virtual void OnAwake() {}
    virtual void Initialize() {}
    /// True on the instance that won (false on a duplicate that is removing itself).
    [[nodiscard]] bool IsTheInstance() const { return _instance.Get() == static_cast<const T*>(this); }

    bool _initialized = false;

private:
    static inline engine::Ref<T> _instance;
    static inline engine::StaticReset _reset{[] { _instance.Reset(); }};
};

}  // namespace OrvaneRumblow

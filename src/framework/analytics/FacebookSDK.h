#pragma once
// Starts the Facebook SDK and tells it each time the app comes to the foreground.

#include "common/GenericSingleton.h"

namespace OrvaneRumblow {

class FacebookSDK : public GenericSingleton<FacebookSDK> {
public:
    /// Called when the app is paused (true) or resumed (false): bound to the app's
    /// pause notification while enabled.
    void OnApplicationPause(bool pauseStatus);

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ActivateOrInitialize();

    bool _FacebookInitCalled = false;
};

/// A debug component with no behaviour.
class PlayerStateDebugger : public engine::Behaviour {};

}  // namespace OrvaneRumblow

/*
 * Reports an activation to the Facebook SDK at start and on each resume, initialising the SDK
 * first where that is still to be done.
 */
#include "framework/analytics/FacebookSDK.h"

#include "platform/Application.h"
#include "platform/analytics/FacebookSdk.h"

namespace OrvaneRumblow {

using engine::analytics::facebook::FB;

void FacebookSDK::OnAwake() { ActivateOrInitialize(); }

void FacebookSDK::OnEnable() {
    // A duplicate removing itself must not listen.
    if (IsTheInstance()) engine::Application::pauseChanged.Add(this, &FacebookSDK::OnApplicationPause);
}

void FacebookSDK::OnDisable() {
    engine::Application::pauseChanged.Remove(this, &FacebookSDK::OnApplicationPause);
}

void FacebookSDK::OnApplicationPause(bool pauseStatus) {
    if (!pauseStatus) ActivateOrInitialize();
}

void FacebookSDK::ActivateOrInitialize() {
    if (FB::IsInitialized()) {
        FB::ActivateApp();
        return;
    }
    if (_FacebookInitCalled) return;
    // Until the callback has run, a resume can still find the SDK uninitialised; this flag keeps
    // it from starting Init a second time.
    _FacebookInitCalled = true;
    FB::Init([] {
        FB::ActivateApp();
        FB::SetAdvertiserIDCollectionEnabled(false);
    });
}

}  // namespace OrvaneRumblow

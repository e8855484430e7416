#pragma once
// The first screen. Asks once for the terms of service, starts analytics only after they were
// accepted, and moves on to the control tutorial (first launch) or the menu once the
// player-state tracker and the remote settings are ready.

#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/Event.h"

namespace OrvaneRumblow {

class PlayerDataObject;

class Splash : public engine::Behaviour {
public:
    static constexpr const char* c_dialogTitle = "Hello";
    static constexpr const char* c_dialogMessage =
        "To play this game you must accept our Terms of Service. You can review our terms and how your data is "
        "processed by tapping 'Terms'.";
    static constexpr const char* c_termsButton = "Terms";
    static constexpr const char* c_okButton = "OK";
    static constexpr int c_termsButtonIndex = 0;
    static constexpr int c_okButtonIndex = 1;
    /// Settings key of the terms-and-privacy page, and the page used when it is not set.
    static constexpr const char* c_termsPageSetting = "terms_and_privacy_url";
    static constexpr const char* c_defaultTermsPage = "https://rumblow.example.org/terms-privacy";

    bool _movedOn = false;
    bool _showingTermsPopup = false;
    bool _initAnalytics = false;
    std::shared_ptr<PlayerDataObject> _playerData;

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void ShowTermsDialog();
    void OnTermsAnswered(int button);
    void OnAnalyticsInitialized();
    void MoveOn(const std::string& scene);

    engine::EventToken _analyticsToken = 0;
};

}  // namespace OrvaneRumblow

#include "run/Splash.h"

#include "framework/RemoteManager.h"
#include "framework/analytics/AnalyticsManager.h"
#include "framework/analytics/PlayerStateManager.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/ui/AlertDialog.h"
#include "run/SceneLoader.h"
#include "save/PlayerDataObject.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"

namespace OrvaneRumblow {

using LocalSaveGameBlock::SaveGameManager;

void Splash::Awake() { engine::Application::SetTargetFrameRate(60); }

void Splash::Update() {
    // Updates can go on during the transition, as this scene is unloaded only after the next one
    // has loaded.
    if (_movedOn) return;
    if (!_playerData) {
        // The save records are registered when the scene's save-game component starts.
        _playerData = SaveGameManager::Instance().GetSavefile<PlayerDataObject>(SaveGameInfo::c_playerDataID);
        if (!_playerData) return;
    }

    if (_playerData->TermsAndConditionsOk) {
        if (!_initAnalytics) {
            // Subscribed before Init so that a completion raised during that call is not missed.
            _analyticsToken = Orvane::AnalyticsManager::OnInitializeCompleted.Add(this, &Splash::OnAnalyticsInitialized);
            Orvane::AnalyticsManager::Instance().Init();
            _initAnalytics = true;
            return;
        }
        if (Orvane::PlayerStateManager::Instance().IsInit() && RemoteManager::dataFetched) {
            // TutorialScreen sets ControlTutorialShown to 1 after its last tap, so 0 leads to the
            // tutorial.
            MoveOn(_playerData->ControlTutorialShown <= 0 ? "Tutorial" : "Menu");
        }
        return;
    }

    if (!_showingTermsPopup) ShowTermsDialog();
}

void Splash::OnDisable() {
    // A token of 0 means no subscription, whether none was made or the handler already removed it.
    if (_analyticsToken) Orvane::AnalyticsManager::OnInitializeCompleted.Remove(_analyticsToken);
    _analyticsToken = 0;
}

void Splash::ShowTermsDialog() {
    _showingTermsPopup = true;
    // The answer may come after this screen is gone (a person can sit on a dialog for ever).
    const engine::Ref<Splash> self(this);
    engine::AlertDialog::Show(c_dialogTitle, c_dialogMessage, {c_termsButton, c_okButton}, [self](int button) {
        if (Splash* splash = self.Get()) splash->OnTermsAnswered(button);
    });
}

void Splash::OnTermsAnswered(int button) {
    // Consent is given by pressing "OK" and nothing else: a dialog closed or escaped without a
    // choice is asked again, like one left for the terms page.
    if (button != c_okButtonIndex) {
        if (button == c_termsButtonIndex) {
            const std::string page = engine::Settings::GetString(c_termsPageSetting, c_defaultTermsPage);
            if (!engine::Application::OpenURL(page))
                engine::Log::Warning("Splash: the terms page {} could not be opened", page);
        }
        // Asked again on the next frame, once the player is back from the browser.
        _showingTermsPopup = false;
        return;
    }
    if (!_playerData) return;
    _playerData->TermsAndConditionsOk = true;
    SaveGameManager::Instance().SaveGame(SaveGameInfo::c_playerDataID);
}

void Splash::OnAnalyticsInitialized() {
    Orvane::AnalyticsManager::OnInitializeCompleted.Remove(_analyticsToken);
    _analyticsToken = 0;
    Orvane::AnalyticsManager::Instance().SetScreen("Splash", "Loader");
}

void Splash::MoveOn(const std::string& scene) {
    _movedOn = true;
    SceneLoader& loader = SceneLoader::Instance();
    loader.StartRoutine(
        loader.LoadSceneAsync(scene, "Splash", scene, 0, TransitionType::Crossfade, TransitionType::Crossfade));
}

}  // namespace OrvaneRumblow

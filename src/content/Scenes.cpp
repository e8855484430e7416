#include "content/Scenes.h"

#include "content/popups/PopupTemplates.h"
#include "framework/RemoteConfigManager.h"
#include "framework/RemoteManager.h"
#include "framework/analytics/PlayerStateManager.h"
#include "platform/SceneManager.h"
#include "platform/World.h"
#include "run/SessionData.h"
#include "save/SaveGameInfo.h"

namespace OrvaneRumblow::Content {

namespace {
// The first scene of the executable: the process-wide managers that everything after it uses.
// SaveGameInfo registers the save records in its Start, before anything else asks for them; the
// player-state tracker hooks into it so it reads records that exist.
void BuildBootstrap(engine::Scene&) {
    Orvane::PlayerStateManager::InstallSaveGameInitializer();
    engine::GameObject::Create("SaveGameInfo")->AddComponent<SaveGameInfo>();
    engine::GameObject::Create("RemoteManager")->AddComponent<RemoteManager>();
    engine::GameObject::Create("RemoteConfigManager")->AddComponent<Orvane::RemoteConfigManager>();
    engine::GameObject::Create("SessionData")->AddComponent<SessionData>();
}
}  // namespace

void RegisterScenes() {
    engine::SceneManager::RegisterScene(c_bootstrapScene, BuildBootstrap);
    RegisterPopupScene();
}

}  // namespace OrvaneRumblow::Content

#include "content/Scenes.h"

#include "platform/SceneManager.h"
#include "platform/World.h"
#include "run/SessionData.h"

namespace OrvaneRumblow::Content {

namespace {
// The first scene of the executable: the process-wide managers that everything after it uses.
void BuildBootstrap(engine::Scene&) {
    engine::GameObject* session = engine::GameObject::Create("SessionData");
    session->AddComponent<SessionData>();
}
}  // namespace

void RegisterScenes() { engine::SceneManager::RegisterScene(c_bootstrapScene, BuildBootstrap); }

}  // namespace OrvaneRumblow::Content

#include "content/Scenes.h"

#include "content/popups/PopupTemplates.h"
#include "content/race/RaceScene.h"
#include "content/scenes/FlowScenes.h"
#include "platform/SceneManager.h"

namespace OrvaneRumblow::Content {

namespace {
// The process-wide managers without any screen: developers' viewers and tools start from it, so
// their managers come up as in a real run but nothing asks for the terms or changes scene.
void BuildBootstrap(engine::Scene&) { AddProcessManagers(); }
}  // namespace

void RegisterScenes() {
    engine::SceneManager::RegisterScene(c_bootstrapScene, BuildBootstrap);
    RegisterFlowScenes();
    RegisterRaceScene();
    RegisterPopupScene();
}

}  // namespace OrvaneRumblow::Content

/*
 * Loads the popup scene in the background when a lookup by name finds it absent or not fully
 * loaded, holding its activation back until late in the load.
 */
#include "framework/popups/PopupSceneLoader.h"

#include "platform/Scene.h"

namespace Orvane {

void PopupSceneLoader::Start() {
    const engine::Scene* loaded = engine::SceneManager::GetSceneByName(POPUP_SCENE);
    if (!loaded || !loaded->isLoaded()) StartRoutine(LoadPopupScene());
}

engine::Routine PopupSceneLoader::LoadPopupScene() {
    std::shared_ptr<engine::AsyncOperation> op =
        engine::SceneManager::LoadSceneAsync(POPUP_SCENE, engine::LoadSceneMode::Additive);
    if (!op) co_return;
    op->allowSceneActivation = false;
    op->priority = c_loadPriority;
    bool completed = false;
    // An unregistered scene fails at once and never makes progress.
    while (!completed && !op->failed()) {
        co_await engine::NextFrame();
        // Activation is released at 0.9 and the routine then ends, without waiting for the scene
        // to become active.
        if (op->progress() >= 0.9f) {
            op->allowSceneActivation = true;
            completed = true;
        }
    }
}

}  // namespace Orvane

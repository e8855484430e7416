/*
 * Runs a scene change as one routine: cover the screen, load the new scene, unload the old one,
 * activate the new one, wait for its holds, uncover. Each step waits for the one before it, and a
 * failed load turns back before anything is unloaded. The hold count is shared with the scene
 * being set up, which has to take its hold before the routine looks at the count, after
 * activation.
 */
#include "run/SceneLoader.h"

#include <memory>

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/anim/Animator.h"

namespace OrvaneRumblow {

using engine::AsyncOperation;
using engine::SceneManager;

const MenuTransition* SceneLoader::GetTransititon(TransitionType type) const {
    // The pointer returned leads into the vector, so it is good only until Transitions is changed.
    for (const MenuTransition& t : Transitions)
        if (t.TransitionType == type) return &t;
    return nullptr;
}

engine::Routine SceneLoader::PlayTransition(TransitionType type, const char* trigger, bool starting) {
    const MenuTransition* transition = GetTransititon(type);
    // A type without an entry ends at once, so the scene changes with no cover and no delay.
    if (!transition) co_return;
    // Copied before the wait: the list may be edited while we wait.
    const float seconds = starting ? transition->StartTime : transition->EndTime;
    // Without an animator the wait below still takes place, so the timing stays the same.
    if (engine::Animator* animator = transition->TransitionAnimator.Get()) animator->SetTrigger(trigger);
    if (seconds > 0) co_await engine::WaitSeconds(seconds);
}

// The names are taken by value because the routine outlives the call; references to the caller's
// strings could dangle after the first wait.
engine::Routine SceneLoader::LoadSceneAsync(std::string sceneToLoad, std::string sceneToUnload,
                                            std::string sceneToSetActive, float waitTime,
                                            TransitionType transitionTypeIn, TransitionType transitionTypeOut) {
    co_await PlayTransition(transitionTypeIn, c_startTrigger, true);

    std::shared_ptr<AsyncOperation> load = SceneManager::LoadSceneAsync(sceneToLoad, engine::LoadSceneMode::Additive);
    if (waitTime > 0) {
        load->allowSceneActivation = false;
        co_await engine::WaitRealSeconds(waitTime);
        // Let go before the wait for isDone, so that completion is not awaited while activation is
        // still held back.
        load->allowSceneActivation = true;
    }
    co_await engine::WaitUntil([&] { return load->isDone(); });
    if (load->failed()) {
        // Unloading now would leave the player with no scene at all; stay where we are.
        engine::Log::Error("SceneLoader: scene {} could not be loaded; staying in {}", sceneToLoad, sceneToUnload);
        co_await PlayTransition(transitionTypeOut, c_endTrigger, false);
        co_return;
    }

    if (!sceneToUnload.empty()) {
        std::shared_ptr<AsyncOperation> unload = SceneManager::UnloadSceneAsync(sceneToUnload);
        co_await engine::WaitUntil([&] { return unload->isDone(); });
    }
    co_await engine::NextFrame();

    if (engine::Scene* active = SceneManager::GetSceneByName(sceneToSetActive)) {
        SceneManager::SetActiveScene(*active);
    } else {
        engine::Log::Warning("SceneLoader: scene {} is not loaded and cannot be made active", sceneToSetActive);
    }
    // Meshes, materials and clips are owned by the objects that use them, so the unload above
    // has already released everything no loaded scene still refers to.

    if (_transitionOutHolds > 0) {
        // The limit is a point in real time, so a stopped or slowed game clock does not stretch
        // it: starting at 12 s, the screen is uncovered at 16 s at the latest.
        const float until = engine::Time::realtimeSinceStartup() + c_longestHoldSeconds;
        co_await engine::WaitUntil(
            [this, until] { return _transitionOutHolds == 0 || engine::Time::realtimeSinceStartup() >= until; });
        if (_transitionOutHolds > 0) {
            engine::Log::Warning("SceneLoader: {} still setting up after {} s; uncovering it anyway", sceneToSetActive,
                                 c_longestHoldSeconds);
            // Holds left over are dropped, or the next scene change would wait for them too.
            _transitionOutHolds = 0;
        }
    }

    co_await PlayTransition(transitionTypeOut, c_endTrigger, false);
}

}  // namespace OrvaneRumblow

#pragma once
// A world with the save folder in a temp folder, the save records registered, and stand-ins
// for the game's scenes, so a screen's way out can be followed through the scene loader.

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "save/PlayerDataObject.h"
#include "save/SaveTestSupport.h"

namespace flow_test {

class FlowFixture : public testing_support::SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        for (const char* name : {"Splash", "Tutorial", "Menu", "RaceLoader", "Race"})
            engine::SceneManager::RegisterScene(name, [name](engine::Scene&) {
                engine::GameObject::Create(std::string(name) + " stand-in");
            });
        // The records live in the first scene, which stays loaded like the real one's managers.
        engine::SceneManager::RegisterScene("Managers", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("Managers");
        StartGame();
    }

    /// Loads a scene beside the managers and makes it active, as the scene loader leaves it.
    engine::Scene& Enter(const std::string& name) {
        engine::Scene* scene = engine::SceneManager::LoadScene(name, engine::LoadSceneMode::Additive);
        engine::SceneManager::SetActiveScene(*scene);
        return *scene;
    }
    [[nodiscard]] static bool Loaded(const std::string& name) {
        return engine::SceneManager::GetSceneByName(name) != nullptr;
    }
    [[nodiscard]] static std::string ActiveScene() {
        engine::Scene* s = engine::SceneManager::GetActiveScene();
        return s ? s->name() : std::string();
    }
    std::shared_ptr<OrvaneRumblow::PlayerDataObject> Player() {
        return Saves().GetSavefile<OrvaneRumblow::PlayerDataObject>(OrvaneRumblow::SaveGameInfo::c_playerDataID);
    }
    /// Frames until `done` holds (services that finish on a worker thread need a moment of real
    /// time too); false when it never did.
    bool FramesUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
};

}  // namespace flow_test

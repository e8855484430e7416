#pragma once
// A world with the save folder pointed at a temp folder, and the start-up registration at hand.

#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/Application.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"
#include "support/WorldFixture.h"

namespace testing_support {

class SaveFixture : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        engine::Application::SetPersistentDataPath(dir.path());
    }
    /// Runs the app-start registration, as the first scene does.
    void StartGame() {
        engine::GameObject::Create("SaveGameInfo")->AddComponent<OrvaneRumblow::SaveGameInfo>();
        Frames(1);
    }
    /// A new world on the same folder: the next launch of the app.
    void Relaunch() {
        world.reset();
        engine::ResetStaticState();
        engine::Application::SetPersistentDataPath(dir.path());
        world = std::make_unique<engine::World>();
    }
    OrvaneRumblow::LocalSaveGameBlock::SaveGameManager& Saves() {
        return OrvaneRumblow::LocalSaveGameBlock::SaveGameManager::Instance();
    }
    /// Files in the folder whose names contain `part`.
    [[nodiscard]] std::vector<std::string> FilesWith(const std::string& part) const {
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename().string().find(part) != std::string::npos)
                found.push_back(e.path().filename().string());
        return found;
    }

    TempDir dir;
};

}  // namespace testing_support

/*
 * Loads the bootstrap scene over an empty data folder and checks the records that the start leaves
 * on disk. The fixture points the persistent data path at a temporary folder before the scene is
 * loaded, and the test then runs frames and reads the files back. The folder is deleted only after
 * the world has been torn down.
 */
#include <filesystem>
#include <fstream>

#include "content/Scenes.h"
#include "platform/Application.h"
#include "platform/SceneManager.h"
#include "support/WorldFixture.h"

namespace {

class BootstrapTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // The process id keeps test processes running side by side out of each other's folder.
        dir = std::filesystem::temp_directory_path() /
              ("rumblow-bootstrap-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Application::SetPersistentDataPath(dir.string());
    }
    void TearDown() override {
        WorldFixture::TearDown();
        std::filesystem::remove_all(dir);
    }
    std::string Read(const std::string& name) const {
        // Binary mode keeps the bytes as written; a file that can't be opened reads as an empty
        // string.
        std::ifstream in(dir / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::filesystem::path dir;
};

TEST_F(BootstrapTest, FirstStartInAnEmptyFolderLeavesTheSixRecords) {
    OrvaneRumblow::Content::RegisterScenes();
    engine::SceneManager::LoadScene(OrvaneRumblow::Content::c_bootstrapScene);
    Frames(60);
    for (const char* name : {"PlayerData", "CarData", "UpgradeData", "ProgressData", "CurrencyData",
                             "GameStatisticsData"})
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    // This compares the whole text, so a change in key order or spacing fails as well.
    EXPECT_EQ(Read("CarData"),
              R"({"carStates":{"hotrod":{"unlocked":false,"installedTuningParts":{}},)"
              R"("placeholder_id":{"unlocked":false,"installedTuningParts":{"MachineGun":4}}}})");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace

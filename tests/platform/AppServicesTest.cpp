/*
 * Checks the services that are reached through static calls: layered settings, URL opening, the
 * data directory and the log file. Because their state outlives a single test, the fixture resets
 * it before and after each one. Input files are written with Write into a temporary directory, and
 * the returned paths are handed to the service under test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/StaticState.h"

using namespace engine;

namespace {

class AppServices : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStaticState();
        // The test's name is part of the path, so the tests of this fixture do not share a
        // directory.
        dir = std::filesystem::temp_directory_path() /
              ("rumblow-app-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted earlier run may have left, since TearDown does not run when the
        // process dies.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        ResetStaticState();
    }
    std::string Write(const std::string& name, const std::string& text) {
        const auto p = dir / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a caller can read the file.
        std::ofstream(p) << text;
        return p.string();
    }
    std::filesystem::path dir;
    LogCapture log;
};

TEST_F(AppServices, UserSettingsOverrideShippedOnes) {
    const auto shipped = Write("shipped.json", R"({"remote_config_url":"","support_url":"https://a","ads_test_mode":true})");
    // Leaves out support_url on purpose: the two keys given here must replace the shipped values
    // while the third shows through.
    const auto user = Write("user.json", R"({"remote_config_url":"http://127.0.0.1:9/config","ads_test_mode":false})");
    ASSERT_TRUE(Settings::Load(shipped, user));
    EXPECT_EQ(Settings::GetString("remote_config_url"), "http://127.0.0.1:9/config");
    EXPECT_EQ(Settings::GetString("support_url"), "https://a");
    // The fallback is the opposite of the expected value, so a key that was not found would fail
    // the check.
    EXPECT_FALSE(Settings::GetBool("ads_test_mode", true));
    EXPECT_EQ(Settings::GetString("missing", "fallback"), "fallback");
    Settings::Set("support_url", "https://b");
    EXPECT_EQ(Settings::GetString("support_url"), "https://b");
}

TEST_F(AppServices, BrokenSettingsFileIsReportedAndSkipped) {
    const auto shipped = Write("shipped.json", R"({"terms_url":"https://terms"})");
    const auto user = Write("user.json", "{ not json");
    // One unreadable layer makes the whole call return false, even though the other layer is
    // loaded.
    EXPECT_FALSE(Settings::Load(shipped, user));
    EXPECT_EQ(Settings::GetString("terms_url"), "https://terms") << "the good layer still applies";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "user.json"));
}

TEST_F(AppServices, ShippedSettingsParse) {
    ASSERT_TRUE(Settings::Load(Application::assetsPath() + "/settings.json", ""));
    EXPECT_TRUE(Settings::Has("remote_config_url"));
    EXPECT_TRUE(Settings::Has("geolocation_url"));
}

TEST_F(AppServices, OpenUrlOnlyOpensWebAddresses) {
    std::vector<std::string> opened;
    Application::SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_TRUE(Application::OpenURL("https://rumblow.example.org/terms"));
    EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
    EXPECT_FALSE(Application::OpenURL("javascript:alert(1)"));
    EXPECT_FALSE(Application::OpenURL("; rm -rf ~"));
    // Comparing the whole list shows that the refused addresses never reached the opener, which a
    // false return alone would not prove.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://rumblow.example.org/terms"}));
}

TEST_F(AppServices, DataPathIsCreatedAndTrailingSlashesDropped) {
    // Neither "nested" nor "data" exists yet, so the missing parent has to be created as well.
    Application::SetPersistentDataPath((dir / "nested" / "data").string() + "//");
    EXPECT_EQ(Application::persistentDataPath(), (dir / "nested" / "data").string());
    EXPECT_TRUE(EnsureDirectory(Application::persistentDataPath()));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "nested" / "data"));
}

TEST_F(AppServices, LogFileReceivesEntries) {
    const auto file = (dir / "game.log").string();
    Log::Configure(file, false);
    Log::Error("a fault worth keeping {}", 7);
    Log::Configure("", false);
    std::ifstream in(file);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(all.find("a fault worth keeping 7"), std::string::npos);
    Log::Configure("", true);
}

}  // namespace

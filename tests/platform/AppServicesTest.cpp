/*
 * Exercises settings layering, URL opening, the data path, file logging, the quit event and stop
 * signals, which are all reached through static calls and so share state across the process. The
 * fixture calls ResetStaticState around every test and hands each one an emptied directory to
 * write its files in. Two parameterized suites build on it: one gives Settings::Load user files of
 * awkward kinds, the other runs once per stop signal. The signal tests also change the process's
 * own signal dispositions, so they save the runner's and put it back last.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/StaticState.h"
#include "platform/StopSignals.h"

using namespace engine;

namespace {

class AppServices : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStaticState();
        // A parameterized test's name contains a slash, as in
        // "IsRefusedUnreadAndTheShippedLayerStays/Pipe", so this path can be one level deeper than
        // it looks. That is why the directory is made with create_directories.
        dir = std::filesystem::temp_directory_path() /
              ("rumblow-app-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An interrupted run may have left entries here, and mkfifo and create_symlink fail on a
        // path that already exists.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        ResetStaticState();
    }
    // The stream is a temporary, destroyed at the end of its statement, so the text is flushed and
    // the file closed before the path is returned to be loaded.
    std::string Write(const std::string& name, const std::string& text) {
        const auto p = dir / name;
        std::ofstream(p) << text;
        return p.string();
    }
    std::filesystem::path dir;
    LogCapture log;
};

// Layers merge key by key: support_url is absent from the user's file and so keeps its shipped
// value.
TEST_F(AppServices, UserSettingsOverrideShippedOnes) {
    const auto shipped = Write("shipped.json", R"({"remote_config_url":"","support_url":"https://a","ads_test_mode":true})");
    const auto user = Write("user.json", R"({"remote_config_url":"http://127.0.0.1:9/config","ads_test_mode":false})");
    ASSERT_TRUE(Settings::Load(shipped, user));
    EXPECT_EQ(Settings::GetString("remote_config_url"), "http://127.0.0.1:9/config");
    EXPECT_EQ(Settings::GetString("support_url"), "https://a");
    // Both the shipped value and the default passed here are true, so false can only have come
    // from the user's file.
    EXPECT_FALSE(Settings::GetBool("ads_test_mode", true));
    EXPECT_EQ(Settings::GetString("missing", "fallback"), "fallback");
    Settings::Set("support_url", "https://b");
    EXPECT_EQ(Settings::GetString("support_url"), "https://b");
}

TEST_F(AppServices, BrokenSettingsFileIsReportedAndSkipped) {
    const auto shipped = Write("shipped.json", R"({"terms_url":"https://terms"})");
    const auto user = Write("user.json", "{ not json");
    // A false result does not mean that nothing was loaded, only that some layer failed.
    EXPECT_FALSE(Settings::Load(shipped, user));
    EXPECT_EQ(Settings::GetString("terms_url"), "https://terms") << "the good layer still applies";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "user.json"));
}

struct ForeignFile {
    const char* name;
    std::function<void(const std::string& path)> make;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const ForeignFile& f, std::ostream* os) { *os << f.name; }

class ForeignSettingsFile : public AppServices, public ::testing::WithParamInterface<ForeignFile> {};

// A --settings name that is not a settings file: refused without being read or waited on, and
// the shipped layer still in force.
TEST_P(ForeignSettingsFile, IsRefusedUnreadAndTheShippedLayerStays) {
    const auto shipped = Write("shipped.json", R"({"terms_url":"https://terms"})");
    const std::string user = (dir / "user.json").string();
    GetParam().make(user);
    EXPECT_FALSE(Settings::Load(shipped, user));
    EXPECT_EQ(Settings::GetString("terms_url"), "https://terms");
    // The oversized file is the one case that carries this key, so here it proves that nothing of
    // a refused file was merged.
    EXPECT_FALSE(Settings::Has("remote_config_url"));
    // An unreadable file is logged as a warning with its full path, whereas one that is read but
    // does not parse is an error.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Settings: cannot read " + user));
}

// Each kind defeats a plain open-and-read in its own way: opening a pipe that has no writer
// blocks, and /dev/zero never reaches an end.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ForeignSettingsFile,
    ::testing::Values(
        ForeignFile{"Pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        ForeignFile{"LinkToDevZero",
                    [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
        // Well-formed, so only the size can refuse it.
        ForeignFile{"OverTheCap",
                    [](const std::string& path) {
                        // The padding alone is 1,048,576 bytes, so the JSON around it takes the
                        // file just past 1 MiB.
                        std::ofstream(path) << R"({"remote_config_url":"http://127.0.0.1:9/config","pad":")"
                                            << std::string(1u << 20, 'x') << R"("})";
                    }},
        ForeignFile{"Folder", [](const std::string& path) { std::filesystem::create_directory(path); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Presence is checked and not the values, so editing an address in the shipped file keeps this
// passing while dropping either key fails it.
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
    // Comparing the whole list shows that the refused strings never reached the opener.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://rumblow.example.org/terms"}));
}

TEST_F(AppServices, DataPathIsCreatedAndTrailingSlashesDropped) {
    // SetUp made only dir, so both levels are still missing here and the parent must be created
    // too. With two slashes at the end, stripping just one would fail the comparison.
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
    // The search is for the text with 7 filled in, so the entry must have been formatted, and
    // anything written around it on the line is tolerated.
    EXPECT_NE(all.find("a fault worth keeping 7"), std::string::npos);
    Log::Configure("", true);
}

TEST_F(AppServices, QuittingIsRaisedOnceHoweverOftenTheHostSaysSo) {
    int raised = 0;
    Application::quitting.Add([&raised] { ++raised; });
    Application::NotifyQuitting();
    Application::NotifyQuitting();
    EXPECT_EQ(raised, 1);
}

// A stop signal only raises the flag (the process lives on to quit through its loop); once the
// guard ends, the signal's disposition is what it was before.
class StopSignalTest : public AppServices, public ::testing::WithParamInterface<int> {};

TEST_P(StopSignalTest, RaisesTheFlagAndGivesTheOldDispositionBack) {
    const int signal = GetParam();
    // Whatever the runner left (a background job has SIGINT ignored), the default action first.
    struct sigaction defaults = {};
    struct sigaction runners = {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    // The third argument receives the runner's disposition, which the last line of the test
    // restores.
    ASSERT_EQ(::sigaction(signal, &defaults, &runners), 0);
    {
        const StopSignals guard;
        EXPECT_EQ(StopSignals::Received(), 0);
        // In a single thread raise returns only after the handler has run, so the flag can be read
        // at once. Without the guard's handler the default action would end the test process here.
        ASSERT_EQ(::raise(signal), 0);
        EXPECT_EQ(StopSignals::Received(), signal);
    }
    struct sigaction after = {};
    // With a null new action, sigaction only reports the current one.
    ASSERT_EQ(::sigaction(signal, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, SIG_DFL);
    {
        const StopSignals again;
        EXPECT_EQ(StopSignals::Received(), 0) << "a new guard starts clear";
    }
    ::sigaction(signal, &runners, nullptr);
}

TEST_P(StopSignalTest, ASignalTheProcessIgnoresStaysIgnored) {
    const int signal = GetParam();
    struct sigaction ignore = {};
    struct sigaction before = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ASSERT_EQ(::sigaction(signal, &ignore, &before), 0);
    {
        const StopSignals guard;
        ASSERT_EQ(::raise(signal), 0);
        // Zero shows that the guard put no handler over SIG_IGN; a handler would have recorded the
        // signal.
        EXPECT_EQ(StopSignals::Received(), 0);
    }
    ::sigaction(signal, &before, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return std::string(StopSignals::Name(info.param)); });

}  // namespace

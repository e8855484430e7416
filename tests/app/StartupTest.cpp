// The start of a headless game against a remote-config server that never answers: the frame loop
// must not wait on the request, so the remote settings' fall-back lets the game go on.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>

#include "app/GameHost.h"
#include "framework/LocalConfigServer.h"
#include "framework/RemoteManager.h"
#include "platform/Log.h"
#include "platform/StaticState.h"
#include "platform/storage/PrivateFiles.h"
#include "save/TempDir.h"

namespace {

using namespace OrvaneRumblow;
using namespace OrvaneRumblow::App;
using Clock = std::chrono::steady_clock;

TEST(StartupInProcess, ASilentServerDoesNotHoldAHeadlessStartPastTheFallBack) {
    constexpr int c_requestTimeoutSeconds = 60;
    testing_support::LocalConfigServer server;
    server.Answer(200, R"({"configs":{"base_car_stats":{"topSpeed":35.0}}})");
    server.Hold();
    testing_support::TempDir data;
    const std::string settingsFile = data.path() + "/user-settings.json";
    // A time-out far past the fall-back, so only the fall-back can let the game go on.
    std::ofstream(settingsFile) << R"({"remote_config_url":")" << server.Url()
                                << R"(","remote_config_timeout_seconds":)" << c_requestTimeoutSeconds << "}";

    Options options;
    options.headless = true;
    options.autoplay = true;
    options.frames = 600;  // ten seconds of game time: the fall-back is due after five
    options.dataDir = data.path() + "/data";
    options.settingsFile = settingsFile;

    engine::ResetStaticState();
    const Clock::time_point start = Clock::now();
    std::optional<double> wentOnAfter;
    std::string carStatsInForce;
    RemoteManager::remoteDataLoaded.Add([&] {
        if (wentOnAfter) return;
        wentOnAfter = std::chrono::duration<double>(Clock::now() - start).count();
        carStatsInForce = RemoteManager::Instance().GetRemoteJsonByKey("base_car_stats");
        server.Release();  // the late answer is not this test's business; let the game quit promptly
    });
    GameObserver observer;
    observer.printLine = [](const std::string&) {};
    RunGame(options, &observer);
    engine::ResetStaticState();
    engine::Log::Configure("", false);
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
    server.Release();

    ASSERT_TRUE(wentOnAfter) << "the remote settings never arrived";
    // What went on was the fall-back, not the request giving up: that would take its whole minute.
    // How soon a person sees the menu is measured by hand and in the note, not timed here.
    EXPECT_LT(*wentOnAfter, c_requestTimeoutSeconds / 2);
    EXPECT_EQ(carStatsInForce, RemoteManager::ShippedRemoteObjects()[0].defaultValues)
        << "it went on with defaults";
    EXPECT_TRUE(server.WaitForRequests(1));
}

// A folder nobody may add files to, the superuser included (who ignores file modes, so the
// folder is made immutable for him); undone by Undo().
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::string path) : _path(std::move(path)) {
        ::chmod(_path.c_str(), 0500);
        if (::geteuid() == 0) SetImmutable(true);
    }
    ~ReadOnlyFolder() { Undo(); }
    void Undo() {
        if (::geteuid() == 0) SetImmutable(false);
        ::chmod(_path.c_str(), 0700);
    }

private:
    void SetImmutable(bool on) {
        const int fd = ::open(_path.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }
    std::string _path;
};

struct ReadOnlyCase {
    const char* name;
    bool earlierGame;  ///< the folder holds an earlier game's files (and its lock file)
};
void PrintTo(const ReadOnlyCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadOnlyDataFolder : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(ReadOnlyDataFolder, IsToldOnceOnScreenAndInTheLogAndTheGamePlaysOn) {
    testing_support::TempDir data;
    Options options;
    options.headless = true;
    options.autoplay = true;
    options.dataDir = data.path();
    GameObserver observer;
    observer.printLine = [](const std::string&) {};
    if (GetParam().earlierGame) {
        options.frames = 30;
        engine::ResetStaticState();
        RunGame(options, &observer);
    }
    ReadOnlyFolder readOnly(data.path());
    std::string why;
    if (engine::storage::FolderWritable(data.path(), why))
        GTEST_SKIP() << "this system lets the folder be written";

    options.frames = 240;
    engine::ResetStaticState();
    int notices = 0, warnings = 0;
    {
        engine::LogCapture log;
        RunGame(options, &observer);
        for (const std::string& m : log.Messages(engine::LogLevel::Info))
            notices += m == std::string("AlertDialog.Show(): ") + c_readOnlyTitle;
        for (const std::string& m : log.Messages(engine::LogLevel::Warning))
            warnings +=
                m.find("cannot be written") != std::string::npos && m.find(data.path()) != std::string::npos;
    }
    engine::ResetStaticState();
    engine::Log::Configure("", false);
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
    readOnly.Undo();

    EXPECT_EQ(notices, 1) << "the player is told on screen, once";
    EXPECT_EQ(warnings, 1) << "and the log says it once";
    EXPECT_EQ(observer.frames, 240) << "the game played on";
}

INSTANTIATE_TEST_SUITE_P(Folders, ReadOnlyDataFolder,
                         ::testing::Values(ReadOnlyCase{"Fresh", false},
                                           ReadOnlyCase{"WithAnEarlierGame", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadOnlyDataFolder, AWritableFolderGetsNoNotice) {
    testing_support::TempDir data;
    Options options;
    options.headless = true;
    options.autoplay = true;
    options.dataDir = data.path();
    options.frames = 30;
    GameObserver observer;
    observer.printLine = [](const std::string&) {};
    engine::ResetStaticState();
    bool noticed = true;
    {
        engine::LogCapture log;
        RunGame(options, &observer);
        noticed = log.Contains(engine::LogLevel::Info, std::string("AlertDialog.Show(): ") + c_readOnlyTitle);
    }
    engine::ResetStaticState();
    engine::Log::Configure("", false);
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
    EXPECT_FALSE(noticed);
    EXPECT_EQ(observer.frames, 30);
}

}  // namespace

// One game per data folder: a second one on the same folder says so and leaves the first one's
// files alone; the game that has the folder clears what a crashed save left in it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/GameHost.h"
#include "platform/Log.h"
#include "platform/StaticState.h"
#include "save/TempDir.h"

using namespace OrvaneRumblow::App;

namespace {

int Play(const testing_support::TempDir& data, int frames) {
    Options options;
    options.headless = true;
    options.frames = frames;
    options.dataDir = data.path();
    engine::ResetStaticState();
    const int code = RunGame(options, nullptr);
    engine::ResetStaticState();
    engine::Log::Configure("", false);
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
    return code;
}

TEST(DataFolderLock, ASecondGameOnTheFolderIsRefusedAndTouchesNothing) {
    testing_support::TempDir data;
    ASSERT_EQ(Play(data, 5), 0);
    ASSERT_TRUE(data.Exists("PlayerData"));
    const std::string save = data.Read("PlayerData");
    const std::string log = data.Read("rumblow.log");
    ASSERT_FALSE(log.empty());

    // The first game, still playing, holds the folder as a running game does.
    const int held = ::open(data.File("rumblow.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    data.Write("PlayerData.tmp.1.1", "the first game's save under way");

    EXPECT_NE(Play(data, 5), 0);
    EXPECT_EQ(data.Read("PlayerData"), save);
    EXPECT_EQ(data.Read("rumblow.log"), log);
    EXPECT_EQ(data.Read("PlayerData.tmp.1.1"), "the first game's save under way");
    ::close(held);
}

TEST(DataFolderLock, TheGameClearsTemporaryFilesACrashedSaveLeft) {
    testing_support::TempDir data;
    data.Write("PlayerData.tmp", "torn");
    data.Write("CarData.tmp.99999.3", "torn");
    ASSERT_EQ(Play(data, 5), 0);
    EXPECT_FALSE(data.Exists("PlayerData.tmp"));
    EXPECT_FALSE(data.Exists("CarData.tmp.99999.3"));
    EXPECT_TRUE(data.Exists("PlayerData"));
}

}  // namespace

// Things under a save file's name that the game never wrote: a huge file, a pipe, a link to a
// device, a folder. Each is refused without reading it (or waiting on it), set aside, and the
// game goes on with the backup.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "SaveTestSupport.h"
#include "save/CarDataObject.h"
#include "save/PlayerDataObject.h"
#include "save/ProgressionDataObject.h"

namespace {

using namespace OrvaneRumblow;
using engine::LogLevel;

/// Unblocks a reader stuck opening a pipe, so a hang shows as a failure rather than as a test
/// that never ends. Opening the write end only succeeds while someone waits on the read end.
class PipeHangGuard {
public:
    explicit PipeHangGuard(std::string fifo) : _fifo(std::move(fifo)), _thread([this] { Watch(); }) {}
    ~PipeHangGuard() {
        {
            std::lock_guard lock(_mutex);
            _done = true;
        }
        _wake.notify_all();
        _thread.join();
    }
    [[nodiscard]] bool readerWasStuck() const { return _stuck; }

private:
    void Watch() {
        std::unique_lock lock(_mutex);
        while (!_wake.wait_for(lock, std::chrono::seconds(3), [this] { return _done; })) {
            const int fd = ::open(_fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                _stuck = true;
                ::close(fd);
            }
        }
    }
    std::string _fifo;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _done = false;
    std::atomic<bool> _stuck{false};
    std::thread _thread;
};

struct ForeignFileCase {
    std::string name;
    std::string file;
    std::function<void(const std::string& path)> put;
};
void PrintTo(const ForeignFileCase& c, std::ostream* os) { *os << c.name; }

class ForeignSaveFile : public testing_support::SaveFixture,
                        public testing::WithParamInterface<ForeignFileCase> {};

TEST_P(ForeignSaveFile, IsRefusedUnreadAndTheBackupLoads) {
    const ForeignFileCase& c = GetParam();
    StartGame();
    Saves().GetSavefile<PlayerDataObject>(1)->CountryCode = "FI";
    Saves().GetSavefile<CarDataObject>(2)->GetCarState("hotrod").unlocked = true;
    Saves().GetSavefile<ProgressionDataObject>(4)->TopStage = 9;
    for (int id = 1; id <= 6; ++id) ASSERT_TRUE(Saves().SaveGame(id));
    const std::string good = dir.Read(c.file);
    for (int id = 1; id <= 6; ++id) ASSERT_TRUE(Saves().SaveGame(id));  // the backup now equals `good`
    std::filesystem::remove(dir.File(c.file));
    c.put(dir.File(c.file));

    Relaunch();
    log.Clear();
    {
        PipeHangGuard guard(dir.File(c.file));
        StartGame();
        EXPECT_FALSE(guard.readerWasStuck()) << "the start waited on a pipe";
    }

    const std::string refused = "Exception while opening savefile: " + dir.File(c.file) + " for reading.";
    EXPECT_TRUE(log.Contains(LogLevel::Error, refused));
    for (const auto& m : log.Messages(LogLevel::Error)) EXPECT_LT(m.size(), 1000u);
    ASSERT_EQ(FilesWith(c.file + ".unreadable-").size(), 1u) << "set aside, not deleted";
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir.File(c.file))));
    EXPECT_EQ(dir.Read(c.file), good);
    EXPECT_EQ(dir.Read(c.file + ".bak"), good);
    EXPECT_EQ(Saves().GetSavefile<PlayerDataObject>(1)->CountryCode, "FI");
    EXPECT_TRUE(Saves().GetSavefile<CarDataObject>(2)->GetCarState("hotrod").unlocked);
    EXPECT_EQ(Saves().GetSavefile<ProgressionDataObject>(4)->TopStage, 9);
}

std::vector<ForeignFileCase> ForeignFiles() {
    return {
        // Holds a key of its record, so only its size marks it as no save of ours.
        {"FiftyMegabytes", "PlayerData",
         [](const std::string& path) {
             std::ofstream out(path, std::ios::binary);
             out << R"({"CountryCode":"XX","pad":")";
             const std::string megabyte(1u << 20, 'x');
             for (int i = 0; i < 50; ++i) out << megabyte;
             out << R"("})";
         }},
        {"JustOverTheCap", "ProgressData",
         [](const std::string& path) {
             std::ofstream(path, std::ios::binary)
                 << R"({"TopStage":1,"pad":")" << std::string(1u << 20, 'x') << R"("})";
         }},
        {"Pipe", "PlayerData", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"LinkToDevZero", "CarData",
         [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
        {"Folder", "ProgressData", [](const std::string& path) { std::filesystem::create_directory(path); }},
    };
}

INSTANTIATE_TEST_SUITE_P(Kinds, ForeignSaveFile, testing::ValuesIn(ForeignFiles()),
                         [](const auto& info) { return info.param.name; });

class SaveLogTest : public testing_support::SaveFixture {};

// A broken file's parse error quotes the token it stopped at, which can be the whole file.
TEST_F(SaveLogTest, AHugeBrokenFileGivesShortLogLines) {
    dir.Write("PlayerData", R"({"CountryCode":")" + std::string(900000, 'x'));
    StartGame();
    ASSERT_TRUE(
        log.Contains(LogLevel::Error, "Exception while deserializing savefile: " + dir.File("PlayerData")));
    for (const auto& e : log.Entries()) EXPECT_LT(e.message.size(), 1000u) << e.message.substr(0, 200);
}

}  // namespace

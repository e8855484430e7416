/*
 * Repeats one save and interrupts it one file system call later each time, until a save gets
 * through untouched. InjectingOps counts the calls and spoils a single one, either by returning an
 * error or by throwing Crash. After each round the game is relaunched and the record on disk must
 * be the complete old or the complete new one.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include "SaveTestSupport.h"
#include "platform/storage/FileStore.h"
#include "save/ProgressionDataObject.h"

namespace {

using namespace OrvaneRumblow;
using engine::LogLevel;
using engine::storage::FileOps;

struct Crash {};

enum class Mode { Fail, Crash };
void PrintTo(Mode m, std::ostream* os) { *os << (m == Mode::Fail ? "Fail" : "Crash"); }

// Lets the n-th system call of a save fail (the code sees an error and cleans up) or stop the
// save dead (as a killed process would; only the kernel closes its files). A write that is hit
// writes half its bytes first, so the temporary file is torn.
class InjectingOps : public FileOps {
public:
    // The count starts at 1, because Hit() increments before it compares.
    InjectingOps(int at, Mode mode) : _at(at), _mode(mode) {}
    bool hit = false;

    int Open(const char* p, int f, int m) override {
        if (Hit()) return Stop();
        const int fd = FileOps::Open(p, f, m);
        // Remembered so that a simulated crash can close what the save left open.
        if (fd >= 0) _open.push_back(fd);
        return fd;
    }
    long Write(int fd, const void* d, std::size_t n) override {
        if (Hit()) {
            if (n > 1) FileOps::Write(fd, d, n / 2);
            return Stop();
        }
        return FileOps::Write(fd, d, n);
    }
    int Fsync(int fd) override { return Hit() ? Stop() : FileOps::Fsync(fd); }
    int Close(int fd) override {
        // Forgotten before the hit is decided, so Stop() can't close the same descriptor a second
        // time. The hit branch still closes it for real, or Fail mode would leak it.
        std::erase(_open, fd);
        if (Hit()) {
            FileOps::Close(fd);
            return Stop();
        }
        return FileOps::Close(fd);
    }
    int Rename(const char* a, const char* b) override { return Hit() ? Stop() : FileOps::Rename(a, b); }
    int Link(const char* a, const char* b) override { return Hit() ? Stop() : FileOps::Link(a, b); }
    int Unlink(const char* p) override { return Hit() ? Stop() : FileOps::Unlink(p); }

private:
    // One counter serves all operations. Once it has passed _at nothing is hit again, so the
    // save's own clean-up after a failure runs on working calls.
    bool Hit() {
        if (++_calls != _at) return false;
        hit = true;
        return true;
    }
    int Stop() {
        if (_mode == Mode::Crash) {
            // Plays the kernel's part after a kill. It uses the plain system call, so these closes
            // are not counted.
            for (int fd : _open) ::close(fd);
            _open.clear();
            throw Crash{};
        }
        errno = EIO;
        return -1;
    }
    int _at;
    Mode _mode;
    int _calls = 0;
    std::vector<int> _open;
};

class InterruptedSave : public testing_support::SaveFixture, public testing::WithParamInterface<Mode> {
protected:
    void TearDown() override {
        // The installed object is a local of the test body, so the pointer must not outlive it,
        // even when an unexpected exception ends the body early.
        engine::storage::SetFileOps(nullptr);
        SaveFixture::TearDown();
    }
};

TEST_P(InterruptedSave, LeavesTheOldOrTheNewRecordAtEveryStep) {
    const Mode mode = GetParam();
    int step = 1;
    for (;; ++step) {
        ASSERT_LT(step, 50) << "the save never completed";
        Relaunch();
        StartGame();
        auto progress = Saves().GetSavefile<ProgressionDataObject>(4);
        progress->TopStage = 1;
        // Saved in full before any injection, so 1 is the known old version and 2 the one under
        // way.
        ASSERT_TRUE(Saves().SaveGame(4));
        progress->TopStage = 2;

        InjectingOps ops(step, mode);
        engine::storage::SetFileOps(&ops);
        bool reported = false;
        bool crashed = false;
        try {
            reported = Saves().SaveGame(4);
        } catch (const Crash&) {
            crashed = true;
        }
        engine::storage::SetFileOps(nullptr);

        // A save may be hit and still report success, so the log line is demanded just when it
        // returned false.
        if (mode == Mode::Fail && ops.hit && !reported) {
            EXPECT_TRUE(log.Contains(LogLevel::Error,
                                     "Exception while writing to savefile: " + dir.File("ProgressData") + ". E: "));
        }

        log.Clear();
        Relaunch();
        StartGame();
        const int loaded = Saves().GetSavefile<ProgressionDataObject>(4)->TopStage;
        EXPECT_TRUE(loaded == 1 || loaded == 2) << "step " << step;
        // A failure the save reported must not have changed the file; a success must have.
        if (!crashed) { EXPECT_EQ(loaded, reported ? 2 : 1) << "step " << step; }
        EXPECT_FALSE(log.Contains("Exception while deserializing savefile")) << "step " << step;
        EXPECT_TRUE(FilesWith(".unreadable-").empty()) << "step " << step;
        // No call was hit, so the save makes fewer than `step` calls and each of them has had its
        // turn.
        if (!ops.hit) break;
    }
    EXPECT_GE(step, 8);  // open, write, fsync, close, unlink, link, rename, folder open/fsync/close
}

INSTANTIATE_TEST_SUITE_P(BothWays, InterruptedSave, testing::Values(Mode::Fail, Mode::Crash),
                         [](const auto& info) { return info.param == Mode::Fail ? "Fail" : "Crash"; });

}  // namespace

// The game's files in its data folder stay its own: nothing is written through a link planted
// there, files are 0600 and folders 0700 whatever the umask, and what a crashed save left is
// cleared away.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/analytics/JsonLinesLog.h"
#include "platform/storage/FileStore.h"
#include "platform/storage/PrivateFiles.h"
#include "save/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

int ModeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void WriteLog(const std::string& file) {
    engine::Log::Configure(file, false);
    engine::Log::Info("a line for the log");
    engine::Log::Warning("another");
    engine::Log::Configure("", false);
}

std::vector<std::string> WriteAnalytics(const std::string& file) {
    engine::analytics::JsonLinesLog sink({file, 10, 1, std::chrono::milliseconds(10)});
    EXPECT_TRUE(sink.Enqueue("{\"event\":1}"));
    sink.Flush();
    return sink.TakeWriteErrors();
}

/// Stands for someone who plants a link under the save's temporary name just before the game
/// opens it (the first open only, as a race won once).
class PlantLinkAtFirstOpen : public engine::storage::FileOps {
public:
    explicit PlantLinkAtFirstOpen(std::string target) : _target(std::move(target)) {}
    int Open(const char* path, int flags, int mode) override {
        if (!_planted && (flags & O_CREAT)) {
            _planted = true;
            EXPECT_EQ(::symlink(_target.c_str(), path), 0) << path;
        }
        return FileOps::Open(path, flags, mode);
    }

private:
    std::string _target;
    bool _planted = false;
};

// ---- links

struct LinkCase {
    const char* name;
    const char* planted;  ///< the name in the data folder linked to outside; nullptr: planted while saving
    bool folder;          ///< the link points at a folder rather than a file
    std::function<void(const TempDir& data, const std::string& victim)> write;
};
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class WritesThroughLinks : public testing::TestWithParam<LinkCase> {};

TEST_P(WritesThroughLinks, LeaveTheLinksTargetUntouched) {
    const LinkCase& c = GetParam();
    TempDir data, outside;
    const std::string victim = c.folder ? outside.path() : outside.File("victim");
    if (!c.folder) outside.Write("victim", "precious");
    if (c.planted) {
        ASSERT_EQ(::symlink(victim.c_str(), data.File(c.planted).c_str()), 0);
    }

    c.write(data, victim);

    if (c.folder) {
        EXPECT_TRUE(Names(outside.path()).empty()) << "written into the linked folder";
    } else {
        EXPECT_EQ(outside.Read("victim"), "precious");
        EXPECT_EQ(Names(outside.path()), std::vector<std::string>{"victim"});
    }
}

void SaveWithALinkPlanted(const TempDir& data, const std::string& victim) {
    PlantLinkAtFirstOpen ops(victim);
    engine::storage::SetFileOps(&ops);
    std::string error;
    const bool saved = engine::storage::ReplaceFile(data.File("PlayerData"), "new save", error);
    engine::storage::SetFileOps(nullptr);
    // The planted name is passed by: the save still lands where it belongs.
    EXPECT_TRUE(saved) << error;
    EXPECT_EQ(data.Read("PlayerData"), "new save");
}

INSTANTIATE_TEST_SUITE_P(
    DataFolder, WritesThroughLinks,
    testing::Values(LinkCase{"save_temporary_file", nullptr, false, SaveWithALinkPlanted},
                    LinkCase{"log_file", "rumblow.log", false,
                             [](const TempDir& data, const std::string&) { WriteLog(data.File("rumblow.log")); }},
                    LinkCase{"analytics_file", "events.jsonl", false,
                             [](const TempDir& data, const std::string&) {
                                 EXPECT_FALSE(WriteAnalytics(data.File("events.jsonl")).empty());
                             }},
                    LinkCase{"analytics_folder", "analytics", true,
                             [](const TempDir& data, const std::string&) {
                                 EXPECT_FALSE(WriteAnalytics(data.File("analytics/events.jsonl")).empty());
                             }}),
    [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

// A second name made with link() is no less a way out of the folder than a symbolic link.
TEST(PrivateFiles, TheLogIsNotWrittenThroughAHardLink) {
    TempDir data;
    data.Write("victim", "precious");
    ASSERT_EQ(::link(data.File("victim").c_str(), data.File("rumblow.log").c_str()), 0);
    WriteLog(data.File("rumblow.log"));
    EXPECT_EQ(data.Read("victim"), "precious");
}

// ---- modes

class UmaskZero : public testing::Test {
protected:
    void SetUp() override { _old = ::umask(0); }
    void TearDown() override { ::umask(_old); }

private:
    mode_t _old = 0;
};

TEST_F(UmaskZero, FilesAre0600AndFolders0700) {
    TempDir data;
    std::string error;
    ASSERT_TRUE(engine::storage::ReplaceFile(data.File("PlayerData"), "x", error)) << error;
    WriteLog(data.File("rumblow.log"));
    EXPECT_TRUE(WriteAnalytics(data.File("analytics/events.jsonl")).empty());
    ASSERT_TRUE(engine::EnsureDirectory(data.File("a/b")));

    EXPECT_EQ(ModeOf(data.File("PlayerData")), 0600);
    EXPECT_EQ(ModeOf(data.File("rumblow.log")), 0600);
    EXPECT_EQ(ModeOf(data.File("analytics")), 0700);
    EXPECT_EQ(ModeOf(data.File("analytics/events.jsonl")), 0600);
    EXPECT_EQ(ModeOf(data.File("a")), 0700);
    EXPECT_EQ(ModeOf(data.File("a/b")), 0700);
}

// A log or event file an earlier version left readable by everyone is made private when it is
// next written.
TEST_F(UmaskZero, FilesLeftOpenByEarlierVersionsAreMadePrivate) {
    TempDir data;
    data.Write("rumblow.log", "old");
    ASSERT_TRUE(engine::EnsureDirectory(data.File("analytics")));
    data.Write("analytics/events.jsonl", "{}\n");
    ::chmod(data.File("rumblow.log").c_str(), 0644);
    ::chmod(data.File("analytics/events.jsonl").c_str(), 0644);

    WriteLog(data.File("rumblow.log"));
    EXPECT_TRUE(WriteAnalytics(data.File("analytics/events.jsonl")).empty());

    EXPECT_EQ(ModeOf(data.File("rumblow.log")), 0600);
    EXPECT_EQ(ModeOf(data.File("analytics/events.jsonl")), 0600);
    EXPECT_EQ(data.Read("analytics/events.jsonl"), "{}\n{\"event\":1}\n");
}

// ---- two writers, one record

// Two processes saving the same record at once each write a temporary file of their own, so
// neither finds its file renamed away by the other.
TEST(PrivateFiles, TwoProcessesSavingOneRecordBothSucceed) {
    TempDir data;
    const std::string record = data.File("PlayerData");
    std::vector<pid_t> children;
    for (int child = 0; child < 2; ++child) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int failed = 0;
            for (int i = 0; i < 300; ++i) {
                std::string error;
                if (!engine::storage::ReplaceFile(record, "saved by child " + std::to_string(child), error, false))
                    ++failed;
            }
            ::_exit(failed == 0 ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed in child " << pid;
    }
    const std::string last = data.Read("PlayerData");
    EXPECT_TRUE(last == "saved by child 0" || last == "saved by child 1") << last;
    EXPECT_EQ(Names(data.path()), std::vector<std::string>{"PlayerData"});
}

// ---- what a crashed save left

TEST(PrivateFiles, StaleTemporaryFilesAreClearedAndNothingElse) {
    TempDir data;
    const std::vector<std::string> stale{"PlayerData.tmp", "CarData.tmp.4242.7", "ProgressData.tmp.1.1"};
    const std::vector<std::string> kept{"CarData",       "CarData.bak",       "notes.tmpx", "rumblow.log",
                                        "X.tmp.12",      "X.tmp.12.3.4",      "X.tmp.a.1"};
    for (const auto& name : stale) data.Write(name, "torn");
    for (const auto& name : kept) data.Write(name, "ours");
    ASSERT_TRUE(engine::EnsureDirectory(data.File("sub.tmp")));  // a folder is never removed

    EXPECT_EQ(engine::storage::ClearStaleTemporaries(data.path()), static_cast<int>(stale.size()));

    std::vector<std::string> expected = kept;
    expected.push_back("sub.tmp");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(data.path()), expected);
}

TEST(PrivateFiles, TheFolderLockIsHeldByOneAtATime) {
    TempDir data;
    std::string error;
    auto first = engine::storage::FolderLock::Take(data.path(), error);
    ASSERT_NE(first, nullptr) << error;
    EXPECT_EQ(engine::storage::FolderLock::Take(data.path(), error), nullptr);
    EXPECT_NE(error.find("another instance"), std::string::npos) << error;
    first.reset();
    EXPECT_NE(engine::storage::FolderLock::Take(data.path(), error), nullptr) << error;
}

}  // namespace

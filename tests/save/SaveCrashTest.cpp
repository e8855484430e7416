// Kills a saving process at random moments, hundreds of times, and checks after every kill that
// each record still loads as the version before or after the save that was under way.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <random>
#include <thread>

#include "TempDir.h"
#include "platform/storage/FileStore.h"
#include "save/CarDataObject.h"
#include "save/CurrencyDataObject.h"
#include "save/GameStatisticsDataObject.h"
#include "save/PlayerDataObject.h"
#include "save/ProgressionDataObject.h"
#include "save/SaveGameManager.h"
#include "save/UpgradeDataObject.h"

extern char** environ;

namespace {

using namespace OrvaneRumblow;
using LocalSaveGameBlock::SaveGameManager;

template <class T>
std::shared_ptr<T> Load(const testing_support::TempDir& dir, const std::string& name) {
    auto text = SaveGameManager::ReadFile(dir.File(name));
    if (!text) return nullptr;
    std::string why;
    auto record = SaveGameManager::DeserializeSaveFile<T>(*text, &why);
    EXPECT_NE(record, nullptr) << name << ": " << why << "\n" << *text;
    return record;
}

/// The round each record was saved in, read from disk (0: the first launch's defaults).
std::vector<int> RoundsOnDisk(const testing_support::TempDir& dir) {
    std::vector<int> rounds;
    if (auto p = Load<PlayerDataObject>(dir, "PlayerData")) rounds.push_back(p->TotalSessions);
    if (auto c = Load<CarDataObject>(dir, "CarData")) {
        const std::string last = (c->carStates.end() - 1)->first;
        rounds.push_back(last.rfind("car", 0) == 0 ? std::stoi(last.substr(3)) : 0);
    }
    if (auto u = Load<UpgradeDataObject>(dir, "UpgradeData")) {
        const int* level = u->tuningPartUpgradeLevels.get(TuningPartId::Magnet);
        rounds.push_back(level ? *level : 0);
    }
    if (auto p = Load<ProgressionDataObject>(dir, "ProgressData")) rounds.push_back(p->TopStage);
    if (auto c = Load<CurrencyDataObject>(dir, "CurrencyData")) rounds.push_back(c->Coins());
    if (auto s = Load<GameStatisticsDataObject>(dir, "GameStatisticsData"))
        rounds.push_back(s->StageEnded().empty() ? 0 : std::get<1>(s->StageEnded().back().second));
    return rounds;
}

TEST(SaveCrashTest, EveryRecordSurvivesSigkillAtRandomMoments) {
    testing_support::TempDir dir;
    std::mt19937 rng(20240501);
    constexpr int c_kills = 250;
    std::vector<int> before;  // rounds on disk before the current child (empty: nothing yet)
    int killsDuringSaves = 0;

    for (int kill = 0; kill < c_kills; ++kill) {
        int out[2];
        ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::string exe = SAVE_CRASH_CHILD, folder = dir.path();
        char* args[] = {exe.data(), folder.data(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, exe.c_str(), &actions, nullptr, args, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);

        // Half the kills land while the child is still starting (loading, the start-up save),
        // the others after it has begun its rounds.
        std::string seen;
        if (rng() % 2 == 0) {
            char c;
            while (seen.find('\n') == std::string::npos && read(out[0], &c, 1) == 1) seen += c;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 4000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);
        char buf[4096];
        for (long n; (n = read(out[0], buf, sizeof buf)) > 0;) seen.append(buf, static_cast<std::size_t>(n));
        close(out[0]);

        std::optional<int> last;  // the last round the child began
        std::size_t end = seen.rfind('\n');
        if (end != std::string::npos) {
            const std::size_t begin = seen.rfind('\n', end - 1);
            last = std::stoi(seen.substr(begin == std::string::npos ? 0 : begin + 1, end));
        }
        if (last) ++killsDuringSaves;

        const std::vector<int> now = RoundsOnDisk(dir);
        if (before.empty() && now.size() < 6) continue;  // killed before the first files were complete
        ASSERT_EQ(now.size(), 6u) << "after kill " << kill;
        for (std::size_t r = 0; r < now.size(); ++r) {
            const int old = before.empty() ? 0 : before[r];
            if (last)
                EXPECT_TRUE(now[r] == *last || now[r] == *last - 1 || now[r] == old)
                    << "record " << r + 1 << " holds round " << now[r] << " after a kill in round " << *last;
            else
                EXPECT_EQ(now[r], old) << "record " << r + 1 << " changed without a round";
        }
        before = now;
    }
    EXPECT_GT(killsDuringSaves, c_kills / 3);
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".unreadable-"), std::string::npos) << e.path();
}

}  // namespace

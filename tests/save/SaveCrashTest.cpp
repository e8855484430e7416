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
#include <string>
#include <thread>
#include <vector>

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

/// Starts the child on the folder (in `mode`, if any), kills it at a random moment and gives the
/// last number it printed: the round or stage it had begun, none when it had begun none.
void RunAndKill(const testing_support::TempDir& dir, std::mt19937& rng, std::string mode,
                std::optional<int>& last) {
    int out[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::string exe = SAVE_CRASH_CHILD, folder = dir.path();
    std::vector<char*> args{exe.data(), folder.data()};
    if (!mode.empty()) args.push_back(mode.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, exe.c_str(), &actions, nullptr, args.data(), environ), 0);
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

    last.reset();
    std::size_t end = seen.rfind('\n');
    if (end != std::string::npos) {
        const std::size_t begin = seen.rfind('\n', end - 1);
        last = std::stoi(seen.substr(begin == std::string::npos ? 0 : begin + 1, end));
    }
}

TEST(SaveCrashTest, EveryRecordSurvivesSigkillAtRandomMoments) {
    testing_support::TempDir dir;
    std::mt19937 rng(20240501);
    constexpr int c_kills = 250;
    std::vector<int> before;  // rounds on disk before the current child (empty: nothing yet)
    int killsDuringSaves = 0;

    for (int kill = 0; kill < c_kills; ++kill) {
        std::optional<int> last;  // the last round the child began
        ASSERT_NO_FATAL_FAILURE(RunAndKill(dir, rng, "", last));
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

// Kills a child that ends stage after stage (the coins into the wallet, then the stage into the
// statistics: two files) and checks after every kill that the wallet on disk agrees with the
// stage it last credited, which is kept in the wallet's own file. A kill between the two saves
// makes the next child end that stage again; its coins must not be credited twice, and coins
// once credited must never be gone.
TEST(SaveCrashTest, AStagesCoinsAreCreditedOnceWhereverTheGameIsKilled) {
    testing_support::TempDir dir;
    std::mt19937 rng(20240502);
    constexpr int c_kills = 250;
    int coinsBefore = 0;
    int endedAgain = 0;  // kills after which the next child ends a stage again

    for (int kill = 0; kill < c_kills; ++kill) {
        std::optional<int> last;
        ASSERT_NO_FATAL_FAILURE(RunAndKill(dir, rng, "credit", last));
        const auto wallet = Load<CurrencyDataObject>(dir, "CurrencyData");
        const auto stats = Load<GameStatisticsDataObject>(dir, "GameStatisticsData");
        if (!wallet || !stats) {
            ASSERT_EQ(coinsBefore, 0) << "a record went missing after kill " << kill;
            continue;  // killed before the first files were there
        }
        const int credited = wallet->LastCreditedStage().second;
        const int ended = static_cast<int>(stats->StageEnded().size());
        // Stage s brings s + 1 coins.
        EXPECT_EQ(wallet->Coins(), (credited + 1) * (credited + 2) / 2)
            << "the wallet does not hold the coins of stages 0 to " << credited << " once each, after kill "
            << kill;
        EXPECT_TRUE(credited == ended - 1 || credited == ended)
            << "stage " << credited << " credited with " << ended << " stages ended, after kill " << kill;
        EXPECT_GE(wallet->Coins(), coinsBefore) << "credited coins lost in kill " << kill;
        if (credited == ended) ++endedAgain;
        coinsBefore = wallet->Coins();
    }
    EXPECT_GT(endedAgain, 0) << "no kill fell between the wallet's save and the statistics'";
}

}  // namespace

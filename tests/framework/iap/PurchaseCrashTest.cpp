// Kills a game that buys coin packs from the test store at random moments, again and again, until
// 300 purchases have gone through, and checks the store's orders and the currency record on disk
// after every kill: no order is ever paid twice, at most the one under way is not paid yet, and
// once the game has started again every order is paid.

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

#include "framework/iap/StoreLocalTest.h"
#include "platform/store/TestStoreService.h"
#include "save/CurrencyDataObject.h"
#include "save/SaveGameManager.h"
#include "save/TempDir.h"

extern char** environ;

namespace {

using engine::purchasing::TestStoreService;
using OrvaneRumblow::CurrencyDataObject;
using OrvaneRumblow::LocalSaveGameBlock::SaveGameManager;

constexpr int c_coinsPerPurchase = 500;
constexpr long long c_purchases = 300;

struct OnDisk {
    long long ordersTaken = 0;
    std::vector<TestStoreService::Order> orders;
    int coins = 0;
    std::shared_ptr<CurrencyDataObject> wallet;
};

OnDisk Read(const testing_support::TempDir& dir) {
    OnDisk d;
    const std::string orders = dir.File(Orvane::StoreLocalTest::c_ordersFile);
    d.ordersTaken = TestStoreService::OrdersTaken(orders);
    d.orders = TestStoreService::ReadOrders(orders);
    if (auto text = SaveGameManager::ReadFile(dir.File("CurrencyData"))) {
        std::string why;
        d.wallet = SaveGameManager::DeserializeSaveFile<CurrencyDataObject>(*text, &why);
        EXPECT_NE(d.wallet, nullptr) << why;
        if (d.wallet) d.coins = d.wallet->Coins();
    }
    return d;
}

/// Runs the child; with a kill, at a random moment. The last count it printed, if any.
std::optional<long long> RunChild(const testing_support::TempDir& dir, std::mt19937* rng, const char* mode, int* exitCode) {
    int out[2];
    EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::string exe = PURCHASE_CRASH_CHILD, folder = dir.path(), m = mode ? mode : "";
    std::vector<char*> args{exe.data(), folder.data()};
    if (mode) args.push_back(m.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, exe.c_str(), &actions, nullptr, args.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string seen;
    if (rng) {
        // Some kills land while the child starts (the store delivering what it owes), most
        // while it buys.
        if ((*rng)() % 4 != 0) {
            char c;
            while (seen.find('\n') == std::string::npos && read(out[0], &c, 1) == 1) seen += c;
        }
        std::this_thread::sleep_for(std::chrono::microseconds((*rng)() % 30000));
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    char buf[4096];
    for (long n; (n = read(out[0], buf, sizeof buf)) > 0;) seen.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    const std::size_t end = seen.rfind('\n');
    if (end == std::string::npos) return std::nullopt;
    const std::size_t begin = seen.rfind('\n', end - 1);
    return std::stoll(seen.substr(begin == std::string::npos ? 0 : begin + 1, end));
}

TEST(PurchaseCrashTest, EveryPurchaseIsPaidExactlyOnceWhereverTheGameIsKilled) {
    testing_support::TempDir dir;
    std::mt19937 rng(20270102);
    int kills = 0, killedUnpaid = 0;
    for (int round = 0; round < 5000; ++round) {
        int code = 0;
        RunChild(dir, &rng, nullptr, &code);
        if (code == 0) break;  // it finished its purchases before the kill came
        ASSERT_EQ(code, -SIGKILL) << "the child failed by itself";
        ++kills;

        // Right after the kill: the order under way may not be paid yet, none is paid twice.
        const OnDisk now = Read(dir);
        const long long paid = now.coins / c_coinsPerPurchase;
        ASSERT_EQ(now.coins % c_coinsPerPurchase, 0);
        ASSERT_TRUE(paid == now.ordersTaken || paid == now.ordersTaken - 1)
            << "after kill " << kills << ": " << now.ordersTaken << " orders, " << paid << " paid";
        if (paid < now.ordersTaken) ++killedUnpaid;
        for (const auto& o : now.orders) {
            // The record keeps only the newest confirmed orders; those the store still lists are
            // among them.
            if (o.state == TestStoreService::OrderState::Confirmed) {
                EXPECT_TRUE(now.wallet && now.wallet->FindPurchase(o.orderId)) << o.orderId << " confirmed unpaid";
            }
        }

        // Started again, the game is paid up.
        ASSERT_FALSE(RunChild(dir, nullptr, "settle", &code).has_value());
        ASSERT_EQ(code, 0);
        const OnDisk settled = Read(dir);
        ASSERT_EQ(settled.ordersTaken, now.ordersTaken);
        ASSERT_EQ(settled.coins, settled.ordersTaken * c_coinsPerPurchase) << "after kill " << kills;
        for (const auto& o : settled.orders) EXPECT_EQ(o.state, TestStoreService::OrderState::Confirmed) << o.orderId;
    }
    const OnDisk end = Read(dir);
    EXPECT_EQ(end.ordersTaken, c_purchases);
    EXPECT_EQ(end.coins, c_purchases * c_coinsPerPurchase);
    EXPECT_GT(kills, 30);
    EXPECT_GT(killedUnpaid, 0) << "no kill landed between a payment and its payout";
    std::printf("[ figures  ] %lld purchases, %d kills, %d of them between a payment and its payout\n", c_purchases,
                kills, killedUnpaid);
}

}  // namespace

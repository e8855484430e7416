// Buys a 500-coin pack from the local test store again and again, as a player pressing Buy in the
// shop would, until the store holds c_purchases orders; then it exits. Each time an order has
// been paid out it prints the number of orders so far, so the killer knows where it was.
//
// With "settle" after the folder it only starts, lets the store deliver whatever it still owes,
// and exits.

#include <unistd.h>

#include <string>

#include "framework/RemoteConfigInAppPurchase.h"
#include "framework/ads/AdsManager.h"
#include "framework/iap/IapManager.h"
#include "framework/iap/StoreLocalTest.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/store/TestStoreService.h"
#include "platform/ui/AlertDialog.h"
#include "save/SaveGameInfo.h"

using namespace OrvaneRumblow;
using Orvane::IapManager;

constexpr long long c_purchases = 300;

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const bool settle = argc > 2 && std::string(argv[2]) == "settle";
    engine::Log::Configure("", false);
    engine::Application::SetPersistentDataPath(argv[1]);
    engine::Settings::Set("ads_game_id", "crash-test");
    engine::World world;
    engine::GameObject::Create("SaveGameInfo")->AddComponent<SaveGameInfo>();
    engine::GameObject::Create("AdsManager")->AddComponent<Orvane::AdsManager>();
    auto* iap = engine::GameObject::Create("IapManager")->AddComponent<IapManager>();
    world.RunFrames(1);
    Orvane::RemoteConfigInAppPurchase coins;
    coins.enabled = 1;
    coins.id = "coins";
    coins.GId = "play.coins500";
    coins.price = 0.99;
    coins.currency = static_cast<int>(Orvane::Currency::TYPE::HARD);
    coins.payouts.push_back({1, "Coin", 500});
    iap->OnRemoteConfigInAppPurchasesLoaded({coins});
    world.RunFrames(2);  // the store opens and delivers what it still owes
    if (!iap->Initialized()) return 3;
    if (settle) return 0;

    const std::string orders = std::string(argv[1]) + "/" + Orvane::StoreLocalTest::c_ordersFile;
    for (;;) {
        const long long bought = engine::purchasing::TestStoreService::OrdersTaken(orders);
        const std::string line = std::to_string(bought) + "\n";
        if (::write(1, line.data(), line.size()) != static_cast<long>(line.size())) return 4;
        if (bought >= c_purchases) return 0;
        iap->Buy("coins");
        if (engine::AlertDialog::pending().empty() || !engine::AlertDialog::Answer(1)) return 5;
        world.RunFrames(1);
        if (iap->State(IapManager::MANAGER_STATE::PURCHASING)) return 6;
    }
}

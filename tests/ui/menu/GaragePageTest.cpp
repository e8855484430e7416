// The garage page: the drop-downs in the order the saver reads them, a choice written to the car
// and upgrade saves at once and found again at the next launch without a refused level, and the
// text that says what the chosen part does.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "MenuTestSupport.h"
#include "content/menu/GaragePage.h"
#include "framework/RemoteManager.h"
#include "platform/World.h"
#include "platform/ui/Widgets.h"
#include "progression/TuningPartController.h"
#include "save/CarDataObject.h"
#include "save/UpgradeDataObject.h"
#include "ui/menu/TuningPartSummary.h"

using namespace OrvaneRumblow;
using engine::GameObject;

namespace {

// The parts that the two drop-downs offer. The summary texts expected further down are worked out
// from these numbers and from kBase, so a change here has to be carried over there. The machine
// gun has no entry, although the saves list it as installed.
constexpr const char* kParts = R"([
  {"name":"Magnet","affectedCarStats":[14],"increasesPerStat":[0.1],"maxLevel":5,"id":2,"duration":0.0,"baseValue":0.0},
  {"name":"Coin Booster","affectedCarStats":[9],"increasesPerStat":[1.0],"maxLevel":5,"id":5,"duration":2.0,"baseValue":1.2},
  {"name":"Fuel Booster","affectedCarStats":[6],"increasesPerStat":[0.1],"maxLevel":5,"id":6,"duration":2.0,"baseValue":1.3}])";
constexpr const char* kBase = R"({"pickUpRadius":3.0,"goldGainPerCoin":1,"fuelTankSize":100.0})";

class Garage : public testing_support::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        Serve();
    }
    // Fills the reader with the part data and the base stats. It runs once in SetUp, and the same
    // data is served again after the relaunch.
    void Serve() {
        remote.json["tuning_parts"] = kParts;
        remote.json["base_car_stats"] = kBase;
    }
    GameObject* Page() {
        world->BeginBuild();
        GameObject* page = GameObject::Create("GaragePage");
        page->AddComponent<engine::Canvas>();
        Content::BuildGaragePage(*page);
        world->EndBuild();
        Frames(1);
        // The drop-downs are told apart by their number of entries alone: three for the back, two
        // for the front. Adding an entry to either means changing this test too. Both pointers
        // refer to the page built last, so Page() has to be called again after a relaunch before
        // they are used.
        for (auto* d : page->GetComponentsInChildren<engine::Dropdown>()) {
            if (d->options.size() == 3) back = d;
            if (d->options.size() == 2) front = d;
        }
        return page;
    }
    // Lists the parts in the order the save's container yields them and drops the slots.
    std::vector<TuningPartId> Installed() {
        std::vector<TuningPartId> ids;
        auto car = Saves().GetSavefile<CarDataObject>(SaveGameInfo::c_carDataID);
        for (const auto& [part, slot] : car->GetInstalledTuningParts(CarDataObject::c_playerCarId))
            ids.push_back(part);
        return ids;
    }
    engine::Dropdown* back = nullptr;
    engine::Dropdown* front = nullptr;
};

// A choice travels as the index of its entry, so reordering the entries would fit a different part
// from the one shown.
TEST_F(Garage, TheEntriesAreInTheOrderTheChoicesMean) {
    Page();
    ASSERT_TRUE(back && front);
    EXPECT_EQ(back->options, (std::vector<std::string>{"None", "Fuel booster", "Coin booster"}));
    EXPECT_EQ(front->options, (std::vector<std::string>{"None", "Magnet"}));
}

TEST_F(Garage, AChoiceIsWrittenAtOnceAndFoundAtTheNextLaunch) {
    Page();
    back->SetValue(TuningPartSaver::c_backCoinBooster);
    front->SetValue(TuningPartSaver::c_frontMagnet);
    const auto car = nlohmann::json::parse(dir.Read("CarData"));
    // The values are slots. The gun is there without having been chosen, and the coin booster
    // takes slot 0. JSON objects compare without regard to key order.
    EXPECT_EQ(car["carStates"]["placeholder_id"]["installedTuningParts"],
              nlohmann::json::parse(R"({"MachineGun":4,"CoinBoost":0,"Magnet":1})"));
    const auto levels = nlohmann::json::parse(dir.Read("UpgradeData"))["tuningPartUpgradeLevels"];
    EXPECT_EQ(levels["CoinBoost"], 1);
    EXPECT_EQ(levels["Magnet"], 1);
    // The fuel booster takes over slot 0, so the coin booster must be gone and not merely joined
    // by it.
    back->SetValue(TuningPartSaver::c_backFuelBooster);
    EXPECT_EQ(
        nlohmann::json::parse(dir.Read("CarData"))["carStates"]["placeholder_id"]["installedTuningParts"],
        nlohmann::json::parse(R"({"MachineGun":4,"Magnet":1,"FuelBoost":0})"));

    Relaunch();
    // The reader is handed over again before the game starts.
    Orvane::SetRemoteSettingsReader(&remote);
    StartGame();
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Can not set tuning part level"))
        << "the starter gun's saved level is not set again";
    Page();
    EXPECT_EQ(back->value(), TuningPartSaver::c_backFuelBooster);
    EXPECT_EQ(front->value(), TuningPartSaver::c_frontMagnet);
    auto upgrades = Saves().GetSavefile<UpgradeDataObject>(SaveGameInfo::c_upgradeDataID);
    // Still 1 after the relaunch and the second page: opening the page with a saved choice must
    // not raise the level.
    EXPECT_EQ(upgrades->GetTuningPartLevel(TuningPartId::Magnet), 1);
    EXPECT_EQ(upgrades->GetTuningPartLevel(TuningPartId::FuelBoost), 1);
    EXPECT_EQ(upgrades->GetTuningPartLevel(TuningPartId::MachineGun), 1);
    // Back to nothing: both boosters off, the gun and magnet stay.
    back->SetValue(TuningPartSaver::c_backNone);
    EXPECT_EQ(Installed(), (std::vector<TuningPartId>{TuningPartId::MachineGun, TuningPartId::Magnet}));
}

TEST_F(Garage, TheSummarySaysWhatTheChosenPartDoes) {
    GameObject* page = Page();
    engine::Text* backText = nullptr;
    engine::Text* frontText = nullptr;
    // The first summary found is taken for the back part and a later one for the front, so this
    // relies on the back part coming first in the page's hierarchy.
    for (auto* t : page->GetComponentsInChildren<engine::Text>())
        if (t->gameObject().name() == "Summary") (backText ? frontText : backText) = t;
    ASSERT_TRUE(backText && frontText);
    // With nothing chosen yet, the text must be there from the first frame.
    EXPECT_EQ(backText->text, "Nothing fitted.");
    back->SetValue(TuningPartSaver::c_backCoinBooster);
    // (1.2 + 1.0)^1 for 2 s; the gold stat 1 * 2^1 - 1 = +1 coin per pickup.
    EXPECT_EQ(backText->text, "Each coin: top speed x2.20 for 2.0 s.\nCoins per pickup 1 -> 2");
    // A new choice replaces the whole text. The tank grows by the part's 0.1 at level 1: 100 * 1.1
    // = 110.
    back->SetValue(TuningPartSaver::c_backFuelBooster);
    EXPECT_EQ(backText->text, "Each fuel can: top speed x1.30 for 3.1 s.\nFuel tank 100 -> 110");
    front->SetValue(TuningPartSaver::c_frontMagnet);
    EXPECT_EQ(frontText->text, "Pulls coins and fuel in from further off.\nPickup reach 3 m -> 5.1 m");
}

// An empty part list must give a readable text instead of failing. An index past the last entry,
// such as 7, maps to no part.
TEST(TuningPartSummaryText, PartsMissingFromTheDataSayTheyAreNotAvailable) {
    EXPECT_EQ(TuningPartSummary::Describe(TuningPartId::Magnet, {}, CarStats{}, 1), "Not available.");
    EXPECT_EQ(TuningPartSummary::BackPart(7), TuningPartId::None);
    EXPECT_EQ(TuningPartSummary::FrontPart(1), TuningPartId::Magnet);
}

}  // namespace

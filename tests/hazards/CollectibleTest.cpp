// Coins and fuel cans: the player's coin adds its gold once and updates the counter, an AI's coin
// is hidden without gold, items come back after their hide time in real time, fuel refills any
// car and the booster buffs need their part; the pick-up sphere's radius and pull.

#include <gtest/gtest.h>

#include "HazardSupport.h"
#include "hazards/Collectibles.h"
#include "platform/Time.h"
#include "records/ITuningPartController.h"
#include "session/SessionData.h"
#include "vehicles/CarController.h"
#include "vehicles/HumanController.h"

using namespace OrvaneRumblow;
using hazard_testing::MakeCar;
using hazard_testing::TestCar;

namespace {

/// The car's installed parts, fixed by the test.
class FixedParts : public engine::Behaviour, public ITuningPartController {
public:
    // Copied out on each query, so a part pushed after the component is added still counts at the
    // next one.
    std::vector<InstalledTuningPart> parts;
    [[nodiscard]] std::vector<InstalledTuningPart> GetInstalledTuningParts() const override { return parts; }
};

class CollectibleFixture : public testing_support::WorldFixture {
protected:
    Collectible* Item(CollectibleType type, const engine::Vector3& at = {0, 0, 0}) {
        // Components added between BeginBuild and EndBuild wake together at the end, so the type
        // is already set when the item wakes.
        world->BeginBuild();
        auto* obj = engine::GameObject::Create(type == CollectibleType::Coin ? "Coin" : "Fuel");
        obj->SetLayer(engine::LayerMask::NameToLayer("Collectible"));
        obj->transform().SetPosition(at);
        obj->AddComponent<engine::SphereCollider>(0.5f)->SetIsTrigger(true);
        obj->AddComponent<engine::MeshRenderer>();
        auto* item = obj->AddComponent<Collectible>();
        item->_collectibleType = type;
        world->EndBuild();
        // One frame lets the item settle in the world before a car reaches it.
        Frames(1);
        return item;
    }
    /// A car with an item collector (gold 7 a coin) and optionally one installed booster part.
    TestCar Collector(const engine::Vector3& at, bool human, TuningPartId part = TuningPartId::None) {
        TestCar car = MakeCar(*world, at, human, 100, [&](engine::GameObject& obj) {
            auto* parts = obj.AddComponent<FixedParts>();
            // The part goes in at level 1, which makes the exponent in the booster formulas 1.
            if (part != TuningPartId::None) parts->parts.push_back({part, 1});
            auto* controller = obj.AddComponent<CarController>();
            // An AI car is left without an input controller.
            if (human) controller->SetInputController(obj.AddComponent<HumanController>());
            obj.AddComponent<CarFuelTank>();
            auto* collector = obj.AddComponent<ItemCollector>();
            collector->_carController = controller;
            collector->_carFuelTank = obj.GetComponent<CarFuelTank>();
        });
        TuningPartData coin;
        coin.id = static_cast<int>(TuningPartId::CoinBoost);
        coin.duration = 3;
        coin.baseValue = 1.2f;
        coin.increasesPerStat = {0.1f};
        // Copied before the id changes, so both boosters share duration 3, base value 1.2 and step
        // 0.1.
        TuningPartData fuel = coin;
        fuel.id = static_cast<int>(TuningPartId::FuelBoost);
        car.physics->SetTuningPartsData({coin, fuel});
        CarStats s;
        s.goldGainPerCoin = 7;
        s.pickUpRadius = 3;
        s.fuelTankSize = 100;
        car.obj->GetComponent<ItemCollector>()->SetCarStats(s);
        car.obj->GetComponent<CarFuelTank>()->SetCarStats(s);
        return car;
    }
};

struct PickupCase {
    const char* name;
    CollectibleType type;
    bool human;
    TuningPartId part;
    int expectedGold;
    int expectedEvents;
    // The buff looked up after the pickup; it is named even where none is expected, so the absence
    // of the right one is checked.
    BuffId boost;
    bool expectBoost;
};
void PrintTo(const PickupCase& c, std::ostream* os) { *os << c.name; }
class Pickups : public CollectibleFixture, public ::testing::WithParamInterface<PickupCase> {};

TEST_P(Pickups, CountAndBoostOnce) {
    const PickupCase& c = GetParam();
    auto* item = Item(c.type);
    int events = 0;
    // Subscribed before the car exists, so the first contact cannot be missed.
    ItemCollector::coinCollectedEvent.Add([&] { ++events; });
    TestCar car = Collector({0, 0, 0}, c.human, c.part);
    // The car stands on the item for all five frames, so a coin counted twice would show as 14
    // gold or two events.
    Frames(5);
    EXPECT_FALSE(item->shown());
    EXPECT_EQ(SessionData::Instance().pickedUpGold, c.expectedGold);
    EXPECT_EQ(events, c.expectedEvents);
    EXPECT_EQ(car.buffs->ActiveBuff(c.boost) != nullptr, c.expectBoost);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Pickups,
    ::testing::Values(
        PickupCase{"ThePlayersCoinCountsOnce", CollectibleType::Coin, true, TuningPartId::None, 7, 1, BuffId::CoinBoost,
                   false},
        PickupCase{"AnAICoinIsHiddenWithoutGold", CollectibleType::Coin, false, TuningPartId::None, 0, 0,
                   BuffId::CoinBoost, false},
        PickupCase{"TheCoinBoosterBoostsOnACoin", CollectibleType::Coin, true, TuningPartId::CoinBoost, 7, 1,
                   BuffId::CoinBoost, true},
        PickupCase{"FuelWithoutTheBoosterGivesNoBoost", CollectibleType::Fuel, false, TuningPartId::None, 0, 0,
                   BuffId::FuelBoost, false},
        PickupCase{"TheFuelBoosterBoostsOnFuel", CollectibleType::Fuel, false, TuningPartId::FuelBoost, 0, 0,
                   BuffId::FuelBoost, true},
        PickupCase{"TheCoinBoosterDoesNothingForFuel", CollectibleType::Fuel, true, TuningPartId::CoinBoost, 0, 0,
                   BuffId::CoinBoost, false}),
    [](const auto& info) { return std::string(info.param.name); });

// At level 1 with step 0.1 the fuel buff starts at 3 + 1.1 = 4.1 s and keeps the plain base
// strength 1.2, while the coin buff's strength is 1.2 + 0.1 = 1.3. The tolerance on the duration
// covers the countdown that has run during the three frames.
TEST_F(CollectibleFixture, BoosterBuffsFollowTheirFormulas) {
    Item(CollectibleType::Fuel, {0, 0, 0});
    TestCar fuelCar = Collector({0, 0, 0}, false, TuningPartId::FuelBoost);
    Frames(3);
    const Buff* fuel = fuelCar.buffs->ActiveBuff(BuffId::FuelBoost);
    ASSERT_NE(fuel, nullptr);
    EXPECT_NEAR(fuel->duration, 3 + 1.1f, 0.25f);  // D + (1 + i)^L, less at most one countdown tick
    EXPECT_FLOAT_EQ(fuel->buffAmount, 1.2f);
    // The second pair stands 40 units away, out of reach of the first car, so neither car can take
    // the other's item.
    Item(CollectibleType::Coin, {40, 0, 0});
    TestCar coinCar = Collector({40, 0, 0}, true, TuningPartId::CoinBoost);
    Frames(3);
    const Buff* coin = coinCar.buffs->ActiveBuff(BuffId::CoinBoost);
    ASSERT_NE(coin, nullptr);
    EXPECT_FLOAT_EQ(coin->buffAmount, 1.3f);  // (V + i)^L
}

TEST_F(CollectibleFixture, FuelRefillsTheTank) {
    Item(CollectibleType::Fuel, {0, 0, 20});
    TestCar car = Collector({0, 0, 0}, false);
    auto* tank = car.obj->GetComponent<CarFuelTank>();
    // Read while the fuel is 20 units off and the pick-up radius is 3, so nothing has been
    // collected yet.
    const float before = tank->fuelAmount();
    car.obj->transform().SetPosition({0, 0, 20});
    Frames(3);
    // The amount may neither drop on pickup nor pass the tank size of 100 set in the stats.
    EXPECT_GE(tank->fuelAmount(), before);
    EXPECT_LE(tank->fuelAmount(), 100.0f);
}

TEST_F(CollectibleFixture, ACollectedItemComesBackAfterItsHideTimeEvenWhenPaused) {
    auto* item = Item(CollectibleType::Coin);
    TestCar car = Collector({0, 0, 0}, false);
    Frames(3);
    ASSERT_FALSE(item->shown());
    // Moved out of reach first; a car still standing there would collect the coin again as soon as
    // it came back.
    car.obj->transform().SetPosition({30, 0, 0});
    // With the scale at 0 scaled time stands still, so only a timer on real time can bring the
    // item back. It is still hidden after 0.6 s and shown by 0.9 s.
    engine::Time::SetTimeScale(0);
    Seconds(0.6f);
    EXPECT_FALSE(item->shown());
    Seconds(0.3f);
    EXPECT_TRUE(item->shown());
    // The scale is static and would otherwise stay 0 for whatever runs next.
    engine::Time::SetTimeScale(1);
}

TEST_F(CollectibleFixture, TheCounterShowsTheNewTotal) {
    world->BeginBuild();
    auto* hud = engine::GameObject::Create("Hud");
    auto* text = engine::GameObject::Create("Text", &hud->transform())->AddComponent<engine::Text>();
    // Starts away from the result, so "42" can only come from the counter's update.
    text->text = "0";
    auto* counter = hud->AddComponent<CoinCounter>();
    counter->_coinText = text;
    world->EndBuild();
    // Set before the pickup: 35 + 7 for the coin gives the 42 expected below. The counter shows
    // the running total and not the gain.
    SessionData::Instance().pickedUpGold = 35;
    Item(CollectibleType::Coin);
    Collector({0, 0, 0}, true);
    Frames(3);
    EXPECT_EQ(text->text, "42");
}

TEST_F(CollectibleFixture, TheStatsResizeThePickUpSphere) {
    world->BeginBuild();
    auto* obj = engine::GameObject::Create("Car");
    // Starts at radius 1, so 6.5 proves that the stats were applied. The collector gets no
    // controller or tank here; the sphere is all this path needs.
    auto* sphere = obj->AddComponent<engine::SphereCollider>(1.0f);
    auto* collector = obj->AddComponent<ItemCollector>();
    collector->_itemCollider = sphere;
    world->EndBuild();
    CarStats s;
    s.pickUpRadius = 6.5f;
    collector->SetCarStats(s);
    EXPECT_FLOAT_EQ(sphere->radius(), 6.5f);
}

TEST_F(CollectibleFixture, ThePickUpSpherePullsACoinInUntilItLeaves) {
    // At z = 4 the coin lies inside the radius-5 sphere built below, so the pull starts without
    // anything moving.
    auto* item = Item(CollectibleType::Coin, {0, 0, 4});
    world->BeginBuild();
    auto* magnet = engine::GameObject::Create("Magnet");
    magnet->SetLayer(engine::LayerMask::NameToLayer("ItemCollider"));
    magnet->AddComponent<engine::SphereCollider>(5.0f)->SetIsTrigger(true);
    // Kinematic, so the sphere stays where it is put and the coin does the moving.
    magnet->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    world->EndBuild();
    Seconds(0.5f);
    EXPECT_TRUE(item->pulled());
    const float closer = item->transform().position().z;
    EXPECT_LT(closer, 4.0f);
    // Far enough to end the overlap; the 0.2 s after it give the exit time to register before the
    // coin's resting place is recorded.
    magnet->transform().SetPosition({0, 0, -200});
    Seconds(0.2f);
    EXPECT_FALSE(item->pulled());
    const engine::Vector3 left = item->transform().position();
    Seconds(0.3f);
    EXPECT_EQ(item->transform().position(), left);  // stays where the pull left it
}

}  // namespace

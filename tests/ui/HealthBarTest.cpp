// The floating health bar: what its texts say, and how the bar on a vehicle follows that
// vehicle's health through the health's events (taken from its pool, shown, given back).

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "content/vehicles/VehicleTemplates.h"
#include "platform/GameObject.h"
#include "platform/Template.h"
#include "platform/Time.h"
#include "platform/render/Rendering.h"
#include "platform/ui/Widgets.h"
#include "records/CarStats.h"
#include "session/GlobalObjectPool.h"
#include "support/WorldFixture.h"
#include "ui/DamageText.h"
#include "ui/HealthBar.h"
#include "ui/PlayerHealthPanel.h"
#include "ui/VehicleHealthBar.h"
#include "vehicles/CarHealth.h"

using namespace OrvaneRumblow;

namespace {

// ---- what a text says

struct TextCase {
    const char* name;
    float amount;
    // Same order as the flag parameters of TextFor, so a row in the table reads like the call it
    // makes.
    bool dodged, critical, heal, engineShot, poison;
    // The expected return value of TextFor. When it is false the text is not compared, and the
    // empty string in such a row is just a filler.
    bool shown;
    const char* text;
};
// GoogleTest finds this overload through the type's namespace and prints the case by its name,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
// WithParamInterface adds the parameter alone. The world fixture already brings testing::Test, and
// TestWithParam would bring it in a second time.
class BarText : public testing_support::WorldFixture, public ::testing::WithParamInterface<TextCase> {};

TEST_P(BarText, FlagsPickTextAndColour) {
    const TextCase& c = GetParam();
    auto* bar = engine::GameObject::Create("Bar")->AddComponent<HealthBar>();
    std::string text;
    engine::Color color;
    ASSERT_EQ(bar->TextFor(c.amount, c.dodged, c.critical, c.heal, c.engineShot, c.poison, text, color), c.shown);
    if (c.shown) {
        EXPECT_EQ(text, c.text);
    }
    // The order of the branches is the precedence being tested: a dodge beats an engine shot,
    // which beats a heal. The first row sets dodged, critical and engineShot together and must
    // still get the dodge colour. For plain, critical and poison damage no colour is checked.
    if (c.dodged) {
        EXPECT_EQ(color, bar->_dodgedTextColor);
    } else if (c.engineShot) {
        EXPECT_EQ(color, bar->_engineShotTextColor);
    } else if (c.heal && c.shown && !c.critical && !c.poison) {
        EXPECT_EQ(color, bar->_healTextColor);
    }
}

// The amounts sit on the edges of the rounding. Below ten a text keeps one decimal, and a zero
// decimal is dropped: 7.915987 gives 7.9, but 7.9981265 rounds to 8.0 and reads 8. 9.96 rounds up
// to 10 and must not read 10.0. From ten on the number is whole, so 123.5 reads 124. 0.02 would
// round to 0.0 and is lifted to 0.1, while an exact zero shows nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, BarText,
    ::testing::Values(TextCase{"DodgeWinsOverEverything", 5, true, true, false, true, false, true, "Dodged"},
                      TextCase{"Headshot", 5, false, true, false, true, false, true, "Headshot"},
                      TextCase{"CriticalSmallHasOneDecimal", 7.6f, false, true, false, false, false, true, "-7.6"},
                      TextCase{"CriticalLargeIsWhole", 31.6f, false, true, false, false, false, true, "-32"},
                      TextCase{"HealShowsPlus", 12, false, false, true, false, false, true, "+12"},
                      TextCase{"HealFractionOneDecimal", 4.26f, false, false, true, false, false, true, "+4.3"},
                      TextCase{"ZeroHealShowsNothing", 0, false, false, true, false, false, false, ""},
                      TextCase{"ZeroDamageShowsNothing", 0, false, false, false, false, false, false, ""},
                      TextCase{"PlainDamage", 3, false, false, false, false, false, true, "-3"},
                      TextCase{"ReducedDamageShowsNoRoundingNoise", 15.000001f, false, false, false, false,
                               false, true, "-15"},
                      TextCase{"SmallDamageOneDecimal", 7.915987f, false, false, false, false, false, true, "-7.9"},
                      TextCase{"SmallDamageRoundsToWhole", 7.9981265f, false, false, false, false, false, true,
                               "-8"},
                      TextCase{"JustBelowTenRoundsToTen", 9.96f, false, false, false, false, false, true, "-10"},
                      TextCase{"TenAndUpRoundsToWhole", 123.5f, false, false, false, false, false, true, "-124"},
                      TextCase{"ASliverOfDamageIsNotZero", 0.02f, false, false, false, false, false, true, "-0.1"},
                      TextCase{"PoisonTickFraction", 2.5f, false, false, false, false, true, true, "-2.5"},
                      TextCase{"PoisonNoise", 1.3333334f, false, false, false, false, true, true, "-1.3"}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain TEST_F may use the parameter fixture as long as it does not call GetParam, which has no
// value here.
TEST_F(BarText, ALivingVehicleNeverShowsZero) {
    auto* bar = engine::GameObject::Create("Bar")->AddComponent<HealthBar>();
    // Remaining health is cut down to a whole number, not rounded, as 42.9 giving 42 shows.
    // Cutting 0.3 would give 0 for a vehicle that still lives, so it is raised to 1.
    bar->SetRemainingHealth(0.3f);
    EXPECT_EQ(bar->remainingHealthString(), "1");
    bar->SetRemainingHealth(42.9f);
    EXPECT_EQ(bar->remainingHealthString(), "42");
}

// ---- the bar on a vehicle

class VehicleBar : public testing_support::WorldFixture {
protected:
    // The base goes first because it provides the world used here. Pools() is called from SetUp
    // and not from a constructor, where the call would not reach an override in a derived fixture.
    // The list is filled before EndBuild so that it is complete when the build closes.
    void SetUp() override {
        WorldFixture::SetUp();
        world->BeginBuild();
        pools = engine::GameObject::Create("Pools")->AddComponent<GlobalObjectPool>();
        pools->_poolInfos = Pools();
        world->EndBuild();
    }

    // Virtual so that a derived fixture can run the same setup with a different set of pools.
    [[nodiscard]] virtual std::vector<PoolInfo> Pools() const {
        return {{PoolID::HealthBar, Content::HealthBarTemplate(), 2, {}},
                {PoolID::DamageText, Content::DamageTextTemplate(), 4, {}}};
    }

    /// A vehicle with a health and, when `withBar`, the bar component beside it.
    CarHealth* MakeVehicle(bool withBar) {
        auto* obj = engine::GameObject::Create("Vehicle");
        auto* health = obj->AddComponent<CarHealth>();
        // The tests drive the vehicle through its health and then look at the bar, so what they
        // see has travelled through the health's events.
        if (withBar) obj->AddComponent<VehicleHealthBar>();
        return health;
    }

    static CarStats Stats(float maxHP) {
        CarStats s;
        s.maxHP = maxHP;
        return s;
    }

    // Undodgeable, so that a dodge cannot swallow the hit and the totals the tests expect stay
    // exact.
    static void Hit(CarHealth& health, float damage) {
        health.DealDamage({.damage = damage, .undodgeable = true});
    }

    /// Bars out of the pool: a pooled copy is active exactly while it is in use.
    [[nodiscard]] static int BarsInUse() { return static_cast<int>(engine::FindObjectsOfType<HealthBar>().size()); }

    GlobalObjectPool* pools = nullptr;
};

TEST_F(VehicleBar, ShowsEveryChangeOfTheHealthItSitsBeside) {
    CarHealth* health = MakeVehicle(true);
    health->SetCarStats(Stats(200));
    HealthBar* bar = health->GetComponent<VehicleHealthBar>()->healthBar();
    ASSERT_NE(bar, nullptr) << "a bar is taken once the stats are known";
    // The fill is the share of the maximum: 200 of 200 is 1, then 150 of 200 is 0.75 after the hit
    // and 170 of 200 is 0.85 after the heal.
    EXPECT_FLOAT_EQ(bar->_image->fillAmount, 1);
    EXPECT_EQ(bar->remainingHealthString(), "200");

    Hit(*health, 50);
    EXPECT_FLOAT_EQ(bar->_image->fillAmount, 0.75f);
    EXPECT_EQ(bar->remainingHealthString(), "150");

    health->Heal(20);
    EXPECT_FLOAT_EQ(bar->_image->fillAmount, 0.85f);
    EXPECT_EQ(bar->remainingHealthString(), "170");
}

TEST_F(VehicleBar, TheBarGoesBackToItsPoolOnceTheVehicleIsDestroyed) {
    CarHealth* health = MakeVehicle(true);
    health->SetCarStats(Stats(100));
    ASSERT_EQ(BarsInUse(), 1);
    health->Kill(false);
    // The vehicle lets go of its bar within Kill, but the bar may stay active for a while to
    // finish its texts. The pool count is therefore checked after three seconds and not here.
    EXPECT_EQ(health->GetComponent<VehicleHealthBar>()->healthBar(), nullptr);
    Seconds(3);
    EXPECT_EQ(BarsInUse(), 0) << "returned after its last floating text";
}

TEST_F(VehicleBar, AVehicleTakenAgainFromItsPoolGetsABarAgain) {
    CarHealth* health = MakeVehicle(true);
    health->SetCarStats(Stats(100));
    health->Kill(false);
    Seconds(3);
    // Reactivating the object and setting its stats starts a second life. The new maximum differs
    // on purpose: 20 off 80 leaves 60, a fill of 0.75, whereas a maximum kept from the first life
    // would give another share.
    health->gameObject().SetActive(true);
    health->SetCarStats(Stats(80));
    HealthBar* bar = health->GetComponent<VehicleHealthBar>()->healthBar();
    ASSERT_NE(bar, nullptr);
    Hit(*health, 20);
    EXPECT_FLOAT_EQ(bar->_image->fillAmount, 0.75f);
    EXPECT_EQ(BarsInUse(), 1);
}

TEST_F(VehicleBar, StatsSetAgainInOneLifeKeepTheBarTheyHave) {
    CarHealth* health = MakeVehicle(true);
    health->SetCarStats(Stats(100));
    HealthBar* bar = health->GetComponent<VehicleHealthBar>()->healthBar();
    // No Kill comes between the two calls, so this is still the same life. Comparing the pointers
    // catches a swapped bar, and the count below catches an extra one that is active although no
    // vehicle points to it.
    health->SetCarStats(Stats(120));
    EXPECT_EQ(health->GetComponent<VehicleHealthBar>()->healthBar(), bar);
    EXPECT_EQ(BarsInUse(), 1) << "no second bar left following the vehicle";
}

TEST_F(VehicleBar, AVehicleShowingOnlyNumbersKeepsItsBarOutOfSightButItsTextsRise) {
    CarHealth* health = MakeVehicle(true);
    // Has to be set before SetCarStats, because that is when the bar is taken and set up.
    health->GetComponent<VehicleHealthBar>()->_showBar = false;
    health->SetCarStats(Stats(100));
    HealthBar* bar = health->GetComponent<VehicleHealthBar>()->healthBar();
    ASSERT_NE(bar, nullptr);
    // The three widgets are hidden one by one while the vehicle still holds its bar, since the hit
    // below has to produce a number even though nothing of the bar is seen.
    EXPECT_FALSE(bar->_bg->isActiveAndEnabled());
    EXPECT_FALSE(bar->_image->isActiveAndEnabled());
    EXPECT_FALSE(bar->_remainingHealthText->isActiveAndEnabled());
    Hit(*health, 10);
    Frames(1);
    ASSERT_EQ(engine::FindObjectsOfType<DamageText>().size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<DamageText>()[0]->shownText(), "-10");

    // Given back and taken by a vehicle that shows its bar, the bar is drawn again.
    health->Kill(false);
    Seconds(3);
    // This vehicle leaves _showBar at its default. Getting the same pointer back is asserted
    // first, because a different bar would say nothing about whether the hiding done for the first
    // vehicle is undone.
    CarHealth* enemy = MakeVehicle(true);
    enemy->SetCarStats(Stats(100));
    ASSERT_EQ(enemy->GetComponent<VehicleHealthBar>()->healthBar(), bar) << "the pool hands out the same bar";
    EXPECT_TRUE(bar->_bg->isActiveAndEnabled());
}

// The bar pool exists here as in the other tests, so a count of zero means that nothing asked for
// a bar, not that none could be had.
TEST_F(VehicleBar, AVehicleWithoutTheBarComponentTakesNone) {
    CarHealth* health = MakeVehicle(false);
    health->SetCarStats(Stats(100));
    Hit(*health, 10);
    EXPECT_EQ(BarsInUse(), 0);
}

// A scene that forgot the floating texts' pool: the bar still shows the health and goes back
// to its pool, and the missing pool is logged rather than ending the stage.
class VehicleBarWithoutTexts : public VehicleBar {
protected:
    [[nodiscard]] std::vector<PoolInfo> Pools() const override {
        return {{PoolID::HealthBar, Content::HealthBarTemplate(), 2, {}}};
    }
};

TEST_F(VehicleBarWithoutTexts, TheBarWorksOnWithNoFloatingTexts) {
    CarHealth* health = MakeVehicle(true);
    health->SetCarStats(Stats(200));
    HealthBar* bar = health->GetComponent<VehicleHealthBar>()->healthBar();
    ASSERT_NE(bar, nullptr);
    // Two hits with time after each: the second shows that the bar goes on following the health
    // after the first text found no pool. The health goes from 200 to 150 to 100, a fill of 0.5.
    Hit(*health, 50);
    Seconds(0.5f);
    Hit(*health, 50);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(bar->_image->fillAmount, 0.5f);
    EXPECT_EQ(bar->remainingHealthString(), "100");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no object pool for DamageText"));
    health->Kill(false);
    Seconds(3);
    EXPECT_EQ(BarsInUse(), 0) << "given back, with no text to wait for";
}

// ---- where the bar is drawn

struct ScreenCase {
    const char* name;
    int width, height;
    engine::Vector3 carAt;  ///< world position; the camera looks down +z from the origin
};
void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.name;
}

class BarScene : public testing_support::WorldFixture {
protected:
    // Callers unpack this with structured bindings as canvas, car, bar, so the order of the fields
    // matters. The pointers refer to objects of the world and own nothing.
    struct Spawned {
        engine::GameObject* canvas;
        engine::GameObject* car;
        HealthBar* bar;
    };
    /// A camera at the origin looking down +z, a canvas, a car at `carAt` and a health bar on the
    /// canvas, not yet following the car.
    Spawned BarOverCar(engine::Vector3 carAt, bool withDamageTextPool = false) {
        world->BeginBuild();
        if (withDamageTextPool) {
            auto* pools = engine::GameObject::Create("Pools")->AddComponent<GlobalObjectPool>();
            pools->_poolInfos = {{PoolID::DamageText, Content::DamageTextTemplate(), 2, {}}};
        }
        engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
        auto* canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        auto* car = engine::GameObject::Create("Car");
        car->transform().SetPosition(carAt);
        // Created under the canvas, as widgets need one above them to be drawn. The caller still
        // has to call SetTarget, which lets a test read the untouched template sizes first.
        engine::GameObject* barObject = engine::Instantiate(Content::HealthBarTemplate(), &canvas->transform());
        world->EndBuild();
        return {canvas, car, barObject->GetComponent<HealthBar>()};
    }
    void TearDown() override {
        // The screen size is static and outlives the test, so a size set by one case would leak
        // into the next without this reset.
        engine::Screen::SetSize(960, 540);
        WorldFixture::TearDown();
    }
    static bool Inside(const engine::UiRect& inner, const engine::UiRect& outer) {
        // A hundredth of a point of slack on every side absorbs float rounding: with an outer edge
        // at 10, an inner edge at 9.995 still counts as inside.
        return inner.min.x >= outer.min.x - 0.01f && inner.min.y >= outer.min.y - 0.01f &&
               inner.max().x <= outer.max().x + 0.01f && inner.max().y <= outer.max().y + 0.01f;
    }
};
class BarPlacement : public BarScene, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(BarPlacement, FillAndNumberSitInsideTheBackgroundOverTheCar) {
    const ScreenCase& c = GetParam();
    // Set before the scene is built, so that camera and canvas start out with the size of this
    // case.
    engine::Screen::SetSize(c.width, c.height);
    const auto [canvas, car, bar] = BarOverCar(c.carAt);
    bar->SetTarget(&car->transform(), &canvas->transform());
    bar->ChangeFill(0.5f);
    bar->SetRemainingHealth(50);
    Frames(2);

    // The car's position goes through the same camera the player looks through, which gives the
    // point the bar has to be centred over.
    const engine::Vector3 car2d = engine::Camera::main()->WorldToScreenPoint(c.carAt);
    const engine::UiRect bg = bar->_bg->ScreenRect();
    const engine::UiRect fill = bar->_image->ScreenRect();
    const engine::UiRect number = bar->_remainingHealthText->ScreenRect();
    EXPECT_TRUE(Inside(fill, bg)) << "fill at " << fill.min.x << "," << fill.min.y << ", bar at " << bg.min.x
                                  << "," << bg.min.y;
    EXPECT_TRUE(Inside(number, bg)) << "number at " << number.min.x << "," << number.min.y << ", bar at "
                                    << bg.min.x << "," << bg.min.y;
    EXPECT_NEAR(bg.center().x, car2d.x, 1.0f) << "the bar is centred over the car";
    // Screen y grows downwards, so max().y is the bottom edge of the bar, and a smaller value than
    // the car's means higher up.
    EXPECT_LT(bg.max().y, car2d.y) << "the bar floats above the car";
    EXPECT_GT(bg.min.y, 0) << "and stays on the screen";
    EXPECT_TRUE(bar->_bg->isActiveAndEnabled());
}

// Wide and tall screens, with cars ahead, to either side and far off, so that the placement cannot
// pass by suiting one shape or distance alone.
INSTANTIATE_TEST_SUITE_P(Screens, BarPlacement,
                         ::testing::Values(ScreenCase{"LandscapeAhead", 1280, 720, {0, 0, 20}},
                                           ScreenCase{"LandscapeOffToTheRight", 1280, 720, {6, -1, 25}},
                                           ScreenCase{"PortraitOffToTheLeft", 720, 1280, {-3, -1, 25}},
                                           ScreenCase{"PortraitFar", 720, 1280, {1, 0, 60}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DistanceCase {
    float metres;
    float drawnAt;  ///< share of the template size
};
class BarSize : public BarScene, public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(BarSize, AFarCarsBarIsSmallerButStaysReadable) {
    const auto [canvas, car, bar] = BarOverCar({0, 0, GetParam().metres});
    // Size and font are read before the first frame scales them; afterwards the template's values
    // could no longer be taken from the bar.
    const engine::Vector2 full = bar->_bg->size;
    const float fullFont = bar->_remainingHealthText->fontSize;
    bar->SetTarget(&car->transform(), &canvas->transform());
    Frames(1);
    EXPECT_NEAR(bar->currentScale(), GetParam().drawnAt, 1e-4f);
    EXPECT_NEAR(bar->_bg->size.x, full.x * GetParam().drawnAt, 1e-3f);
    EXPECT_NEAR(bar->_remainingHealthText->fontSize, fullFont * GetParam().drawnAt, 1e-3f);
}

// Full size at 4 m, 0.8 at 10 m, and still 0.75 at 60 m, six times as far. Background and font
// shrink by the same share, so a width of 100 would be 80 at 10 m.
INSTANTIATE_TEST_SUITE_P(Distances, BarSize,
                         ::testing::Values(DistanceCase{4, 1}, DistanceCase{10, 0.8f},
                                           DistanceCase{60, 0.75f}));

// Drives its object down +z: the cars, and the camera that follows them.
class DriveAway : public engine::Behaviour {
public:
    // Camera and cars all keep this default. Their distance to each other then stays the same, and
    // the cars stand still on the screen while moving through the world.
    float speed = 25;  ///< m/s

protected:
    void Update() override {
        transform().SetPosition(transform().position() +
                                engine::Vector3(0, 0, speed * engine::Time::deltaTime()));
    }
};

TEST_F(BarScene, NumbersRiseWithTheCarTheCameraFollowsWhenAskedToInsteadOfStayingBehind) {
    // Built by hand because BarOverCar makes one car and a camera that stands still, and this test
    // needs two cars and a moving camera.
    world->BeginBuild();
    auto* pools = engine::GameObject::Create("Pools")->AddComponent<GlobalObjectPool>();
    pools->_poolInfos = {{PoolID::DamageText, Content::DamageTextTemplate(), 2, {}}};
    auto* camera = engine::GameObject::Create("Camera");
    camera->AddComponent<engine::Camera>();
    camera->AddComponent<DriveAway>();
    auto* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    std::array<HealthBar*, 2> bars{};
    for (std::size_t i = 0; i < bars.size(); ++i) {
        auto* car = engine::GameObject::Create("Car");
        // Where the race camera keeps the player's car: 5.5 m down and 11 m ahead.
        car->transform().SetPosition({i == 0 ? -2.0f : 2.0f, -5.5f, 11});
        car->AddComponent<DriveAway>();
        bars[i] = engine::Instantiate(Content::HealthBarTemplate(), &canvas->transform())
                      ->GetComponent<HealthBar>();
        bars[i]->SetTarget(&car->transform(), &canvas->transform());
    }
    world->EndBuild();
    // The bar on the right is switched over and the one on the left keeps the default, so one run
    // shows both behaviours side by side.
    bars[1]->SetTextsRiseWithVehicle(true);
    Frames(2);
    for (HealthBar* bar : bars)
        bar->StartRoutine(bar->SetDamageTakenTextToQueue(9, false, false, false, false, false));
    // At 25 m/s the cars and the camera move on 12.5 m in this time, enough for a number that
    // stays at its place in the world to part clearly from one that travels along.
    Seconds(0.5f);
    std::array<float, 2> above{};  // screen points from the bar up to its text
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const engine::Text* text = nullptr;
        // Texts carry no link to their bar, so they are told apart by side. The factor of -1
        // mirrors the test for the left bar: with bars at x 300 and 660, the left one accepts a
        // text left of 340 and the right one a text right of 620. The 40 points allow for some
        // sideways drift.
        for (DamageText* t : engine::FindObjectsOfType<DamageText>())
            if (t->GetComponent<engine::Text>()->ScreenRect().center().x * (i == 0 ? -1.0f : 1.0f) >
                bars[i]->_bg->ScreenRect().center().x * (i == 0 ? -1.0f : 1.0f) - 40)
                text = t->GetComponent<engine::Text>();
        ASSERT_NE(text, nullptr) << "bar " << i;
        // Positive when the text is higher on the screen, as y grows downwards: a bar at 200 with
        // its text at 170 gives 30.
        above[i] = bars[i]->_bg->ScreenRect().center().y - text->ScreenRect().center().y;
    }
    EXPECT_GT(above[1], 20) << "the followed car's number rises above it";
    EXPECT_LT(above[0], 0) << "without, it is left behind the car, under it on the screen";
}

TEST_F(BarScene, ABarWhoseCarIsBehindTheCameraIsNotDrawn) {
    const auto [canvas, car, bar] = BarOverCar({0, 0, 20});
    bar->SetTarget(&car->transform(), &canvas->transform());
    Frames(1);
    // Asserted while the car is in view, since otherwise a bar that was not drawn at all would
    // pass the checks that follow.
    ASSERT_TRUE(bar->_bg->isActiveAndEnabled());
    // A perspective divide by a negative depth still yields a point, here the middle of the
    // screen, so the position alone does not tell that the car is out of view.
    car->transform().SetPosition({0, 0, -20});
    Frames(1);
    EXPECT_FALSE(bar->_bg->isActiveAndEnabled());
    EXPECT_FALSE(bar->_image->isActiveAndEnabled());
    EXPECT_FALSE(bar->_remainingHealthText->isActiveAndEnabled());
    car->transform().SetPosition({0, 0, 20});
    Frames(1);
    EXPECT_TRUE(bar->_bg->isActiveAndEnabled()) << "back in view, drawn again";
}

TEST_F(BarScene, AFloatingNumberIsDrawnOnTheBarsCanvasAndRisesFromTheBar) {
    const auto [canvas, car, bar] = BarOverCar({0, 0, 20}, true);
    bar->SetTarget(&car->transform(), &canvas->transform());
    Frames(1);
    bar->StartRoutine(bar->SetDamageTakenTextToQueue(12, false, false, false, false, false));
    // Short enough that the number is still showing and long enough for it to have moved up from
    // the bar.
    Seconds(0.2f);
    std::vector<DamageText*> texts = engine::FindObjectsOfType<DamageText>();
    // Stops the test before texts[0] is read from an empty list.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->GetComponentInParent<engine::Canvas>(), canvas->GetComponent<engine::Canvas>())
        << "only widgets under a canvas are drawn";
    auto* text = texts[0]->GetComponent<engine::Text>();
    EXPECT_EQ(text->text, "-12");
    EXPECT_GT(text->fontSize, 0);
    EXPECT_LT(text->ScreenRect().center().y, bar->_bg->ScreenRect().center().y) << "it rises from the bar";
    EXPECT_NEAR(text->ScreenRect().center().x, bar->_bg->ScreenRect().center().x, 1.0f);
}

}  // namespace

namespace {

// ---- the player's health panel: the health never reads above the maximum beside it

struct PanelCase {
    const char* name;
    float current, max;
    bool alive;
    const char* text;
};
void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.name; }
// HealthString is static and works on plain values, so these cases need no world and no panel
// object.
class PanelHealthText : public ::testing::TestWithParam<PanelCase> {};

TEST_P(PanelHealthText, ReadsAsAPersonExpects) {
    const PanelCase& c = GetParam();
    EXPECT_EQ(PlayerHealthPanel::HealthString(c.current, c.max, c.alive), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PanelHealthText,
    ::testing::Values(PanelCase{"FullAfterABoostRoundingDown", 120.4f, 120.4f, true, "120/120"},
                      PanelCase{"FullAfterABoostRoundingUp", 120.6f, 120.6f, true, "121/121"},
                      PanelCase{"AboveTheMaximumShowsTheMaximum", 121.3f, 120.0f, true, "120/120"},
                      PanelCase{"JustBelowAFullRoundedMaximum", 120.5f, 120.6f, true, "120/121"},
                      PanelCase{"ASliverIsNotZero", 0.3f, 100, true, "1/100"},
                      PanelCase{"DestroyedIsZero", 12, 100, false, "0/100"},
                      PanelCase{"Plain", 42.9f, 100, true, "42/100"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

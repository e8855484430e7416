// The energy meter: what the time away earns at start, the countdown to the next point and what
// it shows, a clock moved back, energy above the cap, and the amount following every change.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "MenuTestSupport.h"
#include "platform/World.h"
#include "platform/ui/Widgets.h"
#include "save/CurrencyDataObject.h"
#include "save/DateTime.h"
#include "ui/menu/EnergyMechanic.h"
#include "ui/menu/FillBar.h"

using namespace OrvaneRumblow;
using CommonUtilsBlock::DateTime;
using engine::GameObject;

namespace {

// Drives the meter with a clock the test controls. The rules checked below are one point per 12
// minutes and a cap of 20.
class Energy : public testing_support::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        currency = Saves().GetSavefile<CurrencyDataObject>(SaveGameInfo::c_currencyDataID);
        // A fixed starting time keeps the results independent of the machine's clock.
        now = DateTime::FromClockSeconds(1'800'000'000.0, DateTime::Kind::Local);
    }
    // A negative argument gives a time ahead of now, which is how the tests describe a clock that
    // was moved back.
    DateTime Ago(double seconds) const {
        return DateTime::FromClockSeconds(now.ClockSeconds() - seconds, now.kind);
    }
    /// The meter as the currency bar holds it, on a clock that moves only when the test says.
    EnergyMechanic* Meter() {
        // Call this after the save has been given its energy and reference time: the frame at the
        // end settles the time away from them. The clock and widgets are attached before that
        // frame for the same reason.
        world->BeginBuild();
        GameObject* o = GameObject::Create("Energy");
        auto* m = o->AddComponent<EnergyMechanic>();
        // The wall clock moves with the world's real time from `now` on.
        m->clock = [this] {
            // Evaluated on each call, so running frames moves the wall clock and the countdown
            // together. The lambda reads the fixture's now and world, so the meter must not use it
            // after the fixture is gone.
            return DateTime::FromClockSeconds(now.ClockSeconds() + world->time().unscaledTime, now.kind);
        };
        amount = GameObject::Create("Amount", &o->transform())->AddComponent<engine::Text>();
        timer = GameObject::Create("Timer", &o->transform())->AddComponent<engine::Text>();
        m->_energyAmountText = amount;
        m->_energyTimerText = timer;
        auto* barObject = GameObject::Create("Bar", &o->transform());
        bar = barObject->AddComponent<FillBar>();
        auto* image = GameObject::Create("Fill", &barObject->transform())->AddComponent<engine::Image>();
        bar->_bar = image;
        bar->_startX = -100;
        bar->_endX = 0;
        m->_energyBar = bar;
        world->EndBuild();
        Frames(1);
        return m;
    }
    /// Seconds of real time; the wall clock moves with them.
    void Wait(float seconds) { Seconds(seconds); }

    std::shared_ptr<CurrencyDataObject> currency;
    DateTime now;
    engine::Text* amount = nullptr;
    engine::Text* timer = nullptr;
    FillBar* bar = nullptr;
};

struct StartCase {
    const char* name;
    int energy;
    double secondsAgo;  ///< negative: the reference time is ahead of the clock
    int energyAfter;
    const char* amountText;
    const char* timerText;  ///< right after start
    float barShare;
};
// GoogleTest finds this overload by argument type and prints a failing case by its name instead of
// its raw bytes.
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds the parameter in a class of its own, so that the plain tests can go on using Energy without
// one.
class EnergyAtStart : public Energy, public testing::WithParamInterface<StartCase> {};

TEST_P(EnergyAtStart, SettlesTheTimeAway) {
    const StartCase& c = GetParam();
    currency->SetEnergy(c.energy);
    currency->SetEnergyObtainedDate(Ago(c.secondsAgo));
    Meter();
    EXPECT_EQ(currency->Energy(), c.energyAfter);
    EXPECT_EQ(amount->text, c.amountText);
    EXPECT_EQ(timer->text, c.timerText);
    EXPECT_FLOAT_EQ(bar->TargetShare(), c.barShare);
}

// Eleven minutes leave 1 of 12, hence 01:00. Four hours are 20 periods, but 5 + 20 is held at 20
// and the timer goes blank. 24:59 earns two points and starts a full 12:00. A reference time 30
// minutes ahead gives 30 + 12 = 42:00, and nothing is taken away.
INSTANTIATE_TEST_SUITE_P(
    OfflineGain, EnergyAtStart,
    testing::Values(StartCase{"ElevenMinutesEarnNothing", 19, 11 * 60, 19, "19/20", "01:00", 0.95f},
                    StartCase{"FourHoursAreCappedAtTheMaximum", 5, 4 * 3600, 20, "20/20", "", 1.0f},
                    StartCase{"AboveTheCapNothingIsAdded", 25, 4 * 3600, 25, "25/20", "", 1.0f},
                    StartCase{"TwoWholePeriodsEarnTwo", 10, 24 * 60 + 59, 12, "12/20", "12:00", 0.6f},
                    StartCase{"ClockMovedBackEarnsNothing", 10, -30 * 60, 10, "10/20", "42:00", 0.5f},
                    StartCase{"ClockMovedBackHoursShowsTheHours", 10, -3 * 3600, 10, "10/20", "3:12:00",
                              0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Energy, TheGainIsComputedFromWholePeriodsAndCapped) {
    EnergyMechanic* m = Meter();
    struct Row {
        int energy;
        double secondsAgo;
        int gain;
    };
    // The gain is limited to the room below the cap: 5 energy after four hours gets 15, not 20,
    // and 25 gets 0. The last row is 3630 seconds ahead, about -5.04 periods, and is cut towards
    // zero to -5. That negative result is not taken off the energy at start, as the cases with a
    // clock moved back show.
    for (const Row& r :
         {Row{19, 11 * 60, 0}, Row{19, 12 * 60, 1}, Row{5, 4 * 3600, 15}, Row{20, 3600, 0}, Row{25, 3600, 0},
          Row{10, 24 * 60 + 59, 2}, Row{0, 240 * 60, 20}, Row{10, -60 * 60 - 30, -5}})
        EXPECT_EQ(m->EnergyGottenSinceLastSession(Ago(r.secondsAgo), r.energy), r.gain)
            << r.energy << " energy, " << r.secondsAgo << " s ago";
}

TEST_F(Energy, TheCountdownAddsAPointAtZeroAndStopsAtTheCap) {
    currency->SetEnergy(19);
    currency->SetEnergyObtainedDate(Ago(11 * 60));
    Meter();
    ASSERT_EQ(timer->text, "01:00");
    Wait(30);
    // The countdown shows the time left at its last tick, once a second.
    EXPECT_TRUE(timer->text == "00:30" || timer->text == "00:31") << timer->text;
    EXPECT_EQ(currency->Energy(), 19);
    // 30 + 31 seconds is one second past the minute that was left, so the point is due by now.
    Wait(31);
    EXPECT_EQ(currency->Energy(), 20);
    EXPECT_EQ(amount->text, "20/20");
    EXPECT_EQ(timer->text, "");
    // Written when it was added.
    EXPECT_EQ(nlohmann::json::parse(dir.Read("CurrencyData"))["Energy"], 20);
    // Longer than a whole period, so a countdown still running at the cap would have added a
    // point.
    Wait(13 * 60);
    EXPECT_EQ(currency->Energy(), 20) << "no regeneration past the cap";
    EXPECT_EQ(timer->text, "");
}

TEST_F(Energy, AddingRestartsTheFullPeriod) {
    // Two points after 30 minutes away; the next is due 12 minutes after adding, not 6.
    currency->SetEnergy(10);
    currency->SetEnergyObtainedDate(Ago(30 * 60));
    Meter();
    EXPECT_EQ(currency->Energy(), 12);
    EXPECT_EQ(timer->text, "12:00");
    // Seven minutes is beyond the 6 left over from the 30 away, so energy still at 12 shows that
    // the remainder was dropped. 12 minus 7 leaves the five minutes expected below.
    Wait(7 * 60);
    EXPECT_EQ(currency->Energy(), 12);
    EXPECT_TRUE(timer->text == "05:00" || timer->text == "05:01") << timer->text;
}

TEST_F(Energy, AClockMovedBackWaitsForTheReferenceTime) {
    currency->SetEnergy(10);
    currency->SetEnergyObtainedDate(DateTime::FromClockSeconds(now.ClockSeconds() + 60, now.kind));
    Meter();
    EXPECT_EQ(timer->text, "13:00");
    // One minute until the reference time plus a full period of 12 makes 13 minutes; the extra
    // second carries the clock past that point.
    Wait(13 * 60 + 1);
    EXPECT_EQ(currency->Energy(), 11);
}

TEST_F(Energy, TheAmountFollowsEveryChangeWhileShownOnly) {
    EnergyMechanic* m = Meter();
    currency->SetEnergy(7);
    EXPECT_EQ(amount->text, "7/20");
    m->gameObject().SetActive(false);
    currency->SetEnergy(9);
    EXPECT_EQ(amount->text, "7/20");
    // Hiding must disconnect the meter entirely, which is why the text stayed at 7/20 while the
    // save went to 9.
    EXPECT_EQ(CurrencyDataObject::energyAmountChanged.HandlerCount(), 0u);
    m->gameObject().SetActive(true);
    currency->SetEnergy(3);
    EXPECT_EQ(amount->text, "3/20");
    EXPECT_FALSE(timer->text.empty()) << "the countdown runs again below the cap";
}

TEST(EnergyCountdown, FormatsMinutesAndSecondsOrHours) {
    struct Row {
        double seconds;
        const char* text;
    };
    // Part seconds round up, so 59.4 shows 01:00 and 0.2 still shows 00:01. Zero and below show
    // 00:00. From 3600 seconds on, hours appear without a leading zero: 3 * 3600 + 725 is 3:12:05.
    for (const Row& r :
         {Row{60, "01:00"}, Row{59.4, "01:00"}, Row{0.2, "00:01"}, Row{0, "00:00"}, Row{-3, "00:00"},
          Row{12 * 60, "12:00"}, Row{3599, "59:59"}, Row{3600, "1:00:00"}, Row{3 * 3600 + 725, "3:12:05"}})
        EXPECT_EQ(EnergyMechanic::FormatCountdown(r.seconds), r.text) << r.seconds;
}

}  // namespace

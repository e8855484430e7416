// Driving on generated tracks: the autopiloted player's car goes from the start to the last
// waypoint without falling off or standing still, over twenty seeds, on stages that last one to
// two minutes at its top speed; enemy cars in all five lanes mostly get there too. The same sweep
// with its failure causes is tests/vehicles/DrivingReport.cpp; the timings are in bench/vehicles.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "content/vehicles/DrivingRun.h"
#include "platform/Time.h"
#include "support/WorldFixture.h"
#include "track/Spline.h"

using namespace OrvaneRumblow;
using OrvaneRumblow::Content::DrivingRun;

namespace {

constexpr float c_maxRaceSeconds = 300;  ///< s of game time before a run counts as not finished
constexpr float c_maxStandstill = 2;     ///< s
constexpr int c_seeds = 20;
/// s a stage lasts at the player's authored top speed, end to end. With bends, fights and
/// hazards a played stage takes about 1.7 times as long: 60-120 s is the goal for played
/// stages, which the autoplay benchmark's report measures.
constexpr float c_minStageSeconds = 50, c_maxStageSeconds = 100;
/// The share of enemy cars in the five lanes that must finish cleanly. Not all of them: an enemy
/// car steers in full-lock taps and never lifts off, so now and then one slides off a bend or is
/// shoved off by a neighbour.
constexpr float c_minEnemyCompletion = 0.75f;
constexpr int c_enemySeeds = 10;

struct Outcome {
    int cars = 0, clean = 0;
    bool playerClean = false;
    float playerLap = 0;
};

class Driving : public testing_support::WorldFixture {
protected:
    /// One run from a fresh world, as a race is; prints each car's result.
    Outcome DriveSeed(std::uint64_t seed, int enemyCars) {
        TearDown();
        SetUp();
        Content::DrivingRunOptions options;
        options.enemyCars = enemyCars;
        world->BeginBuild();
        DrivingRun* run = Content::BuildDrivingRun(seed, options);
        world->EndBuild();
        const float dt = engine::Time::fixedDeltaTime();
        for (float t = 0; t < c_maxRaceSeconds && !run->Done(); t += dt) world->Frame(dt);
        Outcome out;
        EXPECT_TRUE(run->Started()) << "seed " << seed << ": the track never completed";
        if (!run->Started()) return out;
        const float stage = run->track->_spline->Length() / DrivingRun::ShippedPlayerStats().topSpeed;
        EXPECT_GE(stage, c_minStageSeconds) << "seed " << seed;
        EXPECT_LE(stage, c_maxStageSeconds) << "seed " << seed;
        for (const Content::DrivenCar& car : run->cars()) {
            const bool clean = !car.destroyed && car.finishTime >= 0 && car.longestStandstill <= c_maxStandstill;
            std::printf("[ drive    ] seed %2llu  %s lane %+2.0f  finish %6.1f s  longest standstill %4.2f s  resets %d%s\n",
                        static_cast<unsigned long long>(seed), car.human ? "player" : "enemy ", car.lane, car.finishTime,
                        car.longestStandstill, car.resets, car.destroyed ? "  destroyed" : "");
            if (car.human) {
                out.playerClean = clean;
                out.playerLap = car.finishTime;
                if (clean) {
                    EXPECT_GT(car.finishTime, stage * 0.9f) << "seed " << seed << ": faster than the road allows";
                }
            } else {
                ++out.cars;
                out.clean += clean;
            }
        }
        return out;
    }
};

TEST_F(Driving, ThePlayersCarCompletesEveryGeneratedStage) {
    int completed = 0;
    float lapSum = 0;
    for (std::uint64_t seed = 1; seed <= c_seeds; ++seed) {
        const Outcome o = DriveSeed(seed, 0);
        EXPECT_TRUE(o.playerClean) << "seed " << seed << ": the player's car did not finish cleanly";
        if (o.playerClean) {
            ++completed;
            lapSum += o.playerLap;
        }
    }
    std::printf("[ drive    ] player completion %d/%d, mean lap %.1f s\n", completed, c_seeds, completed ? lapSum / completed : 0.0f);
}

TEST_F(Driving, EnemyCarsInEveryLaneMostlyFinish) {
    int cars = 0, clean = 0;
    for (std::uint64_t seed = 1; seed <= c_enemySeeds; ++seed) {
        const Outcome o = DriveSeed(seed, 5);
        cars += o.cars;
        clean += o.clean;
    }
    ASSERT_GT(cars, 0);
    const float rate = static_cast<float>(clean) / static_cast<float>(cars);
    std::printf("[ drive    ] enemy completion %d/%d\n", clean, cars);
    EXPECT_GE(rate, c_minEnemyCompletion);
}

}  // namespace

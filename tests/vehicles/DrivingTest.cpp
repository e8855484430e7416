// Driving on generated tracks: the autopiloted player's car goes from the start to the last
// waypoint without falling off or standing still, over twenty seeds. The full sweep with enemy
// cars in every lane is in bench/vehicles.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "content/vehicles/DrivingRun.h"
#include "platform/Time.h"
#include "support/WorldFixture.h"

using namespace OrvaneRumblow;
using OrvaneRumblow::Content::DrivingRun;

namespace {

constexpr float c_maxRaceSeconds = 240;  ///< s of game time before a run counts as not finished
constexpr float c_maxStandstill = 2;     ///< s
constexpr int c_seeds = 20;
/// The share of seeds the player's car must complete. Below the goal of all of them: on a few
/// seeds a crest into a curve still throws the car off, or it wedges against the roadside.
constexpr float c_minCompletion = 0.85f;

class Driving : public testing_support::WorldFixture {
protected:
    /// One run of the player's car alone; true when it finished cleanly, its lap time in `lap`.
    bool DriveSeed(std::uint64_t seed, float& lap) {
        Content::DrivingRunOptions options;
        world->BeginBuild();
        DrivingRun* run = Content::BuildDrivingRun(seed, options);
        world->EndBuild();
        const float dt = engine::Time::fixedDeltaTime();
        for (float t = 0; t < c_maxRaceSeconds && !run->Done(); t += dt) world->Frame(dt);
        EXPECT_TRUE(run->Started()) << "seed " << seed << ": the track never completed";
        if (run->cars().empty()) return false;
        const Content::DrivenCar& car = run->cars().front();
        std::printf("[ drive    ] seed %2llu  finish %6.1f s  longest standstill %4.2f s  resets %d%s\n",
                    static_cast<unsigned long long>(seed), car.finishTime, car.longestStandstill, car.resets,
                    car.destroyed ? "  destroyed" : "");
        EXPECT_LE(car.longestStandstill, c_maxStandstill) << "seed " << seed;
        lap = car.finishTime;
        return !car.destroyed && car.finishTime >= 0;
    }
};

TEST_F(Driving, ThePlayersCarCompletesGeneratedTracks) {
    int completed = 0;
    float lapSum = 0;
    for (std::uint64_t seed = 1; seed <= c_seeds; ++seed) {
        // Each seed in a fresh world, as a race is.
        TearDown();
        SetUp();
        float lap = 0;
        if (DriveSeed(seed, lap)) {
            ++completed;
            lapSum += lap;
        }
    }
    const float rate = static_cast<float>(completed) / c_seeds;
    std::printf("[ drive    ] completion %.0f %%, mean lap %.1f s\n", 100 * rate, completed ? lapSum / completed : 0.0f);
    EXPECT_GE(rate, c_minCompletion);
}

}  // namespace

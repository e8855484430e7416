// The road assistance helps a player who steers and lets go of one who does not: after
// handsOffSeconds without any steering it stops until the player steers again.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "support/WorldFixture.h"
#include "vehicles/HumanController.h"

using namespace OrvaneRumblow;

namespace {

struct Phase {
    std::optional<float> stick;  // none: hands off
    float seconds;
};

struct HandsOffCase {
    const char* name;
    float handsOffSeconds;
    std::vector<Phase> phases;
    bool helping;  // after the last phase
};
// GoogleTest calls this to describe a parameter; without it a failure would show the struct's raw
// bytes.
void PrintTo(const HandsOffCase& c, std::ostream* os) { *os << c.name; }
class AssistHandsOff : public testing_support::WorldFixture, public ::testing::WithParamInterface<HandsOffCase> {};

TEST_P(AssistHandsOff, LetsGoOnlyAfterTheHandsOffTime) {
    const HandsOffCase& c = GetParam();
    auto* input = engine::GameObject::Create("PlayerInput")->AddComponent<HumanController>();
    input->_assist.handsOffSeconds = c.handsOffSeconds;
    const float dt = 0.02f;
    for (const Phase& p : c.phases) {
        // Hands off is fed in as a centred stick.
        input->SetStick(p.stick.value_or(0.0f));
        // Stopping half a step early absorbs the rounding error that builds up in t: 0.1 s gives
        // exactly five steps of 0.02 s, never a sixth.
        for (float t = 0; t < p.seconds - dt / 2; t += dt) input->SteerStep(dt);
    }
    EXPECT_EQ(input->AssistHelping(), c.helping);
}

// The 3.9 s and 4.1 s rows bracket the 4 s limit from both sides. In ABriefTouchRestartsTheTime
// the hands are off for 6 s in total, but the touch in the middle restarts the count, so the last
// 3 s stay under the limit. A limit of zero switches the letting go off, even after 60 s.
INSTANTIATE_TEST_SUITE_P(
    Table, AssistHandsOff,
    ::testing::Values(HandsOffCase{"SteeringIsHelped", 4, {{0.6f, 10}}, true},
                      HandsOffCase{"JustBeforeTheHandsOffTime", 4, {{0.6f, 1}, {std::nullopt, 3.9f}}, true},
                      HandsOffCase{"PastTheHandsOffTime", 4, {{0.6f, 1}, {std::nullopt, 4.1f}}, false},
                      HandsOffCase{"NeverSteeredAtAll", 4, {{std::nullopt, 5}}, false},
                      HandsOffCase{"SteeringAgainBringsItBack", 4, {{std::nullopt, 6}, {-0.6f, 0.1f}}, true},
                      HandsOffCase{"ABriefTouchRestartsTheTime", 4,
                                   {{std::nullopt, 3}, {0.6f, 0.1f}, {std::nullopt, 3}}, true},
                      HandsOffCase{"ZeroMeansItNeverLetsGo", 0, {{std::nullopt, 60}}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

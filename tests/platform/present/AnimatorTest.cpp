/*
 * Checks how an animator changes state on triggers and at the end of a timed state. The fixture
 * builds two resting states of length zero and two half-second slides that name the state to
 * follow. Every state writes the same number x through a curve callback, and a listener records
 * finished states in order. Tests set triggers, run frames, then read the current state, x and
 * that record.
 */
#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/anim/Animator.h"
#include "support/EngineWorldFixture.h"

namespace {

using namespace engine;

// A panel that slides in on "Start" and out on "End", as screen transitions do.
class AnimatorTest : public testing_support::EngineWorldFixture {
protected:
    void SetUp() override {
        EngineWorldFixture::SetUp();
        animator = GameObject::Create("Panel")->AddComponent<Animator>();
        animator->AddState({"Hidden", 0, false, "", {{AnimationCurve::Constant(0, 1, 0), [this](float v) { x = v; }}}});
        animator->AddState({"SlideIn", 0.5f, false, "Shown", {{AnimationCurve::Linear(0, 0, 0.5f, 1), [this](float v) { x = v; }}}});
        animator->AddState({"Shown", 0, false, "", {{AnimationCurve::Constant(0, 1, 1), [this](float v) { x = v; }}}});
        animator->AddState({"SlideOut", 0.5f, false, "Hidden", {{AnimationCurve::Linear(0, 1, 0.5f, 0), [this](float v) { x = v; }}}});
        animator->AddTransition({"Hidden", "Start", "SlideIn"});
        animator->AddTransition({"Shown", "End", "SlideOut"});
        animator->onStateFinished.Add([this](const std::string& s) { finished.push_back(s); });
        Frames(1);
    }
    Animator* animator = nullptr;
    // Starts outside the 0 to 1 range of the curves, so a value no curve has written stands out.
    float x = -1;
    std::vector<std::string> finished;
};

TEST_F(AnimatorTest, StartTriggerPlaysTheSlideAndSettles) {
    EXPECT_EQ(animator->currentState(), "Hidden");
    animator->SetTrigger("Start");
    Frames(1);
    EXPECT_EQ(animator->currentState(), "SlideIn");
    EXPECT_FALSE(animator->IsTriggerSet("Start"));  // consumed
    Seconds(0.25f);
    // The slide rises by 2 a second, so the accepted 0.49 to 0.61 means 0.245 to 0.305 s of play,
    // which leaves room for the frame that started it.
    EXPECT_NEAR(x, 0.55f, 0.06f);
    Seconds(0.5f);
    EXPECT_EQ(animator->currentState(), "Shown");
    EXPECT_FLOAT_EQ(x, 1.0f);
}

TEST_F(AnimatorTest, TriggerWithoutATransitionWaitsUntilOneTakesIt) {
    animator->SetTrigger("End");  // nothing leaves Hidden on End
    Frames(3);
    EXPECT_EQ(animator->currentState(), "Hidden");
    EXPECT_TRUE(animator->IsTriggerSet("End"));
    animator->SetTrigger("Start");
    Seconds(1);
    // Reaching Shown, the waiting End trigger takes it straight out again.
    Seconds(1);
    EXPECT_EQ(animator->currentState(), "Hidden");
    // Shown is missing because the waiting End trigger takes the panel out before that state is
    // reported finished.
    EXPECT_EQ(finished, (std::vector<std::string>{"Hidden", "SlideIn", "SlideOut", "Hidden"}));
}

TEST_F(AnimatorTest, UnscaledByDefaultSoPausedGamesStillAnimate) {
    Time::SetTimeScale(0);
    animator->SetTrigger("Start");
    // Scaled time stands still here, so only unscaled time can carry the half-second slide to its
    // end.
    Seconds(1);
    EXPECT_EQ(animator->currentState(), "Shown");
}

TEST_F(AnimatorTest, ResetTriggerCancelsIt) {
    animator->SetTrigger("Start");
    animator->ResetTrigger("Start");
    Frames(2);
    EXPECT_EQ(animator->currentState(), "Hidden");
}

}  // namespace

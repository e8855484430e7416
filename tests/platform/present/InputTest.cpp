/*
 * Checks how queued input events turn into the state that game code reads. Tests feed key, pointer
 * and gamepad events through InputFeed, and nothing shows in Input until the next frame takes the
 * queue in, before components update. Down and up edges last one frame, while held state stays
 * until a release. Some tests read Input directly after a frame; the key tests log what a
 * component sees in each Update and compare the whole sequence.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "PresentFixture.h"

namespace {

using namespace engine;

// Records what a component sees in its Update, frame by frame.
struct KeyWatch : Behaviour {
    KeyCode key = KeyCode::Space;
    // Not owned. It must be set before the first frame, because Update writes through it
    // unchecked.
    std::vector<std::string>* seen = nullptr;
    void Update() override {
        std::string s;
        if (Input::GetKeyDown(key)) s += "down ";
        if (Input::GetKey(key)) s += "held ";
        if (Input::GetKeyUp(key)) s += "up ";
        // Drops the trailing space, so a press reads "down held"; a frame with nothing to report
        // gives "-", which keeps one entry per frame.
        seen->push_back(s.empty() ? "-" : s.substr(0, s.size() - 1));
    }
};

class InputTest : public present_testing::PresentFixture {
protected:
    std::vector<std::string> seen;
    void Watch(KeyCode k = KeyCode::Space) {
        auto* w = GameObject::Create("Watch")->AddComponent<KeyWatch>();
        w->key = k;
        w->seen = &seen;
    }
};

TEST_F(InputTest, KeyDownAndUpAreSeenOnlyInTheirFrame) {
    Watch();
    Frames(1);
    InputFeed::Key(KeyCode::Space, true);
    Frames(3);
    InputFeed::Key(KeyCode::Space, false);
    Frames(2);
    // The release frame shows "up" without "held": the key already counts as released when its up
    // edge is seen.
    EXPECT_EQ(seen, (std::vector<std::string>{"-", "down held", "held", "held", "up", "-"}));
}

TEST_F(InputTest, TapWithinOneFrameIsBothDownAndUp) {
    Watch();
    InputFeed::Key(KeyCode::Space, true);
    InputFeed::Key(KeyCode::Space, false);
    Frames(2);
    // Both edges survive a tap inside one frame, but "held" does not appear, since the key is up
    // again once the queue is taken in.
    EXPECT_EQ(seen, (std::vector<std::string>{"down up", "-"}));
}

TEST_F(InputTest, KeyRepeatIsNotANewPress) {
    Watch();
    InputFeed::Key(KeyCode::Space, true);
    Frames(1);
    InputFeed::Key(KeyCode::Space, true);  // the OS repeating a held key
    Frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"down held", "held"}));
}

TEST_F(InputTest, EventsQueuedMidFrameWaitForTheNextFrame) {
    InputFeed::Key(KeyCode::A, true);
    // The event is queued but no frame has run yet, so the state is still the old one.
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
}

TEST_F(InputTest, TwoFingersAreTrackedApartAndEndedOnesLeaveNextFrame) {
    InputFeed::PointerDown(1, {10, 10});
    InputFeed::PointerDown(2, {500, 300});
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    InputFeed::PointerMove(2, {520, 300});
    InputFeed::PointerUp(1, {10, 10});
    Frames(1);
    // A lifted finger stays in the list for one frame as Ended, so game code can see it go; the
    // count drops a frame later.
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    // The move is measured from the last frame's place: 520 − 500 = 20 across, 0 down.
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vector2(20, 0));
    Frames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    // Finger 2 has moved from index 1 to index 0, so a finger must be followed by its id and not
    // by its index.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    // The primary pointer is the first finger down; the second does not take it over.
    EXPECT_FALSE(Input::GetPointer());
}

// Unlike a key tap, a pointer tap is spread over two frames: the release is held back so that one
// frame sees the pointer down.
TEST_F(InputTest, APointerPressedAndReleasedBetweenFramesIsDownForAFrameThenUp) {
    InputFeed::PointerDown(kMouseFingerId, {40, 50});
    InputFeed::PointerUp(kMouseFingerId, {40, 50});
    Frames(1);
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_TRUE(Input::GetPointer());
    EXPECT_FALSE(Input::GetPointerUp());
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frames(1);
    EXPECT_FALSE(Input::GetPointer());
    EXPECT_TRUE(Input::GetPointerUp());
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frames(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

struct AxisCase {
    const char* name;
    float raw;
    float expected;
};
void PrintTo(const AxisCase& c, std::ostream* os) { *os << c.name; }

// Takes the parameter interface alone, because the fixture already brings in the gtest base class
// and TestWithParam would add a second one.
class GamepadAxisTest : public present_testing::PresentFixture, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(GamepadAxisTest, DeadZoneIsCutAndTheRestRescaled) {
    InputFeed::GamepadConnected(true);
    InputFeed::GamepadAxisMoved(GamepadAxis::LeftX, GetParam().raw);
    Frames(1);
    EXPECT_NEAR(Input::GetAxis(GamepadAxis::LeftX), GetParam().expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Axes, GamepadAxisTest,
                         ::testing::Values(AxisCase{"InsideDeadZone", 0.1f, 0.0f}, AxisCase{"FullRight", 1.0f, 1.0f},
                                           AxisCase{"FullLeft", -1.0f, -1.0f},
                                           AxisCase{"Halfway", 0.575f, 0.5f},  // (0.575−0.15)/0.85
                                           AxisCase{"BeyondRangeClamped", 3.0f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, DisconnectingThePadReleasesItsButtons) {
    InputFeed::GamepadConnected(true);
    InputFeed::GamepadButtonChanged(GamepadButton::South, true);
    Frames(1);
    EXPECT_TRUE(Input::GetButtonDown(GamepadButton::South));
    // No button event is sent here, so the release and its up edge must come from the
    // disconnection itself.
    InputFeed::GamepadConnected(false);
    Frames(1);
    EXPECT_FALSE(Input::GetButton(GamepadButton::South));
    EXPECT_TRUE(Input::GetButtonUp(GamepadButton::South));
}

TEST(KeyCodeNames, RoundTrip) {
    for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i) {
        const auto k = static_cast<KeyCode>(i);
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(k)), k) << KeyCodeName(k);
    }
    // An unknown name gives None rather than an error, so callers can test for it.
    EXPECT_EQ(KeyCodeFromName("NoSuchKey"), KeyCode::None);
}

}  // namespace

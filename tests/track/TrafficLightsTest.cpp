/*
 * Checks which light each cell of a board of two rows and three columns shows for a countdown
 * number, then how lights are named and when the board goes away. The fixture registers templates
 * for three states and anchors for both rows, then runs a frame before a test sends its first
 * number. Tests drive the board through OnCountdown and read it back through Shown, which looks
 * for the active light in a cell.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "support/WorldFixture.h"
#include "track/TrafficLights.h"

namespace {

using S = TrafficLightState;

// None in a row means that no light is active there, while Off is a light of its own with its own
// template.
struct CountdownCase {
    const char* name;
    int countdown;
    S row1[3], row2[3];
};
void PrintTo(const CountdownCase& c, std::ostream* os) { *os << c.name; }

class TrafficLightsTest : public testing_support::WorldFixture, public ::testing::WithParamInterface<CountdownCase> {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        auto* board = engine::GameObject::Create("Board");
        lights = board->AddComponent<TrafficLights>();
        // The order matters: the naming test takes index 1 of a cell for the red light.
        for (S s : {S::Off, S::Red, S::Green})
            lights->_trafficLightTemplates.push_back({s, engine::Template("Light", [](engine::GameObject&) {}), nullptr});
        for (int i = 0; i < 3; ++i) {
            lights->_row1Anchors.emplace_back(engine::GameObject::Create("A1", &board->transform()));
            lights->_row2Anchors.emplace_back(engine::GameObject::Create("A2", &board->transform()));
        }
        Frames(1);
    }
    /// The state shown in a cell, None when nothing is.
    S Shown(int row, int column) {
        S shown = S::None;
        int count = 0;
        // A cell holds one light per template, so two could be active at once; the count catches
        // that.
        for (const TrafficLight& l : lights->Cell(row, column))
            if (l._lightObject && l._lightObject.Get()->activeSelf()) shown = l._state, ++count;
        EXPECT_LE(count, 1);
        return shown;
    }
    TrafficLights* lights = nullptr;
};

TEST_P(TrafficLightsTest, BoardShowsThePatternOfTheCountdown) {
    // No frame runs before the cells are read, so the pattern has to be there as soon as the call
    // returns.
    lights->OnCountdown(GetParam().countdown);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(Shown(0, c), GetParam().row1[c]) << "row 1 column " << c;
        EXPECT_EQ(Shown(1, c), GetParam().row2[c]) << "row 2 column " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Countdown, TrafficLightsTest,
    ::testing::Values(CountdownCase{"four", 4, {S::Off, S::Off, S::Off}, {S::Green, S::Green, S::Green}},
                      CountdownCase{"three", 3, {S::Red, S::Red, S::Red}, {S::Off, S::Off, S::Off}},
                      CountdownCase{"two", 2, {S::Red, S::Red, S::Off}, {S::Off, S::Off, S::Off}},
                      CountdownCase{"one", 1, {S::Red, S::Off, S::Off}, {S::Off, S::Off, S::Off}},
                      CountdownCase{"zero", 0, {S::Off, S::Off, S::Off}, {S::Off, S::Off, S::Off}},
                      CountdownCase{"minusOne", -1, {S::None, S::None, S::None}, {S::None, S::None, S::None}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrafficLightsTest, LightsAreNamedByStateRowAndColumnUnderTheirAnchor) {
    lights->OnCountdown(3);
    // Rows and columns count from zero, so this is the third cell of the second row.
    const auto& cell = lights->Cell(1, 2);
    ASSERT_EQ(cell.size(), 3u);
    EXPECT_EQ(cell[1]._lightObject.Get()->name(), "Red_1:2");
    EXPECT_EQ(cell[1]._lightObject.Get()->transform().parent(), &lights->_row2Anchors[2].Get()->transform());
}

TEST_F(TrafficLightsTest, OtherNumbersChangeNothingAndMinusOneRemovesTheBoard) {
    lights->OnCountdown(2);
    lights->OnCountdown(7);
    EXPECT_EQ(Shown(0, 1), S::Red);
    // The reference reads as null once the board is destroyed, which the raw pointer could not
    // show.
    engine::Ref<TrafficLights> ref(lights);
    lights->OnCountdown(-1);
    Frames(1);
    EXPECT_EQ(ref.Get(), nullptr);
}

}  // namespace

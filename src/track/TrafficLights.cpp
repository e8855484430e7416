/*
 * Shows the start countdown on a grid of two rows and three columns. Each cell gets one object per
 * light template, all placed on the same anchor, and a countdown number picks a pattern that
 * decides which of them is active. The objects are spawned when the first number in range arrives;
 * later numbers only switch them on and off.
 */
#include "track/TrafficLights.h"

#include <string>

#include "platform/World.h"

// None and any value outside the enum both give "None".
const char* TrafficLightStateName(TrafficLightState state) {
    switch (state) {
        case TrafficLightState::Off: return "Off";
        case TrafficLightState::Red: return "Red";
        case TrafficLightState::Green: return "Green";
        default: return "None";
    }
}

void TrafficLights::Start() {
    _spawnedLights.assign(_rows, std::vector<std::vector<TrafficLight>>(_columns));
}

void TrafficLights::Initialize() {
    if (_spawnedLights.empty()) Start();
    for (int row = 0; row < _rows; ++row) {
        // Row 0 takes its anchors from the first list, the other row from the second.
        const auto& anchors = row == 0 ? _row1Anchors : _row2Anchors;
        for (int column = 0; column < _columns; ++column) {
            auto& cell = _spawnedLights[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            // Null when the list is too short for this column or the anchor no longer exists; the
            // cell then gets lights without objects.
            engine::GameObject* anchor =
                column < static_cast<int>(anchors.size()) ? anchors[static_cast<std::size_t>(column)].Get() : nullptr;
            for (const TrafficLight& t : _trafficLightTemplates) {
                TrafficLight light;
                light._state = t._state;
                if (anchor && t._lightTemplate.valid()) {
                    engine::GameObject* obj = engine::Instantiate(t._lightTemplate, &anchor->transform());
                    obj->transform().SetLocalPosition({0, 0, 0});
                    // For example, "Red_0:2" is the red light in row 0, column 2.
                    obj->SetName(std::string(TrafficLightStateName(t._state)) + "_" + std::to_string(row) + ":" +
                                 std::to_string(column));
                    light._lightObject = obj;
                }
                // Added even without an object, so each cell holds one entry per template, in
                // template order.
                cell.push_back(light);
            }
        }
    }
    _initialized = true;
}

// Off is a state with a look of its own, so an Off cell shows the Off template's object. In a None
// cell the Off, Red and Green objects are all inactive.
void TrafficLights::Show(const TrafficLightState (&pattern)[_rows][_columns]) {
    for (int row = 0; row < _rows; ++row)
        for (int column = 0; column < _columns; ++column)
            for (TrafficLight& light : _spawnedLights[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)])
                if (engine::GameObject* obj = light._lightObject.Get()) obj->SetActive(light._state == pattern[row][column]);
}

void TrafficLights::OnCountdown(int countdown) {
    using S = TrafficLightState;
    // The limits match the six patterns below; going beyond them would index outside the table.
    if (countdown < -1 || countdown > 4) return;
    if (!_initialized) Initialize();
    static constexpr S patterns[6][_rows][_columns] = {
        {{S::None, S::None, S::None}, {S::None, S::None, S::None}},  // −1
        {{S::Off, S::Off, S::Off}, {S::Off, S::Off, S::Off}},        // 0
        {{S::Red, S::Off, S::Off}, {S::Off, S::Off, S::Off}},        // 1
        {{S::Red, S::Red, S::Off}, {S::Off, S::Off, S::Off}},        // 2
        {{S::Red, S::Red, S::Red}, {S::Off, S::Off, S::Off}},        // 3
        {{S::Off, S::Off, S::Off}, {S::Green, S::Green, S::Green}},  // 4
    };
    // The table starts at −1, hence the shift: countdown 3 picks index 4, with three reds in row
    // 0.
    Show(patterns[countdown + 1]);
    if (countdown == -1) engine::Destroy(&gameObject());
}

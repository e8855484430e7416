#pragma once
// The start-light board: 2 × 3 light positions showing the countdown pattern.

#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Template.h"

enum class TrafficLightState { None = 0, Off = 1, Red = 2, Green = 3 };

const char* TrafficLightStateName(TrafficLightState state);

struct TrafficLight {
    TrafficLightState _state = TrafficLightState::None;
    engine::Template _lightTemplate;  ///< authored: what this state looks like
    engine::Ref<engine::GameObject> _lightObject;  ///< the shown copy on the board
};

class TrafficLights : public engine::Behaviour {
public:
    std::vector<TrafficLight> _trafficLightTemplates;
    std::vector<engine::Ref<engine::GameObject>> _row1Anchors, _row2Anchors;
    static constexpr int _rows = 2;
    static constexpr int _columns = 3;

    /// 4: the bottom row green; 3, 2, 1: one red light fewer each; 0: all off; −1: all hidden,
    /// then the board removes itself. Any other number changes nothing.
    void OnCountdown(int countdown);

    [[nodiscard]] const std::vector<TrafficLight>& Cell(int row, int column) const {
        return _spawnedLights[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    }

protected:
    void Start() override;

private:
    void Initialize();
    void Show(const TrafficLightState (&pattern)[_rows][_columns]);

    bool _initialized = false;
    std::vector<std::vector<std::vector<TrafficLight>>> _spawnedLights;
};

#pragma once
// The player's health on the race screen: a bar with the number, which flashes on a hit and
// pulses red while the health is low. It finds the player's car by itself whenever the car
// appears (after the track is built), and until then shows the health carried over from the
// stage before, when there is one.

#include <string>

#include "platform/Event.h"
#include "platform/World.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow {

class CarHealth;

class PlayerHealthPanel : public engine::Behaviour {
public:
    // --- template values
    engine::Ref<engine::Image> _fill;
    engine::Ref<engine::Text> _healthText;
    engine::Color _fillColor{0.3f, 0.85f, 0.35f, 1};
    engine::Color _lowColor{0.95f, 0.12f, 0.1f, 1};
    engine::Color _flashColor{1, 1, 1, 1};
    float _lowHealthShare = 0.3f;
    float _pulsesPerSecond = 2;
    float _flashSeconds = 0.25f;

    [[nodiscard]] CarHealth* playerHealth() const { return _health.Get(); }
    /// At or below the low-health share of the maximum, and still alive.
    [[nodiscard]] bool lowHealth() const { return _low; }
    [[nodiscard]] bool flashing() const;
    /// "current/max" as the bar shows it: a living car never shows 0.
    [[nodiscard]] static std::string HealthString(float current, float max, bool alive);

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    static constexpr float c_searchInterval = 0.2f;  ///< s of real time between looks for the car
    void Follow(CarHealth& health);
    void Forget();
    void Show(float current, float max, bool alive);

    engine::Ref<CarHealth> _health;
    engine::EventToken _flashToken = 0;
    float _nextSearch = 0;
    float _flashUntil = -1;
    bool _low = false;
};

}  // namespace OrvaneRumblow

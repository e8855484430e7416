#include "ui/PlayerHealthPanel.h"

#include <algorithm>
#include <cmath>

#include "platform/Time.h"
#include "session/SessionData.h"
#include "ui/HealthBar.h"
#include "vehicles/CarHealth.h"

namespace OrvaneRumblow {

namespace {
constexpr auto Mix = &engine::Color::Lerp;
}  // namespace

std::string PlayerHealthPanel::HealthString(float current, float max, bool alive) {
    // The same rounding as the bars over the cars: a sliver of health left is not 0. A full car
    // shows its maximum as the maximum is shown, and no car shows more than that.
    const int maxShown = static_cast<int>(std::lround(std::max(max, 0.0f)));
    int shown = !alive || current <= 0 ? 0 : HealthBar::ShownHealth(current);
    if (alive && current > 0 && current >= max) shown = maxShown;
    return std::to_string(std::min(shown, maxShown)) + "/" + std::to_string(maxShown);
}

bool PlayerHealthPanel::flashing() const {
    return engine::Time::unscaledTime() < _flashUntil;
}

void PlayerHealthPanel::Follow(CarHealth& health) {
    _health = &health;
    _flashToken =
        health.damageFlashed.Add([this] { _flashUntil = engine::Time::unscaledTime() + _flashSeconds; });
}

void PlayerHealthPanel::Forget() {
    if (CarHealth* h = _health.Get()) h->damageFlashed.Remove(_flashToken);
    _health.Reset();
    _flashToken = 0;
}

void PlayerHealthPanel::OnDestroy() {
    Forget();
}

void PlayerHealthPanel::LateUpdate() {
    if (!_health && engine::Time::unscaledTime() >= _nextSearch) {
        // Looking through the scene is not free; the car turns up once per stage.
        _nextSearch = engine::Time::unscaledTime() + c_searchInterval;
        for (CarHealth* h : engine::FindObjectsOfType<CarHealth>())
            if (h->IsHumanPlayer()) {
                Follow(*h);
                break;
            }
    }
    if (const CarHealth* h = _health.Get()) {
        Show(h->currentHealth(), h->GetMaxHealth(), h->IsAlive());
        return;
    }
    const SessionData& session = SessionData::Instance();
    // The first stage's car sets its health when it appears; later stages carry the last one's.
    if (session.raceData.finishedMiniraces > session.raceData.startStage - 1 && session.playerMaxHealth > 0)
        Show(session.playerHealth, session.playerMaxHealth, true);
}

void PlayerHealthPanel::Show(float current, float max, bool alive) {
    const float share = max > 0 ? std::clamp(current / max, 0.0f, 1.0f) : 0.0f;
    _low = alive && share <= _lowHealthShare;
    if (engine::Text* t = _healthText.Get()) t->text = HealthString(current, max, alive);
    engine::Image* fill = _fill.Get();
    if (!fill) return;
    fill->fillAmount = alive ? share : 0;
    engine::Color c = _fillColor;
    if (_low) {
        const float wave =
            0.5f + 0.5f * std::sin(engine::Time::unscaledTime() * _pulsesPerSecond * 6.2831853f);
        c = Mix(_lowColor, Mix(_lowColor, engine::Color::White(), 0.45f), wave);
    }
    if (flashing()) c = Mix(c, _flashColor, 0.7f);
    fill->color = c;
}

}  // namespace OrvaneRumblow

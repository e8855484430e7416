/*
 * Places a pooled health bar over a vehicle and spawns the numbers that rise from it. SetTarget
 * starts Follow, which each frame projects the vehicle's drawn position to canvas units, sizes the
 * bar by distance and records two positions that DamageText reads to separate the vehicle's
 * movement from its own rise. Hits enter through SetDamageTakenTextToQueue, which spaces the texts
 * out in time. ReturnToPool hides the bar at once but gives the object back only when its newest
 * text has reported through DamageTextFinished.
 */
#include "ui/HealthBar.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/Interpolation.h"
#include "platform/Time.h"
#include "platform/render/Rendering.h"
#include "session/GlobalObjectPool.h"
#include "ui/DamageText.h"

namespace OrvaneRumblow {

namespace {
// An amount as a player reads it: whole numbers from 10 up, one decimal below that (without a
// trailing ".0"), and never 0 for a hit that did something. The raw float would show the
// arithmetic's noise: 7.915987, or 15 damage as 15.000001.
std::string AmountText(float amount) {
    const float a = std::abs(amount);
    if (a >= 9.95f) return fmt::format("{}", static_cast<long long>(std::lround(a)));
    // Works in whole tenths, at least one: 7.915987 gives 79 and reads 7.9, 3 gives 30 and reads
    // 3, and 0.02 rounds to 0, is raised to 1 and reads 0.1.
    const long long tenths = std::max(1LL, static_cast<long long>(std::lround(a * 10.0f)));
    return tenths % 10 == 0 ? fmt::format("{}", tenths / 10) : fmt::format("{}.{}", tenths / 10, tenths % 10);
}
}  // namespace

void HealthBar::SetTarget(engine::Transform* objectToFollow, engine::Transform* targetCanvas) {
    _targetCanvas = targetCanvas ? &targetCanvas->gameObject() : nullptr;
    _objectToFollow = objectToFollow ? &objectToFollow->gameObject() : nullptr;
    _returning = false;
    _anchored = {0, 0};
    StartRoutine(Follow());
    ToggleVisibility(true);
    // A FlashRed cut short by the bar's last use would otherwise leave its tint on the fill.
    if (auto* img = _image.Get()) img->color = _healthBarColor;
}

void HealthBar::ChangeFill(float fraction) {
    if (auto* img = _image.Get()) img->fillAmount = fraction;
}

int HealthBar::ShownHealth(float amount) {
    // A living vehicle never shows 0.
    return (amount >= 0 && amount <= 1) ? 1 : static_cast<int>(amount);
}

void HealthBar::SetRemainingHealth(float amount) {
    _remainingText = std::to_string(ShownHealth(amount));
    if (auto* t = _remainingHealthText.Get()) t->text = _remainingText;
}

void HealthBar::ToggleVisibility(bool visible) {
    _visible = visible;
    ApplyVisibility();
}

void HealthBar::SetBarHidden(bool hidden) {
    _barHidden = hidden;
    ApplyVisibility();
}

void HealthBar::ApplyVisibility() {
    // Three independent reasons to hide, and all must allow the bar. Only the widgets are
    // switched: the object stays active, so Follow goes on updating the position that floating
    // texts rise from.
    const bool shown = _visible && !_barHidden && _inFront;
    if (auto* i = _image.Get()) i->SetEnabled(shown);
    if (auto* b = _bg.Get()) b->SetEnabled(shown);
    if (auto* t = _remainingHealthText.Get()) t->SetEnabled(shown);
}

bool HealthBar::Project(const engine::Vector3& world, engine::Vector2& anchored, float& scale) const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    auto* canvas = _targetCanvas ? _targetCanvas->GetComponent<engine::Canvas>() : nullptr;
    const float screenScale = canvas ? canvas->scaleFactor() : 1.0f;
    // The canvas spans the screen, whose shape need not be the reference's: a portrait or wider
    // screen is taller or wider in canvas units than the reference.
    const engine::Vector2 size = engine::Vector2(static_cast<float>(engine::Screen::width()),
                                                 static_cast<float>(engine::Screen::height())) /
                                 screenScale;
    // Where the car and the camera are drawn this frame, or the bar would shake against a car
    // that glides between physics steps.
    const engine::Vector3 s = cam->DrawnWorldToScreenPoint(world);
    // At or behind the camera plane; both outputs are left as the caller set them, which Follow
    // relies on for its second projection.
    if (s.z <= 0) return false;
    // Canvas units, centred, y up.
    const float x = s.x / screenScale - size.x * 0.5f;
    // Screen y grows downward and canvas y upward, hence the flip. On a 1920 × 1080 screen with
    // scale factor 2 the canvas is 960 × 540, and the pixel (960, 270) becomes (0, 135).
    const float y = size.y * 0.5f - s.y / screenScale;
    const float d = std::max(glm::distance(cam->transform().position(), world), 0.01f);
    // With the default size 5, a point 10 m away gets scale 0.5, so the default offset of 300
    // lifts the bar 150 units.
    scale = _healthBarSize / d;
    anchored = engine::Vector2(x, y) + _offset * scale;
    return true;
}

engine::Routine HealthBar::Follow() {
    engine::Vector3 last{0, 0, 0};
    engine::Vector3 previous{0, 0, 0};
    for (;;) {
        // Once the target is gone the last position stays in use, so the bar holds its place while
        // its texts finish.
        if (auto* target = _objectToFollow.Get()) last = engine::Interpolation::DrawnPosition(target->transform());
        float scale = 1;
        engine::Vector2 anchored;
        const bool inFront = Project(last, anchored, scale);
        // Without a camera nothing is drawn at all: the bar keeps its state for when one comes.
        if (inFront != _inFront && engine::Camera::main()) {
            _inFront = inFront;
            ApplyVisibility();
        }
        if (inFront) {
            _anchored = anchored;
            // Undoes the division in Project to get the distance back: size 5 over scale 0.5 is 10
            // m.
            ApplyDisplayScale(scale > 0 ? _healthBarSize / scale : _fullSizeDistance);
            transform().SetLocalScale({_displayScale, _displayScale, _displayScale});
            // Only the bar's own rectangle moves: the fill and the number are laid out inside
            // it, so they come along.
            if (auto* rect = _rectTransform.Get()) rect->position = {anchored.x, -anchored.y};
            // Last frame's world position seen through this frame's camera. Its gap to `anchored`
            // is the vehicle's own movement without the camera's, which DamageText::MoveUp takes
            // out of the rise. A zero `previous` means there is no last frame yet, and a failed
            // projection leaves the gap at 0.
            engine::Vector2 before = anchored;
            float s2 = scale;
            if (previous != engine::Vector3(0) && previous != last) (void)Project(previous, before, s2);
            _screenPosWithLastFrameData = _textsRiseWithVehicle ? anchored : before;
        }
        previous = last;
        co_await engine::NextFrame();
    }
}

bool HealthBar::TextFor(float damageTaken, bool dodged, bool criticalHit, bool heal, bool engineShot, bool poison,
                        std::string& text, engine::Color& color) const {
    // The order is the priority when several flags are set: a critical poison hit takes the
    // critical colour. Only heals and plain damage are dropped for an amount of 0 or less.
    if (dodged) {
        text = "Dodged";
        color = _dodgedTextColor;
    } else if (engineShot) {
        text = "Headshot";
        color = _engineShotTextColor;
    } else if (criticalHit) {
        text = "-" + AmountText(damageTaken);
        color = _criticalHitTextColor;
    } else if (poison) {
        text = "-" + AmountText(damageTaken);
        color = _poisonTextColor;
    } else if (heal) {
        if (damageTaken <= 0) return false;
        text = "+" + AmountText(damageTaken);
        color = _healTextColor;
    } else {
        if (damageTaken <= 0) return false;
        text = "-" + AmountText(damageTaken);
        color = _damageTakenTextColor;
    }
    return true;
}

engine::Routine HealthBar::SetDamageTakenTextToQueue(float damageTaken, bool dodged, bool criticalHit, bool heal,
                                                     bool engineShot, bool poison) {
    while (engine::Time::time() - _lastSpawnedTextTime < _delayBetweenSpawningTexts) co_await engine::NextFrame();
    // Stamped before the text is shown, so other routines waiting on the same bar start their
    // delay anew. Three hits at 1.0 s with the default delay show at about 1.0, 1.1 and 1.2 s.
    _lastSpawnedTextTime = engine::Time::time();
    SetDamageTakenText(damageTaken, dodged, criticalHit, heal, engineShot, poison);
}

void HealthBar::SetDamageTakenText(float damageTaken, bool dodged, bool criticalHit, bool heal, bool engineShot,
                                   bool poison) {
    std::string text;
    engine::Color color;
    if (!TextFor(damageTaken, dodged, criticalHit, heal, engineShot, poison, text, color)) return;
    engine::GameObject* obj = GlobalObjectPool::Instance().AcquireObject(PoolID::DamageText);
    auto* dt = obj ? obj->GetComponent<DamageText>() : nullptr;
    if (!dt) return;
    // Only the newest text is tracked; with equal animations it is the last to finish, so it alone
    // decides when the bar may go back.
    _latestDamageText = dt;
    dt->Initialize(this, text, color, _targetCanvas ? &_targetCanvas->transform() : nullptr);
    dt->StartAnimation();
}

engine::Routine HealthBar::FlashRed() {
    auto paint = [this](float t, const engine::Color& a, const engine::Color& b) {
        if (auto* img = _image.Get())
            img->color = {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    };
    const engine::Color red = engine::Color::Red();
    // At 5 per second each of the two fades takes about 0.2 s of game time.
    for (float t = 0; t < 1; t += engine::Time::deltaTime() * 5) {
        paint(t, _healthBarColor, red);
        co_await engine::NextFrame();
    }
    for (float t = 0; t < 1; t += engine::Time::deltaTime() * 5) {
        paint(t, red, _healthBarColor);
        co_await engine::NextFrame();
    }
}

void HealthBar::ReturnToPool() {
    ToggleVisibility(false);
    _returning = true;
    StartRoutine(ReturnWhenTextsDone());
}

engine::Routine HealthBar::ReturnWhenTextsDone() {
    while (_latestDamageText) co_await engine::NextFrame();
    GlobalObjectPool::Instance().ReturnObject(PoolID::HealthBar, gameObject());
}

void HealthBar::DamageTextFinished(DamageText* text) {
    // An older text finishing must not release the bar while a newer one still rises from it.
    if (_latestDamageText.Get() == text) _latestDamageText.Reset();
}

// Keeps the template sizes, because ApplyDisplayScale overwrites the widgets' own; scaling from
// those instead would shrink the bar further every frame.
void HealthBar::Awake() {
    _rectTransform = GetComponent<engine::Widget>();
    if (auto* b = _bg.Get()) _base.bg = b->size;
    if (auto* i = _image.Get()) _base.fill = i->size;
    if (auto* t = _remainingHealthText.Get()) {
        _base.text = t->size;
        _base.fontSize = t->fontSize;
    }
}

void HealthBar::ApplyDisplayScale(float distance) {
    // With the defaults, 4 m gives 2 and is cut to 1, 10 m gives 0.8, and 20 m gives 0.4 and is
    // raised to 0.75. The inner min keeps the lower bound from passing the upper one, which
    // std::clamp requires.
    _displayScale =
        std::clamp(_fullSizeDistance / std::max(distance, 0.01f), std::min(_minDisplayScale, 1.0f), 1.0f);
    if (auto* b = _bg.Get()) b->size = _base.bg * _displayScale;
    if (auto* i = _image.Get()) i->size = _base.fill * _displayScale;
    if (auto* t = _remainingHealthText.Get()) {
        t->size = _base.text * _displayScale;
        t->fontSize = _base.fontSize * _displayScale;
    }
}

void HealthBar::OnEnable() {
    _returning = false;
    _barHidden = false;
    _textsRiseWithVehicle = false;
    _inFront = true;
    _latestDamageText.Reset();
    // Far enough in the past that the first text after a hand-out does not wait.
    _lastSpawnedTextTime = -1000;
}

// A bar lying in the pool must not keep pointing at the vehicle it followed.
void HealthBar::OnDisable() { _objectToFollow.Reset(); }

}  // namespace OrvaneRumblow

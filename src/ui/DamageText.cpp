/*
 * Animates one floating number through a life cycle that the pool repeats: enabling resets it,
 * Initialize gives it a bar, text and canvas, and StartAnimation lets FixedUpdate act. Each fixed
 * step scales and moves it, growing first and then shrinking. At the end it tells its bar and
 * hands itself back to the pool.
 */
#include "ui/DamageText.h"

#include <algorithm>

#include "platform/Time.h"
#include "session/GlobalObjectPool.h"
#include "ui/HealthBar.h"

namespace OrvaneRumblow {

void DamageText::Awake() {
    _text = GetComponent<engine::Text>();
    ResetAnimation();
}

void DamageText::Initialize(HealthBar* healthBar, const std::string& text, engine::Color color,
                            engine::Transform* targetCanvas) {
    _healthBar = healthBar;
    _targetCanvas = targetCanvas ? &targetCanvas->gameObject() : nullptr;
    // Only widgets under a canvas are drawn; the pool keeps its copies elsewhere.
    if (targetCanvas && transform().parent() != targetCanvas) transform().SetParent(targetCanvas, false);
    _shown = text;
    if (auto* t = _text.Get()) {
        t->text = text;
        t->color = color;
    }
}

void DamageText::ResetAnimation() {
    _animating = false;
    _scaleUpDone = false;
    _scaleDowDone = false;
    _movementSpeed = 3;
    _deltaY = 0;
    _currentLocalScale = 1;
    _localScale = 0;
    transform().SetLocalScale({0, 0, 0});
    _healthBarPreviousPosY = 0;
}

void DamageText::ScaleTowards(float target) {
    const float t = std::clamp(engine::Time::deltaTime() * _scaleSpeed, 0.0f, 1.0f);
    _currentLocalScale += (target - _currentLocalScale) * t;
    const float barScale = _healthBar ? _healthBar->currentScale() : 1.0f;
    _localScale = _currentLocalScale * barScale;
    transform().SetLocalScale({_localScale, _localScale, _localScale});
    if (auto* txt = _text.Get()) txt->fontSize = 28 * _localScale;
}

void DamageText::MoveUp() {
    // With a still bar and the default increase the offset grows faster each step: 3.1 after the
    // first, 6.3 after the second.
    _movementSpeed += _movementSpeedIncrease;
    HealthBar* bar = _healthBar.Get();
    const engine::Vector2 v = bar ? bar->anchoredPosition() : engine::Vector2(0);
    const float lastY = bar ? bar->GetLastFrameScreenPos().y : v.y;
    // The bar's own movement since the last frame is taken out, so the text rises from it.
    _deltaY = _deltaY - (v.y - lastY) + _movementSpeed;
    if (auto* txt = _text.Get()) txt->position = {v.x, -(v.y + _deltaY)};
    _healthBarPreviousPosY = v.y;
}

void DamageText::FixedUpdate() {
    if (!_animating) return;
    if (!_scaleUpDone) {
        ScaleTowards(1.3f);
        MoveUp();
        // The approach to 1.3 slows as it nears, so growth ends at 1.2, which is reached in a
        // finite number of steps.
        if (_currentLocalScale >= 1.2f) _scaleUpDone = true;
    }
    // Not an else: the step that ends the growth also shrinks and moves once more.
    if (_scaleUpDone) {
        ScaleTowards(0);
        MoveUp();
        if (_localScale <= 0.05f) {
            _scaleDowDone = true;
            ResetAnimation();
            // Releases the bar's hold on this text; a bar waiting in ReturnWhenTextsDone for it
            // can go back only after this.
            if (auto* bar = _healthBar.Get()) bar->DamageTextFinished(this);
            GlobalObjectPool::Instance().ReturnObject(PoolID::DamageText, gameObject());
        }
    }
}

}  // namespace OrvaneRumblow

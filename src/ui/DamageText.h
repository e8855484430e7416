#pragma once
// A pooled floating number that rises from its health bar, grows, then shrinks away.

#include "platform/World.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow {

class HealthBar;

class DamageText : public engine::Behaviour {
public:
    static constexpr const char* fontGlyphs = "0123456789?!";

    float _scaleSpeed = 2;
    float _movementSpeedIncrease = 0.1f;  ///< canvas units per step, per step

    void Initialize(HealthBar* healthBar, const std::string& text, engine::Color color,
                    engine::Transform* targetCanvas);
    void StartAnimation() { _animating = true; }
    void ResetAnimation();
    [[nodiscard]] bool animating() const { return _animating; }
    [[nodiscard]] const std::string& shownText() const { return _shown; }

protected:
    void Awake() override;
    /// Each hand-out starts the animation from the beginning, whatever the last one reached.
    void OnEnable() override { ResetAnimation(); }
    void FixedUpdate() override;

private:
    void ScaleTowards(float target);
    void MoveUp();

    engine::Ref<engine::Text> _text;
    // Checked on each use: without a bar the scale factor is 1 and the position starts from zero.
    engine::Ref<HealthBar> _healthBar;
    engine::Ref<engine::GameObject> _targetCanvas;
    std::string _shown;
    bool _animating = false;
    float _movementSpeed = 3;
    // Height gained above the bar so far.
    float _deltaY = 0;
    // The number's own scale; _localScale is this times the bar's scale and is what gets shown.
    float _currentLocalScale = 1;
    float _localScale = 0;
    float _healthBarPreviousPosY = 0;
    bool _scaleUpDone = false;
    bool _scaleDowDone = false;
};

}  // namespace OrvaneRumblow

#pragma once
// The bar that floats above a vehicle, with the floating numbers that rise from it. Bars and
// texts are pooled; the vehicle's health drives them.

#include <string>

#include "platform/World.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow {

class DamageText;

class HealthBar : public engine::Behaviour {
public:
    static constexpr const char* fontGlyphs = "0123456789?!";

    // --- template values
    engine::Ref<engine::Image> _image;  ///< the fill
    engine::Ref<engine::Image> _bg;
    engine::Ref<engine::Text> _remainingHealthText;
    engine::Color _healthBarColor{0.85f, 0.15f, 0.1f, 1};
    engine::Color _damageTakenTextColor{1, 1, 1, 1};
    engine::Color _dodgedTextColor{0.6f, 0.8f, 1, 1};
    engine::Color _criticalHitTextColor{1, 0.8f, 0.1f, 1};
    engine::Color _engineShotTextColor{1, 0.3f, 0.1f, 1};
    engine::Color _healTextColor{0.3f, 1, 0.3f, 1};
    engine::Color _poisonTextColor{0.6f, 1, 0.2f, 1};
    float _healthBarSize = 5;       ///< scale numerator: the bar's scale is this over the camera distance (m)
    engine::Vector2 _offset{0, 300};  ///< canvas units above the projected point, times the scale
    float _delayBetweenSpawningTexts = 0.1f;  ///< s of game time between two texts of this bar
    /// Widgets are drawn at their own size whatever their transform's scale, so the bar sizes
    /// itself: full size up to this distance (m), smaller further away, never below the floor,
    /// so a far car's bar neither covers the road ahead nor becomes unreadable.
    float _fullSizeDistance = 8;
    float _minDisplayScale = 0.75f;

    void SetTarget(engine::Transform* objectToFollow, engine::Transform* targetCanvas);
    void ChangeFill(float fraction);
    void SetRemainingHealth(float amount);
    /// The whole number shown for `amount` of health left: a sliver (up to 1) shows as 1.
    [[nodiscard]] static int ShownHealth(float amount);
    /// Start as a routine: waits its turn, then shows the text the flags call for.
    engine::Routine SetDamageTakenTextToQueue(float damageTaken, bool dodged, bool criticalHit, bool heal,
                                              bool engineShot, bool poison);
    engine::Routine FlashRed();
    /// Hides the bar and gives it back once its last floating text has finished.
    void ReturnToPool();
    void DamageTextFinished(DamageText* text);
    [[nodiscard]] engine::Vector2 GetLastFrameScreenPos() const { return _screenPosWithLastFrameData; }
    void ToggleVisibility(bool visible);
    /// Keeps the bar itself out of sight while its floating texts still rise from where it
    /// would be (the player's car: its health is on the HUD already). Cleared when pooled.
    void SetBarHidden(bool hidden);
    /// Floating texts leave the vehicle's own movement behind, staying where the hit was;
    /// for the car the camera follows that means falling behind it at speed, so its texts rise
    /// with the vehicle instead. Cleared when pooled.
    void SetTextsRiseWithVehicle(bool value) { _textsRiseWithVehicle = value; }
    [[nodiscard]] engine::Vector2 anchoredPosition() const { return _anchored; }
    /// The size the bar is drawn at, 1 for its template size: its floating texts grow and
    /// shrink from it.
    [[nodiscard]] float currentScale() const { return _displayScale; }
    [[nodiscard]] const std::string& remainingHealthString() const { return _remainingText; }

    /// The text and colour a queued text shows; false when none is shown.
    [[nodiscard]] bool TextFor(float damageTaken, bool dodged, bool criticalHit, bool heal, bool engineShot,
                               bool poison, std::string& text, engine::Color& color) const;

protected:
    void Awake() override;
    /// A bar taken again from its pool owes nothing to the vehicle it showed last.
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Follow();
    void ApplyVisibility();
    void ApplyDisplayScale(float distance);
    engine::Routine ReturnWhenTextsDone();
    void SetDamageTakenText(float damageTaken, bool dodged, bool criticalHit, bool heal, bool engineShot, bool poison);
    /// Canvas units from the canvas centre, y up; false without a camera or behind it.
    [[nodiscard]] bool Project(const engine::Vector3& world, engine::Vector2& anchored, float& scale) const;

    engine::Ref<engine::Widget> _rectTransform;  ///< the widget on the bar's own object
    engine::Ref<engine::GameObject> _targetCanvas;
    engine::Ref<engine::GameObject> _objectToFollow;
    engine::Ref<DamageText> _latestDamageText;
    float _lastSpawnedTextTime = -1000;
    engine::Vector2 _screenPosWithLastFrameData{0, 0};
    engine::Vector2 _anchored{0, 0};
    float _displayScale = 1;
    struct BaseLook {
        engine::Vector2 bg{0, 0}, fill{0, 0}, text{0, 0};
        float fontSize = 0;
    } _base;
    std::string _remainingText;
    bool _returning = false;
    bool _visible = true;
    bool _barHidden = false;
    bool _textsRiseWithVehicle = false;
    /// False while the followed point is behind the camera: a projection from behind lands
    /// mirrored on the screen, far from the vehicle.
    bool _inFront = true;
};

}  // namespace OrvaneRumblow

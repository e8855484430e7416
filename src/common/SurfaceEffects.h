#pragma once
// Effects on what an object shows: a texture that scrolls (a river's flow, a turbo slab's
// arrows), particle bursts at random intervals, an effect that hides itself after a while, and
// the camera's full-screen pass.

#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"
#include "platform/math/Types.h"
#include "platform/render/Effects.h"
#include "platform/render/Material.h"

namespace OrvaneRumblow::CommonUtilsBlock {

/// Every `frameRate` seconds of game time, moves the "_MainTex" offset of `scrollMaterial` to
/// `direction` × the time scrolled since it was enabled.
class UVScroller : public engine::Behaviour {
public:
    float frameRate = 0.05f;          ///< s between offset steps
    engine::Vector2 direction{0, 0};  ///< texture widths per second
    /// Unset: the object's own renderer's material (its own copy, not one shared with others).
    std::shared_ptr<engine::Material> scrollMaterial;

    [[nodiscard]] bool isRunning() const { return _isRunning; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { _isRunning = false; }

private:
    engine::Routine Scroll();
    bool _isRunning = false;
};

/// Forever: waits a random minWaitTime..maxWaitTime seconds of game time, then makes each
/// emitter emit minParticles..maxParticles particles (drawn anew per emitter).
class ParticleRandomInterval : public engine::Behaviour {
public:
    float minWaitTime = 1, maxWaitTime = 2;
    int minParticles = 1, maxParticles = 10;
    std::vector<engine::Ref<engine::ParticleSystem>> ParticleSystems;

protected:
    void OnEnable() override;

private:
    engine::Routine Bursts();
};

}  // namespace OrvaneRumblow::CommonUtilsBlock

namespace OrvaneRumblow {

/// Switches its object off `_autoHideTimer` seconds after each activation.
class AutoHideEffect : public engine::Behaviour {
public:
    float _autoHideTimer = 2;  ///< s of game time

    [[nodiscard]] float timer() const { return _timer; }

protected:
    void OnEnable() override { _timer = 0; }
    void Update() override;

private:
    float _timer = 0;
};

}  // namespace OrvaneRumblow

/// The camera's image pass: with `applyEffect` the frame is drawn through `effectMat`, otherwise
/// shown unchanged. Sits on the camera's object and drives its full-screen pass.
class PostProcess : public engine::Behaviour {
public:
    std::shared_ptr<engine::Material> effectMat;
    bool applyEffect = true;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::FullScreenPass> _pass;
};

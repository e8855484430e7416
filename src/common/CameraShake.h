#pragma once
// A decaying shake of the camera's local position. The amount decays whether or not a shake
// runs, so a shake started later needs its amount set again.

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/StaticState.h"
#include "platform/math/Types.h"

class CameraShake : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> camTransform;
    static inline float shakeDuration = 0;
    static inline float shakeAmount = 0.7f;
    float decreaseFactor = 1;
    engine::Vector3 originalPos{0, 0, 0};

protected:
    void Awake() override {
        if (!camTransform) camTransform = &gameObject();
    }
    void OnEnable() override;
    void Update() override;

private:
    static inline engine::StaticReset _reset{[] {
        shakeDuration = 0;
        shakeAmount = 0.7f;
    }};
};

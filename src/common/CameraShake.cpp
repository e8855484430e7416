/*
 * Each frame moves the camera to a random point within shakeAmount of the position stored on
 * enable, while duration and amount count down by dt * decreaseFactor. Once the amount runs out,
 * the stored position is put back.
 */
#include "common/CameraShake.h"

#include "platform/Time.h"
#include "platform/math/Random.h"

void CameraShake::OnEnable() {
    if (engine::GameObject* cam = camTransform.Get()) originalPos = cam->transform().localPosition();
}

void CameraShake::Update() {
    engine::GameObject* cam = camTransform.Get();
    if (!cam) return;
    const float dt = engine::Time::deltaTime();
    if (shakeDuration > 0) {
        cam->transform().SetLocalPosition(originalPos + engine::Random::insideUnitSphere() * shakeAmount);
        shakeDuration -= dt * decreaseFactor;
    }
    if (shakeAmount <= 0) {
        shakeAmount = 0;
        shakeDuration = 0;
        cam->transform().SetLocalPosition(originalPos);
    } else {
        shakeAmount -= dt * decreaseFactor;
    }
}

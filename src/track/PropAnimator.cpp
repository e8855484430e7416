#include "track/PropAnimator.h"

#include <vector>

#include "common/Vector3Math.h"
#include "platform/Time.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"

namespace OrvaneRumblow::Track {

using engine::Vector3;
namespace Vec3 = engine::Vec3;

PropAnimator::PropAnimator(const engine::Template& templateObject, int expectedCount, float triggerDistanceSquared,
                           float minScale, float maxScale)
    : _triggerDistanceSquared(triggerDistanceSquared), _minScale(minScale), _maxScale(maxScale) {
    _propPool.InitializePool(templateObject, expectedCount);
}

void PropAnimator::RandomizeScale(Prop& prop, float minFactor, float maxFactor) const {
    const float f = engine::Random::Range(minFactor, maxFactor);
    const Vector3 scale = f * _originalScale;
    if (engine::GameObject* obj = prop.transform.Get()) obj->transform().SetLocalScale(scale);
    prop.scale = scale.x;
}

void PropAnimator::Show(Prop& prop, RotationType rotationType, float t) {
    engine::GameObject* obj = _propPool.AcquireObject();
    prop.transform = obj;
    if (!obj) return;
    engine::Transform& tr = obj->transform();
    // The first copy ever shown has not been touched yet: its scale is the template's own.
    if (!_originalScaleKnown) {
        _originalScale = tr.localScale();
        _originalScaleKnown = true;
    }
    tr.SetRotation(engine::Quat::Identity());
    tr.SetLocalScale(_originalScale);
    RandomizeScale(prop, _minScale, _maxScale);
    tr.SetRotation(engine::Quat::FromToRotation(tr.up(), prop.roadUpAxis) * tr.rotation());
    switch (rotationType) {
        case RotationType::RandomXYZ: {
            const float x = engine::Random::Range(0.0f, 360.0f);
            const float y = engine::Random::Range(0.0f, 360.0f);
            const float z = engine::Random::Range(0.0f, 360.0f);
            tr.SetEulerAngles({x, y, z});
            break;
        }
        case RotationType::RandomY:
            tr.RotateAround(prop.pos, prop.roadUpAxis, engine::Random::Range(0.0f, 360.0f));
            break;
        case RotationType::Tangent: {
            const float a = CommonUtilsBlock::Vector3Math::GetSignedAngle(tr.forward(), prop.roadTangent, tr.up());
            if (!engine::Mathf::Approximately(prop.rotationOnUpAxis, 0.0f))
                tr.RotateAround(prop.pos, prop.roadUpAxis, prop.rotationOnUpAxis);
            tr.RotateAround(prop.pos, prop.roadUpAxis, a);
            break;
        }
    }
    tr.SetPosition(prop.pos);
    prop.animationStartTime = t;
}

void PropAnimator::Refresh(const engine::AnimationCurve* curveXZ, const engine::AnimationCurve* curveY,
                           RotationType rotationType, const IRaceProgress& race, bool recycleObjects) {
    const engine::Transform* car = race.FirstHumanVehicle();
    const std::optional<int> shredderWaypoint = race.ShredderCurrentWaypoint();
    if (!car || !shredderWaypoint) return;
    const float t = engine::Time::timeSinceLevelLoad();
    const Vector3 carPos = car->position();

    // Both lists are walked from the back, as they always were (the order props are shown in
    // decides their random sizes and turns), and what leaves a list is swept out in one pass
    // afterwards instead of one erase each.
    bool anyShown = false;
    for (int i = static_cast<int>(_propWaitingList.size()) - 1; i >= 0; --i) {
        Prop& prop = _propWaitingList[static_cast<std::size_t>(i)];
        if (Vec3::SqrMagnitude(carPos - prop.pos) < _triggerDistanceSquared) {
            Show(prop, rotationType, t);
            _propAnimatingList.push_back(prop);
            prop.leaving = true;
            anyShown = true;
        }
    }
    if (anyShown) std::erase_if(_propWaitingList, [](const Prop& p) { return p.leaving; });

    bool anyRecycled = false;
    for (int i = static_cast<int>(_propAnimatingList.size()) - 1; i >= 0; --i) {
        Prop& prop = _propAnimatingList[static_cast<std::size_t>(i)];
        if (!curveXZ || !curveY) {
            prop.animationFinished = true;
        } else if (!prop.animationFinished) {
            const float u = engine::Mathf::Clamp((t - prop.animationStartTime) * prop.animationSpeed, 0.0f, 1.0f);
            prop.animationFinished = u == 1.0f;
            if (engine::GameObject* obj = prop.transform.Get()) {
                const float xz = curveXZ->Evaluate(u) * prop.scale;
                obj->transform().SetLocalScale({xz, curveY->Evaluate(u) * prop.scale, xz});
            }
            continue;
        }
        if (recycleObjects && *shredderWaypoint >= prop.previousWaypointIndex) {
            if (engine::GameObject* obj = prop.transform.Get()) _propPool.ReturnObject(*obj);
            prop.transform = nullptr;
            prop.leaving = true;
            anyRecycled = true;
        }
    }
    if (anyRecycled) std::erase_if(_propAnimatingList, [](const Prop& p) { return p.leaving; });
}

engine::Routine PropAnimator::RunPropAnimations(std::optional<engine::AnimationCurve> curveXZ,
                                                std::optional<engine::AnimationCurve> curveY,
                                                RotationType rotationType, float refreshRateSeconds,
                                                RaceProgressRef raceCoordinator, bool recycleObjects) {
    for (;;) {
        if (const IRaceProgress* race = raceCoordinator.Get())
            Refresh(curveXZ ? &*curveXZ : nullptr, curveY ? &*curveY : nullptr, rotationType, *race, recycleObjects);
        co_await engine::WaitRealSeconds(refreshRateSeconds);
    }
}

}  // namespace OrvaneRumblow::Track

#pragma once
// The road reveal's tunables: how far a block waits from its place, how near the car must come
// before it moves and how it slides in. The defaults are those of a new road generator and of a
// new BastionEffect; the track template overrides them from the "reveal" section of
// assets/track/track.json, and the road generator hands them to every piece's reveal.

#include <vector>

#include "platform/math/AnimationCurve.h"
#include "platform/math/Types.h"
#include "track/CurveKeys.h"

namespace OrvaneRumblow::Track {

struct RoadRevealTuning {
    engine::Vector3 _blockOffsetAtStart{0, 30, 0};
    float _triggerDistanceSquared = 3000;
    engine::AnimationCurve _blockAnimationCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);

    /// The road's keys of the "reveal" section. Blocks drop straight down into place, so the file
    /// gives only the height; an empty curve there keeps the one before, as a curve without keys
    /// would leave every block up in the air.
    template <class V>
    void Reflect(V& v) {
        v.Property(
            "blockDropHeight", [this] { return _blockOffsetAtStart.y; },
            [this](float height) {
                _blockOffsetAtStart = {0, height, 0};
            });
        v("triggerDistanceSquared", _triggerDistanceSquared);
        v.Property(
            "blockCurve", [this] { return ToKeys(_blockAnimationCurve); },
            [this](const std::vector<CurveKey>& keys) {
                if (!keys.empty()) _blockAnimationCurve = ToCurve(keys);
            });
    }
};

}  // namespace OrvaneRumblow::Track

/*
 * Copies animation curves to and from plain key lists, one key at a time and in order.
 */
#include "track/CurveKeys.h"

namespace OrvaneRumblow::Track {

engine::AnimationCurve ToCurve(const std::vector<CurveKey>& keys) {
    std::vector<engine::Keyframe> frames;
    frames.reserve(keys.size());
    // Filled by position: reordering these floats would still compile but swap times, values or
    // tangents.
    for (const CurveKey& k : keys) frames.push_back({k.time, k.value, k.inTangent, k.outTangent});
    return engine::AnimationCurve(std::move(frames));
}

std::vector<CurveKey> ToKeys(const engine::AnimationCurve& curve) {
    std::vector<CurveKey> keys;
    keys.reserve(curve.keys().size());
    for (const engine::Keyframe& k : curve.keys())
        keys.push_back({k.time, k.value, k.inTangent, k.outTangent});
    return keys;
}

}  // namespace OrvaneRumblow::Track

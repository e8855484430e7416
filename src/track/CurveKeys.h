#pragma once
// An animation curve as the track file writes it: a list of keys, each {time, value, inTangent,
// outTangent}. The tuning records read and write their curves through these.

#include <vector>

#include "platform/math/AnimationCurve.h"

namespace OrvaneRumblow::Track {

struct CurveKey {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
    template <class V>
    void Reflect(V& v) {
        v("time", time);
        v("value", value);
        v("inTangent", inTangent);
        v("outTangent", outTangent);
    }
};

engine::AnimationCurve ToCurve(const std::vector<CurveKey>& keys);
std::vector<CurveKey> ToKeys(const engine::AnimationCurve& curve);

/// A curve member of a record, kept in the file as its list of keys.
template <class V>
void ReflectCurve(V& v, const char* key, engine::AnimationCurve& curve) {
    v.Property(
        key, [&curve] { return ToKeys(curve); },
        [&curve](const std::vector<CurveKey>& keys) { curve = ToCurve(keys); });
}

}  // namespace OrvaneRumblow::Track

#pragma once
// Keyframed curve with Hermite interpolation between keys, as authored in a curve editor.
// Outside the first and last key the curve holds the end values.

#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   ///< slope arriving at this key (value per unit time)
    float outTangent = 0;  ///< slope leaving this key
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// Straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// Flat-tangent ease from (t0, v0) to (t1, v1).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    /// 0 for a curve without keys; the single value for one key.
    [[nodiscard]] float Evaluate(float time) const;
    /// Adds a key keeping the keys sorted by time; returns its index.
    int AddKey(const Keyframe& key);
    [[nodiscard]] const std::vector<Keyframe>& keys() const { return _keys; }
    [[nodiscard]] int length() const { return static_cast<int>(_keys.size()); }

private:
    std::vector<Keyframe> _keys;
};

}  // namespace engine

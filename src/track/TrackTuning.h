#pragma once
// The track's tunables as data: generator ranges, prop-pass spacing, the prop kinds, the
// appearance curves and the road's look, read from assets/track at start.

#include <string>
#include <vector>

#include "platform/math/AnimationCurve.h"
#include "track/PropSettings.h"
#include "track/TrackGeneratorTuning.h"

namespace OrvaneRumblow::Track {

class RandomPropController;
class RoadMeshTiling;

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

struct PropPassTuning {
    float refreshRateSeconds = 0.02f;
    float triggerDistanceSquared = 3000;
    int samplesBetweenWaypoints = 5;
    float distanceBetweenSpawnPoints = 2;
    float propScaleSpeedMin = 0.8f, propScaleSpeedMax = 2.4f;
    float generalMinScale = 0.9f, generalMaxScale = 1.1f;
    float fenceSpawnChance = 0.02f;
    float chanceThatFenceIsWeak = 0.3f;
    int fenceMinLength = 2, fenceMaxLength = 8;
    float fencePercentualDistance = 0.75f;
    float arrowSignPercentualDistance = 0.9f;
    float edgeRockPercentualDistance = 0.75f;
    float minimumDistanceBetweenFences = 1.5f;
    int minimumSpawnpointsBetweenArrows = 1;
    template <class V>
    void Reflect(V& v) {
        v("refreshRateSeconds", refreshRateSeconds);
        v("triggerDistanceSquared", triggerDistanceSquared);
        v("samplesBetweenWaypoints", samplesBetweenWaypoints);
        v("distanceBetweenSpawnPoints", distanceBetweenSpawnPoints);
        v("propScaleSpeedMin", propScaleSpeedMin);
        v("propScaleSpeedMax", propScaleSpeedMax);
        v("generalMinScale", generalMinScale);
        v("generalMaxScale", generalMaxScale);
        v("fenceSpawnChance", fenceSpawnChance);
        v("chanceThatFenceIsWeak", chanceThatFenceIsWeak);
        v("fenceMinLength", fenceMinLength);
        v("fenceMaxLength", fenceMaxLength);
        v("fencePercentualDistance", fencePercentualDistance);
        v("arrowSignPercentualDistance", arrowSignPercentualDistance);
        v("edgeRockPercentualDistance", edgeRockPercentualDistance);
        v("minimumDistanceBetweenFences", minimumDistanceBetweenFences);
        v("minimumSpawnpointsBetweenArrows", minimumSpawnpointsBetweenArrows);
    }
};

struct RevealTuning {
    float blockDropHeight = 30;
    float triggerDistanceSquared = 3000;
    std::vector<CurveKey> blockCurve;
    std::vector<CurveKey> smallPropCurveY, smallPropCurveXZ, bigPropCurveY, bigPropCurveXZ;
    template <class V>
    void Reflect(V& v) {
        v("blockDropHeight", blockDropHeight);
        v("triggerDistanceSquared", triggerDistanceSquared);
        v("blockCurve", blockCurve);
        v("smallPropCurveY", smallPropCurveY);
        v("smallPropCurveXZ", smallPropCurveXZ);
        v("bigPropCurveY", bigPropCurveY);
        v("bigPropCurveXZ", bigPropCurveXZ);
    }
};

struct TrackTuning {
    TrackGeneratorTuning generator;  ///< the track template hands it to its RandomTrackController whole
    PropPassTuning props;
    RevealTuning reveal;
    std::vector<PropSettings> propSettings;
    template <class V>
    void Reflect(V& v) {
        v("generator", generator);
        v("props", props);
        v("reveal", reveal);
        v("propSettings", propSettings);
    }

    /// Reads a tuning file; on failure logs why and returns false, leaving `out` as it was.
    static bool Load(const std::string& path, TrackTuning& out);
    /// The shipped tuning (assets/track/track.json), or the built-in defaults when it is missing.
    static const TrackTuning& Shipped();

    void ApplyTo(RandomPropController& props) const;
    void ApplyTo(RoadMeshTiling& road) const;
};

engine::AnimationCurve ToCurve(const std::vector<CurveKey>& keys);

}  // namespace OrvaneRumblow::Track

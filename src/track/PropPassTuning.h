#pragma once
// The prop pass's tunables. The defaults are those of a new RandomPropController; the track
// template overrides them from assets/track/track.json: the spacing and chances from its "props"
// section, the appearance curves from its "reveal" section, with the keys named below.

#include "platform/math/AnimationCurve.h"
#include "track/CurveKeys.h"

namespace OrvaneRumblow::Track {

struct PropPassTuning {
    float _refreshRateSeconds = 0.02f;
    float _triggerDistanceSquared = 3000;
    int _samplesBetweenWaypoints = 5;
    float _distanceBetweenSpawnPoints = 2;
    float _propScaleSpeedMin = 0.8f, _propScaleSpeedMax = 2.4f;
    float _generalMinScale = 0.9f, _generalMaxScale = 1.1f;
    float _fenceSpawnChance = 0.02f;
    float _chanceThatFenceIsWeak = 0.3f;
    int _fenceMinLength = 2, _fenceMaxLength = 8;
    float _fencePercentualDistance = 0.75f;
    float _arrowSignPercentualDistance = 0.9f;
    float _edgeRockPercentualDistance = 0.75f;
    float _minimumDistanceBetweenFences = 1.5f;
    int _minimumSpawnpointsBetweenArrows = 1;
    /// Copies each prop kind's pool gains per refresh until it holds poolShareOfPlaced of the
    /// kind's placed props: about the most of them that stand around the car at once.
    int _poolFillPerRefresh = 0;
    float _poolShareOfPlaced = 1;
    /// How a prop grows in: progress 0-1 to the fraction of its size, up and across.
    engine::AnimationCurve _smallPropAnimationCurveY, _smallPropAnimationCurveXZ;
    engine::AnimationCurve _bigPropAnimationCurveY, _bigPropAnimationCurveXZ;

    /// The "props" section.
    template <class V>
    void Reflect(V& v) {
        v("refreshRateSeconds", _refreshRateSeconds);
        v("triggerDistanceSquared", _triggerDistanceSquared);
        v("samplesBetweenWaypoints", _samplesBetweenWaypoints);
        v("distanceBetweenSpawnPoints", _distanceBetweenSpawnPoints);
        v("propScaleSpeedMin", _propScaleSpeedMin);
        v("propScaleSpeedMax", _propScaleSpeedMax);
        v("generalMinScale", _generalMinScale);
        v("generalMaxScale", _generalMaxScale);
        v("fenceSpawnChance", _fenceSpawnChance);
        v("chanceThatFenceIsWeak", _chanceThatFenceIsWeak);
        v("fenceMinLength", _fenceMinLength);
        v("fenceMaxLength", _fenceMaxLength);
        v("fencePercentualDistance", _fencePercentualDistance);
        v("arrowSignPercentualDistance", _arrowSignPercentualDistance);
        v("edgeRockPercentualDistance", _edgeRockPercentualDistance);
        v("minimumDistanceBetweenFences", _minimumDistanceBetweenFences);
        v("minimumSpawnpointsBetweenArrows", _minimumSpawnpointsBetweenArrows);
        v("poolFillPerRefresh", _poolFillPerRefresh);
        v("poolShareOfPlaced", _poolShareOfPlaced);
    }

    /// The appearance curves, which the file keeps with the road's in its "reveal" section.
    template <class V>
    void ReflectCurves(V& v) {
        ReflectCurve(v, "smallPropCurveY", _smallPropAnimationCurveY);
        ReflectCurve(v, "smallPropCurveXZ", _smallPropAnimationCurveXZ);
        ReflectCurve(v, "bigPropCurveY", _bigPropAnimationCurveY);
        ReflectCurve(v, "bigPropCurveXZ", _bigPropAnimationCurveXZ);
    }
};

}  // namespace OrvaneRumblow::Track

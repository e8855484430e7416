#include "track/TrackTuning.h"

#include <fstream>
#include <sstream>

#include "platform/Application.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "track/RandomPropController.h"
#include "track/RoadMeshTiling.h"

namespace OrvaneRumblow::Track {

engine::AnimationCurve ToCurve(const std::vector<CurveKey>& keys) {
    std::vector<engine::Keyframe> frames;
    frames.reserve(keys.size());
    for (const CurveKey& k : keys) frames.push_back({k.time, k.value, k.inTangent, k.outTangent});
    return engine::AnimationCurve(std::move(frames));
}

bool TrackTuning::Load(const std::string& path, TrackTuning& out) {
    std::ifstream in(path);
    if (!in) {
        engine::Log::Error("Track tuning not found: {}", path);
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    TrackTuning read = out;
    read.propSettings.clear();
    const std::string error = engine::json::DeserializeInto(text.str(), read);
    if (!error.empty()) {
        engine::Log::Error("Track tuning {} does not parse: {}", path, error);
        return false;
    }
    out = std::move(read);
    return true;
}

const TrackTuning& TrackTuning::Shipped() {
    static const TrackTuning tuning = [] {
        TrackTuning t;
        Load(engine::Application::assetsPath() + "/track/track.json", t);
        return t;
    }();
    return tuning;
}

void TrackTuning::ApplyTo(RandomPropController& c) const {
    const PropPassTuning& p = props;
    c._refreshRateSeconds = p.refreshRateSeconds;
    c._triggerDistanceSquared = p.triggerDistanceSquared;
    c._samplesBetweenWaypoints = p.samplesBetweenWaypoints;
    c._distanceBetweenSpawnPoints = p.distanceBetweenSpawnPoints;
    c._propScaleSpeedMin = p.propScaleSpeedMin;
    c._propScaleSpeedMax = p.propScaleSpeedMax;
    c._generalMinScale = p.generalMinScale;
    c._generalMaxScale = p.generalMaxScale;
    c._fenceSpawnChance = p.fenceSpawnChance;
    c._chanceThatFenceIsWeak = p.chanceThatFenceIsWeak;
    c._fenceMinLength = p.fenceMinLength;
    c._fenceMaxLength = p.fenceMaxLength;
    c._fencePercentualDistance = p.fencePercentualDistance;
    c._arrowSignPercentualDistance = p.arrowSignPercentualDistance;
    c._edgeRockPercentualDistance = p.edgeRockPercentualDistance;
    c._minimumDistanceBetweenFences = p.minimumDistanceBetweenFences;
    c._minimumSpawnpointsBetweenArrows = p.minimumSpawnpointsBetweenArrows;
    c._smallPropAnimationCurveY = ToCurve(reveal.smallPropCurveY);
    c._smallPropAnimationCurveXZ = ToCurve(reveal.smallPropCurveXZ);
    c._bigPropAnimationCurveY = ToCurve(reveal.bigPropCurveY);
    c._bigPropAnimationCurveXZ = ToCurve(reveal.bigPropCurveXZ);
    c._propSettings = propSettings;
}

void TrackTuning::ApplyTo(RoadMeshTiling& road) const {
    road._blockOffsetAtStart = {0, reveal.blockDropHeight, 0};
    road._triggerDistanceSquared = reveal.triggerDistanceSquared;
    if (!reveal.blockCurve.empty()) road._blockAnimationCurve = ToCurve(reveal.blockCurve);
}

}  // namespace OrvaneRumblow::Track

#pragma once
// The track generator's tunables. The defaults are those of a new RandomTrackController; the
// track template overrides them from the "generator" section of assets/track/track.json, whose
// keys are the names below without the leading underscore.

#include <limits>

namespace OrvaneRumblow::Track {

struct TrackGeneratorTuning {
    float _subLevel1Height = -6, _subLevel2Height = -14;
    bool _enableUphills = true;
    bool _enableDownhills = true;
    float _hillChance = 22;
    float _curveChance = 78;
    float _straightMinLength = 20, _straightMaxLength = 40;
    float _hillMinLength = 20, _hillMaxLength = 40;
    float _hillMinHeight = 5, _hillMaxHeight = 15;
    /// m above or below the start the road may reach; a hill that would leave this band goes the
    /// other way. Unbounded unless the template sets it.
    float _minTrackHeight = -std::numeric_limits<float>::infinity();
    float _maxTrackHeight = std::numeric_limits<float>::infinity();
    float _curveMinLength = 10, _curveMaxLength = 40;
    float _curveMinAngle = 20, _curveMaxAngle = 90;
    int _trackLengthInSegments = 12;
    float _trackScaleFactor = 1;

    template <class V>
    void Reflect(V& v) {
        v("subLevel1Height", _subLevel1Height);
        v("subLevel2Height", _subLevel2Height);
        v("enableUphills", _enableUphills);
        v("enableDownhills", _enableDownhills);
        v("hillChance", _hillChance);
        v("curveChance", _curveChance);
        v("straightMinLength", _straightMinLength);
        v("straightMaxLength", _straightMaxLength);
        v("hillMinLength", _hillMinLength);
        v("hillMaxLength", _hillMaxLength);
        v("hillMinHeight", _hillMinHeight);
        v("hillMaxHeight", _hillMaxHeight);
        v("minTrackHeight", _minTrackHeight);
        v("maxTrackHeight", _maxTrackHeight);
        v("curveMinLength", _curveMinLength);
        v("curveMaxLength", _curveMaxLength);
        v("curveMinAngle", _curveMinAngle);
        v("curveMaxAngle", _curveMaxAngle);
        v("trackLengthInSegments", _trackLengthInSegments);
        v("trackScaleFactor", _trackScaleFactor);
    }
};

}  // namespace OrvaneRumblow::Track

#pragma once
// The track's tunables as data: generator ranges, prop-pass spacing, the prop kinds, the
// appearance curves, the road's look and each stage's own road and look, read from assets/track
// at start. Each section is read straight into the record its component owns; the track template
// hands the records over whole.

#include <string>
#include <vector>

#include "track/BoxPileTuning.h"
#include "track/PropPassTuning.h"
#include "track/PropSettings.h"
#include "track/RoadRevealTuning.h"
#include "track/StageTuning.h"
#include "track/TrackGeneratorTuning.h"

namespace OrvaneRumblow::Track {

struct TrackTuning {
    TrackGeneratorTuning generator;  ///< RandomTrackController::settings
    PropPassTuning props;            ///< RandomPropController::settings, with the appearance curves
    RoadRevealTuning reveal;         ///< RoadMeshTiling::reveal, which every road piece's reveal gets
    std::vector<PropSettings> propSettings;
    BoxPileTuning boxPile;           ///< every box pile's CardboardBoxPile
    StageLook look;                  ///< the base look ("look"), the desert's unless the file says
    /// Stage 1 first, each already merged over the base ("stages").
    std::vector<StageTuning> stages;

    /// What stage `number` (1-based) is built from: its entry, or the base past the list.
    [[nodiscard]] StageTuning ForStage(int number) const;

    template <class V>
    void Reflect(V& v) {
        v("generator", generator);
        v("props", props);
        RevealSection section{reveal, props};
        v("reveal", section);
        v("propSettings", propSettings);
        v("boxPile", boxPile);
    }

    /// Reads a tuning file; on failure logs why and returns false, leaving `out` as it was. A
    /// stage entry or look that does not make sense is logged and replaced by the base.
    static bool Load(const std::string& path, TrackTuning& out);
    /// The shipped tuning (assets/track/track.json), or the built-in defaults when it is missing.
    static const TrackTuning& Shipped();

private:
    // The file's "reveal" section holds how the road's blocks and the props both come in.
    struct RevealSection {
        RoadRevealTuning& road;
        PropPassTuning& props;
        template <class V>
        void Reflect(V& v) {
            road.Reflect(v);
            props.ReflectCurves(v);
        }
    };
};

}  // namespace OrvaneRumblow::Track

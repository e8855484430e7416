#pragma once
// What makes one stage of a run its own: the generator's ranges, the light and colours, and the
// roadside dressing. The "look" section of assets/track/track.json is the base look, "generator"
// and "propSettings" the base road and props; each entry of "stages" (stage 1 first) overrides
// only the fields it names. A stage past the list races the base.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Types.h"
#include "track/PropSettings.h"
#include "track/RoadMeshTiling.h"
#include "track/TrackGeneratorTuning.h"

namespace OrvaneRumblow {
struct RaceData;
}

namespace OrvaneRumblow::Track {

/// The light, sky and colours a stage is drawn with. The defaults are the desert's.
struct StageLook {
    std::string name = "desert";
    engine::Color sky{0.93f, 0.78f, 0.58f, 1};  ///< what cameras clear to, behind the haze
    engine::Color fog{0.93f, 0.78f, 0.58f, 1};
    float fogStartDistance = 60;  ///< m: the road ahead stays crisp
    float fogEndDistance = 420;   ///< m: far props fade instead of popping in
    engine::Color ambient{0.52f, 0.46f, 0.42f, 1};
    engine::Color sun{1.0f, 0.93f, 0.80f, 1};
    float sunPitch = 48;  ///< degrees the light comes down from the horizon
    float sunYaw = -35;
    engine::Color groundNear{0.80f, 0.60f, 0.38f, 1};  ///< the floor just below the road
    engine::Color groundFar{0.62f, 0.44f, 0.30f, 1};   ///< the deep floor beyond it
    engine::Color rock{0.70f, 0.45f, 0.28f, 1};        ///< the backdrop's mesas
    engine::Color rockDark{0.52f, 0.32f, 0.20f, 1};
    engine::Color rockCap{0.84f, 0.62f, 0.40f, 1};
    RoadPalette road;
    /// Multiplies the colours of a prop kind (by template name); kinds not named keep theirs.
    std::map<std::string, engine::Color, std::less<>> propTints;
};

/// Everything one stage is built from, already merged over the base.
struct StageTuning {
    TrackGeneratorTuning generator;
    StageLook look;
    std::vector<PropSettings> propSettings;
};

/// The generator's ranges checked for meaning: every problem found, worded for the log (empty
/// when the ranges can build a track).
[[nodiscard]] std::vector<std::string> GeneratorProblems(const TrackGeneratorTuning& g);
/// The same for one prop kind's placement.
[[nodiscard]] std::vector<std::string> PropProblems(const PropSettings& p);
/// The same for a look.
[[nodiscard]] std::vector<std::string> LookProblems(const StageLook& look);

/// "#rrggbb" (or "#rrggbbaa") to a colour; false for anything else.
bool ParseHexColor(std::string_view text, engine::Color& out);

/// Reads the base look from `lookJson` (an object's text, "" for none) over the desert defaults
/// and every entry of `stagesJson` (an array's text) over `base`. A field that is missing keeps
/// the base value; a field or a section that does not make sense is logged as an error and the
/// base is kept in its place, so a mistake in one stage never leaves it without a road.
std::vector<StageTuning> ReadStages(std::string_view stagesJson, const StageTuning& base);
StageLook ReadLook(std::string_view lookJson, const StageLook& base, const std::string& where);

/// The stage a run is on: the first before any is cleared.
[[nodiscard]] int StageNumber(const RaceData& race);
/// The stage the session's run is on.
[[nodiscard]] int CurrentStageNumber();

}  // namespace OrvaneRumblow::Track

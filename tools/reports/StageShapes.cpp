// Developer tool (not a test): builds the centre line of every stage of a run over a range of
// seeds with the shipped track tuning and prints how each stage drives: its length, its turning
// per kilometre and its climb (smallest, mean and largest over the seeds).
//   stage_shapes [--seeds N] [--stages N]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/GameObject.h"
#include "platform/StaticState.h"
#include "platform/World.h"
#include "platform/math/Random.h"
#include "records/PhysicsLayers.h"
#include "track/RandomTrackController.h"
#include "track/Spline.h"
#include "track/TrackShape.h"
#include "track/TrackTuning.h"

using namespace OrvaneRumblow;

namespace {

struct Spread {
    float lo = 1e30f, hi = -1e30f, sum = 0;
    int n = 0;
    void Add(float v) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        sum += v;
        ++n;
    }
    [[nodiscard]] float mean() const { return n ? sum / static_cast<float>(n) : 0; }
};

}  // namespace

int main(int argc, char** argv) {
    int seeds = 20, stages = 6;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seeds") == 0) seeds = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--stages") == 0) stages = std::max(1, std::atoi(argv[i + 1]));
    }
    RegisterPhysicsLayers();
    const Track::TrackTuning& tuning = Track::TrackTuning::Shipped();
    std::printf(
        "stage look        length km (min mean max)   turning deg/km (min mean max)   climb m (min mean "
        "max)\n");
    for (int stage = 1; stage <= stages; ++stage) {
        const Track::StageTuning s = tuning.ForStage(stage);
        Spread length, turning, climb;
        for (int seed = 1; seed <= seeds; ++seed) {
            engine::ResetStaticState();
            engine::World world;
            engine::GameObject* root = engine::GameObject::Create("Track");
            auto* spline = root->AddComponent<Track::Spline>();
            auto* track = root->AddComponent<Track::RandomTrackController>();
            track->_spline = spline;
            track->settings = s.generator;
            engine::Random::InitState(static_cast<std::uint64_t>(seed));
            track->SpawnRandomTrack();
            const Track::TrackShape shape = Track::MeasureTrackShape(*spline);
            length.Add(shape.lengthMetres / 1000.0f);
            turning.Add(shape.turningDegreesPerKm);
            climb.Add(shape.climbMetres);
        }
        std::printf(
            "%5d %-10s  %5.2f %5.2f %5.2f           %5.0f %5.0f %5.0f               %5.1f %5.1f %5.1f\n",
            stage, s.look.name.c_str(), length.lo, length.mean(), length.hi, turning.lo, turning.mean(),
            turning.hi, climb.lo, climb.mean(), climb.hi);
    }
    return 0;
}

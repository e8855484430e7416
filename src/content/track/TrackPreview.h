#pragma once
// The developers' track viewer: a generated track with the reveal running, the race camera
// flying behind a car that drives itself down the centre line.
//
//   RegisterTrackPreviewScene(seed);  then load the scene "TrackPreview".

#include <cstdint>

namespace engine {
class Scene;
}

namespace OrvaneRumblow::Content {

inline constexpr const char* c_trackPreviewScene = "TrackPreview";

struct TrackPreviewOptions {
    std::uint64_t seed = 1;
    float carSpeed = 24;       ///< metres per second down the centre line
    int shredderLag = 6;       ///< waypoints between the car and the (imaginary) shredder
    int stage = 1;             ///< which stage of a run the track and its look are built for
};

/// Registers the scene "TrackPreview"; its tracks are generated from `seed`.
void RegisterTrackPreviewScene(std::uint64_t seed);
void RegisterTrackPreviewScene(const TrackPreviewOptions& options);
void BuildTrackPreview(engine::Scene& scene);

}  // namespace OrvaneRumblow::Content

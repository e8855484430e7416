#pragma once
// The track template the race spawns: spline with its road and collision generators, the track
// and prop controllers with the shipped tuning, and the prop templates wired in.

#include "platform/Template.h"

namespace OrvaneRumblow::Content {

const engine::Template& TrackTemplate();

}  // namespace OrvaneRumblow::Content

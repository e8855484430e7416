#pragma once
// The race's developer keys, in the debug build only (--debug): Shift with A, S or D slows,
// speeds up or resets the game's time; T, Y, U, I, O and P play the game's sound sets, each
// clip picked at random from its set, to hear them in the mix of a race. A line at the foot of
// the screen says so for the first seconds of each stage.

namespace OrvaneRumblow::Content {

/// Creates the keys' objects in the scene being built; nothing outside the debug build.
void AddDeveloperKeys();

}  // namespace OrvaneRumblow::Content

#pragma once
// The camera that rides behind the player's car, set up once for the race and every tool that
// shows a car on the road.

namespace OrvaneRumblow {
class Simple3dCamera;
}

namespace OrvaneRumblow::Content {

/// Creates the tagged main camera (desert sky, far plane for the long tracks) with its follow
/// component; the caller sets what it follows.
Simple3dCamera& CreateChaseCamera();

}  // namespace OrvaneRumblow::Content

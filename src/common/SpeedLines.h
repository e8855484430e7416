#pragma once
// The turbo's speed lines: thin streaks that rush past the camera near the edges of the view,
// leaving the road and the car in the middle clear. They live on a child of the camera, in its
// frame, and are one mesh rewritten in place each frame, so a boost allocates nothing.

#include <memory>
#include <vector>

#include "platform/World.h"
#include "platform/math/Random.h"
#include "platform/render/Mesh.h"

namespace OrvaneRumblow {

class SpeedLines : public engine::Behaviour {
public:
    int _lineCount = 18;
    float _speed = 45;           ///< m/s towards the camera
    float _nearDepth = 0.8f;     ///< m ahead of the camera where a streak is gone
    float _farDepth = 9;         ///< m ahead where it starts
    float _length = 2.2f;        ///< m along the view
    float _width = 0.0075f;       ///< m, at a metre from the camera (scaled with depth)
    /// Distance from the view's centre line per metre of depth: the view's half-height at 60° is
    /// 0.58, so 0.6 and more keeps the streaks to the edges of the picture, off the road ahead.
    float _minSpread = 0.6f, _maxSpread = 1.25f;
    float _alpha = 0.38f;

    [[nodiscard]] const std::shared_ptr<engine::Mesh>& mesh() const { return _mesh; }

protected:
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    struct Line {
        float angle;   // rad about the view axis
        float spread;  // distance from the axis per metre of depth
        float depth;   // m ahead of the camera, of its near end
    };
    void Respawn(Line& line, float depth);
    void Write();

    std::shared_ptr<engine::Mesh> _mesh;
    std::vector<Line> _lines;
    engine::Pcg32 _rng{0x5eed11e5};
};

}  // namespace OrvaneRumblow

#pragma once
// Skid marks: dark strips left on the road under sliding tyres. Every car of a scene writes into
// one ring of strip segments, drawn as one mesh; the oldest segment is overwritten when the ring
// is full, so marks cost a fixed amount of memory however long the race and nothing is
// allocated once the ring exists. A tyre writes through its own SkidMarkTrail.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/World.h"
#include "platform/render/Mesh.h"

namespace OrvaneRumblow {

class SkidMarks : public engine::Behaviour {
public:
    /// Where a strip has got to: the segment it last wrote, as long as that is still its own.
    struct Pen {
        int segment = -1;
        std::uint32_t generation = 0;
    };

    int _maxSegments = 1500;
    float _width = 0.32f;           ///< m across a strip
    float _liftOffRoad = 0.025f;    ///< m above the road, so the strip does not flicker into it
    engine::Color _color{0.07f, 0.06f, 0.06f, 0.7f};

    /// The scene's skid marks, made in the active scene on the first call that finds none.
    static SkidMarks& ForScene();

    /// Draws the strip of `pen` on to `point` on ground of `normal`, heading `along`; a new pen
    /// (or one whose last segment has been overwritten since) starts a new strip there.
    /// `intensity` 0..1 darkens it. Returns the pen to draw on with.
    Pen Add(const engine::Vector3& point, const engine::Vector3& normal, const engine::Vector3& along, float intensity,
            Pen pen);
    /// Wipes every mark (a pooled car taking part again leaves nothing of its last life).
    void Clear();

    [[nodiscard]] int capacity() const { return static_cast<int>(_segments.size()); }
    /// Segments written and still on the road.
    [[nodiscard]] int liveSegments() const { return _live; }
    [[nodiscard]] const std::shared_ptr<engine::Mesh>& mesh() const { return _mesh; }

protected:
    void Awake() override;

private:
    struct Segment {
        engine::Vector3 left, right;  // the end the next segment starts from
        std::uint32_t generation = 0;
    };
    void Make();

    std::shared_ptr<engine::Mesh> _mesh;
    std::vector<Segment> _segments;
    int _next = 0;
    int _live = 0;
    std::uint32_t _generation = 1;
};

/// One tyre's pen on the scene's skid marks: while `emitting`, each step it moved far enough
/// draws on from where it last drew; when it stops, the strip ends.
class SkidMarkTrail : public engine::Behaviour {
public:
    bool emitting = false;
    float _minDistance = 0.25f;  ///< m between points
    float intensity = 1;

    /// Where the tyre meets the road now, and the road's normal there: called each physics step
    /// by the car (the trail sits at the tyre's foot).
    void Step(const engine::Vector3& groundNormal);
    [[nodiscard]] bool drawing() const { return _pen.segment >= 0; }

protected:
    void OnEnable() override { _pen = {}; }
    void OnDisable() override { _pen = {}; }

private:
    engine::Ref<SkidMarks> _marks;
    engine::Vector3 _lastPoint{0, 0, 0};
    SkidMarks::Pen _pen;
};

}  // namespace OrvaneRumblow

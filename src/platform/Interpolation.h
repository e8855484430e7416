#pragma once
// Smooth motion between fixed steps. Physics moves bodies 50 times a second while frames come
// 60 (or 120) times a second, so a body drawn at its last step's pose stands still in one
// frame of six. A tracked transform remembers its poses at the end of the last two fixed steps,
// and the renderer draws it (with everything under it) between them, by how far the frame's
// clock has got into the next step. Drawing only: gameplay reads the transform as the steps
// left it, so play is the same with interpolation on or off.
//
// A move that did not come from the steps (a pooled car taken out again, a respawn on the road,
// a camera put behind a new car) must not smear across the screen: such a transform is drawn
// where it is now, and the next step interpolates from there.
//
//   Rigidbody: tracked by itself while it is in the physics world.
//   Other objects moved in FixedUpdate (the chase camera): add an InterpolatedTransform.

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/math/Types.h"

namespace engine {

class Transform;

/// The last two fixed-step poses of one transform (world space).
class PoseHistory {
public:
    PoseHistory() = default;
    ~PoseHistory();
    PoseHistory(const PoseHistory&) = delete;
    PoseHistory& operator=(const PoseHistory&) = delete;

    /// Starts tracking `t` where it stands now (no motion to draw until the next step).
    void Track(Transform& t);
    void Untrack();
    [[nodiscard]] bool tracking() const { return _transform != nullptr; }

    /// Forgets the motion so far: the transform is drawn where it is now until the next step.
    void Snap();
    /// Snap() when the transform has been moved since the last step (outside the steps).
    void SnapIfMoved();
    /// The end of a fixed step: the pose now becomes the newest one.
    void EndStep();

    /// The pose to draw at, `fraction` of the way from the previous step's pose to the last one;
    /// the transform's own pose when it has been moved since the last step.
    [[nodiscard]] Vector3 DrawnPosition(float fraction) const;
    [[nodiscard]] Quaternion DrawnRotation(float fraction) const;
    /// What turns the transform's world matrix (and its children's) into the drawn one; false
    /// when the two are the same (no correction needed).
    [[nodiscard]] bool Correction(float fraction, Matrix4x4& out) const;

private:
    [[nodiscard]] bool MovedSinceStep() const;

    Transform* _transform = nullptr;
    Vector3 _previousPosition{0}, _position{0};
    Quaternion _previousRotation{1, 0, 0, 0}, _rotation{1, 0, 0, 0};
    std::uint64_t _key = 0;  // the transform's chainKey when _position was taken
    // One correction per frame, however many renderers hang below the transform.
    mutable std::uint64_t _correctionFrame = ~std::uint64_t{0};
    mutable bool _hasCorrection = false;
    mutable Matrix4x4 _correction{1.0f};
};

class Interpolation {
public:
    /// On by default; off, everything is drawn at its last step's pose (as a phone that cannot
    /// afford it would, or to compare), and transforms that start tracking afterwards are not
    /// tracked at all (a headless run that draws nothing switches it off for good).
    [[nodiscard]] static bool enabled();
    static void SetEnabled(bool value);

    /// How far the frame's clock is into the next fixed step, 0..1.
    [[nodiscard]] static float Fraction();

    /// Before a frame's fixed steps: whatever was moved outside them since the last step snaps.
    static void BeginFrame();
    /// After each fixed step, once physics has written its poses back.
    static void EndStep();

    /// The tracked transform nearest above `t` (itself included), or nullptr.
    [[nodiscard]] static const PoseHistory* TrackerOf(const Transform& t);
    /// `t`'s world matrix as it is drawn this frame.
    [[nodiscard]] static Matrix4x4 DrawnLocalToWorld(const Transform& t);
    /// `t`'s world position and rotation as they are drawn this frame (scale left out).
    [[nodiscard]] static Vector3 DrawnPosition(const Transform& t);
    [[nodiscard]] static Quaternion DrawnRotation(const Transform& t);

    [[nodiscard]] static std::size_t trackedCount();
};

/// Tracks its object for smooth drawing: for objects that move in FixedUpdate without a
/// Rigidbody. Call Snap() after a jump.
class InterpolatedTransform : public Component {
public:
    void Snap() { _history.Snap(); }
    [[nodiscard]] const PoseHistory& history() const { return _history; }

protected:
    void OnEnable() override { _history.Track(transform()); }
    void OnDisable() override { _history.Untrack(); }

private:
    PoseHistory _history;
};

}  // namespace engine

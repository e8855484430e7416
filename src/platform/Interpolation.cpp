/*
 * Keeps a shared registry of tracked transforms and turns their stored step poses into what is
 * drawn. Each PoseHistory adds itself to the registry in Track and takes itself out in Untrack or
 * its destructor, so the registry's raw pointers stay valid. BeginFrame and EndStep walk that
 * registry to update the histories, BeginFrame before a frame's fixed steps and EndStep after each
 * of them. The drawing queries go the other way: they climb from a transform to its nearest
 * tracked ancestor, take that history's correction matrix and apply it to the current pose.
 */
#include "platform/Interpolation.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <unordered_map>

#include "platform/StaticState.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/World.h"
#include "platform/math/Mathf.h"

namespace engine {

namespace {

struct Registry {
    std::vector<PoseHistory*> all;
    std::unordered_map<const Transform*, PoseHistory*> byTransform;
    bool enabled = true;
};

Registry& R() {
    static Registry r;
    return r;
}

// Only the switch is put back; the two containers empty as the histories untrack themselves.
StaticReset s_reset{[] { R().enabled = true; }};

Matrix4x4 PoseMatrix(const Vector3& p, const Quaternion& q) {
    return glm::translate(Matrix4x4(1.0f), p) * glm::mat4_cast(q);
}

}  // namespace

// ---- one transform

PoseHistory::~PoseHistory() {
    Untrack();
}

void PoseHistory::Track(Transform& t) {
    if (_transform == &t) return;
    // Comes before the enabled check, so a history given a new transform while tracking is off
    // ends up tracking nothing, not the old one.
    Untrack();
    // Switched off (a run that draws nothing), nothing is tracked: no cost for pooled bodies.
    if (!R().enabled) return;
    _transform = &t;
    R().all.push_back(this);
    R().byTransform[&t] = this;
    Snap();
}

void PoseHistory::Untrack() {
    if (!_transform) return;
    Registry& r = R();
    std::erase(r.all, this);
    // Another history may have tracked the same transform later and taken over the entry, so it is
    // erased only if it still points here.
    if (auto it = r.byTransform.find(_transform); it != r.byTransform.end() && it->second == this)
        r.byTransform.erase(it);
    _transform = nullptr;
}

void PoseHistory::Snap() {
    if (!_transform) return;
    _position = _previousPosition = _transform->position();
    _rotation = _previousRotation = _transform->rotation();
    _key = _transform->chainKey();
    // No frame has this number, so the next Correction call recomputes from the new poses even
    // within the same frame.
    _correctionFrame = ~std::uint64_t{0};
}

void PoseHistory::EndStep() {
    if (!_transform) return;
    _previousPosition = _position;
    _previousRotation = _rotation;
    _position = _transform->position();
    _rotation = _transform->rotation();
    _key = _transform->chainKey();
    _correctionFrame = ~std::uint64_t{0};
}

bool PoseHistory::MovedSinceStep() const {
    // Needs a tracked transform; the callers check for null first.
    return _transform->chainKey() != _key;
}

void PoseHistory::SnapIfMoved() {
    if (_transform && MovedSinceStep()) Snap();
}

Vector3 PoseHistory::DrawnPosition(float fraction) const {
    if (!_transform) return Vector3(0);
    if (MovedSinceStep()) return _transform->position();
    return Vec3::LerpUnclamped(_previousPosition, _position, std::clamp(fraction, 0.0f, 1.0f));
}

Quaternion PoseHistory::DrawnRotation(float fraction) const {
    if (!_transform) return Quaternion(1, 0, 0, 0);
    if (MovedSinceStep()) return _transform->rotation();
    return Quat::Slerp(_previousRotation, _rotation, std::clamp(fraction, 0.0f, 1.0f));
}

bool PoseHistory::Correction(float fraction, Matrix4x4& out) const {
    if (!_transform || MovedSinceStep()) return false;
    const std::uint64_t frame = Time::frameCount();
    if (_correctionFrame != frame) {
        // Marked before the result is known, so "no correction" is cached too. The first caller's
        // fraction holds for the rest of the frame.
        _correctionFrame = frame;
        _hasCorrection = _previousPosition != _position || _previousRotation != _rotation;
        if (_hasCorrection) {
            // The step's pose is where the transform stands; the drawn pose replaces it.
            const Matrix4x4 drawn = PoseMatrix(DrawnPosition(fraction), DrawnRotation(fraction));
            // Undoes the step's pose, then applies the drawn one. Without rotation, going from x =
            // 0 to x = 10 at fraction 0.25 draws at 2.5, so the correction shifts by -7.5 and a
            // child at 12 appears at 4.5.
            _correction = drawn * glm::inverse(PoseMatrix(_position, _rotation));
        }
    }
    if (_hasCorrection) out = _correction;
    return _hasCorrection;
}

// ---- all of them

bool Interpolation::enabled() {
    return R().enabled;
}
void Interpolation::SetEnabled(bool value) {
    R().enabled = value;
}

float Interpolation::Fraction() {
    const TimeState& t = World::Current().time();
    // Written as a negation so that NaN also lands here; 1 means the last step's pose.
    if (!(t.fixedDeltaTime > 0)) return 1.0f;
    return std::clamp(static_cast<float>(t.fixedAccumulator / t.fixedDeltaTime), 0.0f, 1.0f);
}

void Interpolation::BeginFrame() {
    for (PoseHistory* h : R().all) h->SnapIfMoved();
}

void Interpolation::EndStep() {
    for (PoseHistory* h : R().all) h->EndStep();
}

const PoseHistory* Interpolation::TrackerOf(const Transform& t) {
    const Registry& r = R();
    if (r.byTransform.empty()) return nullptr;
    // The nearest tracker wins alone: histories hold world poses, so corrections from higher up
    // must not be added.
    for (const Transform* at = &t; at; at = at->parent())
        if (auto it = r.byTransform.find(at); it != r.byTransform.end()) return it->second;
    return nullptr;
}

Matrix4x4 Interpolation::DrawnLocalToWorld(const Transform& t) {
    Matrix4x4 world = t.localToWorldMatrix();
    if (!enabled()) return world;
    const PoseHistory* h = TrackerOf(t);
    Matrix4x4 correction;
    // Multiplied from the left because the correction acts in world space; the object's own scale
    // stays in its matrix.
    if (h && h->Correction(Fraction(), correction)) world = correction * world;
    return world;
}

Vector3 Interpolation::DrawnPosition(const Transform& t) {
    const PoseHistory* h = enabled() ? TrackerOf(t) : nullptr;
    Matrix4x4 correction;
    if (!h || !h->Correction(Fraction(), correction)) return t.position();
    return Vector3(correction * Vector4(t.position(), 1.0f));
}

Quaternion Interpolation::DrawnRotation(const Transform& t) {
    const PoseHistory* h = enabled() ? TrackerOf(t) : nullptr;
    Matrix4x4 correction;
    if (!h || !h->Correction(Fraction(), correction)) return t.rotation();
    // The correction is rigid: its upper 3x3 is a pure rotation.
    return glm::normalize(glm::quat_cast(glm::mat3(correction)) * t.rotation());
}

std::size_t Interpolation::trackedCount() {
    return R().all.size();
}

}  // namespace engine

#pragma once
// Position, rotation and scale of a game object, and its place in the hierarchy.
// Local values are stored; world values are derived by walking up the parents, so a parent's
// change is seen by its children at once.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/Types.h"

namespace engine {

class GameObject;

enum class Space { World, Self };

class Transform {
public:
    explicit Transform(GameObject& owner) : _gameObject(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    [[nodiscard]] GameObject& gameObject() const { return *_gameObject; }

    // --- local values
    [[nodiscard]] const Vector3& localPosition() const { return _localPosition; }
    [[nodiscard]] const Quaternion& localRotation() const { return _localRotation; }
    [[nodiscard]] const Vector3& localScale() const { return _localScale; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    [[nodiscard]] Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);

    // --- world values
    [[nodiscard]] Vector3 position() const;
    [[nodiscard]] Quaternion rotation() const;
    /// World scale ignoring rotation skew (the product of the local scales up the chain).
    [[nodiscard]] Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    [[nodiscard]] Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);

    [[nodiscard]] Vector3 forward() const;
    [[nodiscard]] Vector3 right() const;
    [[nodiscard]] Vector3 up() const;
    /// Turns the object so that forward() points along `dir` (up kept as close to +y as possible).
    void SetForward(const Vector3& dir);

    [[nodiscard]] Matrix4x4 localToWorldMatrix() const;
    [[nodiscard]] Matrix4x4 worldToLocalMatrix() const;

    [[nodiscard]] Vector3 TransformPoint(const Vector3& p) const;
    [[nodiscard]] Vector3 InverseTransformPoint(const Vector3& p) const;
    /// Rotation only.
    [[nodiscard]] Vector3 TransformDirection(const Vector3& d) const;
    [[nodiscard]] Vector3 InverseTransformDirection(const Vector3& d) const;
    /// Rotation and scale, no translation.
    [[nodiscard]] Vector3 TransformVector(const Vector3& v) const;
    [[nodiscard]] Vector3 InverseTransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, Space relativeTo = Space::Self);
    /// Rotates by Euler angles in degrees (applied z, x, y as Quaternion Euler does).
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vector3(0, 1, 0));
    void LookAt(const Transform& target, const Vector3& worldUp = Vector3(0, 1, 0));

    // --- hierarchy
    [[nodiscard]] Transform* parent() const { return _parent; }
    [[nodiscard]] Transform& root();
    /// Moves this object under `parent` (nullptr: to the root of the scene). With
    /// `worldPositionStays` the world pose is kept; otherwise the local values are.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    [[nodiscard]] int childCount() const { return static_cast<int>(_children.size()); }
    [[nodiscard]] Transform* GetChild(int index) const;
    [[nodiscard]] const std::vector<Transform*>& children() const { return _children; }
    /// Direct child by name; "a/b" walks down. nullptr when absent.
    [[nodiscard]] Transform* Find(std::string_view path) const;
    [[nodiscard]] bool IsChildOf(const Transform& other) const;
    [[nodiscard]] int GetSiblingIndex() const;
    void SetAsLastSibling();

    /// Increases whenever this transform's own local values change. Systems that mirror
    /// transforms (physics bodies) compare it to notice moves made by game code.
    [[nodiscard]] std::uint64_t version() const { return _version; }
    /// Changes whenever this transform or an ancestor below `stop` changes or is re-parented:
    /// equal keys mean an unchanged pose relative to `stop` (the world, when null), without
    /// working the pose out.
    [[nodiscard]] std::uint64_t chainKey(const Transform* stop = nullptr) const;
    /// Increases whenever any transform anywhere gets a new parent or loses its parent.
    [[nodiscard]] static std::uint64_t reparentCount() { return s_reparents; }

    /// Watching: a system that mirrors a transform's world pose and would rather not poll it
    /// (physics, for static geometry that has stopped moving) watches it. While any watched
    /// transform, or an ancestor of one, changes or is re-parented, watchedEdits() increases.
    /// Each Watch is undone by one Unwatch on the same transform, under whatever parents it has.
    void Watch() { ShiftWatchers(this, 1); }
    void Unwatch() { ShiftWatchers(this, -1); }
    [[nodiscard]] static std::uint64_t watchedEdits() { return s_watchedEdits; }

private:
    friend class GameObject;
    friend class World;
    void Touch() {
        ++_version;
        if (_watchedBelow) ++s_watchedEdits;
    }
    void NoteParentChanged() {
        Touch();
        ++s_reparents;
    }
    /// Adds n to the watched counts of `from` and each ancestor.
    static void ShiftWatchers(Transform* from, std::int64_t n);
    static void MoveSubtreeToScene(GameObject& obj, class Scene& from, class Scene& to);

    GameObject* _gameObject;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vector3 _localPosition{0, 0, 0};
    Quaternion _localRotation{1, 0, 0, 0};
    Vector3 _localScale{1, 1, 1};
    std::uint64_t _version = 0;
    std::int64_t _watchedBelow = 0;  // watches on this transform and its descendants
    inline static std::uint64_t s_reparents = 0;     // parent changes so far, anywhere
    inline static std::uint64_t s_watchedEdits = 0;  // edits so far to watched transforms or their ancestors
};

}  // namespace engine

/*
 * Keeps a tree of poses in which only local values are stored; world getters recurse up through
 * _parent and world setters convert into the parent's space, then go through the local setters.
 * Those end in Touch, which raises the version that chainKey hashes and, for watched subtrees, the
 * shared edit counter. SetParent is the one method here that relinks the tree, and it keeps child
 * lists, scene roots, watch counts and active state in step.
 */
#include "platform/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/World.h"
#include "platform/math/Mathf.h"

namespace engine {

void Transform::SetLocalPosition(const Vector3& p) {
    _localPosition = p;
    Touch();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    // Products of many small turns drift from unit length, and a non-unit quaternion would distort
    // every point rotated by it.
    _localRotation = glm::normalize(q);
    Touch();
}
void Transform::SetLocalScale(const Vector3& s) {
    _localScale = s;
    Touch();
}
Vector3 Transform::localEulerAngles() const { return Quat::ToEuler(_localRotation); }
void Transform::SetLocalEulerAngles(const Vector3& d) { SetLocalRotation(Quat::Euler(d)); }

std::uint64_t Transform::chainKey(const Transform* stop) const {
    std::uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a over each link's address and version
    // The address is mixed in as well as the version, so moving to another parent with the same
    // version still changes the key. `stop` itself is left out: its own moves do not alter the
    // key.
    for (const Transform* p = this; p && p != stop; p = p->_parent) {
        h = (h ^ static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p))) * 0x100000001b3ull;
        h = (h ^ p->_version) * 0x100000001b3ull;
    }
    return h;
}

Vector3 Transform::position() const {
    // The local position is a point in the parent's space, so the parent's full scale, rotation
    // and offset apply to it.
    return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

// The parent goes on the left: the local turn applies first, then each ancestor's.
Quaternion Transform::rotation() const { return _parent ? _parent->rotation() * _localRotation : _localRotation; }

Vector3 Transform::lossyScale() const { return _parent ? _parent->lossyScale() * _localScale : _localScale; }

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternion& q) {
    SetLocalRotation(_parent ? glm::inverse(_parent->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    // The order does not matter, since neither setter reads the local value the other writes. Each
    // one raises the version.
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::eulerAngles() const { return Quat::ToEuler(rotation()); }
void Transform::SetEulerAngles(const Vector3& d) { SetRotation(Quat::Euler(d)); }

Vector3 Transform::forward() const { return rotation() * Vector3(0, 0, 1); }
Vector3 Transform::right() const { return rotation() * Vector3(1, 0, 0); }
Vector3 Transform::up() const { return rotation() * Vector3(0, 1, 0); }
void Transform::SetForward(const Vector3& dir) { SetRotation(Quat::LookRotation(dir, {0, 1, 0})); }

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = glm::translate(Matrix4x4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                      glm::scale(Matrix4x4(1.0f), _localScale);
    return _parent ? _parent->localToWorldMatrix() * local : local;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::TransformPoint(const Vector3& p) const {
    // Scale, then rotate, then offset, matching localToWorldMatrix. With scale 2 and position
    // (1,0,0), the point (1,0,0) becomes (3,0,0).
    const Vector3 local = _localRotation * (_localScale * p) + _localPosition;
    return _parent ? _parent->TransformPoint(local) : local;
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    // Undoes the outermost ancestor first, then this transform's offset, rotation and scale in the
    // reverse order of TransformPoint.
    const Vector3 inParent = _parent ? _parent->InverseTransformPoint(p) : p;
    const Vector3 unrotated = glm::inverse(_localRotation) * (inParent - _localPosition);
    // An axis scaled to zero has no inverse; it yields 0 instead of dividing by zero.
    return {_localScale.x != 0 ? unrotated.x / _localScale.x : 0.0f,
            _localScale.y != 0 ? unrotated.y / _localScale.y : 0.0f,
            _localScale.z != 0 ? unrotated.z / _localScale.z : 0.0f};
}

Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }

Vector3 Transform::TransformVector(const Vector3& v) const {
    const Vector3 local = _localRotation * (_localScale * v);
    return _parent ? _parent->TransformVector(local) : local;
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    const Vector3 inParent = _parent ? _parent->InverseTransformVector(v) : v;
    const Vector3 unrotated = glm::inverse(_localRotation) * inParent;
    return {_localScale.x != 0 ? unrotated.x / _localScale.x : 0.0f,
            _localScale.y != 0 ? unrotated.y / _localScale.y : 0.0f,
            _localScale.z != 0 ? unrotated.z / _localScale.z : 0.0f};
}

void Transform::Translate(const Vector3& delta, Space relativeTo) {
    // Only rotation is applied to a Self delta, so its length is in world units even under scaled
    // parents.
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    const Quaternion r = Quat::Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes; on the left, as below, about the
    // world's.
    if (relativeTo == Space::Self)
        SetLocalRotation(_localRotation * r);
    else
        SetRotation(r * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
    const Vector3 worldAxis = relativeTo == Space::Self ? TransformDirection(axis) : axis;
    SetRotation(Quat::AngleAxis(degrees, worldAxis) * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    const Quaternion q = Quat::AngleAxis(degrees, axis);
    // Swings the offset from the pivot. Half a turn about y through (1,0,0) takes an object from
    // (2,0,0) to the origin.
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
    const Vector3 dir = worldTarget - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation is left alone.
    if (Vec3::SqrMagnitude(dir) < 1e-12f) return;
    SetRotation(Quat::LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform& target, const Vector3& worldUp) { LookAt(target.position(), worldUp); }

Transform& Transform::root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return _children[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* c : _children) {
        // Sibling names may repeat: if the first match lacks the rest of the path, the loop goes
        // on to the next one.
        if (c->gameObject().name() != head) continue;
        if (slash == std::string_view::npos) return c;
        if (Transform* deeper = c->Find(path.substr(slash + 1))) return deeper;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
    // The walk starts at this transform, so it counts as a child of itself; SetParent relies on
    // that to refuse parenting an object to itself.
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    // A root has no parent list to search, so its place among the scene's roots is used, or 0 if
    // it is not listed.
    if (!_parent) {
        const auto& roots = _gameObject->scene().GetRootGameObjects();
        auto it = std::find(roots.begin(), roots.end(), _gameObject);
        return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
    }
    auto it = std::find(_parent->_children.begin(), _parent->_children.end(), this);
    return static_cast<int>(it - _parent->_children.begin());
}

void Transform::SetAsLastSibling() {
    if (!_parent) return;
    auto& c = _parent->_children;
    std::erase(c, this);
    c.push_back(this);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == _parent) return;
    // A loop in the parent chain would make every upward walk endless.
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Error("Transform.SetParent: cannot parent {} under its own descendant {}", _gameObject->name(),
                   newParent->gameObject().name());
        return;
    }
    // Active state and world pose are derived through _parent, so they must be read before it
    // changes.
    const bool wasActive = _gameObject->activeInHierarchy();
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();

    Scene& oldScene = _gameObject->scene();
    // The watches below move with the subtree.
    if (_parent) ShiftWatchers(_parent, -_watchedBelow);
    if (_parent)
        std::erase(_parent->_children, this);
    else
        oldScene.RemoveRoot(_gameObject);

    _parent = newParent;
    // The count on this transform stays as it is; only the ancestors change. With two watches
    // below, the old chain loses 2 and the new one gains 2.
    if (_parent) ShiftWatchers(_parent, _watchedBelow);
    if (_parent) {
        _parent->_children.push_back(this);
        Scene& newScene = _parent->gameObject().scene();
        if (&newScene != &oldScene) MoveSubtreeToScene(*_gameObject, oldScene, newScene);
    } else {
        // An object that loses its parent stays in the scene it was in.
        oldScene.AddRoot(_gameObject);
    }

    // These setters convert through the new parent, so they must follow the relinking.
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vector3 parentScale = _parent ? _parent->lossyScale() : Vector3(1.0f);
        // Divides out the new parent's scale: world scale 6 under a parent of 2 gives local 3.
        // Where the parent's scale is 0, the world value is stored as it is.
        SetLocalScale({parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                       parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                       parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z});
    }
    // Needed even when the local values were kept, because the world pose may differ under the new
    // parent.
    NoteParentChanged();

    const bool nowActive = _gameObject->activeInHierarchy();
    // Objects still being built are skipped, as World::EndBuild wakes them later. Handlers run
    // last, so they see the finished hierarchy.
    if (_gameObject->_born && wasActive != nowActive) {
        if (nowActive)
            World::Current().OnActivated(*_gameObject);
        else
            World::Current().OnDeactivated(*_gameObject);
    }
}

void Transform::ShiftWatchers(Transform* from, std::int64_t n) {
    // Unwatched subtrees skip the walk to the root.
    if (n == 0) return;
    for (Transform* t = from; t; t = t->_parent) t->_watchedBelow += n;
}

void Transform::MoveSubtreeToScene(GameObject& obj, Scene& from, Scene& to) {
    // Each object is held by its scene individually, so moving the root alone would leave its
    // descendants behind. Parent links are not touched.
    to.Adopt(from.Release(&obj));
    for (Transform* c : obj.transform().children()) MoveSubtreeToScene(c->gameObject(), from, to);
}

}  // namespace engine

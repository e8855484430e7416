/*
 * Draws tyre marks as a ring of four-cornered segments inside one mesh whose buffers are sized
 * once. A SkidMarkTrail passes its pen to Add and keeps the pen it gets back, which names the
 * segment the next one joins on to. Generation numbers tell whether that segment still belongs to
 * the strip or has been reused.
 */
#include "vehicles/SkidMarks.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/render/Effects.h"
#include "platform/render/Rendering.h"

namespace OrvaneRumblow {

SkidMarks& SkidMarks::ForScene() {
    if (SkidMarks* found = engine::FindObjectOfType<SkidMarks>()) return *found;
    engine::GameObject* obj = engine::GameObject::Create("SkidMarks");
    // The renderer is added before SkidMarks because Make looks it up to give it the mesh.
    obj->AddComponent<engine::MeshRenderer>(nullptr, engine::Materials::Trails());
    return *obj->AddComponent<SkidMarks>();
}

void SkidMarks::Awake() { Make(); }

void SkidMarks::Make() {
    // At least one segment, since Add takes the next slot modulo this count.
    const auto n = static_cast<std::size_t>(std::max(_maxSegments, 1));
    _segments.assign(n, Segment{});
    _mesh = std::make_shared<engine::Mesh>("SkidMarks");
    std::vector<std::uint32_t> triangles;
    triangles.reserve(n * 6);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t b = i * 4;  // start left, start right, end right, end left
        // Two triangles share the diagonal from start left to end right: segment 1 uses 4, 6, 5
        // and 4, 7, 6. Until written, its corners coincide and it covers no area.
        triangles.insert(triangles.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
    }
    _mesh->SetVertices(std::vector<engine::Vector3>(n * 4, engine::Vector3(0)));
    _mesh->SetNormals(std::vector<engine::Vector3>(n * 4, engine::Vector3(0, 1, 0)));
    _mesh->SetColors(std::vector<engine::Color>(n * 4, engine::Color(0, 0, 0, 0)));
    _mesh->SetTriangles(std::move(triangles));
    // The marks lie all over the track: no box worth culling by.
    _mesh->SetBounds({-1e5f, -1e5f, -1e5f}, {1e5f, 1e5f, 1e5f});
    _next = 0;
    _live = 0;
    // In world space: the object stays where the scene made it, at the origin.
    if (auto* r = GetComponent<engine::MeshRenderer>()) r->mesh = _mesh;
}

void SkidMarks::Clear() {
    if (!_mesh) return;
    // Resets the generations to 0 while _generation runs on, so pens from before the wipe no
    // longer match and their strips start afresh.
    for (Segment& s : _segments) s = Segment{};
    std::fill(_mesh->EditColors().begin(), _mesh->EditColors().end(), engine::Color(0, 0, 0, 0));
    std::fill(_mesh->EditVertices().begin(), _mesh->EditVertices().end(), engine::Vector3(0));
    _next = 0;
    _live = 0;
}

SkidMarks::Pen SkidMarks::Add(const engine::Vector3& point, const engine::Vector3& normal, const engine::Vector3& along,
                              float intensity, Pen pen) {
    if (!_mesh) Make();
    const engine::Vector3 up = glm::length(normal) > 1e-6f ? glm::normalize(normal) : engine::Vector3(0, 1, 0);
    engine::Vector3 side = glm::cross(up, along);
    // Half the width to each side, 0.16 m for a 0.32 m strip. When along is zero or parallel to
    // the normal there is no cross direction, and the x axis stands in.
    side = glm::length(side) > 1e-6f ? glm::normalize(side) * (_width * 0.5f) : engine::Vector3(_width * 0.5f, 0, 0);
    const engine::Vector3 centre = point + up * _liftOffRoad;
    const engine::Vector3 endLeft = centre - side, endRight = centre + side;

    const auto n = _segments.size();
    // With 1500 segments, a pen's segment is overwritten 1500 calls after it was written; the
    // number then differs and the strip is not joined to another tyre's mark.
    const bool continues = pen.segment >= 0 && static_cast<std::size_t>(pen.segment) < n &&
                           _segments[static_cast<std::size_t>(pen.segment)].generation == pen.generation;
    const Segment* from = continues ? &_segments[static_cast<std::size_t>(pen.segment)] : nullptr;
    const auto slot = static_cast<std::size_t>(_next);
    _next = static_cast<int>((slot + 1) % n);
    _live = std::min(_live + 1, static_cast<int>(n));
    Segment& s = _segments[slot];
    // Read before s is written, because in a ring of one segment from and s are the same. A new
    // strip starts and ends on the same edge, so its first segment shows nothing.
    const engine::Vector3 startLeft = from ? from->left : endLeft;
    const engine::Vector3 startRight = from ? from->right : endRight;
    s.left = endLeft;
    s.right = endRight;
    s.generation = ++_generation;

    std::vector<engine::Vector3>& v = _mesh->EditVertices();
    v[slot * 4 + 0] = startLeft;
    v[slot * 4 + 1] = startRight;
    v[slot * 4 + 2] = endRight;
    v[slot * 4 + 3] = endLeft;
    engine::Color c = _color;
    c.a *= std::clamp(intensity, 0.0f, 1.0f);
    std::vector<engine::Color>& colors = _mesh->EditColors();
    for (int k = 0; k < 4; ++k) colors[slot * 4 + static_cast<std::size_t>(k)] = c;
    return Pen{static_cast<int>(slot), s.generation};
}

// ---- one tyre

void SkidMarkTrail::Step(const engine::Vector3& groundNormal) {
    const engine::Vector3 at = transform().position();
    if (!emitting) {
        _pen = {};
        return;
    }
    // _lastPoint stays put on this return, so short moves add up: at 0.1 m a step and a 0.25 m
    // minimum, the third step draws.
    if (drawing() && glm::distance(at, _lastPoint) < _minDistance) return;
    if (!_marks) _marks = &SkidMarks::ForScene();
    const engine::Vector3 along = drawing() ? at - _lastPoint : transform().forward();
    _pen = _marks->Add(at, groundNormal, along, intensity, _pen);
    _lastPoint = at;
}

}  // namespace OrvaneRumblow

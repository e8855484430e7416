#include "common/SpeedLines.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/render/Rendering.h"

namespace OrvaneRumblow {

void SpeedLines::Awake() {
    const auto n = static_cast<std::size_t>(std::max(_lineCount, 0));
    _lines.resize(n);
    _mesh = std::make_shared<engine::Mesh>("SpeedLines");
    // Four corners a streak; the triangles never change, only where the corners are.
    std::vector<std::uint32_t> triangles;
    triangles.reserve(n * 12);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t b = i * 4;
        triangles.insert(triangles.end(), {b, b + 1, b + 2, b, b + 2, b + 3, b, b + 2, b + 1, b, b + 3, b + 2});
    }
    _mesh->SetVertices(std::vector<engine::Vector3>(n * 4, engine::Vector3(0)));
    _mesh->SetNormals(std::vector<engine::Vector3>(n * 4, engine::Vector3(0, 0, -1)));
    _mesh->SetColors(std::vector<engine::Color>(n * 4, engine::Color(1, 1, 1, 0)));
    _mesh->SetTriangles(std::move(triangles));
    // Always in front of the camera: no box to cull by.
    _mesh->SetBounds({-1e4f, -1e4f, -1e4f}, {1e4f, 1e4f, 1e4f});
    if (auto* r = GetComponent<engine::MeshRenderer>()) r->mesh = _mesh;
}

void SpeedLines::Respawn(Line& line, float depth) {
    line.angle = _rng.NextFloatInclusive() * 6.2831853f;
    line.spread = _minSpread + (_maxSpread - _minSpread) * _rng.NextFloatInclusive();
    line.depth = depth;
}

void SpeedLines::OnEnable() {
    // Spread over the whole depth at once, so a boost starts with a full set, not a wave.
    for (Line& l : _lines) Respawn(l, _nearDepth + (_farDepth - _nearDepth) * _rng.NextFloatInclusive());
    Write();
}

void SpeedLines::LateUpdate() {
    const float step = _speed * engine::Time::deltaTime();
    for (Line& l : _lines) {
        l.depth -= step;
        if (l.depth < _nearDepth) Respawn(l, _farDepth - (_nearDepth - l.depth));
    }
    if (engine::Drawing::enabled()) Write();
}

void SpeedLines::Write() {
    if (!_mesh) return;
    std::vector<engine::Vector3>& v = _mesh->EditVertices();
    std::vector<engine::Color>& c = _mesh->EditColors();
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        const Line& l = _lines[i];
        const engine::Vector3 radial(std::cos(l.angle), std::sin(l.angle), 0);
        const engine::Vector3 across(-radial.y, radial.x, 0);
        const float nearZ = l.depth, farZ = l.depth + _length;
        const engine::Vector3 a = radial * (l.spread * nearZ) + engine::Vector3(0, 0, nearZ);
        const engine::Vector3 b = radial * (l.spread * nearZ) + engine::Vector3(0, 0, farZ);
        const float wa = _width * nearZ, wb = _width * farZ * 0.4f;  // tapering away
        v[i * 4 + 0] = a - across * wa;
        v[i * 4 + 1] = b - across * wb;
        v[i * 4 + 2] = b + across * wb;
        v[i * 4 + 3] = a + across * wa;
        // Faint where they appear far off and as they reach the camera, bright between.
        const float t = (l.depth - _nearDepth) / std::max(0.01f, _farDepth - _nearDepth);
        const float fade = std::clamp(std::min(t * 4.0f, (1 - t) * 2.5f), 0.0f, 1.0f);
        const engine::Color near(1, 1, 1, _alpha * fade), far(1, 1, 1, 0);
        c[i * 4 + 0] = near;
        c[i * 4 + 1] = far;
        c[i * 4 + 2] = far;
        c[i * 4 + 3] = near;
    }
}

}  // namespace OrvaneRumblow

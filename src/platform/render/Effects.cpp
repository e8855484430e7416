/*
 * Simulates particle bursts and trails on the CPU and rebuilds their geometry as plain meshes.
 * Each LateUpdate ages what exists, drops what has expired and adds new particles or points;
 * BuildMesh then turns the current state into camera-facing triangles. Both components keep one
 * mesh and refill it on each build, so the returned reference shows the latest build only and a
 * second camera's build overwrites the first. Enabling and disabling a component adds it to and
 * removes it from the registry of its type.
 */
#include "platform/render/Effects.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/render/Registry.h"
#include "platform/render/Rendering.h"

namespace engine {

namespace Materials {
std::shared_ptr<Material> Particles() {
    // Built once, on the first call; later calls hand out the same object, so a change made
    // through one pointer shows wherever the material is used.
    static const auto m = [] {
        auto made = std::make_shared<Material>("Default-Particle", ShaderKind::Particles);
        // Each particle is a soft round puff, not the square its quad is.
        made->SetTexture("_MainTex", "SoftDot");
        return made;
    }();
    return m;
}
std::shared_ptr<Material> Trails() {
    static const auto m = std::make_shared<Material>("Default-Trail", ShaderKind::Particles);
    return m;
}
std::shared_ptr<Material> Unlit() {
    static const auto m = std::make_shared<Material>("Default-Unlit", ShaderKind::Unlit);
    return m;
}
}  // namespace Materials

// ---- ParticleSystem

float ParticleSystem::Range(Vector2 r) {
    // The distribution needs its lower bound first, so a range written backwards, such as (5, 2),
    // works like (2, 5).
    std::uniform_real_distribution<float> d(std::min(r.x, r.y), std::max(r.x, r.y));
    return d(_rng);
}

void ParticleSystem::Awake() {
    // Seeded per object so two bursts side by side do not look identical, yet runs repeat.
    _rng.seed(static_cast<unsigned>(GetInstanceID() * 2654435761u + 1));
    // Must come after seeding: Play may emit a burst at once, and that burst already draws from
    // the generator.
    if (main.playOnAwake) Play();
}

void ParticleSystem::Emit(int count) {
    // Particles are only ever looked at: with nothing drawn, none are made (the playing state
    // still runs its course, so IsAlive and the emission timing stay as they would be).
    if (!Drawing::enabled()) return;
    const Vector3 origin = transform().position();
    const Quaternion rot = transform().rotation();
    const float cone = glm::radians(std::clamp(main.coneAngle, 0.0f, 180.0f));
    std::uniform_real_distribution<float> unit(0, 1);
    // Room for every particle the system may hold, once: a pooled effect's later bursts allocate nothing.
    if (count > 0 && main.maxParticles > 0 && _particles.capacity() < static_cast<std::size_t>(main.maxParticles))
        _particles.reserve(static_cast<std::size_t>(main.maxParticles));
    // The cap cuts a request short: with 990 live particles and a maximum of 1000, Emit(50) adds
    // 10 and forgets the other 40.
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < main.maxParticles; ++i) {
        // Uniform direction within `cone` of the object's up axis.
        const float cosT = 1 - unit(_rng) * (1 - std::cos(cone));
        // cosT runs evenly from 1 down to cos(cone): 0 degrees gives straight up only, 180 degrees
        // the whole sphere. The max stops rounding from passing a tiny negative number to sqrt.
        const float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
        const float phi = unit(_rng) * 6.2831853f;
        const Vector3 dir = rot * Vector3(sinT * std::cos(phi), cosT, sinT * std::sin(phi));
        Particle p;
        p.position = origin + dir * (main.shapeRadius * unit(_rng));
        p.velocity = dir * Range(main.startSpeed);
        p.age = 0;
        // The floor keeps lifetime above zero, because BuildMesh divides by it.
        p.lifetime = std::max(0.01f, Range(main.startLifetime));
        p.size = Range(main.startSize);
        _particles.push_back(p);
    }
}

// Also restarts a system that is already playing: the clock and the emission remainder go back to
// zero, while live particles stay.
void ParticleSystem::Play() {
    _playing = true;
    _playTime = 0;
    _emitDebt = 0;
    if (main.burstCount > 0) Emit(main.burstCount);
}

void ParticleSystem::Stop(bool clear) {
    _playing = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { _particles.clear(); }

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    const Vector3 gravity(0, -9.81f * main.gravityModifier, 0);
    // Clamped at zero so that a long step with strong damping halts a particle instead of
    // reversing it. With damping 0.5 and dt 0.02, 0.99 of the speed is kept.
    const float keep = std::max(0.0f, 1 - main.damping * dt);
    for (auto& p : _particles) {
        p.age += dt;
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
    }
    // Expired particles go before new ones are emitted, which frees room under the cap; the new
    // ones first move in the next step.
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (_playing) {
        _playTime += dt;
        if (main.emissionRate > 0) {
            // Carries the fraction of a particle over between steps. At 10 per second and dt 0.03
            // the debt grows by 0.3, so the fourth step reaches 1.2, emits one and keeps 0.2.
            _emitDebt += main.emissionRate * dt;
            const int n = static_cast<int>(_emitDebt);
            _emitDebt -= static_cast<float>(n);
            Emit(n);
        }
        if (_playTime >= main.duration) {
            if (main.looping) {
                _playTime = 0;
                if (main.burstCount > 0) Emit(main.burstCount);
            } else {
                _playing = false;
            }
        }
    }
}

void ParticleSystem::LateUpdate() { Simulate(Time::deltaTime()); }

const Mesh& ParticleSystem::BuildMesh(const Vector3& right, const Vector3& up) {
    std::vector<Vector3> v;
    std::vector<Color> c;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> t;
    v.reserve(_particles.size() * 4);
    for (const auto& p : _particles) {
        const float u = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        // Size goes linearly from full to endSizeFactor: with a factor of 0.3, a particle of size
        // 0.4 at half its life is scaled by 0.65, so half is 0.13.
        const float half = 0.5f * p.size * (1 + (main.endSizeFactor - 1) * u);
        const Color col = Color::Lerp(main.startColor, main.endColor, u);
        const auto base = static_cast<std::uint32_t>(v.size());
        const Vector3 r = right * half, q = up * half;
        v.insert(v.end(), {p.position - r - q, p.position - r + q, p.position + r + q, p.position + r - q});
        c.insert(c.end(), {col, col, col, col});
        uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        // Clockwise seen from the camera (which looks along right × up).
        t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    std::vector<Vector3> n(v.size(), glm::cross(up, right));
    _mesh.Clear();
    _mesh.SetVertices(std::move(v));
    _mesh.SetNormals(std::move(n));
    _mesh.SetColors(std::move(c));
    _mesh.SetUV(std::move(uv));
    _mesh.SetTriangles(std::move(t));
    return _mesh;
}

void ParticleSystem::OnEnable() { Registry<ParticleSystem>::Add(this); }
void ParticleSystem::OnDisable() { Registry<ParticleSystem>::Remove(this); }

// ---- TrailRenderer

void TrailRenderer::LateUpdate() {
    const float now = Time::time();
    // Runs even when not emitting, so a trail that was switched off still shrinks away.
    std::erase_if(_points, [&](const Point& p) { return now - p.born > time; });
    if (!emitting) return;
    const Vector3 pos = transform().position();
    // A new point is added only after enough movement; until then the last point is kept young, so
    // a resting object retains one point instead of piling up copies.
    if (_points.empty() || glm::distance(_points.back().position, pos) >= minVertexDistance)
        _points.push_back({pos, now});
    else
        _points.back().born = std::max(_points.back().born, now - time * 0.5f);  // the head stays fresh
}

const Mesh& TrailRenderer::BuildMesh(const Vector3& cameraPosition) {
    std::vector<Vector3> v;
    std::vector<Color> c;
    std::vector<std::uint32_t> t;
    const float now = Time::time();
    const std::size_t n = _points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3 p = _points[i].position;
        // Direction towards the next newer point; the newest point has none and uses the segment
        // behind it. A lone point gets an arbitrary direction, since it yields no triangles.
        const Vector3 along = n < 2 ? Vector3(0, 0, 1)
                              : (i + 1 < n ? _points[i + 1].position - p : p - _points[i - 1].position);
        Vector3 side = glm::cross(along, cameraPosition - p);
        const float len = glm::length(side);
        // The cross product vanishes when the camera looks straight along the ribbon or two points
        // coincide; a fixed side avoids dividing by zero.
        side = len > 1e-6f ? side / len : Vector3(1, 0, 0);
        // 0 at the newest point (the head), 1 at the oldest.
        const float u = time > 0 ? std::clamp((now - _points[i].born) / time, 0.0f, 1.0f) : 0.0f;
        const float half = 0.5f * (startWidth + (endWidth - startWidth) * u);
        const Color col = Color::Lerp(startColor, endColor, u);
        v.push_back(p - side * half);
        v.push_back(p + side * half);
        c.push_back(col);
        c.push_back(col);
        if (i > 0) {
            // Point i owns vertices 2i and 2i + 1, so b is the previous point's first vertex: for
            // i = 1 the segment joins 0, 1 with 2, 3.
            const auto b = static_cast<std::uint32_t>(2 * (i - 1));
            // Both windings: a trail is seen from whichever side the camera is on.
            t.insert(t.end(), {b, b + 1, b + 3, b, b + 3, b + 2, b, b + 3, b + 1, b, b + 2, b + 3});
        }
    }
    std::vector<Vector3> normals(v.size(), Vector3(0, 1, 0));
    _mesh.Clear();
    _mesh.SetVertices(std::move(v));
    _mesh.SetNormals(std::move(normals));
    _mesh.SetColors(std::move(c));
    _mesh.SetTriangles(std::move(t));
    return _mesh;
}

void TrailRenderer::OnEnable() { Registry<TrailRenderer>::Add(this); }
void TrailRenderer::OnDisable() { Registry<TrailRenderer>::Remove(this); }

}  // namespace engine

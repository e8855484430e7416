#pragma once
// Particle bursts, trails and full-screen image passes. Each holds its state in the component
// (tests read particleCount, positionCount...) and is turned into geometry by the renderer.

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/Component.h"
#include "platform/math/Types.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine {

/// Camera-facing quads that fly out from the object, age and fade. Simulated in LateUpdate on
/// scaled time, in world space (particles stay where they were emitted when the object moves).
class ParticleSystem : public Component {
public:
    struct Settings {
        float duration = 1;          ///< seconds of emission per Play
        bool looping = false;
        bool playOnAwake = false;
        float emissionRate = 0;      ///< particles per second while playing
        int burstCount = 0;          ///< particles emitted at once when Play starts
        Vector2 startLifetime{0.6f, 1.2f};  ///< seconds, uniform in [x, y]
        Vector2 startSpeed{2, 5};           ///< metres per second
        Vector2 startSize{0.2f, 0.5f};      ///< metres
        float endSizeFactor = 0.3f;         ///< size at the end of life, times the start size
        Color startColor{1, 0.85f, 0.3f, 1};
        Color endColor{0.8f, 0.2f, 0.05f, 0};
        float gravityModifier = 0;          ///< times −9.81 m/s² on y
        float damping = 0.5f;               ///< fraction of speed lost per second
        float coneAngle = 180;              ///< spread around the object's up, degrees (180: sphere)
        float shapeRadius = 0;              ///< emission from a sphere of this radius
        int maxParticles = 1000;
    };
    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age;
        float lifetime;
        float size;
    };

    Settings main;
    std::shared_ptr<Material> material;  ///< null: the shared particle material

    /// Emits now, whether playing or not (capped at maxParticles).
    void Emit(int count);
    void Play();
    /// Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    void Clear();
    [[nodiscard]] bool isPlaying() const { return _playing; }
    /// Playing or still holding live particles.
    [[nodiscard]] bool IsAlive() const { return _playing || !_particles.empty(); }
    [[nodiscard]] int particleCount() const { return static_cast<int>(_particles.size()); }
    [[nodiscard]] const std::vector<Particle>& particles() const { return _particles; }
    /// Advances by dt seconds (LateUpdate calls it with Time::deltaTime()).
    void Simulate(float dt);

    /// Billboards facing a camera with these right/up axes, into the system's own mesh.
    const Mesh& BuildMesh(const Vector3& cameraRight, const Vector3& cameraUp);

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float Range(Vector2 r);
    std::vector<Particle> _particles;
    bool _playing = false;
    float _playTime = 0;
    float _emitDebt = 0;
    std::minstd_rand _rng{12345};
    Mesh _mesh{"Particles"};
};

/// A ribbon behind a moving object (bullets, skid marks, exhausts). Points older than `time`
/// seconds drop off the end.
class TrailRenderer : public Component {
public:
    float time = 0.5f;
    float startWidth = 0.4f;
    float endWidth = 0.0f;
    Color startColor{1, 1, 1, 0.9f};
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.1f;
    bool emitting = true;
    std::shared_ptr<Material> material;  ///< null: the shared trail material

    void Clear() { _points.clear(); }
    [[nodiscard]] int positionCount() const { return static_cast<int>(_points.size()); }
    [[nodiscard]] Vector3 GetPosition(int i) const { return _points.at(static_cast<std::size_t>(i)).position; }
    /// A strip facing the camera position, into the trail's own mesh.
    const Mesh& BuildMesh(const Vector3& cameraPosition);

protected:
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Point {
        Vector3 position;
        float born;
    };
    std::vector<Point> _points;
    Mesh _mesh{"Trail"};
};

/// An image pass over the whole frame after the 3D scene, on the camera's object. Without a
/// material (or while disabled) the frame is shown unchanged.
class FullScreenPass : public Component {
public:
    std::shared_ptr<Material> material;
};

namespace Materials {
/// Shared materials for the common cases (shared, so renderers using them batch together).
/// Particles: alpha-blended soft round sprites.
std::shared_ptr<Material> Particles();
/// Trails: alpha-blended, untextured (a ribbon has no sprite to show).
std::shared_ptr<Material> Trails();
std::shared_ptr<Material> Unlit();
}  // namespace Materials

}  // namespace engine

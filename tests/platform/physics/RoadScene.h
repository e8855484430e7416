#pragma once
// A test road: a 1 km ribbon with curves and hills, 20,000 triangles in one static mesh, and a
// car made the way the game makes them (a body box and four tyre spheres on one body). Shared by
// the car test and the physics benchmark. Its objects go on the layers of TestLayers.h, which
// must be installed first.

#include <memory>
#include <vector>

#include "platform/GameObject.h"
#include "platform/physics/Physics.h"

namespace physics_test {

struct Road {
    std::shared_ptr<const engine::CollisionMesh> mesh;
    std::vector<engine::Vector3> centre;  ///< centre line, one point per segment boundary
    float width = 14.0f;
    float segmentLength = 1.0f;

    /// Index of the centre point nearest to p (searching around `hint`).
    [[nodiscard]] std::size_t Nearest(const engine::Vector3& p, std::size_t hint) const;
    /// Horizontal distance from p to the centre line near `hint`.
    [[nodiscard]] float LateralOffset(const engine::Vector3& p, std::size_t hint) const;
};

/// segments × across × 2 triangles; the defaults make 20,000. `pieces` > 1 splits the road into
/// that many meshes and merges them again, as the track assembly does with its road pieces.
Road MakeRoad(int segments = 1000, int across = 10, int pieces = 1);

/// The road as one static mesh collider on the "Ground" layer.
engine::GameObject* SpawnRoad(const Road& road);

struct CarParts {
    engine::GameObject* root;
    engine::Rigidbody* body;
    std::vector<engine::SphereCollider*> tyres;
};

/// A 1,000 kg car standing on the road at centre point `at`, facing along it.
CarParts SpawnCar(const Road& road, std::size_t at, const std::string& name = "Car");

/// Steers a car along the road: a ground ray each step, forward force below the speed limit and
/// a yaw torque (acceleration mode) towards a point ahead on the centre line, like the game's
/// cars do with their input.
class RoadDriver : public engine::Behaviour {
public:
    const Road* road = nullptr;
    float maxSpeed = 16.0f;      ///< m/s
    float drive = 14.0f;         ///< forward acceleration while below the limit (m/s²)
    float steerGain = 40.0f;     ///< rad/s² of yaw per rad of heading error
    float steerDamping = 6.0f;   ///< rad/s² per rad/s of yaw rate
    float lookAhead = 12.0f;     ///< m
    float steerBias = 0.0f;      ///< constant extra yaw (rad/s²), to vary inputs

    std::size_t nearest = 0;
    int groundedSteps = 0, steps = 0;
    float minUp = 1.0f;          ///< lowest up·(0,1,0) seen
    float maxOffset = 0.0f;      ///< largest lateral distance from the centre line seen (m)

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    engine::Rigidbody* _rb = nullptr;
};

}  // namespace physics_test

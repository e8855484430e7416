#pragma once
// The game's models: its cars, turrets and helicopters and the props its tracks and pickups
// show, composed from the engine's mesh primitives. Sizes are in metres; y is up, z forward.
//
// Each mesh is built once (per look) and shared, so many copies of a model draw as one
// instanced batch.

#include <memory>
#include <string>
#include <vector>

#include "platform/math/Types.h"

namespace engine {
class GameObject;
class Mesh;
class Transform;
}  // namespace engine

namespace OrvaneRumblow::Content {

/// Colours of a vehicle model.
struct VehicleLook {
    engine::Color body{0.85f, 0.20f, 0.15f, 1};
    engine::Color cabin{0.15f, 0.18f, 0.22f, 1};
    engine::Color trim{0.95f, 0.80f, 0.20f, 1};
    engine::Color wheels{0.12f, 0.12f, 0.12f, 1};
};

namespace Models {

/// Where a car's body dents and which way it is pushed in, in the car's own frame.
struct DentTarget {
    engine::Vector3 at;
    engine::Vector3 inward;  ///< unit
};
inline constexpr float c_dentRadius = 0.75f;   ///< m around a target that a dent bends
inline constexpr float c_dentDepth = 0.28f;    ///< m a fully dented target is pushed in
inline constexpr float c_dentCellSize = 0.3f;  ///< m, the body's panels are cut into
/// The dent targets of CarBody, in the order of its blend shapes.
const std::vector<DentTarget>& CarDentTargets();

// Meshes (built once per look and shared).
std::shared_ptr<engine::Mesh> CarBody(const VehicleLook& look);
std::shared_ptr<engine::Mesh> Wheel(const VehicleLook& look);
std::shared_ptr<engine::Mesh> Turret(const VehicleLook& look);
std::shared_ptr<engine::Mesh> HelicopterBody(const VehicleLook& look);
std::shared_ptr<engine::Mesh> Rotor(const VehicleLook& look);
std::shared_ptr<engine::Mesh> Tree();
std::shared_ptr<engine::Mesh> Rock();
std::shared_ptr<engine::Mesh> Barrel();
std::shared_ptr<engine::Mesh> Crate();
std::shared_ptr<engine::Mesh> TrafficCone();
std::shared_ptr<engine::Mesh> Coin();
std::shared_ptr<engine::Mesh> FuelCan();

/// A car: root with children "Body" (a skinned renderer with one blend shape per dent target,
/// own material instance), "Turret" and "WheelFL", "WheelFR",
/// "WheelRL", "WheelRR" (spin them about x).
engine::GameObject* SpawnCar(const VehicleLook& look, std::string name, engine::Transform* parent = nullptr);
/// A helicopter: root with "Body", "Rotor" (spin about y) and "TailRotor" (spin about x).
engine::GameObject* SpawnHelicopter(const VehicleLook& look, std::string name,
                                    engine::Transform* parent = nullptr);

}  // namespace Models

}  // namespace OrvaneRumblow::Content

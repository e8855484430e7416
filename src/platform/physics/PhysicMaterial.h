#pragma once
// Surface properties of a collider. Shared between colliders through a shared_ptr; a collider's
// material() gives it a private copy first, so a per-step change (tyre friction) stays local.

#include <string>

namespace engine {

/// How two touching colliders' values make one. When the two ask for different modes, the later
/// one in this list wins (Maximum over Multiply over Minimum over Average).
enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

struct PhysicMaterial {
    std::string name;
    float dynamicFriction = 0.6f;  ///< Coulomb coefficient while sliding (Bullet has one coefficient; this is it)
    float bounciness = 0.0f;       ///< 0: no bounce, 1: no energy lost
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;
};

/// The value two materials' modes and values give.
float CombinePhysicValues(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB);

}  // namespace engine

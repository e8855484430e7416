#include "records/PhysicsLayers.h"

namespace OrvaneRumblow {

// Indices are fixed once content uses them; add new names at free indices rather than moving
// existing ones.
engine::LayerTable PhysicsLayers() {
    engine::LayerTable t;
    t.Name(8, "VehicleBody")      // every vehicle's body collider
        .Name(9, "ItemCollider")  // a car's pick-up sphere
        .Name(10, "Track")        // the merged road collider
        .Name(11, "Car")          // the rest of a car (tyres)
        .Name(12, "Prop")
        .Name(13, "Hazard")
        .Name(14, "Collectible")
        .Name(15, "Projectile");
    // A car's pick-up sphere reaches several metres out: only pickups may meet it, or every
    // cannonball, mine and trap would take the sphere for the car's body.
    t.CollideOnlyWith(9, engine::LayerMask::Of(14));
    return t;
}

void RegisterPhysicsLayers() { engine::LayerMask::SetProjectTable(PhysicsLayers()); }

}  // namespace OrvaneRumblow

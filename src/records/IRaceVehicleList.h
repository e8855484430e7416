#pragma once
// The race's vehicles in race order, for whoever aims at or draws them (the turret, the minimap).

#include <vector>

namespace OrvaneRumblow {

class VehicleController;

/// The race's vehicles in race order. The race coordinator provides it; without one the turret
/// looks at every vehicle in the scene.
class IRaceVehicleList {
public:
    virtual ~IRaceVehicleList() = default;
    [[nodiscard]] virtual std::vector<VehicleController*> GetOrderedVehicles() const = 0;
    /// The same list into `out` (its old contents dropped), so that a caller asking every frame
    /// reuses one list instead of making a new one each time.
    virtual void GetOrderedVehiclesInto(std::vector<VehicleController*>& out) const { out = GetOrderedVehicles(); }
};

}  // namespace OrvaneRumblow

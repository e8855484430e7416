#pragma once
// The backdrop's mesas rise from the canyon floor far below the road, the taller ones above it,
// and the layer lies at a random turn each stage: now and then one stands where the road runs,
// and the car (and the camera behind it) drives into rock that is not there to the physics. Once
// the layer is placed, the mesas within reach of the road are taken away for the stage.

#include "platform/Component.h"

namespace OrvaneRumblow::Content {

/// Name of each mesa object under a backdrop layer.
inline constexpr const char* c_backdropMesaName = "Mesa";

class BackdropClearOfRoad : public engine::Behaviour {
public:
    /// Nearest a mesa's foot may come to the road's centre line (m): past the sand ridge the
    /// road runs on and the roadside props, with room for the camera.
    float _clearance = 36;
    /// How far below the road a mesa's top may still reach without being in the way (m).
    float _belowRoad = 2;

protected:
    void Start() override;
};

}  // namespace OrvaneRumblow::Content

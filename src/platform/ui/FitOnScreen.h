#pragma once
// Shrinks a panel built for a landscape canvas until it fits a narrower one (a phone held
// upright), keeping its proportions; it never grows past its built size.

#include "platform/Component.h"
#include "platform/math/Types.h"

namespace engine {

class FitOnScreen : public Behaviour {
public:
    Vector2 margin{12, 12};  ///< canvas units kept free on each side

    /// The scale that fits `size` into `canvas` less the margins, at most 1.
    [[nodiscard]] static float FitScale(Vector2 size, Vector2 canvas, Vector2 margin);
    void Apply();

protected:
    void Awake() override { Apply(); }
    void Update() override { Apply(); }
};

}  // namespace engine

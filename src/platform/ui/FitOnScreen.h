#pragma once
// Shrinks a panel built for a landscape canvas until it fits a narrower one (a phone held
// upright), keeping its proportions; it never grows past its built size.

#include "platform/Component.h"
#include "platform/math/Types.h"

namespace engine {

class FitOnScreen : public Behaviour {
public:
    /// Canvas units kept free on each side. None above and below: a landscape canvas is only
    /// 540 units tall, and the tallest popups are built to just fit it.
    Vector2 margin{12, 0};

    /// The scale that fits `size` into `canvas` less the margins, at most 1.
    [[nodiscard]] static float FitScale(Vector2 size, Vector2 canvas, Vector2 margin);
    void Apply();

protected:
    void Awake() override { Apply(); }
    void Update() override { Apply(); }
};

}  // namespace engine

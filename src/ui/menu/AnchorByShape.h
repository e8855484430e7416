#pragma once
// One widget, two places: where it sits on a landscape screen and where on a portrait one. A
// portrait phone's canvas is several times taller than a landscape one's, so the fractions
// that spread a page over the one bunch it up or drop it off the other.

#include "platform/Component.h"
#include "platform/math/Types.h"

namespace OrvaneRumblow {

class AnchorByShape : public engine::Behaviour {
public:
    engine::Vector2 _wideAnchor{0.5f, 0.5f};
    engine::Vector2 _tallAnchor{0.5f, 0.5f};
    /// Offsets from the anchor, canvas units; only used when `_movesPosition` (a widget kept
    /// apart from its neighbours on an upright phone's narrow canvas).
    bool _movesPosition = false;
    engine::Vector2 _widePosition{0, 0};
    engine::Vector2 _tallPosition{0, 0};
    /// Sizes, canvas units; only used when `_resizes`.
    bool _resizes = false;
    engine::Vector2 _wideSize{0, 0};
    engine::Vector2 _tallSize{0, 0};

    /// Whether the screen is taller than it is wide.
    [[nodiscard]] static bool ScreenIsTall();
    void Apply();

protected:
    void Start() override { Apply(); }
    void Update() override { Apply(); }
};

}  // namespace OrvaneRumblow

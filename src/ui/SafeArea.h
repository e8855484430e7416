#pragma once
// The part of the screen the HUD may use: the canvas less the insets a phone keeps for its
// notch and rounded corners. Every HUD panel is laid out in it, so anchoring a panel to a
// corner anchors it to the safe corner.

#include "platform/ui/Widgets.h"
#include "ui/HudTuning.h"

namespace OrvaneRumblow {

class SafeArea : public engine::Widget {
public:
    SafeAreaInsets insets;  ///< canvas units

    /// Screen points.
    [[nodiscard]] engine::UiRect SafeRect() const;
    [[nodiscard]] engine::UiRect ChildRect(const engine::Widget&) const override { return SafeRect(); }
};

}  // namespace OrvaneRumblow

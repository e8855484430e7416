#pragma once
// Lays the menu out on whatever screen it gets: a strip along the top (kept for the currency
// bar), the bottom button bar, and the pages filling what is left between them. Widgets have
// fixed sizes in canvas units, and a portrait phone's canvas is far taller than a landscape
// one's, so the sizes are worked out from the canvas each frame.

#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow {

class MenuLayout : public engine::Behaviour {
public:
    engine::Ref<engine::Widget> _topStrip;
    engine::Ref<engine::Widget> _pages;
    engine::Ref<engine::Widget> _bottomBar;
    /// Each page of the paged view, sized like it.
    std::vector<engine::Ref<engine::Widget>> _pageFrames;
    /// The bar's buttons, left to right, sharing its width equally.
    std::vector<engine::Ref<engine::Widget>> _barButtons;
    /// Junction k sits on the right edge of button k; the last one ends the bar.
    std::vector<engine::Ref<engine::Widget>> _barJunctions;
    float _topStripHeight = 84;  ///< canvas units
    /// Canvas units on a portrait screen, whose narrow strip holds the currency bar in two rows.
    float _tallTopStripHeight = 84;
    float _barHeight = 104;      ///< canvas units; at least a thumb's width
    float _junctionWidth = 44;   ///< canvas units
    /// The bar buttons' labels: on an upright phone's narrow bar they shrink to their cell.
    std::vector<engine::Ref<engine::Text>> _barLabels;
    float _barLabelFontSize = 22;   ///< canvas units, where `_barLabelFullWidth` shows between junctions
    float _barLabelFullWidth = 130;  ///< canvas units the longest label ("SETTINGS") takes, at full size
    /// Canvas units of a cell on a 960-unit bar; a narrower cell narrows its junctions alike.
    float _fullCellWidth = 192;

    /// Canvas units of the whole screen.
    [[nodiscard]] engine::Vector2 CanvasSize() const;
    void Apply();

protected:
    void Start() override { Apply(); }
    void Update() override { Apply(); }
};

}  // namespace OrvaneRumblow

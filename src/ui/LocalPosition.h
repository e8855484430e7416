#pragma once
// Widgets lay themselves out y down from their anchor; the HUD's strips think y up (an icon
// higher on the strip is further ahead, scrolling images move down). These two keep that
// conversion in one place.

#include "platform/ui/Widgets.h"

namespace OrvaneRumblow {

/// The widget's offset from its anchor with y pointing up (canvas units).
[[nodiscard]] inline float LocalY(const engine::Widget& w) { return -w.position.y; }

inline void SetLocalPosition(engine::Widget& w, float x, float yUp) { w.position = {x, -yUp}; }

}  // namespace OrvaneRumblow

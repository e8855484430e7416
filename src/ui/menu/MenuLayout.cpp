/*
 * Divides the canvas into a top strip, a bottom bar and the pages between, then splits the bar
 * into equal cells. Everything derives from the current canvas size and is reapplied each frame,
 * so sizes set on these widgets elsewhere do not last.
 */
#include "ui/menu/MenuLayout.h"

#include <algorithm>

#include "platform/render/Rendering.h"

namespace OrvaneRumblow {

engine::Vector2 MenuLayout::CanvasSize() const {
    const engine::Widget* any = _pages.Get();
    // Screen pixels divided by the scale give canvas units: 1080 pixels at a scale of 2 are 540.
    // The lower bound prevents division by zero.
    const float s = any ? std::max(any->scaleFactor(), 1e-3f) : 1.0f;
    return engine::Vector2(static_cast<float>(engine::Screen::width()),
                           static_cast<float>(engine::Screen::height())) /
           s;
}

void MenuLayout::Apply() {
    const engine::Vector2 canvas = CanvasSize();
    const float strip = canvas.y > canvas.x ? _tallTopStripHeight : _topStripHeight;
    auto place = [](engine::Widget* w, engine::Vector2 anchor, engine::Vector2 pivot, engine::Vector2 at,
                    engine::Vector2 size) {
        if (!w) return;
        w->anchor = anchor;
        w->pivot = pivot;
        w->position = at;
        w->size = size;
    };
    place(_topStrip.Get(), {0.5f, 0}, {0.5f, 0}, {0, 0}, {canvas.x, strip});
    place(_pages.Get(), {0.5f, 0}, {0.5f, 0}, {0, strip}, {canvas.x, std::max(0.0f, canvas.y - strip - _barHeight)});
    // Read back after the pages were placed above, so the frames get this pass's size.
    const engine::Vector2 pageSize = _pages ? _pages->size : engine::Vector2(0);
    for (const auto& frame : _pageFrames) place(frame.Get(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, pageSize);
    place(_bottomBar.Get(), {0.5f, 1}, {0.5f, 1}, {0, 0}, {canvas.x, _barHeight});
    const int n = static_cast<int>(_barButtons.size());
    if (n == 0) return;
    const float cell = canvas.x / static_cast<float>(n);
    for (int k = 0; k < n; ++k)
        place(_barButtons[static_cast<std::size_t>(k)].Get(), {0, 0.5f}, {0, 0.5f},
              {cell * static_cast<float>(k), 0}, {cell, _barHeight});
    // On a 480-unit bar with 5 buttons a cell is 96, half the full 192, so a junction narrows from
    // 44 to 22. Labels then have 74 units for 130, and the font shrinks to about 0.57.
    const float junction = _junctionWidth * std::min(1.0f, cell / std::max(_fullCellWidth, 1.0f));
    const float labelScale = std::min(1.0f, (cell - junction) / std::max(_barLabelFullWidth, 1.0f));
    for (const auto& label : _barLabels)
        if (engine::Text* t = label.Get()) t->fontSize = _barLabelFontSize * labelScale;
    for (int k = 0; k < static_cast<int>(_barJunctions.size()); ++k) {
        // The last junction hangs inwards from the bar's right end; the others are centred on the
        // edge between two cells.
        const bool last = k + 1 >= n;
        place(_barJunctions[static_cast<std::size_t>(k)].Get(), {0, 0.5f}, {last ? 1.0f : 0.5f, 0.5f},
              {cell * static_cast<float>(k + 1), 0}, {junction, _barHeight});
    }
}

}  // namespace OrvaneRumblow

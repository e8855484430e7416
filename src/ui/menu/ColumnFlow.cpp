/*
 * Fits a list of rows into a scroll view using the smallest column count whose height fits the
 * area, up to a maximum. Each pass works everything out afresh from the rows and the area, and it
 * runs every frame, so a resized screen or changed list needs no notification. The view is sized
 * first because footer and header are placed from its new size.
 */
#include "ui/menu/ColumnFlow.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"

namespace OrvaneRumblow {

void ColumnFlow::Apply() {
    auto* view = GetComponent<engine::ScrollView>();
    const engine::Widget* area = _area.Get();
    const int n = static_cast<int>(_rows.size());
    if (!view || !area || n == 0) return;
    // Never less than one row's height, so a large reserve cannot make the list's height negative.
    const float available = std::max(_rowSize.y, area->size.y - _reservedHeight);
    auto heightOf = [&](int rows) { return static_cast<float>(rows) * (_rowSize.y + _gap.y) - _gap.y; };
    _columns = 1;
    // With the default sizes, 5 rows need 5 × 102 - 14 = 496 units; if 400 are available, two
    // columns of 3 rows need 292 and fit.
    while (_columns < std::max(1, _maxColumns) && heightOf((n + _columns - 1) / _columns) > available)
        ++_columns;
    const int perColumn = (n + _columns - 1) / _columns;
    float rowWidth = _columns == 1 && _singleColumnWidth > 0 ? _singleColumnWidth : _rowSize.x;
    // A phone held upright has a narrow canvas: one column never runs off its sides.
    if (_columns == 1) rowWidth = std::min(rowWidth, std::max(_rowSize.y, area->size.x - 2 * _sideMargin));
    const float width = static_cast<float>(_columns) * (rowWidth + _gap.x) - _gap.x;
    const float height = heightOf(perColumn);
    view->size = {width, std::min(height, available)};
    view->contentSize = {width, height};
    if (engine::Widget* footer = _footer.Get()) {
        footer->anchor = view->anchor;
        footer->pivot = {0.5f, 0};
        footer->position = {view->position.x,
                            view->position.y + view->size.y * (1 - view->pivot.y) + _footerGap};
    }
    if (engine::Widget* header = _header.Get()) {
        header->anchor = view->anchor;
        header->pivot = {0.5f, 1};
        header->position = {view->position.x, view->position.y - view->size.y * view->pivot.y - _headerGap};
        // Twice the header's need, since a centred list has only half of the spare height above
        // it.
        const bool room = available - view->size.y >= 2 * (header->size.y + _headerGap);
        if (header->gameObject().activeSelf() != room) header->gameObject().SetActive(room);
    }
    for (int i = 0; i < n; ++i) {
        engine::Widget* row = _rows[static_cast<std::size_t>(i)].Get();
        if (!row) continue;
        const int column = i / perColumn, line = i % perColumn;
        row->anchor = {0, 0};
        row->pivot = {0, 0};
        row->position = {static_cast<float>(column) * (rowWidth + _gap.x),
                         static_cast<float>(line) * (_rowSize.y + _gap.y)};
        row->size = {rowWidth, _rowSize.y};
    }
    for (const auto& fill : _rowFills)
        if (engine::Widget* w = fill.Get()) w->size.x = rowWidth;
}

}  // namespace OrvaneRumblow

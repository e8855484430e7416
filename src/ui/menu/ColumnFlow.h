#pragma once
// Rows of a list laid out in as few columns as the height allows: one column on a tall portrait
// screen, two side by side on a landscape one, where stacking them would hide the last rows
// below the fold. Sits on the list's scroll view, which still scrolls if even that is too tall.

#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/math/Types.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow {

class ColumnFlow : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Widget>> _rows;
    /// Widgets inside the rows that span a whole row (backs, full-width buttons): their width
    /// follows the rows'.
    std::vector<engine::Ref<engine::Widget>> _rowFills;
    /// The widget whose height the list may take (the menu's paged view: one page's height).
    engine::Ref<engine::Widget> _area;
    float _reservedHeight = 0;  ///< canvas units of the area kept for what sits above and below
    /// Placed right under the list, whatever its height (the settings page's version line).
    engine::Ref<engine::Widget> _footer;
    float _footerGap = 8;  ///< canvas units
    /// Shown over the list only where the height leaves room for it (a portrait screen).
    engine::Ref<engine::Widget> _header;
    float _headerGap = 20;  ///< canvas units
    engine::Vector2 _rowSize{460, 88};
    /// Row width when the rows stand in one column (0: the width above): a tall screen's list
    /// can use more of its width.
    float _singleColumnWidth = 0;
    engine::Vector2 _gap{32, 14};  ///< between columns, between rows
    float _sideMargin = 16;        ///< canvas units a single column keeps from the area's sides
    int _maxColumns = 2;

    [[nodiscard]] int columns() const { return _columns; }
    void Apply();

protected:
    void Start() override { Apply(); }
    void Update() override { Apply(); }

private:
    int _columns = 1;
};

}  // namespace OrvaneRumblow

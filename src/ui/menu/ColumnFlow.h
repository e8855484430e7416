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
    /// The widget whose height the list may take (the menu's paged view: one page's height).
    engine::Ref<engine::Widget> _area;
    float _reservedHeight = 0;  ///< canvas units of the area kept for what sits above and below
    /// Placed right under the list, whatever its height (the settings page's version line).
    engine::Ref<engine::Widget> _footer;
    float _footerGap = 8;  ///< canvas units
    engine::Vector2 _rowSize{460, 88};
    engine::Vector2 _gap{32, 14};  ///< between columns, between rows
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

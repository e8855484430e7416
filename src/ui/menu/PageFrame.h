#pragma once
// One page of a paged view: it clips what is drawn on it to its own page, so a wide backdrop on
// one page does not show through on its neighbours. Kept the size of the view by MenuLayout.

#include "platform/ui/Widgets.h"

namespace OrvaneRumblow {

class PageFrame : public engine::Widget {
public:
    [[nodiscard]] bool ClipsChildren() const override { return true; }
};

}  // namespace OrvaneRumblow

#pragma once
// A scroll view inside a menu page that hands drags across its own direction to another view:
// a sideways swipe that starts on a page's vertical list turns the menu's page instead of
// doing nothing. Which view takes over depends on the page on show.

#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow {

class MultiScrollRectHandler : public engine::Behaviour {
public:
    /// Page numbers, and for each the view that takes drags across this one while it shows.
    std::vector<int> _otherScrollRectIndexes;
    std::vector<engine::Ref<engine::ScrollView>> _otherScrollRects;
    engine::Ref<engine::PagedScrollView> _pagedScrollView;
    engine::Ref<engine::ScrollView> _otherScrollRect;
    engine::Ref<engine::ScrollView> _thisScrollRect;
    bool _scrollOther = false;
    bool _scrollOtherHorizontally = false;

    void OnBeginDrag(const engine::PointerEventData& e);
    void OnDrag(const engine::PointerEventData& e);
    void OnEndDrag(const engine::PointerEventData& e);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::EventToken _begin = 0, _drag = 0, _end = 0;
};

}  // namespace OrvaneRumblow

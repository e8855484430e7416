#pragma once
// The paged main menu: any component switches it to a page by raising moveToMenuEvent, and each
// page it settles on is reported to analytics as the screen the player looks at.

#include <string>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow {

class MenuController : public engine::Behaviour {
public:
    static constexpr const char* c_screenClass = "Menu";

    /// One for the whole game: the page to show.
    static inline engine::StaticEvent<int> moveToMenuEvent;

    engine::Ref<engine::PagedScrollView> _pagedScrollView;

    void MoveToMenu(int page);
    /// Bound to the paged view's page-changed notification.
    void OnPanelChanged(int page);
    /// "MainMenu" for page 0, "Settings" for page 1, "Unknown" for the rest.
    static std::string ScreenNameOf(int page);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace OrvaneRumblow

/*
 * Passes page requests from a static event to the paged view, and page changes from the view to
 * analytics.
 */
#include "ui/menu/MenuController.h"

#include "framework/analytics/AnalyticsManager.h"

namespace OrvaneRumblow {

void MenuController::OnEnable() {
    moveToMenuEvent.Add(this, &MenuController::MoveToMenu);
    Orvane::AnalyticsManager::Instance().SetScreen("MainMenu", c_screenClass);
}

// The event outlives this menu, so the handler has to go with it; OnEnable adds it again.
void MenuController::OnDisable() { moveToMenuEvent.Remove(this, &MenuController::MoveToMenu); }

void MenuController::MoveToMenu(int page) {
    if (engine::PagedScrollView* view = _pagedScrollView.Get()) view->GoToPage(page);
}

void MenuController::OnPanelChanged(int page) {
    Orvane::AnalyticsManager::Instance().SetScreen(ScreenNameOf(page), c_screenClass);
}

std::string MenuController::ScreenNameOf(int page) {
    if (page == 0) return "MainMenu";
    if (page == 1) return "Settings";
    return "Unknown";
}

}  // namespace OrvaneRumblow

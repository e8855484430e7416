/*
 * Finds menu objects by searching for their components and works them through their own widgets.
 * The page lookup climbs the transform tree, a stage pick is confirmed by reading the session data
 * back, and a rating form is closed with its popup's negative button.
 */
#include "app/AutoplayMenu.h"

#include "framework/popups/Popup.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Widgets.h"
#include "run/SelectStage.h"
#include "session/SessionData.h"
#include "ui/menu/FeedbackScript.h"

namespace OrvaneRumblow {

std::pair<engine::PagedScrollView*, int> MenuPageOf(const engine::Component& c) {
    const engine::Transform* page = &c.transform();
    // Stops when the parent carries the paged view, so `page` is then the view's direct child and
    // can be matched against its children.
    while (page->parent() && !page->parent()->gameObject().GetComponent<engine::PagedScrollView>())
        page = page->parent();
    const engine::Transform* view = page->parent();
    if (!view) return {nullptr, -1};
    const auto& pages = view->children();
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i] == page) return {view->gameObject().GetComponent<engine::PagedScrollView>(), static_cast<int>(i)};
    return {nullptr, -1};
}

bool PickStartStage(int stage, std::string& why) {
    SelectStage* picker = engine::FindObjectOfType<SelectStage>();
    if (!picker) {
        why = "the menu has no stage picker";
        return false;
    }
    picker->Select(std::to_string(stage));
    // The pick counts only once the session holds the stage.
    if (SessionData::Instance().raceData.startStage != stage) {
        why = "the stage picker refused stage " + std::to_string(stage);
        return false;
    }
    return true;
}

bool DismissMenuPrompts() {
    FeedbackScript* form = engine::FindObjectOfType<FeedbackScript>();
    if (!form) return false;
    auto* popup = form->GetComponent<Orvane::Popup>();
    if (popup && popup->NegativeButton) {
        engine::Log::Info("Autoplay: closed the rating prompt");
        popup->NegativeButton->Click();
    }
    // True means a form was found, even if its popup had no button to click.
    return true;
}

}  // namespace OrvaneRumblow

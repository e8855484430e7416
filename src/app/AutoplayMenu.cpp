#include "app/AutoplayMenu.h"

#include "framework/popups/Popup.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/Widgets.h"
#include "ui/menu/FeedbackScript.h"

namespace OrvaneRumblow {

bool DismissMenuPrompts() {
    FeedbackScript* form = engine::FindObjectOfType<FeedbackScript>();
    if (!form) return false;
    auto* popup = form->GetComponent<Orvane::Popup>();
    if (popup && popup->NegativeButton) {
        engine::Log::Info("Autoplay: closed the rating prompt");
        popup->NegativeButton->Click();
    }
    return true;
}

}  // namespace OrvaneRumblow

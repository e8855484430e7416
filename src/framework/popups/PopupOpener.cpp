/*
 * Passes this component's template to the popup manager as a non-stackable request.
 */
#include "framework/popups/PopupOpener.h"

#include "framework/popups/PopupManager.h"

namespace OrvaneRumblow {

void PopupOpener::OpenPopup() { Orvane::PopupManager::Instance().ShowPopup(popupTemplate, false); }

}  // namespace OrvaneRumblow

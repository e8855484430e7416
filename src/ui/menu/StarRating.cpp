/*
 * Shows a star rating by switching paired lit and unlit objects, then remembers the chosen index.
 */
#include "ui/menu/StarRating.h"

#include "platform/GameObject.h"

namespace OrvaneRumblow {

void StarRating::OnClickStar(int index) {
    for (std::size_t i = 0; i < StarIcons.size(); ++i) {
        const bool lit = static_cast<int>(i) <= index;
        if (engine::GameObject* star = StarIcons[i].Get()) star->SetActive(lit);
        // The unlit list may be shorter than the lit one; stars beyond its end only switch their
        // lit look.
        if (i < InactiveIcons.size())
            if (engine::GameObject* unlit = InactiveIcons[i].Get()) unlit->SetActive(!lit);
    }
    _starRating = index;
}

}  // namespace OrvaneRumblow

#include "ui/menu/RatingPromptChecker.h"

#include "framework/analytics/PlayerStateManager.h"

namespace OrvaneRumblow {

void RatingPromptChecker::OnEnable() { StartRoutine(CheckAfterASecond()); }

engine::Routine RatingPromptChecker::CheckAfterASecond() {
    co_await engine::WaitSeconds(1);
    CheckNow();
}

bool RatingPromptChecker::CheckNow() {
    // Without a tracker (a menu opened on its own) there is no play time to judge by.
    if (!Orvane::PlayerStateManager::HasInstance() || !Orvane::PlayerStateManager::Instance().ShouldShowRatingPopup())
        return false;
    PopupOpener* opener = _ratingPopupOpener.Get();
    if (!opener) return false;
    opener->OpenPopup();
    return true;
}

}  // namespace OrvaneRumblow

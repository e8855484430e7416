/*
 * Drives a rating form whose outcome is kept in the player record. Opening it restores either the
 * sent rating or an empty form, and picking a star enables sending. Sending stores the rating,
 * logs it, saves and opens the thank-you popup; closing stores the status and the play time.
 */
#include "ui/menu/FeedbackScript.h"

#include <cstdint>

#include "framework/analytics/AnalyticsManager.h"
#include "save/PlayerDataObject.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"

namespace OrvaneRumblow {

using LocalSaveGameBlock::SaveGameManager;

namespace {
// These statuses are written to the save, so changing a number would alter the meaning of existing
// records.
constexpr int c_sent = 1;
constexpr int c_closedUnsent = 2;
}  // namespace

void FeedbackScript::OnEnable() {
    _playerData = SaveGameManager::Instance().GetSavefile<PlayerDataObject>(SaveGameInfo::c_playerDataID);
    if (!_playerData) return;
    _playerData->TotalPlayTimeWhenPrompted = _playerData->TotalPlayTime;
    SetSendable(false);
    if (_playerData->FeedbackGivenStatus == c_sent) {
        // Calls the star widget directly, because this class's own OnClickStar would enable the
        // send button.
        if (StarRating* stars = _starRating.Get()) stars->OnClickStar(_playerData->StarRatingGiven);
        SetNotice(c_alreadySent);
    } else {
        if (StarRating* stars = _starRating.Get()) stars->OnClickStar(-1);
        SetNotice(c_howTo);
    }
}

void FeedbackScript::OnClickStar(int index) {
    if (StarRating* stars = _starRating.Get()) stars->OnClickStar(index);
    SetSendable(true);
    SetNotice(c_whatFor);
}

void FeedbackScript::OnClickSend() {
    // A rating already sent ends here, so it is neither overwritten nor logged twice.
    if (!_playerData || _playerData->FeedbackGivenStatus == c_sent) return;
    const StarRating* stars = _starRating.Get();
    const int index = stars ? stars->GetRating() : -1;
    _playerData->StarRatingGiven = index;
    _playerData->FeedbackGivenStatus = c_sent;
    // The index counts from 0, so index 3 is logged as 4 stars, and -1, for no rating, as 0.
    Orvane::AnalyticsManager::Instance().LogEvent("RatingGiven",
                                                  Orvane::AnalyticsValues{{"StarAmount", std::int32_t{index + 1}}});
    SaveGameManager::Instance().SaveGame(SaveGameInfo::c_playerDataID);
    if (PopupOpener* opener = _thankYouPopupOpener.Get()) opener->OpenPopup();
}

void FeedbackScript::OnClickClose() {
    if (!_playerData) return;
    // Closing after a send must not downgrade the status, or the form would open as unsent next
    // time.
    if (_playerData->FeedbackGivenStatus != c_sent) _playerData->FeedbackGivenStatus = c_closedUnsent;
    _playerData->TotalPlayTimeWhenPrompted = _playerData->TotalPlayTime;
    SaveGameManager::Instance().SaveGame(SaveGameInfo::c_playerDataID);
}

void FeedbackScript::SetNotice(const char* text) {
    if (engine::Text* t = _noticeText.Get()) t->text = text;
}

void FeedbackScript::SetSendable(bool on) {
    if (engine::Button* b = _sendButton.Get()) b->interactable = on;
}

}  // namespace OrvaneRumblow

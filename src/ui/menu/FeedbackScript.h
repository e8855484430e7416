#pragma once
// The rating popup's form: the player lights some stars and sends them, or closes the form. A
// rating is sent once per player; closing without sending asks again later (the player-state
// tracker decides when), and either way the play time at this prompt is remembered.

#include <memory>

#include "framework/popups/PopupOpener.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/Widgets.h"
#include "ui/menu/StarRating.h"

namespace OrvaneRumblow {

class PlayerDataObject;

class FeedbackScript : public engine::Behaviour {
public:
    static constexpr const char* c_alreadySent = "You have already sent us your feedback.";
    static constexpr const char* c_howTo = "Click on a star to rate us, then click send.";
    static constexpr const char* c_whatFor =
        "This information is sent directly to the development team and is used to make the game better.";

    engine::Ref<StarRating> _starRating;
    engine::Ref<engine::Button> _sendButton;
    engine::Ref<PopupOpener> _thankYouPopupOpener;
    engine::Ref<engine::Text> _noticeText;
    std::shared_ptr<PlayerDataObject> _playerData;

    void OnClickStar(int index);
    void OnClickSend();
    void OnClickClose();

protected:
    void OnEnable() override;

private:
    void SetNotice(const char* text);
    void SetSendable(bool on);
};

}  // namespace OrvaneRumblow

#pragma once
// Asks for a rating a moment after the menu opens, when the player-state tracker says the
// player has played long enough since the last time they were asked.

#include "framework/popups/PopupOpener.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace OrvaneRumblow {

class RatingPromptChecker : public engine::Behaviour {
public:
    engine::Ref<PopupOpener> _ratingPopupOpener;
    float cooldown = 15;  ///< kept for the template; the prompt's timing is the tracker's
    bool _checked = false;

    /// Opens the rating popup if the tracker says so; true when it did.
    bool CheckNow();

protected:
    void OnEnable() override;

private:
    engine::Routine CheckAfterASecond();
};

}  // namespace OrvaneRumblow

#pragma once
// The game's handle on one popup: every popup the game opens goes into the manager's queue.

#include "platform/Component.h"
#include "platform/Template.h"

namespace OrvaneRumblow {

class PopupOpener : public engine::Behaviour {
public:
    engine::Template popupTemplate;

    void OpenPopup();

protected:
    void Start() override {}
};

}  // namespace OrvaneRumblow

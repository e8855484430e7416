#pragma once
// Adds the scene that holds the popup manager and its canvas to the running scenes, unless it is
// loaded already. Any scene that may open popups carries one.

#include <memory>

#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/SceneManager.h"

namespace Orvane {

class PopupSceneLoader : public engine::Behaviour {
public:
    static constexpr const char* POPUP_SCENE = "Popup";
    static constexpr int c_loadPriority = 20;

protected:
    void Start() override;

private:
    engine::Routine LoadPopupScene();
};

}  // namespace Orvane

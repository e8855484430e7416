/*
 * Builds the HUD's pause button, places it through PlaceInCornerSlot and connects its click to
 * RacePause.
 */
#include "content/ui/PauseButton.h"

#include "content/ui/RaceHud.h"
#include "run/RacePause.h"

namespace OrvaneRumblow::Content {

engine::Button* AddPauseButton(engine::GameObject& hud, RacePause& pause) {
    engine::GameObject* obj = engine::GameObject::Create("PauseButton", &hud.transform());
    auto* button = obj->AddComponent<engine::Button>();
    PlaceInCornerSlot(*button);
    button->label = "II";
    button->fontSize = 26;
    button->normalColor = {0.04f, 0.04f, 0.06f, 0.55f};
    button->pressedColor = {0.04f, 0.04f, 0.06f, 0.8f};
    // The click handler holds a Ref and tests it before use, so a click does nothing once the Ref
    // is empty.
    const engine::Ref<RacePause> target(&pause);
    button->onClick.Add([target] {
        if (target) target->Pause();
    });
    return button;
}

}  // namespace OrvaneRumblow::Content

#include "content/ui/PauseButton.h"

#include "run/RacePause.h"

namespace OrvaneRumblow::Content {

namespace {
constexpr float c_size = 56;
constexpr float c_margin = 16;
}  // namespace

engine::Button* AddPauseButton(engine::GameObject& canvas, RacePause& pause) {
    engine::GameObject* obj = engine::GameObject::Create("PauseButton", &canvas.transform());
    auto* button = obj->AddComponent<engine::Button>();
    // Top centre: the corners hold the stage label, the coin counter and the controls switch.
    button->anchor = {0.5f, 0};
    button->pivot = {0.5f, 0};
    button->position = {0, c_margin};
    button->size = {c_size, c_size};
    button->label = "II";
    button->fontSize = 30;
    button->normalColor = {0.04f, 0.04f, 0.06f, 0.55f};
    button->pressedColor = {0.04f, 0.04f, 0.06f, 0.8f};
    const engine::Ref<RacePause> target(&pause);
    button->onClick.Add([target] {
        if (target) target->Pause();
    });
    return button;
}

}  // namespace OrvaneRumblow::Content

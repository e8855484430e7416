#pragma once
// The test ad on screen: a full-screen canvas above everything (it takes every press, so the game
// underneath cannot be played through it), the placement's kind, a countdown and the close
// button, which appears once the ad may be closed.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace engine::ads {

class TestAdService;

class TestAdPlayer : public Behaviour {
public:
    static constexpr int c_canvasOrder = 2000;  // above popups and the scene fade

    /// Builds the player for the ad the service is showing.
    static TestAdPlayer& Open(TestAdService& service, const std::string& placementId, bool rewarded);

    Ref<Button> closeButton;
    Ref<Text> countdown;
    /// Every line of text, whose width follows the canvas: an upright phone's is narrower than a line.
    std::vector<Ref<Text>> lines;

    /// Presses the close button as a finger would (false while it is not shown).
    bool PressClose();

protected:
    void Update() override;

private:
    TestAdService* _service = nullptr;
    bool _rewarded = false;
};

}  // namespace engine::ads

#pragma once
// The result screen at the end of a run (the last stage cleared, or a stage lost): the title,
// the stage reached, how many players the run beat, the run's racing time, kills and coins
// picked up, and the way back to the menu.

#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow {

class ResultScreen : public engine::Behaviour {
public:
    static constexpr const char* c_gameOverTitle = "GAME OVER";
    static constexpr const char* c_worldCompletedTitle = "WORLD COMPLETED";

    engine::Ref<engine::Text> _stageNumberText;
    engine::Ref<engine::Text> _betterThanXPercentText;
    engine::Ref<engine::Text> _coinAmountText;
    engine::Ref<engine::Text> _titleText;
    engine::Ref<engine::GameObject> _lootContainer;
    bool _lootActive = true;
    engine::Ref<engine::Text> _runTimeText;
    engine::Ref<engine::Text> _killsText;

    /// The "better than" figure: 10 with no stage cleared up to 95 with every stage cleared.
    [[nodiscard]] static int BetterThanPercent(int finishedMiniraces, int totalMiniraces);

    /// Whole seconds as "m:ss", or "h:mm:ss" from an hour on.
    [[nodiscard]] static std::string RunTimeText(int seconds);

    /// Bound to the menu button: ends the run, closes this popup and goes to the menu.
    void GoToMenu();

protected:
    void Start() override;
};

}  // namespace OrvaneRumblow

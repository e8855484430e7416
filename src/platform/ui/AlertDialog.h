#pragma once
// The platform's native alert dialog: a title, a message and up to three buttons, answered
// with the index of the button pressed. In a window it is the system message box, shown at the
// start of the next frame; headless, a dialog waits for an answer from a script (tests,
// the autoplay bot) and otherwise stays open, as it would for a person who never taps.

#include <functional>
#include <string>
#include <vector>

namespace engine {

struct AlertRequest {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    std::function<void(int)> onAnswer;  ///< button index
};

class AlertDialog {
public:
    /// Queues a dialog; `onAnswer` runs on the main thread once it is answered.
    static void Show(std::string title, std::string message, std::vector<std::string> buttons,
                     std::function<void(int)> onAnswer);
    /// Dialogs waiting for an answer, oldest first.
    [[nodiscard]] static const std::vector<AlertRequest>& pending();
    /// Answers the oldest waiting dialog; false when none waits or the index is not a button.
    static bool Answer(int buttonIndex);
    /// Answers every future dialog at once with what `script` returns (headless runs).
    static void SetScriptedAnswer(std::function<int(const AlertRequest&)> script);
    /// How dialogs are shown in a window (set by the presentation layer): returns the index of the
    /// button pressed, or a negative number while the player has not answered yet.
    static void SetPresenter(std::function<int(const AlertRequest&)> presenter);
    /// Shows or answers what is waiting; called once per frame by the presentation system.
    static void Process();
};

}  // namespace engine

#pragma once
// The platform's alert dialog: a title, a message and up to three buttons, answered with the
// index of the button pressed, or closed without a choice. In a window it is drawn in the game
// above everything from the next frame on (see Presentation); headless, a dialog waits for an
// answer from a script (tests, the autoplay bot) and otherwise stays open, as it would for a
// person who never taps.

#include <functional>
#include <string>
#include <vector>

namespace engine {

struct AlertRequest {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    std::function<void(int)> onAnswer;  ///< button index, or AlertDialog::kDismissed
};

class AlertDialog {
public:
    /// A presenter's answer while the player has not answered yet.
    static constexpr int kNotAnswered = -1;
    /// The answer when the player closed the dialog (its window's close box, Escape) without
    /// pressing any button: no choice was made, so no button's meaning may be read into it.
    static constexpr int kDismissed = -2;

    /// Queues a dialog; `onAnswer` runs on the main thread once it is answered.
    static void Show(std::string title, std::string message, std::vector<std::string> buttons,
                     std::function<void(int)> onAnswer);
    /// Dialogs waiting for an answer, oldest first.
    [[nodiscard]] static const std::vector<AlertRequest>& pending();
    /// Answers the oldest waiting dialog; false when none waits or the index is not a button.
    static bool Answer(int buttonIndex);
    /// Closes the oldest waiting dialog without a choice (its callback gets kDismissed); false
    /// when none waits.
    static bool Dismiss();
    /// Answers every future dialog at once with what `script` returns (headless runs).
    static void SetScriptedAnswer(std::function<int(const AlertRequest&)> script);
    /// How dialogs are shown in a window (set by the presentation layer): returns the index of the
    /// button pressed, kDismissed when the player closed the dialog, or kNotAnswered while the
    /// player has not answered yet.
    static void SetPresenter(std::function<int(const AlertRequest&)> presenter);
    /// Shows or answers what is waiting; called once per frame by the presentation system, after
    /// the frame's input. Escape pressed this frame dismisses the oldest waiting dialog (unless a
    /// script answers it), wherever it is shown.
    static void Process();
};

}  // namespace engine

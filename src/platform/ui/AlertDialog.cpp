#include "platform/ui/AlertDialog.h"

#include "platform/Log.h"
#include "platform/StaticState.h"
#include "platform/input/Input.h"

namespace engine {

namespace {
struct DialogState {
    std::vector<AlertRequest> pending;
    std::function<int(const AlertRequest&)> script;
    std::function<int(const AlertRequest&)> presenter;
    const void* warnedAbout = nullptr;  // one warning per unanswerable dialog, not one per frame
};
DialogState& D() {
    static DialogState state;
    return state;
}
// The presenter belongs to the window, which outlives tests' static resets; scripts do not.
StaticReset g_reset{[] {
    D().pending.clear();
    D().script = nullptr;
}};

bool Finish(int index) {
    auto& d = D();
    if (d.pending.empty()) return false;
    AlertRequest& r = d.pending.front();
    if (index != AlertDialog::kDismissed && (index < 0 || index >= static_cast<int>(r.buttons.size())))
        return false;
    auto callback = std::move(r.onAnswer);
    d.pending.erase(d.pending.begin());
    if (callback) callback(index);
    return true;
}
}  // namespace

void AlertDialog::Show(std::string title, std::string message, std::vector<std::string> buttons,
                       std::function<void(int)> onAnswer) {
    if (buttons.empty()) buttons.emplace_back("OK");
    Log::Info("AlertDialog.Show(): {}", title);
    D().pending.push_back({std::move(title), std::move(message), std::move(buttons), std::move(onAnswer)});
}

const std::vector<AlertRequest>& AlertDialog::pending() { return D().pending; }

bool AlertDialog::Answer(int buttonIndex) {
    return buttonIndex >= 0 && Finish(buttonIndex);
}

bool AlertDialog::Dismiss() {
    return Finish(kDismissed);
}

void AlertDialog::SetScriptedAnswer(std::function<int(const AlertRequest&)> script) { D().script = std::move(script); }
void AlertDialog::SetPresenter(std::function<int(const AlertRequest&)> presenter) { D().presenter = std::move(presenter); }

void AlertDialog::Process() {
    auto& d = D();
    // One per frame: an answer may open the next dialog, which then waits its turn.
    if (d.pending.empty()) return;
    if (!d.script && Input::GetKeyDown(KeyCode::Escape)) {
        Finish(kDismissed);
        return;
    }
    const auto& how = d.script ? d.script : d.presenter;
    if (!how) return;
    const int index = how(d.pending.front());
    // A presenter answers "not yet" while it shows the dialog itself and the player has not
    // pressed anything.
    if (!d.script && index == kNotAnswered) return;
    if (!Finish(index) && d.warnedAbout != &d.pending.front()) {
        d.warnedAbout = &d.pending.front();
        Log::Warning("AlertDialog: answer {} is not a button of \"{}\"", index, d.pending.front().title);
    }
}

}  // namespace engine

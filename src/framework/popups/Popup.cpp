/*
 * Runs a popup's life from button binding to destruction and announces each stage through static
 * events. Awake, OnEnable and Show can each trigger Initialize, and the _initialized flag makes
 * the first one count. Ids come from a counter shared by all popups.
 */
#include "framework/popups/Popup.h"

#include <chrono>
#include <string_view>

#include "platform/GameObject.h"
#include "platform/StaticState.h"
#include "platform/World.h"

namespace Orvane {

namespace {
std::int64_t g_lastId = 0;
const engine::StaticReset g_reset{[] { g_lastId = 0; }};

std::string WithoutClone(std::string name) {
    constexpr std::string_view clone = "(Clone)";
    // Removes each copy of the marker, so Shop(Clone)(Clone) becomes Shop. Every pass shortens the
    // name, so the loop ends.
    for (auto at = name.find(clone); at != std::string::npos; at = name.find(clone)) name.erase(at, clone.size());
    return name;
}
}  // namespace

std::int64_t Popup::NextId() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::int64_t id = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    // Popups opened within one millisecond would share an id, and the manager tells the active
    // queued popup from one closing out of turn by id.
    if (id <= g_lastId) id = g_lastId + 1;
    g_lastId = id;
    return id;
}

void Popup::Awake() { Initialize(); }

void Popup::OnEnable() {
    if (!_initialized) Initialize();
}

void Popup::OnDestroy() {
    // A button outside the popup's own hierarchy outlives it.
    if (auto* b = NegativeButton.Get()) b->onClick.Remove(this, &Popup::NegativeButtonClicked);
    if (auto* b = PositiveButton.Get()) b->onClick.Remove(this, &Popup::PositiveButtonClicked);
}

void Popup::Initialize() {
    if (_initialized) return;
    if (auto* b = NegativeButton.Get()) b->onClick.Add(this, &Popup::NegativeButtonClicked);
    if (auto* b = PositiveButton.Get()) b->onClick.Add(this, &Popup::PositiveButtonClicked);
    Id = NextId();
    // The screen name must be read before the next line renames the object.
    _popupScreenName = WithoutClone(gameObject().name());
    gameObject().SetName("Popup " + std::to_string(Id));
    _initialized = true;
}

void Popup::Show() {
    // An object that starts inactive may not have had its Awake yet, so the buttons and id are set
    // up here.
    if (!_initialized) Initialize();
    gameObject().SetActive(true);
    OnPopupOpened.Invoke(this);
}

void Popup::Hide() {
    // Raised before the object is switched off, so listeners still find it active.
    OnPopupHidden.Invoke(this);
    gameObject().SetActive(false);
}

void Popup::Destroy() {
    OnPopupClosed.Invoke(this);
    engine::Destroy(&gameObject());
}

void Popup::NegativeButtonClicked() {
    // An empty std::function throws when called, so a button without an action does nothing.
    if (NegativeButtonAction) NegativeButtonAction();
}

void Popup::PositiveButtonClicked() {
    if (PositiveButtonAction) PositiveButtonAction();
}

}  // namespace Orvane

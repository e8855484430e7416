/*
 * Keeps one process-wide input state that queued device events change and the Input getters read.
 * InputFeed functions append to the queue, and NewFrame drops the previous frame's edges, then
 * replays the queue in arrival order through the Apply overload for each event type. Held states
 * and axis values carry over between frames, while down and up flags last until the next NewFrame.
 * Nothing here takes a lock, so feeding, NewFrame and reading must be kept from overlapping by the
 * callers.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <string>
#include <variant>

#include "platform/StaticState.h"

namespace engine {

namespace {

constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);
constexpr std::size_t kButtons = static_cast<std::size_t>(GamepadButton::Count);
constexpr std::size_t kAxes = static_cast<std::size_t>(GamepadAxis::Count);

struct KeyEvent {
    KeyCode key;
    bool down;
};
struct PointerEvent {
    enum class Kind { Down, Move, Up } kind;
    int fingerId;
    Vector2 position;
};
struct PadButtonEvent {
    GamepadButton button;
    bool down;
};
struct PadAxisEvent {
    GamepadAxis axis;
    float value;
};
struct PadConnectEvent {
    bool connected;
};
using QueuedEvent = std::variant<KeyEvent, PointerEvent, PadButtonEvent, PadAxisEvent, PadConnectEvent>;

struct State {
    std::vector<QueuedEvent> queue;

    // Indexed by KeyCode value. The two edge sets are kept apart from held because a key can go
    // down and up in one batch, which leaves held false with both edges set.
    std::bitset<kKeys> held, downThisFrame, upThisFrame;

    Vector2 pointerPosition{0, 0};
    int pointerFinger = 0;  // which pointer the primary pointer follows; 0 = none pressed
    bool pointerHeld = false, pointerDown = false, pointerUp = false;
    std::vector<Touch> touches;

    bool padConnected = false;
    std::bitset<kButtons> padHeld, padDown, padUp;
    std::array<float, kAxes> axes{};

    void Clear() { *this = State{}; }
};

// A function-local static is built on first use, so g_reset or a feeder can reach the state
// whatever the order of static initialisation.
State& S() {
    static State state;
    return state;
}

StaticReset g_reset{[] { S().Clear(); }};

// Ended and cancelled entries stay listed for the rest of the frame but are skipped here, so a
// finger that lifts and presses again gets a new entry. The list can then hold the same fingerId
// twice. The pointer returned is into the vector, so adding or erasing touches invalidates it.
Touch* FindTouch(int fingerId) {
    for (auto& t : S().touches)
        if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
    return nullptr;
}

void Apply(const KeyEvent& e) {
    auto& s = S();
    const auto i = static_cast<std::size_t>(e.key);
    // Index 0 is KeyCode::None, which therefore never reads as held or pressed.
    if (i == 0 || i >= kKeys) return;
    if (e.down) {
        if (!s.held[i]) s.downThisFrame[i] = true;  // auto-repeat is not a new press
        s.held[i] = true;
    } else if (s.held[i]) {
        s.held[i] = false;
        s.upThisFrame[i] = true;
    }
}

void Apply(const PointerEvent& e) {
    auto& s = S();
    Touch* t = FindTouch(e.fingerId);
    switch (e.kind) {
        case PointerEvent::Kind::Down:
            if (!t) {
                s.touches.push_back(Touch{e.fingerId, e.position, {0, 0}, TouchPhase::Began});
            } else {
                t->position = e.position;
            }
            // The first pointer to press owns the primary pointer until its own release. Other
            // fingers pressed meanwhile appear only in touches, and one still down when the owner
            // lifts does not take over.
            if (!s.pointerHeld) {
                s.pointerHeld = true;
                s.pointerDown = true;
                s.pointerFinger = e.fingerId;
                s.pointerPosition = e.position;
            }
            break;
        case PointerEvent::Kind::Move:
            if (t) {
                // Deltas add up over the frame: moves from x = 10 to 13 and then to 18 leave a
                // delta of 8.
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                // Began must survive a move, both for readers and because NewFrame uses that phase
                // to recognise a release arriving in the same batch as its press.
                if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            }
            // The mouse moves the pointer while hovering; fingers only while pressed.
            if ((s.pointerHeld && s.pointerFinger == e.fingerId) || (!s.pointerHeld && e.fingerId == kMouseFingerId))
                s.pointerPosition = e.position;
            break;
        case PointerEvent::Kind::Up:
            if (t) {
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                t->phase = TouchPhase::Ended;
            }
            if (s.pointerHeld && s.pointerFinger == e.fingerId) {
                s.pointerHeld = false;
                s.pointerUp = true;
                s.pointerPosition = e.position;
            }
            break;
    }
}

void Apply(const PadButtonEvent& e) {
    auto& s = S();
    const auto i = static_cast<std::size_t>(e.button);
    if (i >= kButtons) return;
    if (e.down && !s.padHeld[i]) s.padDown[i] = true;
    if (!e.down && s.padHeld[i]) s.padUp[i] = true;
    // Edges are set only when the held state changes, so repeated reports of the same state add
    // none.
    s.padHeld[i] = e.down;
}

void Apply(const PadAxisEvent& e) {
    const auto i = static_cast<std::size_t>(e.axis);
    if (i < kAxes) S().axes[i] = std::clamp(e.value, -1.0f, 1.0f);
}

void Apply(const PadConnectEvent& e) {
    auto& s = S();
    s.padConnected = e.connected;
    if (!e.connected) {
        // A disconnected pad sends no more releases, so its held buttons are released here. The |=
        // keeps releases already recorded this frame.
        s.padUp |= s.padHeld;
        s.padHeld.reset();
        s.axes.fill(0);
    }
}

// Indexed by KeyCode value, so the order must match the enum exactly. A name left out would still
// compile: later names would shift and the last entry would be empty.
constexpr std::array<std::string_view, kKeys> kNames = {
    "None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
    "S", "T", "U", "V", "W", "X", "Y", "Z", "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5",
    "Alpha6", "Alpha7", "Alpha8", "Alpha9", "Space", "Return", "Escape", "Backspace", "Tab", "LeftArrow",
    "RightArrow", "UpArrow", "DownArrow", "LeftShift", "RightShift", "LeftControl", "RightControl",
    "LeftAlt", "RightAlt", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};

}  // namespace

std::string_view KeyCodeName(KeyCode key) {
    const auto i = static_cast<std::size_t>(key);
    return i < kKeys ? kNames[i] : kNames[0];
}

KeyCode KeyCodeFromName(std::string_view name) {
    // Starts past None, so an unknown name and "None" give the same result. The match is
    // case-sensitive.
    for (std::size_t i = 1; i < kKeys; ++i)
        if (kNames[i] == name) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

bool Input::GetKey(KeyCode key) {
    const auto i = static_cast<std::size_t>(key);
    return i < kKeys && S().held[i];
}
bool Input::GetKeyDown(KeyCode key) {
    const auto i = static_cast<std::size_t>(key);
    return i < kKeys && S().downThisFrame[i];
}
bool Input::GetKeyUp(KeyCode key) {
    const auto i = static_cast<std::size_t>(key);
    return i < kKeys && S().upThisFrame[i];
}
// Counts a pointer press as well as keys, but not gamepad buttons.
bool Input::anyKeyDown() { return S().downThisFrame.any() || S().pointerDown; }

Vector2 Input::pointerPosition() { return S().pointerPosition; }
bool Input::GetPointer() { return S().pointerHeld; }
bool Input::GetPointerDown() { return S().pointerDown; }
bool Input::GetPointerUp() { return S().pointerUp; }

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
// A negative index converts to a huge unsigned one, so at() throws std::out_of_range for it as for
// one past the end.
const Touch& Input::GetTouch(int index) { return S().touches.at(static_cast<std::size_t>(index)); }
const std::vector<Touch>& Input::touches() { return S().touches; }

bool Input::gamepadConnected() { return S().padConnected; }
float Input::GetAxis(GamepadAxis axis) {
    const auto i = static_cast<std::size_t>(axis);
    if (i >= kAxes) return 0;
    const float v = S().axes[i];
    if (std::abs(v) < kAxisDeadZone) return 0;
    // Rescale so the output still covers the whole range past the dead zone.
    return std::copysign((std::abs(v) - kAxisDeadZone) / (1 - kAxisDeadZone), v);
}
bool Input::GetButton(GamepadButton b) {
    const auto i = static_cast<std::size_t>(b);
    return i < kButtons && S().padHeld[i];
}
bool Input::GetButtonDown(GamepadButton b) {
    const auto i = static_cast<std::size_t>(b);
    return i < kButtons && S().padDown[i];
}
bool Input::GetButtonUp(GamepadButton b) {
    const auto i = static_cast<std::size_t>(b);
    return i < kButtons && S().padUp[i];
}

void Input::NewFrame() {
    auto& s = S();
    s.downThisFrame.reset();
    s.upThisFrame.reset();
    s.pointerDown = s.pointerUp = false;
    s.padDown.reset();
    s.padUp.reset();
    // Must run before the phases are reset below, or ended touches would turn Stationary and stay
    // listed.
    std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    std::vector<QueuedEvent> events;
    // Swapping empties the live queue, so events put off below can be pushed to it without
    // disturbing this loop, and they stay ahead of anything fed later.
    events.swap(s.queue);
    // A finger (or the mouse) that went down and up between two frames would otherwise be
    // listed only as ended, and what reads presses (buttons, taps) would never see it down:
    // its release, and what that finger does after it, waits for the next frame instead.
    std::vector<int> held;
    for (auto& e : events) {
        if (const auto* p = std::get_if<PointerEvent>(&e)) {
            const bool waiting = std::find(held.begin(), held.end(), p->fingerId) != held.end();
            const Touch* t = FindTouch(p->fingerId);
            // Down, Up, Down, Up from one finger in a single batch takes three frames: the first
            // press, then its release with the second press, then the last release. Other fingers
            // and devices are not delayed.
            if (waiting || (p->kind == PointerEvent::Kind::Up && t && t->phase == TouchPhase::Began)) {
                if (!waiting) held.push_back(p->fingerId);
                s.queue.push_back(std::move(e));
                continue;
            }
        }
        std::visit([](const auto& ev) { Apply(ev); }, e);
    }
}

// Drops pending events too, and reports no up edges for what was held. A release arriving
// afterwards finds nothing held and is ignored. The pad's connected flag and the last pointer
// position are kept.
void Input::Reset() {
    auto& s = S();
    s.queue.clear();
    s.held.reset();
    s.downThisFrame.reset();
    s.upThisFrame.reset();
    s.touches.clear();
    s.pointerHeld = s.pointerDown = s.pointerUp = false;
    s.padHeld.reset();
    s.padDown.reset();
    s.padUp.reset();
    s.axes.fill(0);
}

namespace InputFeed {
void Key(KeyCode key, bool down) { S().queue.emplace_back(KeyEvent{key, down}); }
void PointerDown(int fingerId, Vector2 p) { S().queue.emplace_back(PointerEvent{PointerEvent::Kind::Down, fingerId, p}); }
void PointerMove(int fingerId, Vector2 p) { S().queue.emplace_back(PointerEvent{PointerEvent::Kind::Move, fingerId, p}); }
void PointerUp(int fingerId, Vector2 p) { S().queue.emplace_back(PointerEvent{PointerEvent::Kind::Up, fingerId, p}); }
void GamepadConnected(bool connected) { S().queue.emplace_back(PadConnectEvent{connected}); }
void GamepadButtonChanged(GamepadButton b, bool down) { S().queue.emplace_back(PadButtonEvent{b, down}); }
void GamepadAxisMoved(GamepadAxis a, float v) { S().queue.emplace_back(PadAxisEvent{a, v}); }
}  // namespace InputFeed

}  // namespace engine

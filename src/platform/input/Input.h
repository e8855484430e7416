#pragma once
// Keyboard, pointer, touch and gamepad state for the current frame.
//
// Contract: the presentation layer feeds device events into InputFeed as they arrive (a window's
// event pump, or a test); they take effect at the next Input::NewFrame(), which the presentation
// system calls in BeginFrame. A key that went down is therefore "down this frame" for exactly
// one frame, whatever the frame's length, and so is a key that went up. Events queued inside a
// frame never change what that frame reads. A pointer pressed and released between two frames
// (a quick tap, a trackpad click) is down for one frame and released in the next, so nothing
// that reads presses misses it; a key pressed and released between two frames is down and up
// in the same frame.
//
// No device library appears here: back ends translate their own codes into KeyCode.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/math/Types.h"

namespace engine {

enum class KeyCode : std::uint16_t {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

/// "A", "Space", "LeftArrow", "F3"... (the names key bindings are written with).
std::string_view KeyCodeName(KeyCode key);
/// The key with that name, or KeyCode::None.
KeyCode KeyCodeFromName(std::string_view name);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger (or the mouse, as finger id kMouseFingerId) in screen points, origin top-left.
struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};
    Vector2 deltaPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
};

enum class GamepadButton : std::uint8_t { South, East, West, North, Back, Start, LeftShoulder, RightShoulder,
                                          DpadUp, DpadDown, DpadLeft, DpadRight, Count };
enum class GamepadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

inline constexpr int kMouseFingerId = -1;

class Input {
public:
    // --- keyboard
    [[nodiscard]] static bool GetKey(KeyCode key);
    [[nodiscard]] static bool GetKeyDown(KeyCode key);
    [[nodiscard]] static bool GetKeyUp(KeyCode key);
    [[nodiscard]] static bool anyKeyDown();

    // --- pointer (mouse, or the first touch on a touch screen), screen points, origin top-left
    [[nodiscard]] static Vector2 pointerPosition();
    [[nodiscard]] static bool GetPointer();
    [[nodiscard]] static bool GetPointerDown();
    [[nodiscard]] static bool GetPointerUp();

    // --- every active pointer this frame, mouse included as kMouseFingerId; Ended/Canceled
    //     pointers are listed for the frame they end in.
    [[nodiscard]] static int touchCount();
    [[nodiscard]] static const Touch& GetTouch(int index);
    [[nodiscard]] static const std::vector<Touch>& touches();

    // --- gamepad (the first connected controller); axes −1..1, triggers 0..1, with a dead zone
    [[nodiscard]] static bool gamepadConnected();
    [[nodiscard]] static float GetAxis(GamepadAxis axis);
    [[nodiscard]] static bool GetButton(GamepadButton button);
    [[nodiscard]] static bool GetButtonDown(GamepadButton button);
    [[nodiscard]] static bool GetButtonUp(GamepadButton button);

    /// Applies the events queued since the last call. Called once per frame by the presentation
    /// system; tests without one call it themselves.
    static void NewFrame();
    /// Forgets every pressed key and pointer (focus lost, world reset).
    static void Reset();

    static constexpr float kAxisDeadZone = 0.15f;
};

/// Where back ends (and tests standing in for a person) deliver device events.
namespace InputFeed {
void Key(KeyCode key, bool down);
/// A press, move or release of one pointer; `fingerId` kMouseFingerId is the mouse.
void PointerDown(int fingerId, Vector2 position);
void PointerMove(int fingerId, Vector2 position);
void PointerUp(int fingerId, Vector2 position);
void GamepadConnected(bool connected);
void GamepadButtonChanged(GamepadButton button, bool down);
/// Raw value −1..1 (triggers 0..1); the dead zone is applied when read.
void GamepadAxisMoved(GamepadAxis axis, float value);
}  // namespace InputFeed

}  // namespace engine

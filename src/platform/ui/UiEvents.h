#pragma once
// Routes this frame's pointers (every finger and the mouse) to widgets: a press goes to the
// top-most widget under it that takes presses, and that widget keeps the finger until it lifts.
// A finger that moves further than the drag threshold starts a drag; a widget that does not
// drag (a button on a scrolling page) hands the finger to the nearest scrolling ancestor.

namespace engine {

class Widget;

namespace UiEvents {
/// Called once per frame after Input::NewFrame() (the presentation system does it).
void Process();
/// Drops every captured finger (scene change, tests).
void Reset();
/// The widget holding a finger, or nullptr.
Widget* Captured(int fingerId);
/// Screen points a finger must travel before a press becomes a drag.
inline constexpr float kDragThreshold = 10.0f;
}  // namespace UiEvents

}  // namespace engine

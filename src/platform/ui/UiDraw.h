#pragma once
// Draws every canvas and every world-space text through Dear ImGui. Needs an ImGui frame in
// progress (the windowed presentation layer opens one); kept apart so headless code never
// links against the drawing.

namespace engine::UiDraw {
/// Touch-sized default look: larger padding, rounded corners, readable contrast.
void ApplyStyle();
void DrawAll();
}  // namespace engine::UiDraw

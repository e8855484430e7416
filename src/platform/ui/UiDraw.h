#pragma once
// Draws every canvas and every world-space text through Dear ImGui. Needs an ImGui frame in
// progress (the windowed presentation layer opens one); kept apart so headless code never
// links against the drawing.

#include <string_view>
#include <vector>

namespace engine::UiDraw {
/// Where each line of `text` (split at '\n') starts, from the top of a box `boxHeight` tall that
/// centres the block, for letters `px` tall. An empty line (a paragraph break) takes half a
/// line: a whole one would leave a gap twice the text's own spacing.
std::vector<float> LineTops(std::string_view text, float px, float boxHeight);
/// Touch-sized default look: larger padding, rounded corners, readable contrast.
void ApplyStyle();
void DrawAll();
}  // namespace engine::UiDraw

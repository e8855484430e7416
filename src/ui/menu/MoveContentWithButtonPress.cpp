/*
 * Shifts a button's contents down on press and restores their recorded positions on release.
 */
#include "ui/menu/MoveContentWithButtonPress.h"

namespace OrvaneRumblow {

void MoveContentWithButtonPress::Start() {
    _startPositions.clear();
    // Empty references get a placeholder, keeping both lists aligned by index.
    for (const auto& c : contents) _startPositions.push_back(c ? c->position : engine::Vector2(0));
}

void MoveContentWithButtonPress::MoveDown() {
    // Canvas y grows downwards.
    for (const auto& c : contents)
        if (engine::Widget* w = c.Get()) w->position.y += _amount;
}

// Restores absolute positions, so repeated presses cannot accumulate an offset.
void MoveContentWithButtonPress::MoveUp() {
    for (std::size_t i = 0; i < contents.size() && i < _startPositions.size(); ++i)
        if (engine::Widget* w = contents[i].Get()) w->position = _startPositions[i];
}

}  // namespace OrvaneRumblow

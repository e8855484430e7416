#include "ui/menu/FillBar.h"

#include <algorithm>

#include "platform/math/Mathf.h"

namespace OrvaneRumblow {

void FillBar::Fill(float newAmount, float totalAmount) {
    engine::Image* bar = _bar.Get();
    if (!bar) return;
    // An amount over the total (energy bought past the cap) shows full, not past the frame.
    _targetShare = totalAmount > 0 ? std::clamp(newAmount / totalAmount, 0.0f, 1.0f) : 0.0f;
    const float target = _startX + _targetShare * (_endX - _startX);
    // A new amount takes over from the slide still running instead of fighting it.
    StopRoutine(_slide);
    _slide = StartRoutine(Slide(bar->position.x, target));
}

engine::Routine FillBar::Slide(float fromX, float toX) {
    for (float t = 0; t <= 1; t += _animationSpeed) {
        if (auto* bar = _bar.Get()) bar->position.x = fromX + (toX - fromX) * t;
        co_await engine::NextFrame();
    }
    // The steps stop short of 1 (60 × 0.0167 passes it), so the bar is put on its mark.
    if (auto* bar = _bar.Get()) bar->position.x = toX;
}

}  // namespace OrvaneRumblow

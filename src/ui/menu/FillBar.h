#pragma once
// A bar that fills by sliding: the bar image moves from its empty x to its full x inside a frame
// that clips it, by a fixed share of the way each frame (60 frames at the default speed, however
// long a frame is).

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow {

/// The frame a fill bar slides in: what of the bar lies outside is not drawn.
class FillBarFrame : public engine::Widget {
public:
    [[nodiscard]] bool ClipsChildren() const override { return true; }
};

class FillBar : public engine::Behaviour {
public:
    engine::Ref<engine::Image> _bar;
    float _startX = 0;                ///< local x of the bar when empty
    float _endX = 0;                  ///< local x of the bar when full
    float _animationSpeed = 0.0167f;  ///< share of the move per frame

    /// Slides the bar to newAmount / totalAmount (clamped to empty and full).
    void Fill(float newAmount, float totalAmount);
    /// Where the bar is heading, as a share of full.
    [[nodiscard]] float TargetShare() const { return _targetShare; }

private:
    engine::Routine Slide(float fromX, float toX);

    engine::RoutineHandle _slide{};
    float _targetShare = 0;
};

}  // namespace OrvaneRumblow

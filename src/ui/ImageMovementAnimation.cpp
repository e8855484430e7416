/*
 * Moves each image down by a fixed step, once per frame, for as long as the routine runs.
 */
#include "ui/ImageMovementAnimation.h"

#include "ui/LocalPosition.h"

namespace OrvaneRumblow {

void ImageMovementAnimation::Step() {
    for (const engine::Ref<engine::Image>& ref : _images) {
        engine::Image* image = ref.Get();
        if (!image) continue;
        float y = LocalY(*image) - _speed;
        // The overshoot is dropped: with speed 2 and minimum -100, -99 becomes -101 and lands
        // exactly on the maximum.
        if (y < _minPositionY) y = _maxPositionY;
        SetLocalPosition(*image, image->position.x, y);
    }
}

engine::Routine ImageMovementAnimation::StartAnimation() {
    for (;;) {
        Step();
        co_await engine::NextFrame();
    }
}

}  // namespace OrvaneRumblow

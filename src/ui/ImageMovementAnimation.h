#pragma once
// Endlessly scrolling images (the road markings running down the race-position strip): every
// frame each image moves down, and one that has left the bottom jumps back to the top.

#include <vector>

#include "platform/World.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow {

class ImageMovementAnimation : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Image>> _images;
    float _speed = 2;          ///< canvas units per frame (the strip scrolls with the frame, not with game time)
    float _minPositionY = 0;   ///< an image whose local y (up) falls below this...
    float _maxPositionY = 0;   ///< ...jumps back up to this

    /// Runs for as long as the object is active; start it as a routine of this component.
    engine::Routine StartAnimation();
    /// One frame of the scroll.
    void Step();
};

}  // namespace OrvaneRumblow

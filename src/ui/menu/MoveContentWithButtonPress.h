#pragma once
// Press feedback: while its button is held the button's contents (label, icon) sit lower, as if
// pushed into the bar, and come back when it is released.

#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/math/Types.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow {

class MoveContentWithButtonPress : public engine::Behaviour {
public:
    float _amount = 4;  ///< canvas units
    std::vector<engine::Ref<engine::Widget>> contents;
    std::vector<engine::Vector2> _startPositions;

    void MoveDown();
    void MoveUp();

protected:
    void Start() override;
};

}  // namespace OrvaneRumblow

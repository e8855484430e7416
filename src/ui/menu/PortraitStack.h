#pragma once
// Lays a page's two panels side by side on a wide page and one above the other on a tall one
// (a phone held upright), re-deciding whenever the page's shape changes.

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/math/Types.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow {

class PortraitStack : public engine::Behaviour {
public:
    engine::Ref<engine::Widget> _content;  ///< holds the two panels; a child of the page
    engine::Ref<engine::Widget> _first;    ///< left, or on top
    engine::Ref<engine::Widget> _second;   ///< right, or below
    float _gap = 20;                       ///< canvas units between the stacked panels
    float _topMargin = 24;                 ///< canvas units above the stack

    [[nodiscard]] bool stacked() const { return _stacked; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Apply(bool tall);

    engine::Vector2 _wideSize{0, 0};
    bool _stacked = false;
    bool _applied = false;
};

}  // namespace OrvaneRumblow

/*
 * Moves its object behind its siblings in the parent's list whenever another one is last.
 */
#include "ui/HudOnTop.h"

#include "platform/GameObject.h"

namespace OrvaneRumblow {

void HudOnTop::LateUpdate() {
    const engine::Transform* parent = transform().parent();
    if (parent && !parent->children().empty() && parent->children().back() != &transform())
        transform().SetAsLastSibling();
}

}  // namespace OrvaneRumblow

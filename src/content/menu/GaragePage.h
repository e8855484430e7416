#pragma once
// The menu page of the tuning parts: the back and front drop-downs, and what the chosen part does.

#include "platform/GameObject.h"

namespace OrvaneRumblow::Content {

void BuildGaragePage(engine::GameObject& page);

}  // namespace OrvaneRumblow::Content

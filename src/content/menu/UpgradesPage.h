#pragma once
// The menu page of the passive skills: the skills with their levels, and the one upgrade button
// with its price.

#include "platform/GameObject.h"

namespace OrvaneRumblow::Content {

void BuildUpgradesPage(engine::GameObject& page);

}  // namespace OrvaneRumblow::Content

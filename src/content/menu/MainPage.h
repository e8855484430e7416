#pragma once
// The menu's main page: the PLAY button with what a run costs, the player's car with its name
// tag and a rival's, and (for developers) the stage picker and the play-mode toggle.

#include "platform/GameObject.h"

namespace OrvaneRumblow::Content {

void BuildMainPage(engine::GameObject& page);

}  // namespace OrvaneRumblow::Content

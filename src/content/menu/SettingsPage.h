#pragma once
// The settings page: music and sound on or off (remembered across launches), the terms of
// service, the privacy policy and support pages, and the version.

#include "platform/GameObject.h"

namespace OrvaneRumblow::Content {

void BuildSettingsPage(engine::GameObject& page);

}  // namespace OrvaneRumblow::Content

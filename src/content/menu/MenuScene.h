#pragma once
// The menu scene: a strip along the top for the currency bar, the pages in a paged view that
// snaps to whole pages, and the bottom bar that shows and picks the page.

#include "platform/Scene.h"

namespace OrvaneRumblow::Content {

void BuildMenuScene(engine::Scene& scene);

}  // namespace OrvaneRumblow::Content

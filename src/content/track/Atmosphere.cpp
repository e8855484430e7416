#include "content/track/Atmosphere.h"

#include "platform/render/Rendering.h"

namespace OrvaneRumblow::Content {

void ApplyDesertAtmosphere() {
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogColor = c_desertSky;
    engine::RenderSettings::fogStartDistance = 60;   // m: the road ahead stays crisp
    engine::RenderSettings::fogEndDistance = 420;    // m: far props fade instead of popping in
    engine::RenderSettings::ambientLight = {0.52f, 0.46f, 0.42f, 1};
}

}  // namespace OrvaneRumblow::Content

#pragma once
// The track's prop templates: low-poly, vertex-coloured desert dressing, the built-in edge and
// fence kinds, the finish portal, the five obstacle kinds and the two backdrop layers.

#include <string_view>

#include "platform/Template.h"
#include "platform/math/Types.h"

namespace OrvaneRumblow::Content {

/// Every authored prop kind by template name; nullptr for an unknown name.
const engine::Template* FindTrackPropTemplate(std::string_view name);

const engine::Template& EdgeRockTemplate();
const engine::Template& EdgeRockFlatTemplate();
const engine::Template& FenceStrongTemplate();
const engine::Template& FenceWeakTemplate();
const engine::Template& ArrowSignLeftTemplate();
const engine::Template& ArrowSignRightTemplate();
const engine::Template& PortalTemplate();
/// The colours a backdrop layer is built in: its floor and its mesas' bodies and caps.
struct BackdropColors {
    engine::Color floor, rock, rockDark, rockCap;
};
engine::Template BackdropNearTemplate(const BackdropColors& colors);
engine::Template BackdropFarTemplate(const BackdropColors& colors);

}  // namespace OrvaneRumblow::Content

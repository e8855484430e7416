#pragma once
// The popup templates and the additive scene that holds the popup manager. A template's name is
// the screen name analytics reports while it shows.

#include "platform/Template.h"

namespace OrvaneRumblow::Content {

/// A modal window with a title and two buttons, each of which closes it. Queued sample.
const engine::Template& GenericPopupTemplate();
/// The same window opened on top of others (the manager's stackable sample).
const engine::Template& GenericStackablePopupTemplate();
/// Before a stage: the slot roller offers three abilities; taking one closes the popup.
const engine::Template& ChooseNewAbilityPopupTemplate();
/// The same with a heal button beside the three slots.
const engine::Template& HealOrNewAbilityPopupTemplate();

/// Registers the "Popup" scene: the popup manager on its own canvas, drawn above the game.
void RegisterPopupScene();

}  // namespace OrvaneRumblow::Content

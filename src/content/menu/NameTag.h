#pragma once
// The name tags over the menu's cars: a flag, its two-letter code and a name, with the name
// lists and name pieces opponents' names are made from.

#include "platform/GameObject.h"
#include "platform/math/Types.h"
#include "ui/menu/PlayerNameAndCountry.h"

namespace OrvaneRumblow::Content {

/// A tag above `at` in `parent`, filled with the name lists; the caller picks whose it is.
PlayerNameAndCountry& AddNameTag(engine::GameObject& parent, engine::Vector2 at);

/// A tag that shows no flag (a country not known yet) puts its name in the middle.
void CentreNameWithoutFlag(PlayerNameAndCountry& tag);

/// The template data of a tag: flags, name lists and pieces.
void FillNameData(PlayerNameAndCountry& tag);

}  // namespace OrvaneRumblow::Content

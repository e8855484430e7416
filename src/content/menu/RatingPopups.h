#pragma once
// The rating prompt and the thank-you note that follows a sent rating. A template's name is the
// screen analytics reports while it shows.

#include "platform/Template.h"

namespace OrvaneRumblow::Content {

/// Five stars, a line on what the rating is for, SEND and CLOSE.
const engine::Template& RatingPopupTemplate();
const engine::Template& ThankYouPopupTemplate();

}  // namespace OrvaneRumblow::Content

#pragma once

#include <cstdint>

namespace OrvaneRumblow {

/// How a bottom-bar button is drawn: gray, yellow or blue.
enum class MenuItemStatus : std::int32_t { Disabled = 0, Enabled = 1, Active = 2 };

}  // namespace OrvaneRumblow

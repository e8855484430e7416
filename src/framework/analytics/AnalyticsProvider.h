/*
 * Gives each analytics back end a fixed number and pairs it with its text name, so that a service
 * can be picked by value and its name looked up.
 */
#pragma once

#include <cstdint>

#include "platform/EnumNames.h"

namespace Orvane {

/// Only Firebase and Kiln have adapters; the others are accepted as filter values.
enum class AnalyticsProvider : std::int32_t {
    None = 0,
    Firebase = 1,
    Flurry = 2,
    Kiln = 3,
    GameAnalytics = 4,
    AppsFlyer = 5,
    Adjust = 6,
    Tune = 7,
    Kochava = 8,
    Facebook = 9,
    Mixpanel = 10,
};
// The parameter has no name because its type alone picks this overload. The table size of 11 is
// written by hand, so a new provider needs an enumerator, a row here and a larger count.
constexpr auto EnumNameTable(AnalyticsProvider) {
    using P = AnalyticsProvider;
    return engine::EnumTable<P, 11>{{{P::None, "None"},
                                     {P::Firebase, "Firebase"},
                                     {P::Flurry, "Flurry"},
                                     {P::Kiln, "Kiln"},
                                     {P::GameAnalytics, "GameAnalytics"},
                                     {P::AppsFlyer, "AppsFlyer"},
                                     {P::Adjust, "Adjust"},
                                     {P::Tune, "Tune"},
                                     {P::Kochava, "Kochava"},
                                     {P::Facebook, "Facebook"},
                                     {P::Mixpanel, "Mixpanel"}}};
}

}  // namespace Orvane

#pragma once
// The menu's own sprites: the bottom bar's junctions and icons, the flags of the name tags and
// the rating stars. Registered before any menu widget is built.

namespace OrvaneRumblow::Content {

/// Junction sprites of the bottom bar, named by their left and right colours.
inline constexpr const char* c_barBlueYellow = "bar_blue_yellow";
inline constexpr const char* c_barBlueGray = "bar_blue_gray";
inline constexpr const char* c_barYellowBlue = "bar_yellow_blue";
inline constexpr const char* c_barYellowGray = "bar_yellow_gray";
inline constexpr const char* c_barGrayBlue = "bar_gray_blue";
inline constexpr const char* c_barGrayYellow = "bar_gray_yellow";
inline constexpr const char* c_barYellowYellow = "bar_yellow_yellow";
inline constexpr const char* c_barGrayGray = "bar_gray_gray";

void RegisterMenuSprites();

}  // namespace OrvaneRumblow::Content

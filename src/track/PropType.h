#pragma once
// The game's prop kinds by name. Placement keys on settings and template names, not on this.

namespace OrvaneRumblow::Track {

enum class PropType {
    None = 0,
    EdgeCliffRegular = 1,
    EdgeCliffFlat = 2,
    CactusA = 3,
    CactusB = 4,
    CactusC = 5,
    CactusD = 6,
    LargeRock = 7,
    SmallRockGroup = 8,
    GrassPatchGroup = 9,
    Jumper = 10,
    PoisonRiver = 11,
    PileOfCardboardBoxes = 12,
    Coin = 13,
    HazardSawblade = 14,
    HazardBarrel = 15,
    ObstacleWarningLethal = 16,
    ObstacleWarningNonLethal = 17,
};

}  // namespace OrvaneRumblow::Track

#pragma once
// The race-position strip: the leader's car icon at the top and a small team-coloured icon for
// every other vehicle, placed lower the further it trails the leader. After a few seconds the
// strip's road markings start to scroll.

#include <limits>
#include <string>
#include <vector>

#include "platform/InterfaceRef.h"
#include "platform/World.h"
#include "platform/ui/Widgets.h"
#include "records/IRaceVehicleList.h"

namespace OrvaneRumblow {

class ImageMovementAnimation;
class VehicleController;

/// An image that shows its children only inside its own rectangle (the strip: icons of cars
/// far behind slide out of it instead of across the screen).
class MaskImage : public engine::Image {
public:
    [[nodiscard]] bool ClipsChildren() const override { return true; }
};

class Minimap : public engine::Behaviour {
public:
    static constexpr float c_unitsPerMetre = 30;        ///< strip units per metre behind the leader
    static constexpr float c_stripAnimationDelay = 5;   ///< s of game time before the strip scrolls

    engine::Ref<engine::Image> _firstPlayerIcon;          ///< the leader
    std::vector<engine::Ref<engine::Image>> _playerIcons;  ///< the others, in race order
    /// Sprites by team: entry 0 the player's team (1), entry 1 enemy cars (team 2) and, when
    /// given, entry 2 helicopters (team 0; without it they show as the enemies they are).
    std::vector<std::string> _teamColorIconSprites;
    std::vector<std::string> _teamCarSprites;
    float _maxPosY = 0;  ///< local y (up) of a vehicle level with the leader
    /// Lowest local y an icon goes to: a vehicle further behind than the strip can show waits at
    /// its bottom end instead of vanishing (by default there is no floor).
    float _minPosY = std::numeric_limits<float>::lowest();
    engine::Ref<ImageMovementAnimation> _imageMovementAnimation;

    /// Index into a sprite table of `count` entries for a team; −1 when the table has none.
    [[nodiscard]] static int SpriteIndexForTeam(int team, std::size_t count);

    // One frame of each routine; the routines call these.
    void UpdateIcons();
    void UpdatePositions();

protected:
    void Start() override;

private:
    engine::Routine IconsRoutine();
    engine::Routine PositionsRoutine();
    engine::Routine StartStripAnimation();
    /// The live vehicles of the race, leader first; none without a race. The list is this
    /// widget's own, refilled at each call: it is asked for twice every frame.
    const std::vector<VehicleController*>& Vehicles();

    std::vector<VehicleController*> _vehicles;
    engine::InterfaceRef<IRaceVehicleList> _race;  ///< found when first needed, so the race may come later
};

}  // namespace OrvaneRumblow

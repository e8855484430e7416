/*
 * Places a small icon for each trailing vehicle on a vertical strip by its distance from the race
 * leader, and picks icon sprites by team. Two endless routines refresh sprites and positions once
 * a frame, while a third waits once and then starts the strip's scrolling. Both refreshes refill
 * the same list through Vehicles(), so a reference to it shows one frame's order only until the
 * next call. Icon slot k stands for vehicle k + 1, because the leader has an icon of its own.
 */
#include "ui/Minimap.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/GameObject.h"
#include "session/SessionData.h"
#include "ui/ImageMovementAnimation.h"
#include "ui/LocalPosition.h"
#include "vehicles/VehicleController.h"

namespace OrvaneRumblow {

int Minimap::SpriteIndexForTeam(int team, std::size_t count) {
    int index = team - 1;
    // Helicopters are team 0, which has no "team − 1" entry: they get their own entry after the
    // two car teams when the table has one, else the enemy cars' look.
    if (team == c_helicopterTeam) index = count > 2 ? 2 : c_enemyCarTeam - 1;
    // A table too short for the team ends here: team 2 with a single sprite gives index 1, so
    // callers get −1 and leave the icon's sprite as it was.
    if (index < 0 || static_cast<std::size_t>(index) >= count) return -1;
    return index;
}

const std::vector<VehicleController*>& Minimap::Vehicles() {
    // The search is repeated at each call until a race turns up.
    if (!_race) _race = engine::InterfaceRef<IRaceVehicleList>::Find();
    if (IRaceVehicleList* race = _race.Get())
        race->GetOrderedVehiclesInto(_vehicles);
    else
        _vehicles.clear();
    return _vehicles;
}

void Minimap::Start() {
    StartRoutine(IconsRoutine());
    StartRoutine(PositionsRoutine());
    StartRoutine(StartStripAnimation());
}

void Minimap::UpdateIcons() {
    const std::vector<VehicleController*>& vehicles = Vehicles();
    if (vehicles.empty()) return;
    if (engine::Image* leader = _firstPlayerIcon.Get()) {
        const int i = SpriteIndexForTeam(vehicles.front()->Team, _teamCarSprites.size());
        if (i >= 0) leader->sprite = _teamCarSprites[static_cast<std::size_t>(i)];
    }
    for (std::size_t k = 0; k + 1 < vehicles.size() && k < _playerIcons.size(); ++k) {
        engine::Image* icon = _playerIcons[k].Get();
        if (!icon) continue;
        const int i = SpriteIndexForTeam(vehicles[k + 1]->Team, _teamColorIconSprites.size());
        if (i >= 0) icon->sprite = _teamColorIconSprites[static_cast<std::size_t>(i)];
    }
}

void Minimap::UpdatePositions() {
    const std::vector<VehicleController*>& vehicles = Vehicles();
    if (!vehicles.empty()) {
        const engine::Vector3 leader = vehicles.front()->transform().position();
        for (std::size_t k = 0; k + 1 < vehicles.size() && k < _playerIcons.size(); ++k) {
            engine::Image* icon = _playerIcons[k].Get();
            if (!icon) continue;
            // Straight-line distance, not distance along the track; it cannot be negative, so no
            // icon rises above _maxPosY.
            const float behind = glm::distance(leader, vehicles[k + 1]->transform().position());
            // With _maxPosY at 200, a vehicle 4 m behind sits at 200 − 30 × 4 = 80.
            SetLocalPosition(*icon, 0, std::max(_maxPosY - c_unitsPerMetre * behind, _minPosY));
        }
    }
    // One small icon per vehicle behind the leader.
    const std::size_t shown = vehicles.empty() ? 0 : vehicles.size() - 1;
    // With four vehicles slots 0 to 2 are on and the rest off; with no race all of them go off.
    for (std::size_t k = 0; k < _playerIcons.size(); ++k)
        if (engine::Image* icon = _playerIcons[k].Get()) icon->gameObject().SetActive(k < shown);
}

engine::Routine Minimap::IconsRoutine() {
    for (;;) {
        UpdateIcons();
        co_await engine::NextFrame();
    }
}

engine::Routine Minimap::PositionsRoutine() {
    for (;;) {
        UpdatePositions();
        co_await engine::NextFrame();
    }
}

engine::Routine Minimap::StartStripAnimation() {
    co_await engine::WaitSeconds(c_stripAnimationDelay);
    // Looked up after the wait, so a strip destroyed or hidden in the meantime is not started.
    if (ImageMovementAnimation* strip = _imageMovementAnimation.Get(); strip && strip->gameObject().activeInHierarchy())
        strip->StartRoutine(strip->StartAnimation());
}

}  // namespace OrvaneRumblow

#include "vehicles/HumanLikeDriver.h"

#include <algorithm>
#include <cmath>

#include "common/Vector3Math.h"
#include "vehicles/HumanSteering.h"

namespace OrvaneRumblow {

namespace {
using CommonUtilsBlock::Vector3Math;
constexpr auto Flat = &Vector3Math::Flat;
constexpr auto SignedYaw = &Vector3Math::SignedYaw;
}  // namespace

HumanLikeDriver::HumanLikeDriver(const HumanDriverTuning& tuning, const SteeringTuning& steering,
                                 const DodgeTuning& dodge)
    : _tuning(tuning), _steering(steering), _dodge(dodge) {
    _view.SetHorizon(_tuning.horizon);
}

void HumanLikeDriver::Look(double now, const engine::Vector3& position, const engine::Vector3& forward,
                           const engine::Vector3& velocity, const std::vector<RoadObstacle>& hazards) {
    _view.Follow(position);
    const float speed = glm::length(Flat(velocity));
    const float offset = OffsetOnRoad(_view.road(), _view.Index(), position);
    // Its own line is the centre; what it sees on it moves it to the nearest free line, and
    // while a hazard stands on the line it is on it steers for a nearer point to get off it in
    // time. Once clear it drifts to its line as it always steers, without swinging past it.
    _line = ChooseDodgeLine(hazards, 0.0f, offset, _view.horizon(), _dodge);
    const bool swerving = !LineIsFree(hazards, offset, _view.horizon(), _dodge);
    const float aimDistance = swerving ? std::max(_dodge.swerveMinAim, _dodge.swerveAimSeconds * speed)
                                       : _tuning.aimDistance + _tuning.aimTime * speed;
    const auto aim = _view.PointAlong(position, aimDistance);
    float stick = 0;
    if (aim) {
        _aim = *aim;
        if (_line != 0.0f) {
            if (const auto dir = _view.DirectionAhead(position, aimDistance))
                _aim += glm::cross(engine::Vector3(0, 1, 0), *dir) * _line;
        }
        const engine::Vector3 toAim = Flat(_aim - position);
        const float distance = std::max(glm::length(toAim), 1.0f);
        // Steer along the arc that meets the aim point (the curvature 2 sin(a) / L), as hard as
        // the wheel turns the car at this speed; off the centre line, lean back towards it.
        const float angle = SignedYaw(Flat(forward), toAim);
        const float curvature = 2.0f * std::sin(angle) / distance;
        const float fullLock = std::max(HumanSteering::FullLockYawRate(speed, _steering), 1e-3f);
        const float wanted = _tuning.stickGain * std::max(speed, 1.0f) * curvature / fullLock -
                             _tuning.centreGain * (offset - _line);
        stick = HumanSteering::StickFor(std::clamp(wanted, -1.0f, 1.0f), _steering);
    }
    _pending.push_back({now, stick});
}

float HumanLikeDriver::StickAt(double now) {
    // A small tolerance so that a decision due on this step's clock tick is not a step late.
    while (!_pending.empty() && _pending.front().at + _tuning.reactionSeconds <= now + 1e-6) {
        _stick = _pending.front().stick;
        _pending.pop_front();
    }
    return _stick;
}

}  // namespace OrvaneRumblow

#pragma once
// Steers the player's car along the track's waypoints without a player: used by autoplay, tests
// and benchmarks. It is a HumanController, so the car still counts as the player's (waypoint
// tracking, progress, health bar), but it reads no keys, buttons or joystick.
//
// The car's tyres slide, so its velocity only turns where the drive force points: the heading is
// made to lead the direction of travel towards a point ahead on the lane (a slip angle), and a
// yaw-rate loop holds that heading with the analogue turn input.
//
// With the driver set to HumanLimited (the engine setting "race.autopilot.driver" = "human", or
// `_driver` set before the car drives) it has only what a person has instead: a HumanLikeDriver
// that sees the road as far as the camera shows it and moves a stick a reaction time late, and
// the stick goes through the player's own steering (HumanController) like a gamepad's.

#include <vector>

#include "records/Waypoint.h"
#include "vehicles/HazardDodge.h"
#include "vehicles/HumanController.h"
#include "vehicles/HumanLikeDriver.h"

namespace OrvaneRumblow {

/// Engine setting (string): "human" puts the human-limited driver in the player's seat.
inline constexpr const char* c_autopilotDriverSetting = "race.autopilot.driver";

class AutopilotController : public HumanController {
public:
    enum class Driver { Planner, HumanLimited };
    Driver _driver = Driver::Planner;

    float _lane = 0;                ///< m along the waypoints' lateral vector: its own line
    /// How it steers round hazards in sight; the planner sees `sightDistance` ahead, the
    /// human-limited driver as far as its horizon.
    DodgeTuning _dodge;
    float _lookAheadTime = 0.5f;    ///< s of current speed to the aim point
    float _minLookAhead = 8;        ///< m, aim-point distance when slow
    float _slipGain = 1.6f;         ///< rad of heading lead per rad of course error
    float _maxSlipAngle = 60;       ///< degrees the heading may lead the travel direction
    float _brakeSlipAngle = 110;    ///< degrees of lead while scrubbing speed before a curve
    float _driftDriveAngle = 75;    ///< degrees of lead from which a drifting car drives again
    float _headingGain = 4;         ///< rad/s of wanted yaw rate per rad of heading error
    float _maxYawRate = 5.0f;       ///< rad/s
    float _yawResponse = 12;        ///< 1/s: how fast a yaw-rate error is closed
    float _brakeLookAheadTime = 1.2f;  ///< s of current speed to the point the curve speed is judged by
    /// m/s² of sideways acceleration it plans curves with. Below what the sliding car can pull in
    /// a drift: entering a long bend at the limit, it runs wide before the drive can turn it.
    float _lateralGrip = 9;
    float _minThrottleSpeed = 8;    ///< m/s below which it always accelerates
    float _coastDeceleration = 5;   ///< m/s² it counts on when lifting off
    float _crestGravityShare = 0.8f;  ///< share of g a crest may take before the car would fly
    float _brakeHorizon = 80;       ///< m ahead it looks for curves
    float _liftMaxCourseError = 20; ///< degrees: beyond this it is in a curve and keeps the drive on

    /// The track to follow; `currentWaypoint` is the list position the car starts at.
    void SetWaypoints(const Track::WaypointList& waypoints, int currentWaypoint);
    /// List position of the last waypoint passed.
    [[nodiscard]] int Progress() const { return _index; }
    /// True once the car is past the last waypoint.
    [[nodiscard]] bool Finished() const;
    /// The last computed aim point (for debugging and tests).
    [[nodiscard]] const engine::Vector3& AimPoint() const { return _aim; }
    /// m right of the centre the planner drives on now: its own line, or one round a hazard.
    [[nodiscard]] float Line() const { return _line; }

    /// One steering step (what FixedUpdate runs while active); public for tests.
    void Steer();
    /// The human-limited driver (used only with Driver::HumanLimited).
    [[nodiscard]] const HumanLikeDriver& humanDriver() const { return _human; }
    /// Another person's sight and reaction; the road it was given stays.
    void SetHumanDriverTuning(const HumanDriverTuning& tuning);

protected:
    void Awake() override;
    void Start() override {}
    void Update() override;
    void FixedUpdate() override;

private:
    [[nodiscard]] engine::Vector3 LanePoint(std::size_t i) const;
    void Advance(const engine::Vector3& pos);
    [[nodiscard]] engine::Vector3 AimAt(const engine::Vector3& pos, float distance) const;
    [[nodiscard]] bool TooFastForWhatComes(const engine::Vector3& pos, float speed) const;
    /// Looks again at the hazards in `sight` when it is time to.
    void Sense(const engine::Vector3& pos, int index, float sight);

    Track::WaypointList _waypoints;
    int _index = 0;
    std::vector<float> _allowedSpeed2;  ///< m²/s², the road's speed limit after each waypoint
    engine::Vector3 _aim{0, 0, 0};
    HumanLikeDriver _human;
    double _clock = 0;  ///< s the controls have been on, the human-limited driver's clock
    std::vector<RoadObstacle> _hazards;  ///< what it saw at its last look
    std::vector<engine::Collider*> _hazardColliders;  ///< the look's scratch list, kept for its storage
    float _line = 0;
    float _sinceSensed = 1e9f;  ///< s since the last look
};

}  // namespace OrvaneRumblow

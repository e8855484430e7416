// Developer tool (not a test): drives the stand-in race headless over a range of seeds and says,
// for every car that did not finish cleanly, where and how it went wrong: the first moment it
// left the road or lost the ground, its speed and state then, and the shape of the road there.
//   driving_report [--seeds N] [--first N] [--lanes] [--segments N] [--verbose] [--trace CAR FROM TO]
// --trace prints every step of one car (0 is the player's) between two race times.
// --ai-torque T, --ai-drag D, --ai-angle A, --ai-dead-zone M try other enemy turning torques
// (rad/s²), angular drags (1/s), steering limits (degrees) and lane dead zones (m) than the
// templates'. --autopilot-grip G plans the player's curves with G m/s² of sideways grip;
// --autopilot-lift E lets it lift off only while its course is within E degrees of its aim.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "content/vehicles/DrivingRun.h"
#include "platform/StaticState.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/physics/Physics.h"
#include "records/PhysicsLayers.h"
#include "track/RandomPropController.h"
#include "vehicles/AIController.h"
#include "vehicles/AutopilotController.h"

using namespace OrvaneRumblow;

namespace {

// One car's situation after one frame. main fills it, Describe prints it, and state is -1 when the
// car has no GroundChecker.
struct Sample {
    float t;
    engine::Vector3 pos;
    float speed;
    float lateral;  ///< m from the centre line, signed to the right
    // Index into the track's waypoints; it also serves as the hint for the car's next
    // nearest-waypoint search.
    int waypoint;
    int state;      ///< GroundChecker::State
    float upDot;    ///< car up · world up
};

// What is remembered of one car over a seed, stored at the car's index in run->cars(). beforeOff
// is a copy of recent taken when the car first counts as off the road, so its last entry is
// firstOff itself.
struct Watch {
    std::deque<Sample> recent;
    bool offRoad = false;
    Sample firstOff{};
    std::deque<Sample> beforeOff;
    // Reset count already reported; an event is added only when the car's own count rises above
    // it.
    int resets = 0;
    std::vector<std::string> events;
};

/// Index of the waypoint nearest to `p` in the horizontal plane, around `hint`.
int NearestWaypoint(const std::vector<Track::Waypoint>& wps, const engine::Vector3& p, int hint) {
    // Looks only 30 waypoints either side of the hint, so another stretch of road passing close by
    // cannot be picked. With 200 waypoints and hint 10 it scans 0 to 40. Squared distances are
    // enough for comparing, and on a tie the lower index wins.
    int best = 0;
    float bestD = 1e30f;
    const int lo = std::max(0, hint - 30), hi = std::min(static_cast<int>(wps.size()) - 1, hint + 30);
    for (int i = lo; i <= hi; ++i) {
        const engine::Vector3 d = wps[static_cast<std::size_t>(i)].position - p;
        const float dd = d.x * d.x + d.z * d.z;
        if (dd < bestD) bestD = dd, best = i;
    }
    return best;
}

// Degrees from +z towards +x, between -180 and 180: (1, 0, 1) gives 45. The difference of two yaws
// can therefore jump by 360 and has to be wrapped by the caller.
float Yaw(const engine::Vector3& v) { return std::atan2(v.x, v.z) * 57.2958f; }
float PitchDeg(const engine::Vector3& v) { return std::atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z)) * 57.2958f; }

std::string RoadShape(const std::vector<Track::Waypoint>& wps, int at) {
    std::string s = "turn/pitch per waypoint:";
    char buf[64];
    // Six waypoints before the spot and three after it, cut at the ends of the track. The start is
    // at least 1 because each turn is measured against the waypoint before.
    for (int i = std::max(1, at - 6); i <= std::min(static_cast<int>(wps.size()) - 1, at + 3); ++i) {
        float turn = Yaw(wps[static_cast<std::size_t>(i)].tangent) - Yaw(wps[static_cast<std::size_t>(i - 1)].tangent);
        // Brings the turn back to the short way round: from 175 to -175 degrees the plain
        // difference is -350, which becomes +10.
        if (turn > 180) turn -= 360;
        if (turn < -180) turn += 360;
        // The star marks the waypoint asked about; "*12:+15/-3" is a yaw change of 15 degrees
        // since waypoint 11 and a road falling at 3 degrees.
        std::snprintf(buf, sizeof buf, " %s%d:%+.0f/%+.0f", i == at ? "*" : "", i, turn, PitchDeg(wps[static_cast<std::size_t>(i)].tangent));
        s += buf;
    }
    return s;
}

std::string Describe(const Sample& s) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "t %.2f wp %d speed %.1f lateral %+.1f state %d up %.2f", s.t, s.waypoint, s.speed, s.lateral,
                  s.state, s.upDot);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    OrvaneRumblow::RegisterPhysicsLayers();
    int seeds = 20, first = 1, segments = 0;
    bool lanes = false, verbose = false;
    // -1 matches no car index, so nothing is traced unless --trace is given.
    int traceCar = -1;
    // Negative means "not given". The enemy values are applied from 0 upwards, so 0 can be tried;
    // the two autopilot values take effect only above 0.
    float aiTorque = -1, aiDrag = -1, aiAngle = -1, aiDeadZone = -1, apGrip = -1, apLift = -1;
    float traceFrom = 0, traceTo = 0;
    for (int i = 1; i < argc; ++i) {
        // A flag that lacks its value fails its own test, matches no later branch and is passed
        // over, as an unknown argument is.
        if (!std::strcmp(argv[i], "--seeds") && i + 1 < argc) seeds = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--first") && i + 1 < argc) first = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--segments") && i + 1 < argc) segments = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--lanes")) lanes = true;
        else if (!std::strcmp(argv[i], "--verbose")) verbose = true;
        else if (!std::strcmp(argv[i], "--ai-torque") && i + 1 < argc) aiTorque = static_cast<float>(std::atof(argv[++i]));
        else if (!std::strcmp(argv[i], "--ai-drag") && i + 1 < argc) aiDrag = static_cast<float>(std::atof(argv[++i]));
        else if (!std::strcmp(argv[i], "--ai-angle") && i + 1 < argc) aiAngle = static_cast<float>(std::atof(argv[++i]));
        else if (!std::strcmp(argv[i], "--ai-dead-zone") && i + 1 < argc) aiDeadZone = static_cast<float>(std::atof(argv[++i]));
        else if (!std::strcmp(argv[i], "--autopilot-grip") && i + 1 < argc) apGrip = static_cast<float>(std::atof(argv[++i]));
        else if (!std::strcmp(argv[i], "--autopilot-lift") && i + 1 < argc) apLift = static_cast<float>(std::atof(argv[++i]));
        else if (!std::strcmp(argv[i], "--trace") && i + 3 < argc) {
            traceCar = std::atoi(argv[++i]);
            traceFrom = static_cast<float>(std::atof(argv[++i]));
            traceTo = static_cast<float>(std::atof(argv[++i]));
        }
    }
    int cars = 0, clean = 0, players = 0, playersClean = 0;
    double lapSum = 0, lengthSum = 0;
    for (int seed = first; seed < first + seeds; ++seed) {
        engine::ResetStaticState();
        // Has to live until the seed's report is printed, since that still reads the run and its
        // cars.
        auto world = std::make_unique<engine::World>();
        Content::DrivingRunOptions options;
        options.enemyCars = lanes ? 5 : 0;
        Content::DrivingRun* run = Content::BuildDrivingRun(static_cast<std::uint64_t>(seed), options);
        if (segments > 0) run->track->settings._trackLengthInSegments = segments;
        const float dt = engine::Time::fixedDeltaTime();
        std::vector<Watch> watches;
        float minY = 1e9f, maxY = -1e9f;
        // The 600 s limit counts simulated time from the first frame, including the wait for the
        // start, so it is not the same clock as RaceTime().
        for (float t = 0; t < 600 && !run->Done(); t += dt) {
            world->Frame(dt);
            if (!run->Started()) continue;
            const auto& wps = run->track->GetWaypoints();
            // Being empty marks the first frame after the start, when the cars can be set up once.
            // Watches are matched to cars by index from here on, so the car list must keep its
            // size and order.
            if (watches.empty()) {
                watches.resize(run->cars().size());
                for (const auto& w : wps) minY = std::min(minY, w.position.y), maxY = std::max(maxY, w.position.y);
                for (const Content::DrivenCar& dc : run->cars()) {
                    CarController* car = dc.car.Get();
                    if (car && dc.human)
                        if (auto* ap = car->GetComponent<AutopilotController>()) {
                            if (apLift > 0) ap->_liftMaxCourseError = apLift;
                            if (apGrip > 0) ap->_lateralGrip = apGrip;
                            ap->SetWaypoints(run->waypoints(), 0);  // re-plans the road's speed limits
                        }
                    if (!car || dc.human) continue;
                    // The frame has already been stepped here, so these overrides act from the
                    // next one.
                    if (aiTorque >= 0 && car->carPhysics()) car->carPhysics()->_turningTorque = aiTorque;
                    if (aiDrag >= 0)
                        if (auto* rb = car->GetComponent<engine::Rigidbody>()) rb->SetAngularDrag(aiDrag);
                    if (auto* ai = car->GetComponent<Track::AIController>()) {
                        if (aiAngle >= 0) ai->maxSteeringAngle = aiAngle;
                        if (aiDeadZone >= 0) ai->turnTowardsMidTreshold = aiDeadZone;
                    }
                }
            }
            for (std::size_t c = 0; c < run->cars().size(); ++c) {
                const Content::DrivenCar& dc = run->cars()[c];
                CarController* car = dc.car.Get();
                Watch& w = watches[c];
                // A car that is gone, inactive or finished is no longer sampled; its watch keeps
                // what was recorded up to then.
                if (!car || !car->gameObject().activeSelf() || dc.finishTime >= 0) continue;
                Sample s{};
                s.t = run->RaceTime();
                s.pos = car->transform().position();
                const auto* rb = car->GetComponent<engine::Rigidbody>();
                s.speed = rb ? glm::length(rb->velocity()) : 0;
                const int hint = w.recent.empty() ? 0 : w.recent.back().waypoint;
                s.waypoint = NearestWaypoint(wps, s.pos, hint);
                const Track::Waypoint& wp = wps[static_cast<std::size_t>(s.waypoint)];
                // The road's sideways direction is flattened and brought back to unit length, so
                // on a banked road the offset is still in horizontal metres and the car's height
                // does not count.
                const engine::Vector3 lat = glm::normalize(engine::Vector3(wp.lateral.x, 0, wp.lateral.z));
                s.lateral = glm::dot(s.pos - wp.position, lat);
                s.state = car->GetComponent<GroundChecker>() ? static_cast<int>(car->GetComponent<GroundChecker>()->CurrentState()) : -1;
                // The y component alone is the dot product with world up: 1 is upright, 0 is lying
                // on a side.
                s.upDot = car->transform().up().y;
                if (static_cast<int>(c) == traceCar && s.t >= traceFrom && s.t <= traceTo) {
                    const engine::Vector3 v = rb ? rb->velocity() : engine::Vec3::zero;
                    const engine::Vector3 fwd = car->transform().forward();
                    float heading = Yaw(fwd) - Yaw(wp.tangent), course = Yaw(v) - Yaw(wp.tangent);
                    // Both angles are relative to the road and lie within ±360 before this, so one
                    // correction is enough. For a car standing still the course means nothing, as
                    // its velocity has no direction.
                    for (float* a : {&heading, &course}) *a = *a > 180 ? *a - 360 : (*a < -180 ? *a + 360 : *a);
                    const InputData& in = car->GetInput();
                    // With no other active car the trace shows car -1 at this starting distance.
                    float nearest = 1e9f;
                    int nearestCar = -1;
                    for (std::size_t o = 0; o < run->cars().size(); ++o) {
                        const CarController* other = run->cars()[o].car.Get();
                        if (o == c || !other || !other->gameObject().activeSelf()) continue;
                        const float dist = glm::distance(other->transform().position(), s.pos);
                        if (dist < nearest) nearest = dist, nearestCar = static_cast<int>(o);
                    }
                    std::printf("    near car %d at %.1f m\n", nearestCar, nearest);
                    std::printf("    %s  heading %+6.1f course %+6.1f yawrate %+5.2f  in %c%c%c turn %+.2f\n", Describe(s).c_str(), heading,
                                course, rb ? rb->angularVelocity().y : 0.0f, in.forwardDown ? 'F' : '-', in.leftDown ? 'L' : '-',
                                in.rightDown ? 'R' : '-', in.turningValue);
                }
                w.recent.push_back(s);
                // Keeps the last 100 frames, which bounds the history copied into beforeOff.
                if (w.recent.size() > 100) w.recent.pop_front();
                // Off means the car's position is more than half the track width from the centre
                // line, its ground state is 2, or it leans more than 60 degrees from upright (cos
                // 60° = 0.5).
                const bool off = std::fabs(s.lateral) > Track::RandomPropController::trackWidth * 0.5f || s.state == 2 || s.upDot < 0.5f;
                if (off && !w.offRoad) {
                    w.offRoad = true;
                    w.firstOff = s;
                    w.beforeOff = w.recent;
                }
                if (car->resetCount() > w.resets) {
                    w.resets = car->resetCount();
                    // The current sample was taken after the frame in which the count rose, so the
                    // one before it shows where the car got into trouble. A car with a single
                    // sample has only the current one to show.
                    w.events.push_back("reset at " + Describe(w.recent.size() > 1 ? w.recent[w.recent.size() - 2] : s));
                }
            }
        }
        const auto& wps = run->track->GetWaypoints();
        // An estimate that takes 10 m per waypoint, hence the "~" in the printout.
        const float length = wps.empty() ? 0 : 10.0f * static_cast<float>(wps.size());
        lengthSum += length;
        std::printf("seed %2d  %zu waypoints (~%.0f m), height %.0f..%.0f m\n", seed, wps.size(), length, minY, maxY);
        for (std::size_t c = 0; c < run->cars().size(); ++c) {
            const Content::DrivenCar& dc = run->cars()[c];
            // Clean means finished, not destroyed and never standing for more than 2 s. Leaving
            // the road or being reset does not fail a car by itself.
            const bool ok = !dc.destroyed && dc.finishTime >= 0 && dc.longestStandstill <= 2;
            ++cars;
            clean += ok;
            if (dc.human) {
                ++players;
                playersClean += ok;
                // Only clean laps are summed, matching the division by playersClean in the last
                // line.
                if (ok) lapSum += dc.finishTime;
            }
            // If the race never started there are no watches and an empty one stands in. The
            // conditional yields a temporary copy, which the const reference keeps alive for the
            // rest of the loop body.
            const Watch& w = c < watches.size() ? watches[c] : Watch{};
            // A clean car is still listed when it was reset; otherwise it takes --verbose to see
            // it.
            if (ok && !verbose && w.resets == 0) continue;
            std::printf("  %s lane %+.0f: %s finish %.1f s, standstill %.2f s, resets %d\n", dc.human ? "player" : "enemy ",
                        dc.lane, ok ? "ok  " : "FAIL", dc.finishTime, dc.longestStandstill, dc.resets);
            if (w.offRoad) {
                std::printf("    first off road: %s\n    %s\n", Describe(w.firstOff).c_str(), RoadShape(wps, w.firstOff.waypoint).c_str());
                // Every tenth sample, oldest first, so a full history of 100 gives ten lines
                // leading up to the moment printed above.
                for (std::size_t i = 0; i < w.beforeOff.size(); i += 10) std::printf("      %s\n", Describe(w.beforeOff[i]).c_str());
            }
            for (const std::string& e : w.events) std::printf("    %s\n", e.c_str());
        }
        world.reset();
    }
    std::printf("player %d/%d clean, mean lap %.1f s; all cars %d/%d clean; mean track %.0f m\n", playersClean, players,
                playersClean ? lapSum / playersClean : 0.0, clean, cars, lengthSum / seeds);
    return 0;
}

#pragma once
// How the cars hold the road and how a person's keys, buttons and stick become steering, as data:
// read from assets/vehicles/handling.json at start. Each section belongs to one component: the
// grip to every car's physics, steering and assistance to the player's input, the human driver
// to the autoplay bot that has only what a person has, the AI section to the enemy car templates.

#include <string>

#include "vehicles/HazardDodge.h"

namespace OrvaneRumblow {

/// Sideways grip of the tyres on the ground.
struct GripTuning {
    /// m/s² of sideways acceleration the tyres hold before the car slides; on top of the tyres'
    /// sliding friction, which slows the car the same way in every direction. The player's car
    /// cannot brake, so this is what takes the spline's tightest stretches (a 40 m radius) at its
    /// top speed.
    float lateralGrip = 26;
    /// The tyre friction stat (CarStats::tyreFriction) at which the tyres hold lateralGrip; a car
    /// whose stats carry more friction (a grip upgrade, winter tyres) holds that much more.
    float referenceTyreFriction = 1.2f;

    template <class V>
    void Reflect(V& v) {
        v("lateralGrip", lateralGrip);
        v("referenceTyreFriction", referenceTyreFriction);
    }
};

/// A person's steering: keys and buttons ramp, a stick is shaped, and both ease with speed.
struct SteeringTuning {
    float keyRampSeconds = 0.3f;      ///< s from straight to full lock while a key is held
    float keyReleaseSeconds = 0.12f;  ///< s from full lock back to straight once it is let go
    float stickDeadZone = 0.08f;      ///< share of the stick's travel that steers nothing
    float stickExponent = 1.6f;       ///< > 1: fine control near the centre, full lock at the end
    /// rad/s of yaw at full lock while slow.
    float maxYawRate = 2.2f;
    /// m/s up to which full lock gives maxYawRate.
    float fullLockSpeed = 6;
    /// m/s² of sideways acceleration full lock asks for above fullLockSpeed: the yaw rate falls
    /// as this over the speed, so a held key takes a bend the road's tightest radius allows.
    float fullLockLateral = 28;
    /// 1/s: how fast the car's yaw rate is brought to the wanted one.
    float yawResponse = 10;

    template <class V>
    void Reflect(V& v) {
        v("keyRampSeconds", keyRampSeconds);
        v("keyReleaseSeconds", keyReleaseSeconds);
        v("stickDeadZone", stickDeadZone);
        v("stickExponent", stickExponent);
        v("maxYawRate", maxYawRate);
        v("fullLockSpeed", fullLockSpeed);
        v("fullLockLateral", fullLockLateral);
        v("yawResponse", yawResponse);
    }
};

/// The help a phone racer gives: with no steering, the car turns itself along the road, and at the
/// road's edge it will not steer off.
struct AssistTuning {
    float alignGain = 1.5f;      ///< rad/s of yaw per rad between the heading and the road ahead
    float maxAlignYawRate = 0.35f;  ///< rad/s the assistance turns the car at most
    float lookAhead = 12;        ///< m ahead of the car where the road's direction is taken
    /// Share of full lock below which the input counts as no steering.
    float steeringThreshold = 0.05f;
    /// The car may not point off the road faster than it would reach the line edgeMargin m
    /// inside the edge in edgeTime s (beyond that line it is turned back in), nor more than
    /// maxHeadingOffset from the road's direction. So a key held through a bend takes the car
    /// along the inside of it rather than off the road.
    float roadHalfWidth = 8;         ///< m
    float edgeMargin = 2.5f;         ///< m: fences and rocks stand at the edge
    float edgeTime = 0.8f;           ///< s
    float maxHeadingOffset = 50;     ///< degrees
    float edgeGain = 6;              ///< rad/s of yaw per rad beyond the allowed angle
    /// s without any steering after which the assistance lets go until the player steers again:
    /// it helps a driver, it does not drive for one who has put the phone down. 0: never.
    float handsOffSeconds = 0;

    template <class V>
    void Reflect(V& v) {
        v("alignGain", alignGain);
        v("maxAlignYawRate", maxAlignYawRate);
        v("lookAhead", lookAhead);
        v("steeringThreshold", steeringThreshold);
        v("roadHalfWidth", roadHalfWidth);
        v("edgeMargin", edgeMargin);
        v("edgeTime", edgeTime);
        v("maxHeadingOffset", maxHeadingOffset);
        v("edgeGain", edgeGain);
        v("handsOffSeconds", handsOffSeconds);
    }
};

/// The autoplay bot that plays like a person: what it sees, how late it acts, how it steers.
struct HumanDriverTuning {
    float horizon = 50;           ///< m of road ahead the chase camera shows
    float reactionSeconds = 0.25f;  ///< s from seeing to the input reaching the car
    float aimDistance = 22;       ///< m ahead on the road it steers for
    float aimTime = 0.7f;         ///< s of its speed added to that distance
    float stickGain = 1.2f;       ///< stick travel per rad of heading error to the aim
    float centreGain = 0.06f;     ///< stick travel per m it is off the road's centre line

    template <class V>
    void Reflect(V& v) {
        v("horizon", horizon);
        v("reactionSeconds", reactionSeconds);
        v("aimDistance", aimDistance);
        v("aimTime", aimTime);
        v("stickGain", stickGain);
        v("centreGain", centreGain);
    }
};

/// The enemy cars' steering: full-torque taps towards their lane, as far as an angle to it.
struct AiSteeringTuning {
    /// rad/s² of yaw at full turn. With the grip the car goes where it points, so a strong tap
    /// swings it across the road: the enemies need little more than the player's car.
    float turningTorque = 100;
    float angularDrag = 15;       ///< 1/s; with the torque it sets the top yaw rate (torque / drag)
    float maxSteeringAngle = 40;  ///< degrees across the lane line it turns at most

    template <class V>
    void Reflect(V& v) {
        v("turningTorque", turningTorque);
        v("angularDrag", angularDrag);
        v("maxSteeringAngle", maxSteeringAngle);
    }
};

struct HandlingTuning {
    GripTuning grip;
    SteeringTuning steering;
    AssistTuning assist;
    HumanDriverTuning humanDriver;
    AiSteeringTuning ai;
    /// How both autoplay drivers steer round the hazards they see.
    DodgeTuning dodge;

    template <class V>
    void Reflect(V& v) {
        v("grip", grip);
        v("steering", steering);
        v("assist", assist);
        v("humanDriver", humanDriver);
        v("ai", ai);
        v("dodge", dodge);
    }

    /// Reads a tuning file; on failure logs why and returns false, leaving `out` as it was.
    static bool Load(const std::string& path, HandlingTuning& out);
    /// The shipped tuning (assets/vehicles/handling.json), or the built-in defaults when it is missing.
    static const HandlingTuning& Shipped();
};

}  // namespace OrvaneRumblow

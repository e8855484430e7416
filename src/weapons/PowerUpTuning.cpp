/*
 * Reads the power-up tunables and accepts them only as a whole. Load fills a copy, asks Problem
 * for the first complaint and hands the copy over only if there is none. Shipped runs this once
 * over the built-in defaults and keeps the result for the rest of the run.
 */
#include "weapons/PowerUpTuning.h"

#include <cmath>

#include "platform/Application.h"
#include "platform/DataFile.h"
#include "platform/Log.h"

namespace OrvaneRumblow {

namespace {
bool Finite(float x) { return std::isfinite(x); }
}  // namespace

std::string PowerUpTuning::Problem() const {
    const DynamiteTuning& d = dynamite;
    const SeekingMissileTuning& m = seekingMissile;
    // Has to come before the range checks: every comparison with NaN is false, so a NaN would pass
    // all of them.
    for (float x : {d.explosionTimer, d.explosionRadius, d.explosionForce, d.keepVelocity, d.slideDeceleration, m.moveSpeed, m.turnSpeed, m.destructTimer,
                    m.heightFromTrack, m.delayBeforeSeeking, m.heightCorrectionSpeed, pickup.hideSeconds,
                    bot.missileReach, bot.missileMinDistance, bot.dynamiteReach})
        if (!Finite(x)) return "a value is not a finite number";
    // Zero is allowed and means a blast on the first Update, whereas the missile's life below must
    // be above zero.
    if (d.explosionTimer < 0) return "the dynamite's fuse is negative";
    if (d.explosionRadius <= 0) return "the dynamite's blast radius is not positive";
    if (d.keepVelocity < 0 || d.keepVelocity > 1) return "the dropped dynamite keeps more than the car's speed";
    if (d.slideDeceleration < 0) return "the dropped dynamite speeds up";
    if (m.moveSpeed <= 0) return "the missile's speed is not positive";
    if (m.turnSpeed < 0) return "the missile's turn speed is negative";
    if (m.destructTimer <= 0) return "the missile's life is not positive";
    if (m.delayBeforeSeeking < 0) return "the missile's straight flight is negative";
    if (m.heightCorrectionSpeed < 0) return "the missile's height correction is negative";
    if (pickup.hideSeconds < 0) return "the pickup's hide time is negative";
    if (bot.missileReach < 0 || bot.missileMinDistance < 0 || bot.dynamiteReach < 0) return "a bot reach is negative";
    return {};
}

bool PowerUpTuning::Load(const std::string& path, PowerUpTuning& out) {
    // Working on a copy keeps out unchanged when reading fails or a value is refused.
    PowerUpTuning read = out;
    if (!engine::LoadDataFile(path, "Power-up tuning", read, read)) return false;
    if (const std::string problem = read.Problem(); !problem.empty()) {
        engine::Log::Error("Power-up tuning {} is refused: {}", path, problem);
        return false;
    }
    out = read;
    return true;
}

const PowerUpTuning& PowerUpTuning::Shipped() {
    static const PowerUpTuning tuning = [] {
        PowerUpTuning t;
        // The result can be ignored, because a failed Load leaves t with its defaults.
        Load(engine::Application::assetsPath() + "/weapons/powerups.json", t);
        return t;
    }();
    return tuning;
}

}  // namespace OrvaneRumblow

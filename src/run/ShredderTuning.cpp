/*
 * Reads the shredder's values from a data file and lets them through only when they pass the
 * checks. Loading works on a copy that replaces the caller's values as the last step.
 */
#include "run/ShredderTuning.h"

#include <cmath>

#include "platform/Application.h"
#include "platform/DataFile.h"
#include "platform/Log.h"

namespace OrvaneRumblow {

std::string ShredderTuning::Problem() const {
    // Checked first because NaN compares false with everything and would slip through the tests
    // below.
    for (float x : {normalSpeed, catchUpSpeed, turnSpeed})
        if (!std::isfinite(x)) return "a value is not a finite number";
    if (normalSpeed <= 0) return "the normal speed is not positive";
    if (catchUpSpeed < normalSpeed) return "the catch-up speed is below the normal speed";
    if (startCatchingUpWhenBehindInWaypoints < 1) return "the lead that starts the catching up is below one waypoint";
    if (turnSpeed <= 0) return "the turn speed is not positive";
    return {};
}

bool ShredderTuning::Load(const std::string& path, ShredderTuning& out) {
    ShredderTuning read = out;
    if (!engine::LoadDataFile(path, "Shredder tuning", read, read)) return false;
    if (const std::string problem = read.Problem(); !problem.empty()) {
        engine::Log::Error("Shredder tuning {} is refused: {}", path, problem);
        return false;
    }
    out = read;
    return true;
}

const ShredderTuning& ShredderTuning::Shipped() {
    // Filled on the first call and kept from then on; if the file is refused, the defaults 10, 14,
    // 5 and 100 stay in use.
    static const ShredderTuning tuning = [] {
        ShredderTuning t;
        Load(engine::Application::assetsPath() + "/run/shredder.json", t);
        return t;
    }();
    return tuning;
}

}  // namespace OrvaneRumblow

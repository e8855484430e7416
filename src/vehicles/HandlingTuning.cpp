/*
 * Loads handling values from a data file and keeps one shared copy.
 */
#include "vehicles/HandlingTuning.h"

#include "platform/Application.h"
#include "platform/DataFile.h"

namespace OrvaneRumblow {

bool HandlingTuning::Load(const std::string& path, HandlingTuning& out) {
    return engine::LoadDataFile(path, "Handling tuning", out, out);
}

const HandlingTuning& HandlingTuning::Shipped() {
    // Built on the first call only; a failed load leaves t at its defaults.
    static const HandlingTuning tuning = [] {
        HandlingTuning t;
        Load(engine::Application::assetsPath() + "/vehicles/handling.json", t);
        return t;
    }();
    return tuning;
}

}  // namespace OrvaneRumblow

#include "vehicles/HandlingTuning.h"

#include <fstream>
#include <sstream>

#include "platform/Application.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace OrvaneRumblow {

bool HandlingTuning::Load(const std::string& path, HandlingTuning& out) {
    std::ifstream in(path);
    if (!in) {
        engine::Log::Error("Handling tuning not found: {}", path);
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    HandlingTuning read = out;
    const std::string error = engine::json::DeserializeInto(text.str(), read);
    if (!error.empty()) {
        engine::Log::Error("Handling tuning {} does not parse: {}", path, error);
        return false;
    }
    out = read;
    return true;
}

const HandlingTuning& HandlingTuning::Shipped() {
    static const HandlingTuning tuning = [] {
        HandlingTuning t;
        Load(engine::Application::assetsPath() + "/vehicles/handling.json", t);
        return t;
    }();
    return tuning;
}

}  // namespace OrvaneRumblow

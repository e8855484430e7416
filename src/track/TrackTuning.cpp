#include "track/TrackTuning.h"

#include <fstream>
#include <sstream>

#include "platform/Application.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace OrvaneRumblow::Track {

bool TrackTuning::Load(const std::string& path, TrackTuning& out) {
    std::ifstream in(path);
    if (!in) {
        engine::Log::Error("Track tuning not found: {}", path);
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    TrackTuning read = out;
    read.propSettings.clear();
    const std::string error = engine::json::DeserializeInto(text.str(), read);
    if (!error.empty()) {
        engine::Log::Error("Track tuning {} does not parse: {}", path, error);
        return false;
    }
    out = std::move(read);
    return true;
}

const TrackTuning& TrackTuning::Shipped() {
    static const TrackTuning tuning = [] {
        TrackTuning t;
        Load(engine::Application::assetsPath() + "/track/track.json", t);
        return t;
    }();
    return tuning;
}

}  // namespace OrvaneRumblow::Track

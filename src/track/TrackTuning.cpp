#include "track/TrackTuning.h"

#include <utility>

#include "platform/Application.h"
#include "platform/DataFile.h"

namespace OrvaneRumblow::Track {

bool TrackTuning::Load(const std::string& path, TrackTuning& out) {
    TrackTuning read = out;
    read.propSettings.clear();
    return engine::LoadDataFile(path, "Track tuning", std::move(read), out);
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

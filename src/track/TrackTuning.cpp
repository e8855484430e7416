#include "track/TrackTuning.h"

#include "platform/Application.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/storage/FileStore.h"

namespace OrvaneRumblow::Track {

bool TrackTuning::Load(const std::string& path, TrackTuning& out) {
    // Read at start like every other file: only a regular file within the size cap, never a pipe
    // or device that would hold the start or fill memory.
    const engine::storage::ReadResult file = engine::storage::ReadWholeFile(path);
    if (!file.ok) {
        if (file.exists)
            engine::Log::Error("Track tuning cannot be read: {}", file.error);
        else
            engine::Log::Error("Track tuning not found: {}", path);
        return false;
    }
    TrackTuning read = out;
    read.propSettings.clear();
    const std::string error = engine::json::DeserializeInto(file.text, read);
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

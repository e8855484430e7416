/*
 * Loads the track file in two passes, records first and then look and stages, and picks the merged
 * tuning for a stage number.
 */
#include "track/TrackTuning.h"

#include <utility>

#include "platform/Application.h"
#include "platform/DataFile.h"
#include "platform/Json.h"
#include "platform/storage/FileStore.h"

namespace OrvaneRumblow::Track {

bool TrackTuning::Load(const std::string& path, TrackTuning& out) {
    TrackTuning read = out;
    read.propSettings.clear();
    if (!engine::LoadDataFile(path, "Track tuning", std::move(read), out)) return false;
    // The look and the stages merge over the base just read, field by field, which the record
    // reader (a whole section or nothing) cannot do.
    const engine::storage::ReadResult file = engine::storage::ReadWholeFile(path);
    const engine::json::Json j = engine::json::Json::parse(file.text, nullptr, false);
    if (!file.ok || !j.is_object()) return true;
    if (const auto look = j.find("look"); look != j.end()) out.look = ReadLook(look->dump(), StageLook{}, "look");
    out.stages.clear();
    // Has to come after the look is merged, since every stage starts from this base.
    if (const auto stages = j.find("stages"); stages != j.end())
        out.stages = ReadStages(stages->dump(), StageTuning{out.generator, out.look, out.propSettings});
    return true;
}

StageTuning TrackTuning::ForStage(int number) const {
    // Stage 1 is index 0; zero, negative numbers and those past the list get the base.
    if (number >= 1 && number <= static_cast<int>(stages.size())) return stages[static_cast<std::size_t>(number - 1)];
    return StageTuning{generator, look, propSettings};
}

const TrackTuning& TrackTuning::Shipped() {
    // Read once, on the first call. Load's result is ignored because a failure leaves `t` at its
    // defaults.
    static const TrackTuning tuning = [] {
        TrackTuning t;
        Load(engine::Application::assetsPath() + "/track/track.json", t);
        return t;
    }();
    return tuning;
}

}  // namespace OrvaneRumblow::Track

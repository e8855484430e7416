/*
 * Loads HUD tuning from a data file; the shipped set is read on first use and kept, so later file
 * edits need a restart.
 */
#include "ui/HudTuning.h"

#include "platform/Application.h"
#include "platform/DataFile.h"

namespace OrvaneRumblow {

bool HudTuning::Load(const std::string& path, HudTuning& out) {
    return engine::LoadDataFile(path, "HUD tuning", out, out);
}

const HudTuning& HudTuning::Shipped() {
    static const HudTuning tuning = [] {
        HudTuning t;
        Load(engine::Application::assetsPath() + "/ui/hud.json", t);
        return t;
    }();
    return tuning;
}

}  // namespace OrvaneRumblow

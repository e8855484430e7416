#include "ui/HudTuning.h"

#include <fstream>
#include <sstream>

#include "platform/Application.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace OrvaneRumblow {

bool HudTuning::Load(const std::string& path, HudTuning& out) {
    std::ifstream in(path);
    if (!in) {
        engine::Log::Error("HUD tuning not found: {}", path);
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    HudTuning read = out;
    const std::string error = engine::json::DeserializeInto(text.str(), read);
    if (!error.empty()) {
        engine::Log::Error("HUD tuning {} does not parse: {}", path, error);
        return false;
    }
    out = read;
    return true;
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

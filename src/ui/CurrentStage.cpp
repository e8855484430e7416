/*
 * Fills the stage label once, at start, from the session's race data; progress made after that
 * does not change the text.
 */
#include "ui/CurrentStage.h"

#include <fmt/format.h>

#include "session/SessionData.h"

namespace OrvaneRumblow {

std::string CurrentStage::StageLabel(const RaceData& raceData) {
    return fmt::format("Stage {}/{}", raceData.finishedMiniraces + 1, raceData.totalMiniraces);
}

void CurrentStage::Start() {
    if (engine::Text* text = _stageText.Get()) text->text = StageLabel(SessionData::Instance().raceData);
}

}  // namespace OrvaneRumblow

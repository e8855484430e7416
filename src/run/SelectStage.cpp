/*
 * Turns typed text into a start stage for the coming runs and sets the enemy waves to match.
 * Nothing is written until the text has passed both the number check and the range check.
 */
#include "run/SelectStage.h"

#include <charconv>

#include "platform/Log.h"
#include "session/EnemySpawnConfigController.h"
#include "session/SessionData.h"

namespace OrvaneRumblow {

namespace {
// Unlike std::isspace, this does not depend on the locale and accepts negative char values.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
}  // namespace

void SelectStage::Select(const std::string& text) {
    std::string_view digits(text);
    while (!digits.empty() && IsSpace(digits.front())) digits.remove_prefix(1);
    while (!digits.empty() && IsSpace(digits.back())) digits.remove_suffix(1);
    // std::from_chars takes a minus sign but no plus, so a leading plus is dropped here.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);

    int stage = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), stage);
    // The end check refuses trailing text: "3a" parses as 3 but stops at the "a".
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        engine::Log::Error("SelectStage: \"{}\" is not a stage number", text);
        return;
    }
    RaceData& race = SessionData::Instance().raceData;
    // A total of 0 sets no upper limit.
    if (stage < 1 || (race.totalMiniraces > 0 && stage > race.totalMiniraces)) {
        engine::Log::Error("SelectStage: a run has no stage {} (it has {})", stage, race.totalMiniraces);
        return;
    }
    race.startStage = stage;
    // Pinned so the loader's reset at a run's first stage keeps it; stage 1 is a normal run again.
    EnemySpawnConfigController::Instance().SetConfig(EnemySpawnConfigController::EnemySpawnType::Normal, stage - 1,
                                                      stage > 1);
}

}  // namespace OrvaneRumblow

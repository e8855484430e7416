#include "run/SelectStage.h"

#include <charconv>

#include "platform/Log.h"
#include "session/EnemySpawnConfigController.h"

namespace OrvaneRumblow {

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
}  // namespace

void SelectStage::Select(const std::string& text) {
    std::string_view digits(text);
    while (!digits.empty() && IsSpace(digits.front())) digits.remove_prefix(1);
    while (!digits.empty() && IsSpace(digits.back())) digits.remove_suffix(1);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);

    int stage = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), stage);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        engine::Log::Error("SelectStage: \"{}\" is not a stage number", text);
        return;
    }
    EnemySpawnConfigController::Instance().SetConfig(EnemySpawnConfigController::EnemySpawnType::Normal, stage - 1,
                                                      true);
}

}  // namespace OrvaneRumblow

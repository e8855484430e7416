#pragma once
// The race screen's stage label: which stage of the run this is, out of how many.

#include <string>

#include "platform/World.h"
#include "platform/ui/Widgets.h"
#include "session/RaceData.h"

namespace OrvaneRumblow {

class CurrentStage : public engine::Behaviour {
public:
    engine::Ref<engine::Text> _stageText;

    /// "Stage 2/5": the stage being raced is the one after the cleared ones.
    [[nodiscard]] static std::string StageLabel(const RaceData& raceData);

protected:
    void Start() override;
};

}  // namespace OrvaneRumblow

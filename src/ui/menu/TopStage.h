#pragma once
// The best-stage label of the menu: the most stages finished in one run, out of a run's stages.

#include <string>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow {

class TopStage : public engine::Behaviour {
public:
    engine::Ref<engine::Text> _topStageText;

    /// "Top stage: " + best + "/" + total.
    [[nodiscard]] static std::string Label(int best, int total);

protected:
    void Start() override;
};

}  // namespace OrvaneRumblow

#pragma once
// Tells the player, under each garage drop-down, what the chosen part does to the car: computed
// from the same remote records the race uses, so the text cannot drift from the effect.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/Widgets.h"
#include "records/CarStats.h"
#include "records/TuningPartData.h"
#include "records/TuningPartIds.h"

namespace OrvaneRumblow {

class TuningPartSummary : public engine::Behaviour {
public:
    engine::Ref<engine::Dropdown> _backSlotDropDown;
    engine::Ref<engine::Dropdown> _frontSlotDropDown;
    engine::Ref<engine::Text> _backText;
    engine::Ref<engine::Text> _frontText;

    /// What the part does at that level, for a car with those base stats. `part` None describes
    /// an empty slot.
    [[nodiscard]] static std::string Describe(TuningPartId part, const std::vector<TuningPartData>& catalogue,
                                              const CarStats& base, int level);
    /// The part a back or front drop-down entry stands for.
    [[nodiscard]] static TuningPartId BackPart(int choice);
    [[nodiscard]] static TuningPartId FrontPart(int choice);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Refresh();

    std::vector<TuningPartData> _catalogue;
    CarStats _base;
    engine::EventToken _backToken = 0;
    engine::EventToken _frontToken = 0;
};

}  // namespace OrvaneRumblow

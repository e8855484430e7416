#pragma once
// The short screen before every stage: says which stage comes (or what the run is for, at its
// start), puts the spawn configuration back to the first stage when a run begins, and loads
// the race after a fixed pause.

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow {

class RaceLoader : public engine::Behaviour {
public:
    /// Seconds of real time the screen stays before the race loads.
    static constexpr float c_showSeconds = 2;

    engine::Ref<engine::Text> _guideText;
    engine::Ref<engine::Text> _loadingText;

protected:
    void Start() override;

private:
    engine::Routine LoadRace();
};

}  // namespace OrvaneRumblow

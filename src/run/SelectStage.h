#pragma once
// Developers' stage picker: the next runs start at the chosen stage, as the run's stage of that
// number (its road, look, waves and difficulty), with a new car.

#include <string>

#include "platform/Component.h"

namespace OrvaneRumblow {

class SelectStage : public engine::Behaviour {
public:
    /// `text` is the stage number (1 is the first stage). Text that is not a whole number, or a
    /// stage the run does not have, is logged as an error and changes nothing.
    void Select(const std::string& text);
};

}  // namespace OrvaneRumblow

#pragma once
// Developers' stage picker: the next run starts at the chosen stage's spawn configuration.

#include <string>

#include "platform/Component.h"

namespace OrvaneRumblow {

class SelectStage : public engine::Behaviour {
public:
    /// `text` is the stage number (1 is the first stage). Text that is not a whole number is
    /// logged as an error and changes nothing; a stage beyond the run fails when it is set up.
    void Select(const std::string& text);
};

}  // namespace OrvaneRumblow

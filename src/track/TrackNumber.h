#pragma once
// The stage number painted on the track template.

#include <functional>
#include <string>

#include "platform/Component.h"

namespace OrvaneRumblow::Track {

class TrackNumber : public engine::Behaviour {
public:
    /// Writes the label's text (bound by the template to its 3-D text).
    std::function<void(const std::string&)> _numberTextMesh;

protected:
    void Start() override;
};

}  // namespace OrvaneRumblow::Track

#pragma once
// Keeps the loader's fade over a new stage until there is something finished to show: the track
// laid, the car placed and the camera behind it, or the popup the player chooses an ability in.
// Until then the camera has nothing to follow and the screen would show it standing wherever the
// scene made it.

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace OrvaneRumblow {
class RaceCoordinator;
}

namespace OrvaneRumblow::Content {

class StageStartCurtain : public engine::Behaviour {
public:
    engine::Ref<RaceCoordinator> coordinator;

    [[nodiscard]] bool holding() const { return _holding; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Release();
    bool _holding = false;
};

}  // namespace OrvaneRumblow::Content

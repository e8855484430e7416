#pragma once
// Buys one catalogue item when its button is pressed.

#include <string>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"

namespace engine {
class Button;
}

namespace Orvane {

class BuyIAPButton : public engine::Behaviour {
public:
    std::string IAPId;
    /// The button whose click buys (bound while this component is enabled); unset, the button on
    /// this object.
    engine::Ref<engine::Button> button;

    void BuyIAP();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::EventToken _clickToken = 0;
};

}  // namespace Orvane

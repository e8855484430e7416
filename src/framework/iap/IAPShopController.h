#pragma once
// Shows whether the purchase manager is ready, and logs the purchase steps as they happen.

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"

namespace engine {
class Text;
}

namespace Orvane {

class IAPShopController : public engine::Behaviour {
public:
    engine::Ref<engine::Text> IAPManagerStatusText;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetStatus(const char* text);

    engine::EventToken _completed = 0, _failed = 0, _processStarted = 0, _processSuccess = 0, _processFailed = 0,
                       _success = 0, _purchaseFailed = 0;
};

}  // namespace Orvane

#pragma once
// Fills in the player's country code once, from the IP-geolocation service named by the setting
// "geolocation_url". The request runs off the main thread and is bounded in time
// ("geolocation_timeout_seconds", default 10) and size ("geolocation_max_bytes", default 16384).

#include <memory>
#include <optional>

#include "platform/http/HttpGet.h"

#include "platform/Component.h"
#include "platform/Routine.h"

namespace OrvaneRumblow {

class PlayerDataObject;

class PlayerLocation : public engine::Behaviour {
protected:
    void Start() override;

private:
    engine::Routine GetLocationData();

    std::shared_ptr<PlayerDataObject> _playerData;
    std::shared_ptr<std::optional<engine::http::GetResult>> _reply;
};

}  // namespace OrvaneRumblow

#pragma once
// Registers the six save records when the app's first scene starts, then sets up the
// player-state tracker and the player's starter tuning part. Other components of that scene must
// not ask for a record before this one has started.

#include <functional>

#include "platform/Component.h"
#include "platform/StaticState.h"

namespace OrvaneRumblow {

class SaveGameInfo : public engine::Behaviour {
public:
    static constexpr int c_playerDataID = 1;
    static constexpr int c_carDataID = 2;
    static constexpr int c_upgradeDataID = 3;
    static constexpr int c_progressionDataID = 4;
    static constexpr int c_currencyDataID = 5;
    static constexpr int c_gameStatisticsDataID = 6;

    /// Called once the records are registered, before the starter part is added: the
    /// player-state tracker's initialisation (it reads records 1 and 6). The tracker installs
    /// itself here; without one nothing is called.
    static void SetPlayerStateInitializer(std::function<void()> init);

protected:
    void Start() override;

private:
    static inline std::function<void()> _playerStateInit;
    static inline engine::StaticReset _reset{[] { _playerStateInit = nullptr; }};
};

}  // namespace OrvaneRumblow

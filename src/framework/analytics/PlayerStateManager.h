#pragma once
// Long-lived facts about the player that analytics needs (install date and version, play time,
// sessions, the days the player came back), kept in the player record and reported as sessions,
// retention days and a periodic heartbeat. Also decides when the game may ask for a rating.

#include <functional>
#include <memory>

#include "common/GenericSingleton.h"
#include "platform/Routine.h"
#include "platform/StaticState.h"
#include "save/DateTime.h"

namespace OrvaneRumblow {
class PlayerDataObject;
class GameStatisticsDataObject;
}  // namespace OrvaneRumblow

namespace Orvane {

class PlayerStateManager : public OrvaneRumblow::GenericSingleton<PlayerStateManager> {
public:
    using DateTime = OrvaneRumblow::CommonUtilsBlock::DateTime;

    float timeBetweenHeartbeats = 60;
    /// The heartbeat interval never drops below this.
    float minimumTimeBetweenBeats = 15;

    /// Once the save records are loaded; the work waits for analytics to be ready.
    void Init();
    [[nodiscard]] bool IsInit() const { return _init; }
    [[nodiscard]] bool ShouldShowRatingPopup() const;

    /// Makes the save-game start-up run Init once the records are registered.
    static void InstallSaveGameInitializer();

    /// The UTC clock for install dates and retention days (tests); null: the system clock.
    static void SetUtcClock(std::function<DateTime()> clock);
    /// yyyy-MM-ddTHH:mm:ss.fffffffZ, always seven fraction digits.
    static std::string ToRoundTripText(const DateTime& utc);

protected:
    void OnDestroy() override;

private:
    void InitializeNow();
    void UpdateVersionData();
    void UpdateProperties();
    void EndLastSession();
    void StartNewSession();
    void SendRetentionEvent();
    engine::Routine Heartbeat();
    engine::Routine ConstantUpdate();
    /// The play time counted since the last heartbeat would be lost with the process.
    void SaveOnQuit();
    static DateTime UtcNow();

    std::shared_ptr<OrvaneRumblow::PlayerDataObject> _playerData;
    std::shared_ptr<OrvaneRumblow::GameStatisticsDataObject> _gameStatisticsData;
    bool _init = false;

    static inline std::function<DateTime()> _utcClock;
    static inline engine::StaticReset _clockReset{[] { _utcClock = nullptr; }};
};

}  // namespace Orvane

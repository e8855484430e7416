/*
 * Turns the saved player and statistics records into analytics events, once per app start. Init
 * fetches the records and InitializeNow runs as soon as analytics is ready: it closes the previous
 * session, opens a new one and reports the retention day. Two endless routines then take over, one
 * counting play time each second and one saving and reporting it at intervals. The player record
 * is the shared state between them, so what a session leaves there is what the next start reports.
 */
#include "framework/analytics/PlayerStateManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "framework/analytics/AnalyticsManager.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "save/GameStatisticsDataObject.h"
#include "save/PlayerDataObject.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"

namespace Orvane {

using OrvaneRumblow::GameStatisticsDataObject;
using OrvaneRumblow::PlayerDataObject;
using OrvaneRumblow::SaveGameInfo;
using OrvaneRumblow::LocalSaveGameBlock::SaveGameManager;

void PlayerStateManager::InstallSaveGameInitializer() {
    SaveGameInfo::SetPlayerStateInitializer([] { PlayerStateManager::Instance().Init(); });
}

void PlayerStateManager::SetUtcClock(std::function<DateTime()> clock) { _utcClock = std::move(clock); }

PlayerStateManager::DateTime PlayerStateManager::UtcNow() { return _utcClock ? _utcClock() : DateTime::UtcNow(); }

std::string PlayerStateManager::ToRoundTripText(const DateTime& utc) {
    // Fields are zero-padded to fixed widths, the fraction to seven: 5 March 2024, 07:08:09 with
    // 1234 ticks becomes 2024-03-05T07:08:09.0001234Z.
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}Z", utc.year, utc.month, utc.day, utc.hour,
                       utc.minute, utc.second, utc.ticks);
}

void PlayerStateManager::Init() {
    SaveGameManager& saves = SaveGameManager::Instance();
    _playerData = saves.GetSavefile<PlayerDataObject>(SaveGameInfo::c_playerDataID);
    _gameStatisticsData = saves.GetSavefile<GameStatisticsDataObject>(SaveGameInfo::c_gameStatisticsDataID);
    // Analytics may be ready before or after the save records are; both branches end in the same
    // InitializeNow.
    if (AnalyticsManager::Instance().Initialized())
        InitializeNow();
    else
        AnalyticsManager::OnInitializeCompleted.Add(this, &PlayerStateManager::InitializeNow);
}

void PlayerStateManager::OnDestroy() {
    // A later Init of analytics must not call into a tracker that is gone.
    AnalyticsManager::OnInitializeCompleted.Remove(this, &PlayerStateManager::InitializeNow);
    engine::Application::quitting.Remove(this, &PlayerStateManager::SaveOnQuit);
    GenericSingleton::OnDestroy();
}

void PlayerStateManager::InitializeNow() {
    // A second Init must not count another session or start the routines twice. The flag is set
    // only at the end, so a start that stopped at a missing record can be tried again.
    if (_init) return;
    if (!_playerData || !_gameStatisticsData) {
        // Reporting sessions into a record that is not there would only crash; the missing
        // record has been logged by the save manager.
        engine::Log::Error("PlayerStateManager.InitializeNow(): the player or statistics record is missing");
        return;
    }
    // The order matters. The version data fills the fields that the properties and the retention
    // day read, and the last session must be reported before StartNewSession overwrites its number
    // and its starting play time.
    UpdateVersionData();
    UpdateProperties();
    EndLastSession();
    StartNewSession();
    SendRetentionEvent();
    StartRoutine(Heartbeat());
    StartRoutine(ConstantUpdate());
    engine::Application::quitting.Add(this, &PlayerStateManager::SaveOnQuit);
    _init = true;
}

void PlayerStateManager::UpdateVersionData() {
    PlayerDataObject& p = *_playerData;
    const std::string& version = engine::Application::version();
    // A date nothing can read would be reported at every start and no retention day counted from
    // it ever again: it is taken as installed now, said once, and saved so it stays repaired.
    const bool unreadable = !p.InstallDateUTC.empty() && !DateTime::ParseIso8601(p.InstallDateUTC);
    if (unreadable) {
        engine::Log::Error(
            "PlayerStateManager.UpdateVersionData(): unreadable InstallDateUTC {}, now instead",
            p.InstallDateUTC);
        p.InstallDateUTC.clear();
    }
    if (p.InstallDateUTC.empty()) p.InstallDateUTC = ToRoundTripText(UtcNow());
    // Only a repaired date is saved at once; a first install date waits for a later save, such as
    // the heartbeat's.
    if (unreadable) SaveGameManager::Instance().SaveGame(SaveGameInfo::c_playerDataID);
    if (p.InstallVersion.empty()) p.InstallVersion = version;
    if (p.CurrentVersion.empty()) {
        p.CurrentVersion = version;
    } else if (p.CurrentVersion != version) {
        // An update keeps the first recorded version, so IsNewUser stays about the install.
    }
}

void PlayerStateManager::UpdateProperties() {
    const PlayerDataObject& p = *_playerData;
    AnalyticsManager& analytics = AnalyticsManager::Instance();
    analytics.SetProperty("CountryCode", p.CountryCode);
    analytics.SetProperty("InstallVersion", p.InstallVersion);
    analytics.SetProperty("InstallDateUTC", p.InstallDateUTC);
    analytics.SetProperty("IsNewUser", p.InstallVersion == p.CurrentVersion ? "True" : "False");
}

// A session is reported at the start of the next one, from what the record last held; quitting
// only saves. With a total play time of 500 and 380 at the session's start, SessionLength is 120.
void PlayerStateManager::EndLastSession() {
    const float playTime = _playerData->TotalPlayTime;
    const float playTimeAtStart = _playerData->TotalPlayTimeLastSessionStart;
    const int sessions = _playerData->TotalSessions;
    AnalyticsManager& analytics = AnalyticsManager::Instance();

    if (_gameStatisticsData->WasPreviousRun()) {
        // The listener exists only around the call below, so StageFailed is sent just for a run
        // which that call records as quit. It must be removed again because the event is static
        // and would keep it.
        const engine::EventToken quitReport =
            GameStatisticsDataObject::quitRunRecorded.Add([&analytics](const GameStatisticsDataObject::QuitRun& q) {
                analytics.LogEvent("StageFailed", {{"RunId", std::int32_t{q.runId}},
                                                   {"Stage", std::int32_t{q.stage}},
                                                   {"FinalWaypoint", std::int32_t{q.finalWaypoint}},
                                                   {"FailReason", q.failReason},
                                                   {"TotalRaceTime", std::int32_t{q.totalRaceTime}}});
            });
        const bool quit = _gameStatisticsData->QuitLastRunIfEndedEarly();
        GameStatisticsDataObject::quitRunRecorded.Remove(quitReport);
        if (quit) SaveGameManager::Instance().SaveGame(SaveGameInfo::c_gameStatisticsDataID);
    }

    // On the very first start there is no earlier session to close.
    if (sessions == 0) return;
    analytics.LogEvent("SessionEnded",
                       {{"SessionNumber", std::int32_t{sessions}},
                        {"SessionLength", playTime - playTimeAtStart},
                        {"RunsStarted", std::int32_t{_gameStatisticsData->GetTotalRunsInSession(sessions)}},
                        {"MaxStageReached", std::int32_t{_gameStatisticsData->GetMaxStageReachedInSession(sessions)}},
                        {"TotalRaceTime", std::int32_t{_gameStatisticsData->GetTotalRaceTimeInSession(sessions)}}});
}

void PlayerStateManager::StartNewSession() {
    PlayerDataObject& p = *_playerData;
    // The time the app has already been running is added before the start mark is taken, so it
    // counts towards the total but not towards this session's length. A total of 500 with 4
    // seconds since startup sets both to 504; at 624 the session is 120 seconds long.
    p.TotalPlayTime += engine::Time::realtimeSinceStartup();
    p.TotalPlayTimeLastSessionStart = p.TotalPlayTime;
    p.TotalSessions += 1;
    AnalyticsManager::Instance().LogEvent("SessionStarted",
                                          {{"TotalPlayTime", static_cast<std::int32_t>(p.TotalPlayTime)},
                                           {"SessionNumber", std::int32_t{p.TotalSessions}}});
}

void PlayerStateManager::SendRetentionEvent() {
    PlayerDataObject& p = *_playerData;
    const auto install = DateTime::ParseIso8601(p.InstallDateUTC);
    if (!install) {
        engine::Log::Error("PlayerStateManager.SendRetentionEvent(): unreadable InstallDateUTC {}", p.InstallDateUTC);
        return;
    }
    const double seconds = UtcNow().ClockSeconds() - install->ClockSeconds();
    // Days are full 24-hour spans since the install, not calendar dates: installed at 23:00 on the
    // 1st and started at 01:00 on the 3rd is 93600 seconds, or day 1. Truncation goes towards
    // zero, so a clock set back by a few hours still gives day 0.
    const int day = static_cast<int>(std::trunc(seconds / 86400.0));
    // The list is kept in the player record, so several starts on the same day report it once.
    if (std::find(p.DaysRetained.begin(), p.DaysRetained.end(), day) != p.DaysRetained.end()) return;
    p.DaysRetained.push_back(day);
    AnalyticsManager::Instance().LogEvent("DayRetained", {{"Day", std::int32_t{day}}});
}

engine::Routine PlayerStateManager::Heartbeat() {
    for (;;) {
        // The wait comes first, as the session start has just been reported. The interval is read
        // again each round: 60 against a minimum of 15 waits 60 seconds, while a value of 5 would
        // wait 15.
        co_await engine::WaitRealSeconds(std::max(timeBetweenHeartbeats, minimumTimeBetweenBeats));
        SaveGameManager::Instance().SaveGame(SaveGameInfo::c_playerDataID);
        AnalyticsManager::Instance().LogEvent("Heartbeat",
                                              {{"TotalPlayTime", static_cast<std::int32_t>(_playerData->TotalPlayTime)},
                                               {"SessionNumber", std::int32_t{_playerData->TotalSessions}}});
    }
}

engine::Routine PlayerStateManager::ConstantUpdate() {
    for (;;) {
        // Each second is counted as it begins, in real time, so a slowed or stopped game clock
        // does not affect it.
        _playerData->TotalPlayTime += 1;
        co_await engine::WaitRealSeconds(1);
    }
}

void PlayerStateManager::SaveOnQuit() {
    // The save manager may already be gone when the app quits, and then there is nothing to save
    // through.
    if (SaveGameManager::HasInstance()) SaveGameManager::Instance().SaveGame(SaveGameInfo::c_playerDataID);
}

// Play time is counted in seconds, so status 0 allows the popup after more than 15 minutes of play
// since the last prompt and status 2 after more than an hour; exactly 900 or 3600 is not yet
// enough. Any other status, or a record not yet fetched, answers no.
bool PlayerStateManager::ShouldShowRatingPopup() const {
    if (!_playerData) return false;
    const float sincePrompt = _playerData->TotalPlayTime - _playerData->TotalPlayTimeWhenPrompted;
    switch (_playerData->FeedbackGivenStatus) {
        case 0: return sincePrompt > 900;
        case 2: return sincePrompt > 3600;
        default: return false;
    }
}

}  // namespace Orvane

#pragma once
// Record 1: who the player is and how they have played (sessions, play time, prompts, version).

#include <string>
#include <vector>

namespace OrvaneRumblow {

class PlayerDataObject {
public:
    std::string CountryCode;
    std::string PlayerName;
    /// Remote-configuration user id: created once, then kept for the installation.
    std::string RemoteConfigGUID;
    std::string InstallVersion;
    std::string CurrentVersion;
    /// ISO 8601 with seven fraction digits and Z.
    std::string InstallDateUTC;
    float TotalPlayTime = 0;
    int TotalSessions = 0;
    float TotalPlayTimeLastSessionStart = 0;
    /// 0 never answered, 1 rating sent, 2 prompt closed without sending.
    int FeedbackGivenStatus = 0;
    /// -1 none, else the index of the highest lit star.
    int StarRatingGiven = -1;
    bool TermsAndConditionsOk = false;
    /// 0 or less: the control tutorial has not been completed.
    int ControlTutorialShown = -1;
    float TotalPlayTimeWhenPrompted = 0;
    /// Whole days since install on which the app was started, each once.
    std::vector<int> DaysRetained;

    [[nodiscard]] int GetCurrentSession() const { return TotalSessions; }

    template <class V>
    void Reflect(V& v) {
        v("CountryCode", CountryCode);
        v("PlayerName", PlayerName);
        v("RemoteConfigGUID", RemoteConfigGUID);
        v("InstallVersion", InstallVersion);
        v("CurrentVersion", CurrentVersion);
        v("InstallDateUTC", InstallDateUTC);
        v("TotalPlayTime", TotalPlayTime);
        v("TotalSessions", TotalSessions);
        v("TotalPlayTimeLastSessionStart", TotalPlayTimeLastSessionStart);
        v("FeedbackGivenStatus", FeedbackGivenStatus);
        v("StarRatingGiven", StarRatingGiven);
        v("TermsAndConditionsOk", TermsAndConditionsOk);
        v("ControlTutorialShown", ControlTutorialShown);
        v("TotalPlayTimeWhenPrompted", TotalPlayTimeWhenPrompted);
        v.List("DaysRetained", DaysRetained);
    }
};

}  // namespace OrvaneRumblow

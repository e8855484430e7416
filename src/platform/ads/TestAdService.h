#pragma once
// A local test ad network, the kind ad services give developers in test mode. It needs an app id
// (the "ads_game_id" setting), takes a moment of real time to initialise and to load each
// placement, and shows a full-screen test ad with a countdown and a close button (TestAdPlayer):
//  - closing before the end skips the ad (no reward); the close button appears only after
//    c_skippableAfter seconds, as skippable ads have it;
//  - closing after the countdown has run out finishes it (a rewarded ad pays then);
//  - with test mode off there is no ad server to fill from, so placements report no fill.
// A placement that has been shown loads its next ad at once. Time is the game's real-time clock
// (it runs with the loop headless), or an injected clock in tests.
//
// There is one ad service per process, as the ad SDKs have it: Shared().

#include <functional>
#include <map>
#include <string>

#include "platform/ads/VideoAds.h"

namespace engine::ads {

struct TestAdTiming {
    double initializeSeconds = 0.5;
    double loadSeconds = 1.5;
    double adSeconds = 6.0;
    double skippableAfter = 3.0;
};

class TestAdService : public VideoAdService {
public:
    static TestAdService& Shared();

    TestAdService();
    ~TestAdService() override;

    void SetListener(IAdsListener* listener) override { _listener = listener; }
    void RemoveListener(IAdsListener* listener) override {
        if (_listener == listener) _listener = nullptr;
    }
    void Initialize(const std::string& gameId, bool testMode) override;
    [[nodiscard]] bool IsInitialized() const override;
    [[nodiscard]] PlacementState GetPlacementState(const std::string& placementId) override;
    void Show(const std::string& placementId) override;

    void SetTiming(TestAdTiming timing) { _timing = timing; }
    [[nodiscard]] const TestAdTiming& timing() const { return _timing; }
    /// Seconds; null goes back to the game's real-time clock.
    void SetClock(std::function<double()> clock) { _clock = std::move(clock); }
    /// When set, Show does not build the on-screen player (tests that drive the ad themselves).
    void SetPlayerFactory(std::function<void(const std::string& placementId)> factory) {
        _playerFactory = std::move(factory);
    }

    // The ad on screen.
    [[nodiscard]] bool showing() const { return !_showing.empty(); }
    [[nodiscard]] const std::string& showingPlacement() const { return _showing; }
    [[nodiscard]] double secondsLeft() const;
    [[nodiscard]] bool canClose() const;
    /// The close button: finished when the countdown has run out, else skipped. Refused (false)
    /// while the ad cannot be closed yet.
    bool Close();
    /// Playback broke down midway (tests; a real network reports lost connections this way).
    void FailPlayback();

    /// Back to a fresh, uninitialised service with the default timing (tests).
    void Reset();

private:
    [[nodiscard]] double Now() const;
    void Finish(ShowResult result);

    IAdsListener* _listener = nullptr;
    TestAdTiming _timing;
    std::function<double()> _clock;
    std::function<void(const std::string&)> _playerFactory;
    bool _initializeRequested = false;
    bool _testMode = true;
    double _initializedAt = 0;
    /// Placement → when its next ad is loaded.
    std::map<std::string, double> _readyAt;
    bool _noFillReported = false;
    std::string _showing;
    double _shownAt = 0;
};

}  // namespace engine::ads

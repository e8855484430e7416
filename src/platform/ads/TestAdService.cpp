/*
 * Simulates a rewarded and skippable video-ad network with clock readings alone: no timer or
 * thread runs, so progress is noticed when a caller asks. Initialize fixes the moment the service
 * counts as ready, GetPlacementState derives each placement's load from it, and Show opens an ad
 * only for a placement that is Ready. Close and FailPlayback both end in Finish, which schedules
 * the next load and tells the listener.
 */
#include "platform/ads/TestAdService.h"

#include <algorithm>
#include <cctype>

#include "platform/Log.h"
#include "platform/StaticState.h"
#include "platform/Time.h"
#include "platform/ads/TestAdPlayer.h"

namespace engine::ads {

namespace {

constexpr const char* c_rewardedPlacement = "rewardedVideo";
constexpr std::size_t c_maxGameIdLength = 64;

/// App ids at ad services are short names of letters, digits, dots, dashes and underscores.
bool IsUsableGameId(const std::string& id) {
    // The unsigned char parameter matters: std::isalnum is undefined for negative values, which
    // plain char can give for non-ASCII bytes.
    return !id.empty() && id.size() <= c_maxGameIdLength && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_' || c == '.';
    });
}

}  // namespace

TestAdService& TestAdService::Shared() {
    static TestAdService service;
    static StaticReset reset{[] { service.Reset(); }};
    return service;
}

TestAdService::TestAdService() = default;
TestAdService::~TestAdService() = default;

void TestAdService::Reset() {
    // An ad that is on screen is dropped without OnAdsDidFinish.
    _listener = nullptr;
    _timing = {};
    _clock = nullptr;
    _playerFactory = nullptr;
    _initializeRequested = false;
    _testMode = true;
    _initializedAt = 0;
    _readyAt.clear();
    _noFillReported = false;
    _showing.clear();
    _shownAt = 0;
}

double TestAdService::Now() const { return _clock ? _clock() : static_cast<double>(Time::realtimeSinceStartup()); }

void TestAdService::Initialize(const std::string& gameId, bool testMode) {
    // Only an accepted id sets the flag, so after a refused id a later call can still succeed,
    // while calls after an accepted one change nothing, not even the test mode.
    if (_initializeRequested) return;
    if (!IsUsableGameId(gameId)) {
        Log::Warning("TestAds: \"{}\" is not an app id the ad service knows; ads stay off", gameId);
        if (_listener) _listener->OnAdsDidError("invalid game id");
        return;
    }
    _initializeRequested = true;
    _testMode = testMode;
    _initializedAt = Now() + _timing.initializeSeconds;
    Log::Info("TestAds: initialising for {}{}", gameId, testMode ? " in test mode" : "");
}

bool TestAdService::IsInitialized() const { return _initializeRequested && Now() >= _initializedAt; }

PlacementState TestAdService::GetPlacementState(const std::string& placementId) {
    if (!IsInitialized() || placementId.empty()) return PlacementState::NotAvailable;
    if (!_testMode) {
        if (!_noFillReported) Log::Info("TestAds: without test mode there is no ad server to fill from");
        _noFillReported = true;
        return PlacementState::NoFill;
    }
    if (_showing == placementId) return PlacementState::NotAvailable;
    // Like the ad SDKs, the network loads every placement from its initialisation on by itself.
    const auto [it, added] = _readyAt.try_emplace(placementId, _initializedAt + _timing.loadSeconds);
    if (Now() < it->second) return PlacementState::Waiting;
    if (added || it->second >= 0) {
        // Any clock reading from zero up is past -1, so the placement stays Ready. It is set
        // before the callback so that a query made from inside OnAdsReady does not report again.
        it->second = -1;  // reported once
        if (_listener) _listener->OnAdsReady(placementId);
    }
    return PlacementState::Ready;
}

void TestAdService::Show(const std::string& placementId) {
    // The state query can itself raise OnAdsReady, which then comes before OnAdsDidStart.
    if (!showing() && GetPlacementState(placementId) == PlacementState::Ready) {
        _showing = placementId;
        _shownAt = Now();
        if (_listener) _listener->OnAdsDidStart(placementId);
        if (_playerFactory) _playerFactory(placementId);
        else TestAdPlayer::Open(*this, placementId, placementId == c_rewardedPlacement);
        return;
    }
    if (_listener) _listener->OnAdsDidFinish(placementId, ShowResult::Failed);
}

double TestAdService::secondsLeft() const {
    return showing() ? std::max(0.0, _timing.adSeconds - (Now() - _shownAt)) : 0.0;
}

bool TestAdService::canClose() const { return showing() && Now() - _shownAt >= _timing.skippableAfter; }

bool TestAdService::Close() {
    if (!canClose()) return false;
    // With the default timing, an ad shown at 10 s can be closed from 13 s as Skipped and from 16
    // s as Finished.
    Finish(secondsLeft() <= 0 ? ShowResult::Finished : ShowResult::Skipped);
    return true;
}

void TestAdService::FailPlayback() {
    if (showing()) Finish(ShowResult::Failed);
}

void TestAdService::Finish(ShowResult result) {
    // The name is copied because _showing is cleared before the listener runs, which lets the
    // listener query or show ads again. Overwriting the -1 mark makes the next load report ready
    // once more.
    const std::string placement = _showing;
    _showing.clear();
    _readyAt[placement] = Now() + _timing.loadSeconds;  // the next ad loads at once
    Log::Info("TestAds: {} ended: {}", placement, EnumName(result));
    if (_listener) _listener->OnAdsDidFinish(placement, result);
}

}  // namespace engine::ads

#pragma once
// The video-ad service as the game's ad adapter sees it: a listener, initialisation with the
// app's id at the ad service and a test-mode flag, each placement's state, and showing an ad.

#include <string>

#include "platform/EnumNames.h"

namespace engine::ads {

enum class PlacementState : int { Ready = 0, NotAvailable = 1, Disabled = 2, Waiting = 3, NoFill = 4 };
enum class ShowResult : int { Failed = 0, Skipped = 1, Finished = 2 };

class IAdsListener {
public:
    virtual ~IAdsListener() = default;
    virtual void OnAdsReady(const std::string& placementId) = 0;
    virtual void OnAdsDidStart(const std::string& placementId) = 0;
    virtual void OnAdsDidError(const std::string& message) = 0;
    virtual void OnAdsDidFinish(const std::string& placementId, ShowResult result) = 0;
};

class VideoAdService {
public:
    virtual ~VideoAdService() = default;
    /// One listener at a time; null removes it.
    virtual void SetListener(IAdsListener* listener) = 0;
    /// Removes the listener if it is this one (a listener that was replaced leaves the new one).
    virtual void RemoveListener(IAdsListener* listener) = 0;
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    [[nodiscard]] virtual bool IsInitialized() const = 0;
    [[nodiscard]] virtual PlacementState GetPlacementState(const std::string& placementId) = 0;
    virtual void Show(const std::string& placementId) = 0;
};

constexpr auto EnumNameTable(ShowResult) {
    using T = ShowResult;
    return EnumTable<T, 3>{{{T::Failed, "Failed"}, {T::Skipped, "Skipped"}, {T::Finished, "Finished"}}};
}

}  // namespace engine::ads

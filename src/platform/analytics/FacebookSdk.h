#pragma once
// The Facebook SDK as the game sees it, served locally: initialise (with a completion that runs
// on the main thread in a later frame), activate app and the advertiser-id collection switch.
// Each call is recorded in "<data folder>/analytics/facebook.jsonl". Main thread only.

#include <functional>
#include <string>

namespace engine::analytics::facebook {

class FB {
public:
    [[nodiscard]] static bool IsInitialized();
    /// Needs a current world; the completion runs from its main-thread queue.
    static void Init(std::function<void()> onInitComplete);
    static void ActivateApp();
    static void SetAdvertiserIDCollectionEnabled(bool enabled);

    static std::string LogPath();
    static void Flush();
};

}  // namespace engine::analytics::facebook

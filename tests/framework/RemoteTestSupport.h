#pragma once
// Saves and the remote client pointed at a temp folder, with a local server at hand.

#include <chrono>
#include <string>

#include "LocalConfigServer.h"
#include "framework/RemoteManager.h"
#include "platform/Settings.h"
#include "platform/remote/RemoteConfigService.h"
#include "save/SaveTestSupport.h"

namespace testing_support {

class RemoteFixture : public SaveFixture {
protected:
    using Service = engine::remote::RemoteConfigService;

    void TearDown() override {
        server.Release();
        SaveFixture::TearDown();
    }
    /// Points the client at the server (or nowhere, with an empty url), with a short time-out.
    void UseUrl(const std::string& url, double timeoutSeconds = 8) {
        auto options = engine::remote::RemoteConfigOptions::FromSettings();
        options.url = url;
        options.timeoutSeconds = timeoutSeconds;
        Service::SetOptions(options);
    }
    [[nodiscard]] std::string CacheFile() const { return dir.File("RemoteConfigCache.json"); }
    OrvaneRumblow::RemoteManager& StartRemoteManager() {
        StartGame();
        auto* manager = engine::GameObject::Create("RemoteManager")->AddComponent<OrvaneRumblow::RemoteManager>();
        Frames(1);
        return *manager;
    }
    /// Lets the fetch under way finish and delivers its completion.
    void FinishFetch() {
        ASSERT_TRUE(Service::WaitForPendingFetches(std::chrono::seconds(10)));
        Frames(1);
    }

    LocalConfigServer server;
};

}  // namespace testing_support

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnalyticsTestSupport.h"
#include "framework/analytics/FacebookSDK.h"
#include "platform/Application.h"
#include "platform/GameObject.h"

namespace {

using namespace OrvaneRumblow;
using analytics_test::Json;

class FacebookSDKTest : public analytics_test::AnalyticsFixture {
protected:
    std::vector<std::string> Calls() {
        engine::analytics::facebook::FB::Flush();
        std::vector<std::string> calls;
        for (const Json& line : analytics_test::ReadLines(engine::analytics::facebook::FB::LogPath()))
            calls.push_back(line.value("call", ""));
        return calls;
    }
};

TEST_F(FacebookSDKTest, StartsOnceAndReportsEachReturnFromThePause) {
    engine::GameObject::Create("FacebookSDK")->AddComponent<FacebookSDK>();
    Frames(2);  // the SDK's start completes in a later frame
    const std::vector<std::string> started{"init", "activate_app", "advertiser_id_collection"};
    EXPECT_EQ(Calls(), started);

    // A second menu visit builds another; it removes itself and does not report twice.
    engine::GameObject::Create("FacebookSDK")->AddComponent<FacebookSDK>();
    Frames(2);
    engine::Application::NotifyPaused(true);
    EXPECT_EQ(Calls(), started) << "going to the background reports nothing";
    engine::Application::NotifyPaused(false);
    engine::Application::NotifyPaused(false);  // a second "restored" without a pause between
    std::vector<std::string> resumed = started;
    resumed.emplace_back("activate_app");
    EXPECT_EQ(Calls(), resumed);
}

}  // namespace

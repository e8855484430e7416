// A broken cached answer is read at every start; its parse error quotes the token it stopped at,
// which can be the whole answer. The log says what went wrong without repeating it.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "RemoteTestSupport.h"

namespace {

using engine::LogLevel;

class RemoteLogTest : public testing_support::RemoteFixture {};

TEST_F(RemoteLogTest, AHugeUnterminatedCachedAnswerGivesShortLogLines) {
    std::ofstream(CacheFile(), std::ios::binary) << R"({"configs":{"a":")" << std::string(900000, 'x');
    UseUrl("");
    StartRemoteManager();
    FinishFetch();

    ASSERT_TRUE(log.Contains(LogLevel::Warning, "RemoteConfigService: cache unusable: "));
    for (const auto& e : log.Entries()) EXPECT_LT(e.message.size(), 1000u) << e.message.substr(0, 200);
}

}  // namespace

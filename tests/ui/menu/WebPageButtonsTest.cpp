/*
 * Checks which addresses the menu's page buttons pass on to the platform, and that the shipped
 * settings hold https pages. The fixture installs an opener that records addresses instead of
 * launching anything, so a test sets the page settings, clicks, and compares the recorded list and
 * the warning count. Settings and the opener are shared by the whole process, so they are reset
 * after use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Settings.h"
#include "support/WorldFixture.h"
#include "ui/menu/WebPageButtons.h"

namespace {

using namespace OrvaneRumblow;

class WebPageButtonsTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // The lambda captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        engine::Application::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        engine::Application::SetUrlOpener(nullptr);
        engine::Settings::Clear();
        WorldFixture::TearDown();
    }
    std::vector<std::string> opened;
};

TEST_F(WebPageButtonsTest, OnlyWebAddressesFromTheSettingsAreOpened) {
    struct Case {
        std::string url;
        bool opens;
    };
    const Case cases[] = {
        {"https://rumblow.example.org/terms-privacy", true},
        {"http://rumblow.example.org/terms-privacy", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"rumblow.example.org/terms-privacy", false},  // no scheme: the platform would guess
        {" https://rumblow.example.org", false},        // a planted space
        {"", false},
    };
    auto* o = engine::GameObject::Create("Links");
    auto* terms = o->AddComponent<TOSButton>();
    auto* privacy = o->AddComponent<PrivacyPolicyButton>();
    auto* support = o->AddComponent<SupportButton>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Both settings get the same address, so the three clicks give either three equal entries
        // and no warning, or an empty list and three warnings.
        engine::Settings::Set(WebPageButtons::c_termsPageSetting, c.url);
        engine::Settings::Set(WebPageButtons::c_supportPageSetting, c.url);
        opened.clear();
        log.Clear();
        terms->OnClick();
        privacy->OnClick();
        support->OnClick();
        EXPECT_EQ(opened, c.opens ? std::vector<std::string>(3, c.url) : std::vector<std::string>{});
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.opens ? 0 : 3) << "a refused page is logged";
    }
}

TEST_F(WebPageButtonsTest, WithoutAnOpenerNothingIsLaunched) {
    // Headless runs and tests install none: the request is logged, nothing starts.
    engine::Application::SetUrlOpener(nullptr);
    engine::Settings::Set(WebPageButtons::c_termsPageSetting, "https://rumblow.example.org/terms-privacy");
    // The call reports failure, yet the address still reaches the log.
    EXPECT_FALSE(WebPageButtons::OpenSettingPage(WebPageButtons::c_termsPageSetting));
    EXPECT_TRUE(log.Contains("https://rumblow.example.org/terms-privacy"));
}

TEST(ShippedSettings, TheTermsPageIsTheMakersTermsPrivacyPage) {
    // This test has no fixture to reset the settings, so it clears them before loading, to see
    // just the file's values, and again at the end.
    engine::Settings::Clear();
    ASSERT_TRUE(engine::Settings::Load(engine::Application::assetsPath() + "/settings.json", ""));
    const std::string terms = engine::Settings::GetString(WebPageButtons::c_termsPageSetting);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(terms.rfind("https://", 0), 0u);
    EXPECT_TRUE(terms.ends_with("/terms-privacy")) << terms;
    EXPECT_EQ(engine::Settings::GetString(WebPageButtons::c_supportPageSetting).rfind("https://", 0), 0u);
    engine::Settings::Clear();
}

}  // namespace

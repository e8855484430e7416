/*
 * Opens web pages from the settings page's buttons: each handler passes a setting key to
 * OpenSettingPage(), which looks up the address and hands it to the application.
 */
#include "ui/menu/WebPageButtons.h"

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Settings.h"

namespace OrvaneRumblow {

bool WebPageButtons::OpenSettingPage(const char* settingKey) {
    const std::string url = engine::Settings::GetString(settingKey);
    // An unset address ends in a log line and false; the click handlers ignore the result, so the
    // player sees nothing happen.
    if (url.empty()) {
        engine::Log::Warning("No web page is set for {}", settingKey);
        return false;
    }
    return engine::Application::OpenURL(url);
}

void PrivacyPolicyButton::OnClick() { WebPageButtons::OpenSettingPage(WebPageButtons::c_termsPageSetting); }
void TOSButton::OnClick() { WebPageButtons::OpenSettingPage(WebPageButtons::c_termsPageSetting); }
void SupportButton::OnClick() { WebPageButtons::OpenSettingPage(WebPageButtons::c_supportPageSetting); }

}  // namespace OrvaneRumblow

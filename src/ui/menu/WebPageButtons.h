#pragma once
// The settings page's links. Addresses are settings, not code: the terms-and-privacy page
// ("terms_and_privacy_url", the maker's site + /terms-privacy) and the support page
// ("support_url"). They open in the system browser; an address that is not http or https is
// refused and logged, and headless runs open nothing (see Application::OpenURL).

#include <string>

#include "platform/Component.h"

namespace OrvaneRumblow {

class WebPageButtons {
public:
    static constexpr const char* c_termsPageSetting = "terms_and_privacy_url";
    static constexpr const char* c_supportPageSetting = "support_url";
    /// Opens the page a setting names; false when it is unset, refused or not opened.
    static bool OpenSettingPage(const char* settingKey);
};

class PrivacyPolicyButton : public engine::Behaviour {
public:
    void OnClick();
};

class TOSButton : public engine::Behaviour {
public:
    void OnClick();
};

/// Opens the support page when one is set; without one the button does nothing.
class SupportButton : public engine::Behaviour {
public:
    void OnClick();
};

/// Marks the settings page; it carries no data.
class SettingsMenu : public engine::Behaviour {};

}  // namespace OrvaneRumblow

/*
 * Passes events, screens and properties on to two analytics services once both are ready. Init
 * creates the services and starts a routine that polls them each frame, then marks the manager
 * initialized and raises OnInitializeCompleted. Until then LogEvent and SetProperty drop their
 * calls without queuing them, while SetScreen still remembers the screen. The short overloads pass
 * no provider list, which addresses all services.
 */
#include "framework/analytics/AnalyticsManager.h"

#include <algorithm>

namespace Orvane {

void AnalyticsManager::Init() {
    SetInitialized(false);
    _analyticsServices.clear();
    // The slots exist as null pointers before they are filled; the routine counts a null slot as
    // not ready, and ForEachService skips it.
    _analyticsServices.resize(2);
    StartRoutine(InitializationTimer());
    _analyticsServices[0] = std::make_unique<AnalyticsServiceKilnAnalytics>(this);
    _analyticsServices[1] = std::make_unique<AnalyticsServiceGoogleFirebase>(this);
}

engine::Routine AnalyticsManager::InitializationTimer() {
    // Yields before the first count, so Init can fill both slots first.
    co_await engine::NextFrame();
    for (;;) {
        const auto ready = std::count_if(_analyticsServices.begin(), _analyticsServices.end(),
                                         [](const auto& s) { return s && s->Initialized(); });
        if (static_cast<std::size_t>(ready) == _analyticsServices.size()) {
            // Set before the event, so that a listener can log from its handler without the call
            // being dropped.
            SetInitialized(true);
            OnInitializeCompleted.Invoke();
            co_return;
        }
        co_await engine::NextFrame();
    }
}

template <class Fn>
void AnalyticsManager::ForEachService(const ProviderList& limitToServices, Fn&& fn) {
    for (const auto& service : _analyticsServices) {
        if (!service) continue;
        // No list means every service, whereas an empty list matches no provider and so reaches
        // none.
        if (limitToServices && std::find(limitToServices->begin(), limitToServices->end(), service->Provider) ==
                                   limitToServices->end())
            continue;
        fn(*service);
    }
}

void AnalyticsManager::LogEvent(const std::string& key, const AnalyticsValues& values) {
    LogEvent(key, values, std::nullopt);
}

void AnalyticsManager::LogEvent(const std::string& key, const AnalyticsValues& values,
                                const ProviderList& limitToServices) {
    if (!Initialized() || _analyticsServices.empty()) return;
    ForEachService(limitToServices, [&](AnalyticsService& s) { s.LogEvent(key, values); });
}

void AnalyticsManager::SetScreen(const std::string& screenName, const std::string& className) {
    SetScreen(screenName, className, std::nullopt);
}

void AnalyticsManager::SetScreen(const std::string& screenName, const std::string& className,
                                 const ProviderList& limitToServices) {
    // An empty class keeps the previous one: after ("Shop", "Menu"), a call with ("Map", "")
    // reports Map with class Menu.
    if (!className.empty()) ScreenClass = className;
    const std::string screenClass = ScreenClass;
    // Screen and class are stored before the initialized check, so they stay current even when
    // nothing is sent.
    CurrentScreen = screenName;
    if (!Initialized()) return;
    ForEachService(limitToServices, [&](AnalyticsService& s) { s.SetScreen(screenName, screenClass); });
}

void AnalyticsManager::SetProperty(const std::string& name, const std::string& value) {
    SetProperty(name, value, std::nullopt);
}

void AnalyticsManager::SetProperty(const std::string& name, const std::string& value,
                                   const ProviderList& limitToServices) {
    if (!Initialized()) return;
    ForEachService(limitToServices, [&](AnalyticsService& s) { s.SetProperty(name, value); });
}

void AnalyticsManager::AnalyticsServiceInitialized(AnalyticsService& analyticsService) {
    // Relays one service's readiness to listeners; the manager's own state changes only in
    // InitializationTimer, when all services are ready.
    OnServiceInitializeCompleted.Invoke(analyticsService);
}

std::string AnalyticsManager::DebugEventToString(const std::string& key, const AnalyticsValues& values) {
    std::string text = "Event, key: " + key + ", values: ";
    // Each value starts a new line, so an event without values ends after "values: ".
    for (const auto& [k, v] : values) text += "\n" + k + " = " + engine::analytics::ToText(v);
    return text;
}

}  // namespace Orvane

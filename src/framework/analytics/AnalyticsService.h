#pragma once
// Adapters between the analytics manager and one analytics back end each. An adapter reports
// its readiness to the manager through AnalyticsServiceInitialized.

#include <memory>
#include <string>

#include "framework/analytics/AnalyticsProvider.h"
#include "platform/analytics/AnalyticsValue.h"
#include "platform/analytics/FirebaseAnalytics.h"

namespace Orvane {

class AnalyticsManager;

/// Boxed parameter values in insertion order (integers, floating-point numbers, text).
using AnalyticsValue = engine::analytics::Value;
using AnalyticsValues = engine::analytics::Values;

class AnalyticsService {
public:
    explicit AnalyticsService(Orvane::AnalyticsManager* analyticsManager);
    virtual ~AnalyticsService() = default;
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    AnalyticsProvider Provider = AnalyticsProvider::None;
    [[nodiscard]] bool Initialized() const { return _initialized; }
    [[nodiscard]] Orvane::AnalyticsManager* AnalyticsManager() const { return _analyticsManager; }

    virtual void Initialize() {}
    virtual void InitializeCompleted();
    virtual void SetScreen(const std::string& /*screenName*/, const std::string& /*screenClass*/) {}
    virtual void SetProperty(const std::string& /*name*/, const std::string& /*value*/) {}
    virtual void LogEvent(const std::string& /*key*/, const AnalyticsValues& /*values*/) {}

protected:
    bool _initialized = false;
    Orvane::AnalyticsManager* _analyticsManager = nullptr;
};

class AnalyticsServiceGoogleFirebase : public AnalyticsService {
public:
    explicit AnalyticsServiceGoogleFirebase(Orvane::AnalyticsManager* analyticsManager);
    ~AnalyticsServiceGoogleFirebase() override;

    void Initialize() override;
    void SetScreen(const std::string& screenName, const std::string& screenClass) override;
    void SetProperty(const std::string& name, const std::string& value) override;
    void LogEvent(const std::string& key, const AnalyticsValues& values) override;

    /// Firebase's typed parameters for the values, in order; entries without a value are left out.
    static std::vector<engine::analytics::firebase::Parameter> ToParameters(const AnalyticsValues& values);

    engine::analytics::firebase::FirebaseApp* FirebaseApp = nullptr;

private:
    void DependenciesChecked(engine::analytics::firebase::DependencyStatus status);

    /// Lets a dependency result that arrives after this adapter is gone find out.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

class AnalyticsServiceKilnAnalytics : public AnalyticsService {
public:
    explicit AnalyticsServiceKilnAnalytics(Orvane::AnalyticsManager* analyticsManager);

    /// Runs once when the app loads: the service must not start before the player has agreed.
    static void InitStep();

    void Initialize() override;
    void LogEvent(const std::string& key, const AnalyticsValues& values) override;
};

}  // namespace Orvane

#pragma once
// A world with its own data folder, and readers for what the local analytics services wrote.

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "framework/analytics/AnalyticsManager.h"
#include "platform/Application.h"
#include "platform/analytics/FacebookSdk.h"
#include "platform/analytics/FirebaseAnalytics.h"
#include "platform/analytics/KilnAnalytics.h"
#include "save/TempDir.h"
#include "support/WorldFixture.h"

namespace analytics_test {

using Json = nlohmann::ordered_json;

inline std::vector<Json> ReadLines(const std::string& path) {
    std::vector<Json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(Json::parse(line));
    return lines;
}

/// Every recorded event of that name, in order.
inline std::vector<Json> EventsNamed(const std::vector<Json>& lines, const std::string& name) {
    std::vector<Json> out;
    for (const Json& j : lines)
        if (j.value("name", "") == name) out.push_back(j);
    return out;
}

/// The Firebase line's parameter, or null.
inline Json Param(const Json& event, const std::string& name) {
    for (const Json& p : event["params"])
        if (p["name"] == name) return p;
    return nullptr;
}

class AnalyticsFixture : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        engine::Application::SetPersistentDataPath(dir.path());
    }

    std::vector<Json> FirebaseLines() {
        engine::analytics::firebase::FirebaseAnalytics::Flush();
        return ReadLines(engine::analytics::firebase::FirebaseAnalytics::LogPath());
    }
    std::vector<Json> KilnLines() {
        engine::analytics::kiln::KilnAnalytics::Flush();
        return ReadLines(engine::analytics::kiln::KilnAnalytics::LogPath());
    }
    [[nodiscard]] bool AnalyticsFolderExists() const {
        return std::filesystem::exists(dir.File("analytics"));
    }

    /// Init as the splash screen does after the terms, then frames until every service is ready.
    Orvane::AnalyticsManager& StartAnalytics() {
        Orvane::AnalyticsManager& m = Orvane::AnalyticsManager::Instance();
        m.Init();
        for (int i = 0; i < 500 && !m.Initialized(); ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return m;
    }

    testing_support::TempDir dir;
};

}  // namespace analytics_test

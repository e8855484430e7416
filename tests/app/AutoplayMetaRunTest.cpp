// Three runs of the executable's autoplay bot on a fresh data folder, with the menu between them:
// the coins it earned and spent, the passive-skill levels it bought and the parts it fitted are
// in the saves, the run lines report the wallet and the skill total the saves hold, and the car
// of the third run carries all of it in its stats.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/PlayedRun.h"
#include "save/TempDir.h"

namespace {

using nlohmann::json;
using testing_support::Played;
using testing_support::RunCommand;
using testing_support::TempDir;

Played Play(const std::string& args) {
    const std::string command = std::string("'") + RUMBLOW_EXECUTABLE + "' --headless --autoplay " + args;
    return RunCommand(command);
}

json ShippedConfigs() {
    std::ifstream in(std::string(RUMBLOW_ASSETS_DIR) + "/remote/defaults.json");
    return json::parse(in)["configs"];
}

// The car stats the log gave for a stage.
std::vector<json> CarStats(const std::string& log, int run) {
    static const std::regex line(R"(Autoplay: run (\d+) stage (\d+) car stats (\{.*\}))");
    std::vector<json> found;
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
        if (std::stoi((*it)[1].str()) == run) found.push_back(json::parse((*it)[3].str()));
    return found;
}

TEST(AutoplayBetweenRuns, BuysSkillsFitsPartsAndTheThirdRunsCarCarriesThem) {
    TempDir data;
    const Played played = Play("--seed 4 --runs 3 --data-dir '" + data.path() + "'");
    ASSERT_EQ(played.exitCode, 0) << data.Read("rumblow.log");

    static const std::regex runLine(R"(run (\d+) summary .* coins (\d+) wallet (\d+) skills (\d+))");
    std::vector<std::array<int, 3>> runs;  // coins, wallet, skills
    std::smatch m;
    for (const std::string& l : played.lines)
        if (std::regex_match(l, m, runLine))
            runs.push_back({std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])});
    ASSERT_EQ(runs.size(), 3u);

    const json currency = json::parse(data.Read("CurrencyData"));
    const json progress = json::parse(data.Read("ProgressData"));
    const json car = json::parse(data.Read("CarData"));
    const json upgrades = json::parse(data.Read("UpgradeData"));
    const std::vector<int> levels = progress["PassiveSkillLevels"].get<std::vector<int>>();
    int total = 0;
    for (int l : levels) total += l;

    // The last line is what the saves hold now; the first run bought nothing before it.
    EXPECT_EQ(runs.back()[1], currency["Coins"].get<int>());
    EXPECT_EQ(runs.back()[2], total);
    EXPECT_EQ(runs.front()[1], runs.front()[0]) << "a fresh wallet holds the first run's coins";
    EXPECT_EQ(runs.front()[2], 0);
    ASSERT_GT(total, 0) << "two runs of coins buy at least the first level";

    // What was bought was paid for: the coins earned less the prices of the levels bought.
    const json configs = ShippedConfigs();
    const auto costs = configs["meta_passive_skill_costs"]["costs"].get<std::vector<int>>();
    int earned = 0, spent = 0;
    for (const auto& r : runs) earned += r[0];
    for (int n = 0; n < total; ++n) spent += costs[static_cast<std::size_t>(n)];
    EXPECT_EQ(currency["Coins"].get<int>(), earned - spent);

    // The parts the bot fits, at the level the garage gives them.
    const json parts = car["carStates"]["placeholder_id"]["installedTuningParts"];
    EXPECT_EQ(parts["CoinBoost"], 0) << parts.dump();
    EXPECT_EQ(parts["Magnet"], 1) << parts.dump();
    EXPECT_EQ(parts["MachineGun"], 4) << parts.dump();
    EXPECT_EQ(upgrades["tuningPartUpgradeLevels"]["CoinBoost"], 1);
    EXPECT_EQ(upgrades["tuningPartUpgradeLevels"]["Magnet"], 1);

    // The third run's car: the base record raised by the bought levels and the fitted parts.
    const std::vector<json> third = CarStats(data.Read("rumblow.log"), 3);
    ASSERT_FALSE(third.empty());
    const json& stats = third.front();
    const json& base = configs["base_car_stats"];
    EXPECT_NEAR(stats["pickUpRadius"].get<double>(), base["pickUpRadius"].get<double>() + 1.1 + 1, 1e-4)
        << "the magnet at level 1";
    const json& skills = configs["passive_skills"];
    const std::vector<std::pair<int, const char*>> compounding{
        {0, "acceleration"}, {2, "tyreFriction"}, {6, "fuelTankSize"}, {7, "topSpeed"}};
    for (std::size_t k = 0; k < skills.size() && k < levels.size(); ++k) {
        if (levels[k] == 0) continue;
        const int stat = skills[k]["affectedCarStats"][0].get<int>();
        const double inc = skills[k]["increasesPerStat"][0].get<double>();
        for (const auto& [id, field] : compounding)
            if (stat == id) {
                // Other skills may name the same stat; this one's share alone is a floor.
                const double floor = base[field].get<double>() * std::pow(1 + inc, levels[k]);
                EXPECT_GE(stats[field].get<double>(), floor * (1 - 1e-5)) << field << " of skill " << k;
            }
        if (stat == 8) {
            EXPECT_GE(stats["dodgeChance"].get<double>(), 0.19 - 1e-6);
        }
        if (stat == 32) {
            EXPECT_TRUE(stats["extraAbility"].get<bool>());
        }
    }
}

}  // namespace

#pragma once
// One autoplay game as the balancing report keeps it: the seed, the bot profile, the game's
// speed and frame costs, and every stage's measures. Each record is written as one JSON line,
// so sweeps on many cores or machines can be merged by concatenating their output.

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace RumblowBench {

/// Health one source took from the player's car in a stage.
struct DamageRecord {
    std::string kind;  ///< "enemy weapon", "hazard", "fall", "shredder", "player weapon", "unknown"
    std::string name;  ///< the weapon id or hazard kind; empty where the kind says it all
    double amount = 0;
    int hits = 0;
};

struct StageRecord {
    int stage = 0;  ///< 1-based within the run
    bool cleared = false;
    int seconds = 0;
    int kills = 0;
    int coins = 0;
    int hp = 0;
    int maxHp = 0;
    int reachedWaypoint = 0;
    int finishWaypoint = 0;
    int enemyCars = 0;
    int enemiesFellOff = 0;
    int shots = 0;  ///< frames the player's turret fired in
    /// What ended the player's car in a lost stage: kind and name as in DamageRecord.
    std::string causeKind;
    std::string causeName;
    std::vector<DamageRecord> damage;
};

struct RunRecord {
    std::uint64_t seed = 0;
    std::string profile;  ///< "shipped", "human", "nofire", "idle"
    int exitCode = 0;
    bool finished = false;  ///< the bot played its run to the end
    int totalStages = 0;
    /// Set for a game that played one stage with a new car started there (`--start-stage`);
    /// unset for a whole run from stage 1.
    std::optional<int> startStage;
    double simulatedSeconds = 0;
    double wallSeconds = 0;
    std::int64_t warmFrames = 0;
    std::uint64_t warmAllocations = 0;
    double worstWarmMs = 0;
    double worstStageStartMs = 0;
    std::vector<StageRecord> stages;

    /// The game ended cleanly with its run played.
    [[nodiscard]] bool ok() const { return exitCode == 0 && finished; }
};

/// The label a stage's cause of loss is counted under: the name where there is one, else the
/// kind ("fall", "shredder"); "unknown" when the game said nothing.
[[nodiscard]] std::string CauseLabel(const StageRecord& stage);
/// The same for a damage entry.
[[nodiscard]] std::string SourceLabel(const DamageRecord& damage);

/// One line of JSON, no newline.
[[nodiscard]] std::string ToJsonLine(const RunRecord& run);

/// A record read back, or why the line is not one.
struct ParsedLine {
    std::optional<RunRecord> record;
    std::string error;
};

/// Reads one line written by ToJsonLine. Refuses what is not JSON, lacks a field, or holds what
/// no game plays: a negative count or time, stages not numbered 1, 2, 3... up to the run's stage
/// count, a stage played after a lost one, more enemy cars fallen off than there were. A line
/// with "startStage" K holds at most the one stage K of the run; lines without it are whole runs.
[[nodiscard]] ParsedLine ParseJsonLine(std::string_view line);

/// Every record in a stream of lines; blank lines are skipped, and each line that is not a
/// record adds "`source`:N: why" to `errors`.
[[nodiscard]] std::vector<RunRecord> ReadRunLines(std::istream& in, const std::string& source,
                                                  std::vector<std::string>& errors);

}  // namespace RumblowBench

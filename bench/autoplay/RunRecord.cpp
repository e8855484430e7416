/*
 * Writes run records as single lines of JSON and reads them back with checks. ToJsonLine builds a
 * line, and ParseJsonLine takes one apart through a Reader, which passes the first error on to the
 * result and turns later reads into no-ops. ReadRunLines does this for a whole stream, gathering
 * good records and error messages side by side. The keys are spelled out separately in the writing
 * and reading halves, so a renamed or added field has to change in both.
 */
#include "RunRecord.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

namespace RumblowBench {

namespace {

using nlohmann::json;

/// A field's value, or an error naming the field. Numbers must be whole where `T` is.
class Reader {
public:
    explicit Reader(std::string& error) : _error(error) {}

    // Once an error is set this returns an empty value without looking at the object, so callers
    // can read many fields in a row and check once at the end. `where` goes straight in front of
    // the message and so ends in a space: "stage 2 " gives: stage 2 has no "hp".
    template <typename T>
    T Get(const json& object, const char* key, std::string_view where) {
        if (!_error.empty()) return T{};
        const auto it = object.find(key);
        if (it == object.end()) return Fail<T>(fmt::format("{}has no \"{}\"", where, key));
        // bool needs its own branch ahead of the last one, which takes every remaining type as a
        // whole number.
        if constexpr (std::is_same_v<T, bool>) {
            if (!it->is_boolean()) return Fail<T>(fmt::format("{}\"{}\" is not true or false", where, key));
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!it->is_string()) return Fail<T>(fmt::format("{}\"{}\" is not a string", where, key));
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!it->is_number()) return Fail<T>(fmt::format("{}\"{}\" is not a number", where, key));
            if (it->template get<double>() < 0)
                return Fail<T>(fmt::format("{}\"{}\" is negative", where, key));
        } else {
            if (!it->is_number_integer())
                return Fail<T>(fmt::format("{}\"{}\" is not a whole number", where, key));
            // Unsigned values skip the sign test because one above the signed 64-bit maximum,
            // which a seed may be, would look negative after conversion.
            if (it->is_number_unsigned() ? false : it->template get<std::int64_t>() < 0)
                return Fail<T>(fmt::format("{}\"{}\" is negative", where, key));
        }
        return it->template get<T>();
    }

    // Keeps only the first message, since later ones may just follow from it. The empty T lets a
    // caller fail and return in one statement; for an optional it is nullopt.
    template <typename T>
    T Fail(std::string why) {
        if (_error.empty()) _error = std::move(why);
        return T{};
    }

private:
    // Belongs to the caller and must outlive the reader; an empty string means nothing has failed
    // yet.
    std::string& _error;
};

json DamageJson(const DamageRecord& d) {
    return {{"kind", d.kind}, {"name", d.name}, {"amount", d.amount}, {"hits", d.hits}};
}

json StageJson(const StageRecord& s) {
    json damage = json::array();
    for (const DamageRecord& d : s.damage) damage.push_back(DamageJson(d));
    // A cleared stage still gets the key, with null as its value; ReadStage looks at the cause
    // only when the stage was lost.
    json cause = nullptr;
    if (!s.cleared) cause = {{"kind", s.causeKind}, {"name", s.causeName}};
    return {{"stage", s.stage},
            {"cleared", s.cleared},
            {"seconds", s.seconds},
            {"kills", s.kills},
            {"coins", s.coins},
            {"hp", s.hp},
            {"max_hp", s.maxHp},
            {"reached_waypoint", s.reachedWaypoint},
            {"finish_waypoint", s.finishWaypoint},
            {"enemy_cars", s.enemyCars},
            {"enemies_fell_off", s.enemiesFellOff},
            {"shots", s.shots},
            {"cause", cause},
            {"damage", damage}};
}

// A returned stage is not proof of success: a failed Get leaves a default in the field and reading
// goes on. The caller has to check the reader's error string before using the result.
std::optional<StageRecord> ReadStage(const json& j, Reader& r, const std::string& where) {
    if (!j.is_object()) return r.Fail<std::optional<StageRecord>>(where + "is not an object");
    StageRecord s;
    s.stage = r.Get<int>(j, "stage", where);
    s.cleared = r.Get<bool>(j, "cleared", where);
    s.seconds = r.Get<int>(j, "seconds", where);
    s.kills = r.Get<int>(j, "kills", where);
    s.coins = r.Get<int>(j, "coins", where);
    s.hp = r.Get<int>(j, "hp", where);
    s.maxHp = r.Get<int>(j, "max_hp", where);
    s.reachedWaypoint = r.Get<int>(j, "reached_waypoint", where);
    s.finishWaypoint = r.Get<int>(j, "finish_waypoint", where);
    s.enemyCars = r.Get<int>(j, "enemy_cars", where);
    s.enemiesFellOff = r.Get<int>(j, "enemies_fell_off", where);
    s.shots = r.Get<int>(j, "shots", where);
    // The int is only there to name a type; the value is dropped and the recorded error is what
    // counts.
    if (s.enemiesFellOff > s.enemyCars) r.Fail<int>(where + "has more enemies fallen off than enemy cars");
    const auto cause = j.find("cause");
    // A failed read of "cleared" also leaves false and comes in here, but the earlier message
    // stands. Kind and name must be present, though either may be an empty string.
    if (!s.cleared) {
        if (cause == j.end() || !cause->is_object())
            return r.Fail<std::optional<StageRecord>>(where + "is lost but says nothing of the cause");
        s.causeKind = r.Get<std::string>(*cause, "kind", where + "cause ");
        s.causeName = r.Get<std::string>(*cause, "name", where + "cause ");
    }
    const auto damage = j.find("damage");
    if (damage == j.end() || !damage->is_array())
        return r.Fail<std::optional<StageRecord>>(where + "has no \"damage\" list");
    for (const json& d : *damage) {
        if (!d.is_object())
            return r.Fail<std::optional<StageRecord>>(where + "has a damage entry that is not an object");
        DamageRecord entry;
        entry.kind = r.Get<std::string>(d, "kind", where + "damage ");
        entry.name = r.Get<std::string>(d, "name", where + "damage ");
        entry.amount = r.Get<double>(d, "amount", where + "damage ");
        entry.hits = r.Get<int>(d, "hits", where + "damage ");
        s.damage.push_back(std::move(entry));
    }
    return s;
}

}  // namespace

// Falls back from name to kind to "unknown", so the label is never empty and can serve as a map
// key: no name and kind "hazard" gives "hazard".
std::string CauseLabel(const StageRecord& stage) {
    if (!stage.causeName.empty()) return stage.causeName;
    return stage.causeKind.empty() ? std::string("unknown") : stage.causeKind;
}

// Uses the same fallback as CauseLabel, so a source that both damaged and ended a car gets one
// label when its name and kind match in both records.
std::string SourceLabel(const DamageRecord& damage) {
    if (!damage.name.empty()) return damage.name;
    return damage.kind.empty() ? std::string("unknown") : damage.kind;
}

std::string ToJsonLine(const RunRecord& run) {
    json stages = json::array();
    for (const StageRecord& s : run.stages) stages.push_back(StageJson(s));
    json j = {{"seed", run.seed},
              {"profile", run.profile},
              {"exit_code", run.exitCode},
              {"finished", run.finished},
              {"total_stages", run.totalStages},
              {"simulated_s", run.simulatedSeconds},
              {"wall_s", run.wallSeconds},
              {"warm_frames", run.warmFrames},
              {"warm_allocations", run.warmAllocations},
              {"worst_warm_ms", run.worstWarmMs},
              {"worst_stage_start_ms", run.worstStageStartMs},
              {"stages", stages}};
    // Written only for a game begun at a chosen stage; without the key the line reads back as a
    // whole run.
    if (run.startStage) j["startStage"] = *run.startStage;
    // dump without an indent puts everything on one line and escapes line breaks inside strings,
    // which ReadRunLines needs as it splits on them.
    return j.dump();
}

// Gives back either a record or an error: the record is set only after the last check has passed.
// Single fields are checked first, then how the stages fit together.
ParsedLine ParseJsonLine(std::string_view line) {
    ParsedLine result;
    const json j = json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        result.error = "not JSON";
        return result;
    }
    if (!j.is_object()) {
        result.error = "not a JSON object";
        return result;
    }
    // A reference, so whatever the reader records lands directly in the result.
    std::string& error = result.error;
    Reader r(error);
    RunRecord run;
    run.seed = r.Get<std::uint64_t>(j, "seed", "");
    run.profile = r.Get<std::string>(j, "profile", "");
    // Read by hand because Get refuses negative numbers, and an exit code may be one.
    const auto exit = j.find("exit_code");
    if (exit == j.end() || !exit->is_number_integer())
        r.Fail<int>("\"exit_code\" is missing or not a whole number");
    else
        run.exitCode = exit->get<int>();
    run.finished = r.Get<bool>(j, "finished", "");
    run.totalStages = r.Get<int>(j, "total_stages", "");
    run.simulatedSeconds = r.Get<double>(j, "simulated_s", "");
    run.wallSeconds = r.Get<double>(j, "wall_s", "");
    run.warmFrames = r.Get<std::int64_t>(j, "warm_frames", "");
    run.warmAllocations = r.Get<std::uint64_t>(j, "warm_allocations", "");
    run.worstWarmMs = r.Get<double>(j, "worst_warm_ms", "");
    run.worstStageStartMs = r.Get<double>(j, "worst_stage_start_ms", "");
    if (error.empty() && run.profile.empty()) error = "\"profile\" is empty";
    // Compared as 64-bit before narrowing to int, so a huge number is refused rather than wrapped.
    // In a run of 5 stages, 1 to 5 pass, while 0 and 6 do not.
    if (const auto start = j.find("startStage"); error.empty() && start != j.end()) {
        if (!start->is_number_integer() || start->get<std::int64_t>() < 1 ||
            start->get<std::int64_t>() > std::max(1, run.totalStages))
            error =
                fmt::format("\"startStage\" {} is no stage of a run of {}", start->dump(), run.totalStages);
        else
            run.startStage = start->get<int>();
    }
    const auto stages = j.find("stages");
    if (error.empty() && (stages == j.end() || !stages->is_array())) error = "has no \"stages\" list";
    // Must come before the loop, as `stages` may be the end iterator when the list is missing.
    if (!error.empty()) return result;
    for (const json& s : *stages) {
        const std::string where = fmt::format("stage {} ", run.stages.size() + 1);
        std::optional<StageRecord> stage = ReadStage(s, r, where);
        // Has to be tested before the optional is opened: each empty one comes with an error set.
        if (!error.empty()) return result;
        // Stages must count up without gaps from the start stage, or from 1 in a whole run: with a
        // start of 3 the first entry must be numbered 3.
        if (stage->stage != run.startStage.value_or(1) + static_cast<int>(run.stages.size())) {
            error = fmt::format("{}is numbered {}", where, stage->stage);
            return result;
        }
        // A lost stage ends the game, so only the last entry may be lost.
        if (!run.stages.empty() && !run.stages.back().cleared) {
            error = fmt::format("{}follows a lost stage", where);
            return result;
        }
        run.stages.push_back(std::move(*stage));
    }
    if (run.startStage && run.stages.size() > 1) {
        error =
            fmt::format("plays {} stages from start stage {}, not one", run.stages.size(), *run.startStage);
        return result;
    }
    // An empty list passes, as for a game that ended before any stage was recorded.
    if (static_cast<int>(run.stages.size()) > run.totalStages) {
        error = fmt::format("plays {} stages of a run of {}", run.stages.size(), run.totalStages);
        return result;
    }
    result.record = std::move(run);
    return result;
}

// A bad line adds a message to `errors` and reading goes on, so one broken record does not cost
// the others. Entries already in `errors` stay.
std::vector<RunRecord> ReadRunLines(std::istream& in, const std::string& source,
                                    std::vector<std::string>& errors) {
    std::vector<RunRecord> runs;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before blank lines are skipped, so the number in a message is the line's real
        // place in the source.
        ++number;
        // The carriage return is in the set because getline leaves it on lines with Windows
        // endings.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        ParsedLine parsed = ParseJsonLine(line);
        if (parsed.record)
            runs.push_back(std::move(*parsed.record));
        else
            errors.push_back(fmt::format("{}:{}: {}", source, number, parsed.error));
    }
    return runs;
}

}  // namespace RumblowBench

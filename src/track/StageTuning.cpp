/*
 * Merges the stage sections of a track file over a base and turns away results that make no sense.
 * ReadStages walks the list and hands each section to its reader, which copies the base,
 * overwrites what the text names, runs the matching problem check on the merged copy and returns
 * either that copy or the base. The checks run after the merge because a value that is fine alone
 * can clash with an inherited one. Props are judged row by row, the generator and the look as a
 * whole. The stage number is derived from the session's count of finished miniraces.
 */
#include "track/StageTuning.h"

#include <fmt/format.h>

#include <cmath>
#include <exception>
#include <utility>

#include "platform/Json.h"
#include "platform/Log.h"
#include "session/RaceData.h"
#include "session/SessionData.h"

namespace OrvaneRumblow::Track {

using engine::json::Json;

namespace {

// An infinite height band means "unbounded" and is allowed; NaN never is.
void CheckRange(std::vector<std::string>& out, const char* minName, float min, const char* maxName, float max,
                bool mayBeNegative = false) {
    // NaN fails both comparisons below and would pass as a good range, so it has to be caught
    // first.
    if (std::isnan(min) || std::isnan(max)) {
        out.push_back(fmt::format("{} or {} is not a number", minName, maxName));
        return;
    }
    if (!mayBeNegative && min < 0) out.push_back(fmt::format("{} is negative ({})", minName, min));
    if (min > max) out.push_back(fmt::format("{} ({}) is above {} ({})", minName, min, maxName, max));
}

void CheckFinite(std::vector<std::string>& out, const char* name, float value) {
    if (!std::isfinite(value)) out.push_back(fmt::format("{} is not a finite number", name));
}

void CheckChance(std::vector<std::string>& out, const char* name, float value, float most) {
    // Written as a negated "inside" test so that NaN, which fails both comparisons, is reported
    // too.
    if (!(value >= 0 && value <= most))
        out.push_back(fmt::format("{} ({}) is outside 0..{}", name, value, most));
}

// Reads one colour field: a bad text is logged and the field keeps what it had.
void ReadColor(const Json& j, const char* key, engine::Color& field, const std::string& where) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    engine::Color c;
    // The type is tested first because get<std::string>() throws on a value of another type.
    if (!it->is_string() || !ParseHexColor(it->get<std::string>(), c)) {
        engine::Log::Error(
            "Track tuning: {}.{} is {}, not a colour like \"#c8a070\"; keeping the base colour", where, key,
            it->dump());
        return;
    }
    field = c;
}

void ReadNumber(const Json& j, const char* key, float& field, const std::string& where) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    // Same order as for colours: get<double>() throws on text, so is_number() has to come first.
    if (!it->is_number() || !std::isfinite(it->get<double>())) {
        engine::Log::Error("Track tuning: {}.{} is {}, not a number; keeping the base value", where, key,
                           it->dump());
        return;
    }
    field = static_cast<float>(it->get<double>());
}

template <class T>
bool ReadRecordOver(const Json& j, T& record, const std::string& where) {
    // Turns the reader's exception into a log line and a false. Callers pass a copy of the base
    // and drop it on false, so a half-read record never reaches a stage.
    try {
        engine::json::FromJson(j, record, where);
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error("Track tuning: {}", e.what());
        return false;
    }
}

void LogProblems(const std::string& where, const std::vector<std::string>& problems, const char* fallback) {
    for (const std::string& p : problems) engine::Log::Error("Track tuning: {}: {}; {}", where, p, fallback);
}

TrackGeneratorTuning ReadGenerator(const Json& j, const TrackGeneratorTuning& base,
                                   const std::string& where) {
    if (!j.is_object()) {
        engine::Log::Error("Track tuning: {} is not an object; the stage uses the base generator", where);
        return base;
    }
    // The section stands or falls as a whole. If the base has hillMaxLength 40 and a stage names
    // only hillMinLength 50, the merged range is 50 above 40, and the stage loses its entire
    // generator section, not just that field.
    TrackGeneratorTuning merged = base;
    if (!ReadRecordOver(j, merged, where)) return base;
    const std::vector<std::string> problems = GeneratorProblems(merged);
    if (problems.empty()) return merged;
    LogProblems(where, problems, "the stage uses the base generator");
    return base;
}

// Rows name the kind they change; a kind the base does not list is added with the row's fields.
std::vector<PropSettings> ReadProps(const Json& j, const std::vector<PropSettings>& base,
                                    const std::string& where) {
    // Starting from the full base list keeps the kinds that no row names, in their order.
    std::vector<PropSettings> out = base;
    if (!j.is_array()) {
        engine::Log::Error("Track tuning: {} is not a list; the stage keeps the base props", where);
        return out;
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        const Json& row = j[i];
        const std::string at = fmt::format("{}[{}]", where, i);
        // find() is asked only of an object; otherwise row.end() stands in, and the test below
        // stops at is_object() before the iterator is read.
        const auto name = row.is_object() ? row.find("templateObject") : row.end();
        if (!row.is_object() || name == row.end() || !name->is_string() || name->get<std::string>().empty()) {
            engine::Log::Error("Track tuning: {} names no templateObject; it is left out", at);
            continue;
        }
        // Looked up again for each row, since a push_back below may move the elements and leave an
        // older pointer dangling. The search runs over the merged list, not the base, so a second
        // row for the same kind builds on the first.
        PropSettings* target = nullptr;
        for (PropSettings& p : out)
            if (p.templateName == name->get<std::string>()) target = &p;
        // Edited as a copy, so a row that fails to read or to pass the check leaves the listed
        // kind untouched. A new kind starts from the PropSettings defaults.
        PropSettings merged = target ? *target : PropSettings{};
        if (!ReadRecordOver(row, merged, at)) continue;
        const std::vector<std::string> problems = PropProblems(merged);
        if (!problems.empty()) {
            LogProblems(at, problems, target ? "the stage keeps the base row" : "it is left out");
            continue;
        }
        if (target)
            *target = std::move(merged);
        else
            out.push_back(std::move(merged));
    }
    return out;
}

StageLook ReadLookJson(const Json& j, const StageLook& base, const std::string& where) {
    if (!j.is_object()) {
        engine::Log::Error("Track tuning: {} is not an object; the stage keeps the base look", where);
        return base;
    }
    StageLook look = base;
    // Unlike the other fields, a name that is not text is passed over without a log line.
    if (const auto it = j.find("name"); it != j.end() && it->is_string()) look.name = it->get<std::string>();
    ReadColor(j, "sky", look.sky, where);
    ReadColor(j, "fog", look.fog, where);
    ReadNumber(j, "fogStartDistance", look.fogStartDistance, where);
    ReadNumber(j, "fogEndDistance", look.fogEndDistance, where);
    ReadColor(j, "ambient", look.ambient, where);
    ReadColor(j, "sun", look.sun, where);
    ReadNumber(j, "sunPitch", look.sunPitch, where);
    ReadNumber(j, "sunYaw", look.sunYaw, where);
    ReadColor(j, "groundNear", look.groundNear, where);
    ReadColor(j, "groundFar", look.groundFar, where);
    ReadColor(j, "rock", look.rock, where);
    ReadColor(j, "rockDark", look.rockDark, where);
    ReadColor(j, "rockCap", look.rockCap, where);
    if (const auto road = j.find("road"); road != j.end()) {
        const std::string at = where + ".road";
        if (!road->is_object()) {
            engine::Log::Error("Track tuning: {} is not an object; keeping the base road colours", at);
        } else {
            RoadPalette& r = look.road;
            // Pairs each key with the field it fills, so all the road colours share ReadColor's
            // handling: one bad colour is logged and the others still apply.
            for (const auto& [key, field] : {std::pair{"asphalt", &r.asphalt},
                                             {"shoulder", &r.shoulder},
                                             {"kerbRed", &r.kerbRed},
                                             {"kerbWhite", &r.kerbWhite},
                                             {"line", &r.line},
                                             {"side", &r.side},
                                             {"ridge", &r.ridge},
                                             {"ridgeFlank", &r.ridgeFlank}})
                ReadColor(*road, key, *field, at);
        }
    }
    if (const auto tints = j.find("propTints"); tints != j.end()) {
        const std::string at = where + ".propTints";
        if (!tints->is_object()) {
            engine::Log::Error("Track tuning: {} is not an object; keeping the base tints", at);
        } else {
            for (auto it = tints->begin(); it != tints->end(); ++it) {
                // A tint starts from the base's entry for that kind, or from white, which leaves
                // colours unchanged when multiplied. That is also what gets stored if the text is
                // bad.
                engine::Color c =
                    look.propTints.count(it.key()) ? look.propTints.at(it.key()) : engine::Color::White();
                // ReadColor looks its value up by key in an object, so the single entry is wrapped
                // in one.
                const Json one = Json::object({{it.key(), it.value()}});
                ReadColor(one, it.key().c_str(), c, at);
                look.propTints.insert_or_assign(it.key(), c);
            }
        }
    }
    // Single bad fields were already replaced above; this judges the merged whole. With a base fog
    // of 60..420 m, a stage that names only fogStartDistance 500 ends up with 500..420, and all
    // its look changes are dropped, colours included.
    const std::vector<std::string> problems = LookProblems(look);
    if (problems.empty()) return look;
    LogProblems(where, problems, "the stage keeps the base look");
    return base;
}

}  // namespace

// Runs all the checks instead of stopping at the first, so one log shows everything to correct. An
// empty list means the ranges are accepted.
std::vector<std::string> GeneratorProblems(const TrackGeneratorTuning& g) {
    std::vector<std::string> out;
    if (g._trackLengthInSegments < 2 || g._trackLengthInSegments > 400)
        out.push_back(fmt::format("trackLengthInSegments ({}) is outside 2..400", g._trackLengthInSegments));
    // The negated comparison catches NaN as well as zero and below; infinity needs the second
    // test.
    if (!(g._trackScaleFactor > 0) || !std::isfinite(g._trackScaleFactor))
        out.push_back(fmt::format("trackScaleFactor ({}) is not above 0", g._trackScaleFactor));
    CheckChance(out, "hillChance", g._hillChance, 100);
    CheckChance(out, "curveChance", g._curveChance, 100);
    CheckRange(out, "straightMinLength", g._straightMinLength, "straightMaxLength", g._straightMaxLength);
    CheckRange(out, "hillMinLength", g._hillMinLength, "hillMaxLength", g._hillMaxLength);
    CheckRange(out, "hillMinHeight", g._hillMinHeight, "hillMaxHeight", g._hillMaxHeight);
    CheckRange(out, "curveMinLength", g._curveMinLength, "curveMaxLength", g._curveMaxLength);
    CheckRange(out, "curveMinAngle", g._curveMinAngle, "curveMaxAngle", g._curveMaxAngle);
    if (g._curveMaxAngle > 90) out.push_back(fmt::format("curveMaxAngle ({}) is above 90", g._curveMaxAngle));
    // Heights are relative to the start, so the lower end may be negative. The default band of
    // minus to plus infinity passes, as its minimum is not above its maximum.
    CheckRange(out, "minTrackHeight", g._minTrackHeight, "maxTrackHeight", g._maxTrackHeight, true);
    // CheckRange lets infinity through, so the upper ends are tested here. The lower ends need no
    // test: an infinite minimum is either negative or above a finite maximum, and both are
    // reported already.
    CheckFinite(out, "straightMaxLength", g._straightMaxLength);
    CheckFinite(out, "hillMaxLength", g._hillMaxLength);
    CheckFinite(out, "hillMaxHeight", g._hillMaxHeight);
    CheckFinite(out, "curveMaxLength", g._curveMaxLength);
    CheckFinite(out, "subLevel1Height", g._subLevel1Height);
    CheckFinite(out, "subLevel2Height", g._subLevel2Height);
    return out;
}

std::vector<std::string> PropProblems(const PropSettings& p) {
    std::vector<std::string> out;
    CheckChance(out, "spawnChance", p.spawnChance, 1);
    CheckChance(out, "spawnChanceBehindFence", p.spawnChanceBehindFence, 1);
    CheckRange(out, "minDistanceFromCenter", p.minDistanceFromCenter, "maxDistanceFromCenter",
               p.maxDistanceFromCenter);
    CheckRange(out, "minPercentualDistanceFromCenter", p.minPercentualDistanceFromCenter,
               "maxPercentualDistanceFromCenter", p.maxPercentualDistanceFromCenter);
    // Equal bounds pass and give a fixed spacing.
    if (p.minSpawnPointsBetweenProps < 0 || p.minSpawnPointsBetweenProps > p.maxSpawnPointsBetweenProps)
        out.push_back(fmt::format(
            "minSpawnPointsBetweenProps ({}) is negative or above maxSpawnPointsBetweenProps ({})",
            p.minSpawnPointsBetweenProps, p.maxSpawnPointsBetweenProps));
    // The custom scales are checked only when the kind uses them, so unused values cannot get a
    // row refused.
    if (p.useCustomScaleVariation)
        CheckRange(out, "customMinScale", p.customMinScale, "customMaxScale", p.customMaxScale);
    if (p.estimatedPoolSize < 0)
        out.push_back(fmt::format("estimatedPoolSize ({}) is negative", p.estimatedPoolSize));
    return out;
}

std::vector<std::string> LookProblems(const StageLook& look) {
    std::vector<std::string> out;
    // The end must lie strictly beyond the start, so a fog of zero depth is refused; the negated
    // form also refuses NaN.
    if (!(look.fogStartDistance >= 0 && look.fogEndDistance > look.fogStartDistance))
        out.push_back(fmt::format("the fog must start at 0 m or more and end beyond its start ({}..{} m)",
                                  look.fogStartDistance, look.fogEndDistance));
    // Light from below the horizon leaves the road black; straight down, the cars cast no shape.
    if (!(look.sunPitch >= 5 && look.sunPitch <= 90))
        out.push_back(fmt::format("sunPitch ({}) is outside 5..90 degrees", look.sunPitch));
    // Yaw may be any finite angle, since turning the sun around the horizon has no bad direction.
    if (!std::isfinite(look.sunYaw)) out.push_back("sunYaw is not a finite number");
    return out;
}

// Writes `out` only after every digit is accepted, so a failed parse leaves the caller's colour
// alone. The length is tested before text[0] is read, which covers empty text. "#c8a070" gives
// 200, 160 and 112 out of 255, about 0.78, 0.63 and 0.44, with alpha 1.
bool ParseHexColor(std::string_view text, engine::Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    float channels[4] = {0, 0, 0, 1};
    // Digit pairs start at 1, 3 and 5, and at 7 when alpha is given; without it the fourth channel
    // keeps its preset 1.
    for (std::size_t i = 0; 1 + 2 * i < text.size(); ++i) {
        int value = 0;
        for (char ch : text.substr(1 + 2 * i, 2)) {
            int digit;
            if (ch >= '0' && ch <= '9')
                digit = ch - '0';
            else if (ch >= 'a' && ch <= 'f')
                digit = ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F')
                digit = ch - 'A' + 10;
            else
                return false;
            // For "c8" this goes 12, then 12 * 16 + 8 = 200.
            value = value * 16 + digit;
        }
        channels[i] = static_cast<float>(value) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

StageLook ReadLook(std::string_view lookJson, const StageLook& base, const std::string& where) {
    if (lookJson.empty()) return base;
    // With exceptions switched off, a parse error comes back as a discarded value, tested next.
    const Json j = Json::parse(lookJson, nullptr, false);
    if (j.is_discarded()) {
        engine::Log::Error("Track tuning: {} does not parse; keeping the base look", where);
        return base;
    }
    return ReadLookJson(j, base, where);
}

// An empty text or a bad list gives no stages at all, and TrackTuning::ForStage then falls back to
// the base for every number.
std::vector<StageTuning> ReadStages(std::string_view stagesJson, const StageTuning& base) {
    std::vector<StageTuning> stages;
    if (stagesJson.empty()) return stages;
    const Json j = Json::parse(stagesJson, nullptr, false);
    if (j.is_discarded() || !j.is_array()) {
        engine::Log::Error("Track tuning: \"stages\" is not a list; every stage races the base");
        return stages;
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::string where = fmt::format("stages[{}] (stage {})", i, i + 1);
        StageTuning stage = base;
        const Json& entry = j[i];
        if (!entry.is_object()) {
            engine::Log::Error("Track tuning: {} is not an object; the stage races the base", where);
            // The base is still added for a bad entry, because position decides the stage:
            // skipping stages[1] would make the third entry race as stage 2.
            stages.push_back(std::move(stage));
            continue;
        }
        // Each section merges over `base`, not over the previous entry, so changes do not carry
        // from one stage to the next.
        if (const auto g = entry.find("generator"); g != entry.end())
            stage.generator = ReadGenerator(*g, base.generator, where + ".generator");
        if (const auto l = entry.find("look"); l != entry.end())
            stage.look = ReadLookJson(*l, base.look, where + ".look");
        if (const auto p = entry.find("propSettings"); p != entry.end())
            stage.propSettings = ReadProps(*p, base.propSettings, where + ".propSettings");
        stages.push_back(std::move(stage));
    }
    return stages;
}

// A negative count is treated as none finished, so the result is at least 1: -2 and 0 both give
// stage 1, 3 gives stage 4.
int StageNumber(const RaceData& race) {
    return std::max(0, race.finishedMiniraces) + 1;
}

int CurrentStageNumber() {
    return StageNumber(SessionData::Instance().raceData);
}

}  // namespace OrvaneRumblow::Track

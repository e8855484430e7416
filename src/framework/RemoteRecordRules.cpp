/*
 * Turns a table of list lengths and number ranges into one check per tuning key, and repairs whole
 * documents with those checks. InstallRemoteRecordChecks registers the checks and hands
 * RepairRemoteDocument to the remote service. A repair then sends each checked value through
 * CheckRemoteRecord, which leads back to the shape comparison and the table walk in Check.
 * Installation has to come first, because a repair passes over keys that have no check.
 */
#include "framework/RemoteRecordRules.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <span>

#include "framework/RemoteRecordCheck.h"
#include "platform/Json.h"
#include "platform/remote/RemoteConfigService.h"
#include "platform/storage/FileStore.h"
#include "records/CarStatNames.h"

namespace OrvaneRumblow {

namespace {
using engine::json::Json;

constexpr double c_inf = std::numeric_limits<double>::infinity();
// The highest stat id that affectedCarStats may hold, inclusive. A stat numbered above this
// enumerator would be refused until the limit is moved.
constexpr double c_lastStatId = static_cast<double>(CarStatNames::DamageMultiplier);

// A number at `path` (members joined by dots; lists on the way are entered element by element; a
// list at the end has each of its elements checked). `above` makes the lower end exclusive.
struct Bound {
    // Must not be null, since Split reads it up to its terminator; empty text means the value
    // itself.
    const char* path;
    double lo;
    // Inclusive in every case; only the lower end can be made exclusive.
    double hi;
    bool whole = false;
    bool above = false;
};
// The length of the list at `path` ("" is the value itself).
struct Length {
    const char* path;
    // Both limits are inclusive, and each list found at the path is measured separately.
    std::size_t min;
    std::size_t max;
};
// The limits of one key. A null key marks a purchase-catalogue entry, whose name KeyName works out
// from its position in the table.
struct KeyBounds {
    const char* key;
    std::vector<Length> lengths;
    std::vector<Bound> bounds;
};

// Generous: wide enough for any tuning a designer might try, narrow enough that the game still
// plays (a float field can hold the value, a loop over a count ends, a chance is a chance).
const std::vector<Bound> c_statListBounds = {{"affectedCarStats", 0, c_lastStatId, true},
                                             {"increasesPerStat", -100, 100},
                                             {"maxLevel", 1, 1000, true},
                                             {"id", 0, 1e6, true},
                                             {"rarity", 0, 16, true},
                                             {"duration", 0, 3600},
                                             {"baseValue", -1e6, 1e6}};
// Passive skills and tuning parts compound (1 + increase) per level: an increase of -1 or less
// would zero a stat or flip its sign at some level. A booster's base value is the top-speed factor
// of its boost, so it cannot be negative, and more than ten times the car's speed is no boost a
// track survives.
const std::vector<Bound> c_upgradeListBounds = [] {
    // Copies the list above, so it has to stay below it: namespace variables in a file are
    // initialised in order, and an earlier copy would be empty. Only two ranges change. An
    // increase of -0.5 gives a factor of 0.5 per level and passes, while -1 gives 0 and is
    // refused.
    std::vector<Bound> b = c_statListBounds;
    for (Bound& x : b) {
        if (std::string_view(x.path) == "increasesPerStat") x = {"increasesPerStat", -1, 100, false, true};
        if (std::string_view(x.path) == "baseValue") x = {"baseValue", 0, 10};
    }
    return b;
}();
const std::vector<Length> c_statListLengths = {
    {"", 1, 256}, {"affectedCarStats", 1, 64}, {"increasesPerStat", 1, 64}};

// Built on first use and never changed afterwards, which lets the registered checks keep
// references to its elements. The initialiser must not call KeyName for a catalogue entry, as that
// would enter this function again before the table exists.
const std::vector<KeyBounds>& AllBounds() {
    static const std::vector<KeyBounds> all = [] {
        std::vector<KeyBounds> k = {
            {"base_car_stats",
             {},
             {{"acceleration", 0, 1e8, false, true},
              {"maxHP", 0, 1e6, false, true},
              {"tyreFriction", 0, 100},
              {"baseDamage", 0, 1e6},
              {"criticalHitDamage", 0, 1000},
              {"criticalHitChance", 0, 1},
              {"fuelTankSize", 0, 1e6, false, true},
              {"topSpeed", 0, 200, false, true},
              {"dodgeChance", 0, 1},
              {"goldGainPerCoin", 0, 1e6},
              {"armor", 0, 1e6},
              {"fuelConsumption", 0, 1e6},
              {"bodyMass", 0, 1e6, false, true},
              {"damageReduction", 0, 1},
              {"pickUpRadius", 0, 1000},
              {"collisionPushForce", 0, 1e8},
              {"reloadTimeMultiplier", 0, 100, false, true},
              {"range", 0, 10000, false, true},
              {"liftForce", 0, 1e8},
              {"instantKillChance", 0, 1},
              {"scale", 0, 100, false, true},
              {"bulletsPerShot", 1, 64, true},
              {"bulletsPerBurst", 1, 64, true},
              {"diagonalBarrels", 0, 16, true},
              {"lifeSteal", 0, 100},
              {"lives", 1, 99, true},
              {"extraHeal", 0, 1e6},
              {"iceDamage.Item1", 0, 1e6},
              {"iceDamage.Item2", 0, 3600},
              {"poisonDamage.Item1", 0, 1e6},
              {"poisonDamage.Item2", 0, 3600},
              {"damageMultiplier", 0, 1000}}},
            {"enemy_stats",
             {{"", 1, 64}},
             {{"maxHealth", 0, 1e6, false, true},
              {"topSpeed", 0, 200, false, true},
              {"acceleration", 0, 1e8}}},
            {"weapon_stats",
             {{"", 1, 256}},
             {{"rarity", 0, 16, true},
              {"minDamage", 0, 1e6},
              {"maxDamage", 0, 1e6},
              {"increasePerLevel", 0, 100},
              {"maxLevel", 1, 1000, true},
              {"type", 0, 16, true},
              {"range", 0, 10000, false, true},
              {"reloadTime", 0, 3600, false, true}}},
            {"passive_skills", c_statListLengths, c_upgradeListBounds},
            {"meta_passive_skill_costs", {{"costs", 1, 1024}}, {{"costs", 0, 1e9, true}}},
            {"meta_passive_skill_level_gates", {{"levelGates", 1, 1024}}, {{"levelGates", 0, 1e6, true}}},
            {"tuning_parts", c_statListLengths, c_upgradeListBounds},
            {"abilities_mad_max", c_statListLengths, c_statListBounds},
            {"game_difficulty",
             {{"", 1, 256}},
             {{"trackNumber", 1, 10000, true},
              {"enemyTeams", 0, 64, true},
              {"passiveSkillLevel", 0, 1000, true},
              {"tuningPartAmount", 0, 64, true},
              {"tuningPartLevels", 0, 1000, true},
              {"abilities", 0, 64, true},
              {"handicap", 0, 10}}},
            {"iap_count", {}, {{"", 0, c_maxCatalogueEntries, true}}},
        };
        // The catalogue entries have to remain the last ones in the table, because KeyName counts
        // their numbers back from its end.
        for (int i = 0; i < c_maxCatalogueEntries; ++i)
            k.push_back({nullptr,
                         {{"payouts", 1, 64}},
                         {{"enabled", 0, 1000, true},
                          {"type", 0, 16, true},
                          {"price", 0, 1e6},
                          {"currency", 0, 64, true},
                          {"payouts.type", 0, 16, true},
                          {"payouts.value", 0, 1e9}}});
        return k;
    }();
    return all;
}

// With 10 named keys and 64 catalogue entries the table holds 74, so index 10 becomes iap_data_0
// and index 73 becomes iap_data_63.
std::string KeyName(const KeyBounds& k, std::size_t index) {
    return k.key ? k.key : "iap_data_" + std::to_string(index - (AllBounds().size() - c_maxCatalogueEntries));
}

// Cuts "payouts.type" into "payouts" and "type". Empty text gives no parts, which Check and
// Collect take as the value itself.
std::vector<std::string> Split(const char* path) {
    std::vector<std::string> parts;
    std::string part;
    for (const char* c = path; *c; ++c) {
        if (*c == '.')
            parts.push_back(std::exchange(part, {}));
        else
            part += *c;
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// Every value at the path, with where it sits. Members that are absent are not there to check:
// the record keeps its own default for them.
void Collect(const Json& v, std::span<const std::string> rest, const std::string& where,
             std::vector<std::pair<std::string, const Json*>>& out) {
    // The pointers lead into the parsed document and are good only while it lives. For
    // "payouts.value", two payouts give $.payouts[0].value and $.payouts[1].value. A list at the
    // end of the path is added whole, and Check goes through its elements.
    if (rest.empty()) {
        out.emplace_back(where, &v);
    } else if (v.is_array()) {
        for (std::size_t i = 0; i < v.size(); ++i)
            Collect(v[i], rest, where + "[" + std::to_string(i) + "]", out);
    } else if (v.is_object()) {
        if (auto it = v.find(rest.front()); it != v.end())
            Collect(*it, rest.subspan(1), where + "." + rest.front(), out);
    }
}

std::string CheckNumber(const Bound& b, const Json& n, const std::string& where) {
    if (!n.is_number()) return where + ": expected a number, got " + n.type_name();
    const double d = n.get<double>();
    // With an exclusive lower end, as for topSpeed in (0, 200], 0 is refused and 200 passes.
    const bool inside = std::isfinite(d) && (b.above ? d > b.lo : d >= b.lo) && d <= b.hi;
    if (!inside)
        return fmt::format("{}: {} is outside {}{}, {}]", where, n.dump(), b.above ? "(" : "[", b.lo, b.hi);
    if (b.whole && std::floor(d) != d) return fmt::format("{}: {} is not a whole number", where, n.dump());
    return {};
}

// Parses the text, then tests all lengths before any number, and stops at the first failure, so a
// reason names one place even when several are wrong.
std::string Check(const KeyBounds& k, std::string_view json) {
    Json v;
    try {
        v = Json::parse(json);
    } catch (const std::exception& e) {
        return e.what();
    }
    // An empty list has no elements for the number bounds to look at, so only its minimum length
    // can refuse it.
    for (const Length& l : k.lengths) {
        std::vector<std::pair<std::string, const Json*>> found;
        const auto parts = Split(l.path);
        if (parts.empty())
            found.emplace_back("$", &v);
        else
            Collect(v, parts, "$", found);
        for (const auto& [where, list] : found) {
            if (!list->is_array()) return where + ": expected an array, got " + list->type_name();
            if (list->size() < l.min || list->size() > l.max)
                return fmt::format("{}: {} entries, not {} to {}", where, list->size(), l.min, l.max);
        }
    }
    for (const Bound& b : k.bounds) {
        std::vector<std::pair<std::string, const Json*>> found;
        Collect(v, Split(b.path), "$", found);
        for (const auto& [where, n] : found) {
            // Each element is held to the same bound. In passive_skills, a second increase of -1
            // in the first record is reported at $[0].increasesPerStat[1] as outside (-1, 100].
            if (n->is_array()) {
                for (std::size_t i = 0; i < n->size(); ++i)
                    if (auto why = CheckNumber(b, (*n)[i], where + "[" + std::to_string(i) + "]");
                        !why.empty())
                        return why;
            } else if (auto why = CheckNumber(b, *n, where); !why.empty()) {
                return why;
            }
        }
    }
    return {};
}

// A failed read gives empty text instead of an error, and the checks can still be registered
// without a shipped document.
std::string ShippedText() {
    const auto read = engine::storage::ReadWholeFile(engine::remote::ShippedDefaultsPath());
    return read.ok ? read.text : std::string{};
}

// Keeps warnings short: a value of 1000 bytes is cut to its first 300, followed by its full size.
std::string Quote(const std::string& value) {
    if (value.size() <= c_refusedValueQuote) return value;
    return value.substr(0, c_refusedValueQuote) + "... (" + std::to_string(value.size()) + " characters)";
}
}  // namespace

// Goes straight to the table, so neither the shape of the default nor a check registered by a
// record's owner plays a part.
std::string CheckRemoteRecordBounds(const std::string& key, std::string_view json) {
    const auto& all = AllBounds();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (KeyName(all[i], i) == key) return Check(all[i], json);
    return {};
}

// Calling this again leaves registered checks as they are, including the default texts they
// captured the first time.
void InstallRemoteRecordChecks() {
    std::string error;
    const auto shipped = engine::remote::RemoteConfigDocument::Parse(ShippedText(), error);
    const auto& all = AllBounds();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string key = KeyName(all[i], i);
        if (HasRemoteRecordCheck(key)) continue;  // a record's owner (or a test) decides for it
        // Without a shipped value the shape text stays empty. The comparison then accepts anything
        // that parses, and the bounds alone decide.
        const std::string* value = shipped ? shipped->Find(key) : nullptr;
        // The bounds are held by reference because the table lasts as long as the program. The
        // shape is copied because the shipped document ends with this function.
        RegisterRemoteRecordCheck(
            key, [&bounds = all[i], shape = value ? *value : std::string{}](std::string_view json) {
                if (auto why = CompareWithDefaultShape(json, shape); !why.empty()) return why;
                return Check(bounds, json);
            });
    }
    // Set after the registrations, so that a repair started by the service finds every key's check
    // in place.
    engine::remote::RemoteConfigService::SetDocumentCheck(&RepairRemoteDocument);
}

// Works on the document in place and looks only at keys it already holds; a key that is missing is
// not filled in from the shipped defaults.
std::vector<std::string> RepairRemoteDocument(engine::remote::RemoteConfigDocument& document,
                                              const engine::remote::RemoteConfigDocument& shipped) {
    std::vector<std::string> warnings;
    // The names are copied first because the loop below may erase entries, which would invalidate
    // an iterator standing on them.
    std::vector<std::string> keys;
    for (const auto& [key, value] : document.values) keys.push_back(key);
    for (const std::string& key : keys) {
        if (!HasRemoteRecordCheck(key)) continue;
        const std::string value = *document.Find(key);
        const std::string* fallback = shipped.Find(key);
        // Text identical to the shipped one needs no check: the only remedy would be to replace it
        // with itself, along with a pointless warning.
        if (fallback && value == *fallback) continue;
        const std::string why = CheckRemoteRecord(key, value, fallback ? *fallback : std::string{});
        if (why.empty()) continue;
        const char* outcome = fallback ? "using its shipped default" : "left out";
        // Catalogue keys are reported under another manager's name: iap_count as the catalogue
        // size, and a key such as iap_data_3 as a catalogue entry.
        if (key.starts_with("iap_"))
            warnings.push_back(
                fmt::format("RemoteConfigManager: catalogue {} {} cannot be read ({}); {}. Refused value: {}",
                            key == "iap_count" ? "size" : "entry", key, why, outcome, Quote(value)));
        else
            warnings.push_back(
                fmt::format("RemoteManager: remote value of {} cannot be read ({}); {}. Refused value: {}",
                            key, why, outcome, Quote(value)));
        if (fallback)
            document.values.insert_or_assign(key, *fallback);
        else
            document.values.erase(key);
    }
    return warnings;
}

}  // namespace OrvaneRumblow

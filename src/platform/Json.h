#pragma once
// Records to and from JSON, written the way the game's save files and remote records are:
//  - keys in the order the record lists them; compact, UTF-8, no indentation;
//  - a whole float keeps its decimal point (0.0) and floats print as their shortest text (0.1);
//  - enums as their numbers; maps keyed by an enum use the member names as keys;
//  - pairs and triples as {"Item1":…,"Item2":…[,"Item3":…]};
//  - std::optional empty as null.
// Reading: missing keys keep the value the record's constructor set; unknown keys are ignored;
// a value of the wrong type is a failure (reported, never a crash). Lists declared with
// `v.List(...)` are appended to, maps get entries added or replaced, everything else (including
// plain vectors, which are arrays) is replaced.
//
// A record lists its members once:
//   struct Difficulty {
//       int trackNumber = 0; float handicap = 0;
//       template <class V> void Reflect(V& v) { v("trackNumber", trackNumber); v("handicap", handicap); }
//   };
// Properties with side effects go through their accessors:
//   v.Property("Coins", [&] { return Coins(); }, [&](int c) { SetCoins(c); });
//
// Include this header only in .cpp files that (de)serialise: it pulls in nlohmann/json.

#include <charconv>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/EnumNames.h"
#include "platform/OrderedMap.h"

namespace engine::json {

using Json = nlohmann::ordered_json;

/// A value did not have the type its member needs; `what()` names the member path.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class T>
struct Result {
    std::optional<T> value;
    std::string error;
    [[nodiscard]] bool ok() const { return value.has_value(); }
    explicit operator bool() const { return ok(); }
};

namespace detail {
struct WriteVisitor;
struct ReadVisitor;

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsPair : std::false_type {};
template <class A, class B>
struct IsPair<std::pair<A, B>> : std::true_type {};
template <class T>
struct IsTuple3 : std::false_type {};
template <class A, class B, class C>
struct IsTuple3<std::tuple<A, B, C>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V>
struct IsMap<OrderedMap<K, V>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};
}  // namespace detail

template <class T>
concept Record = requires(T& t, detail::WriteVisitor& w) { t.Reflect(w); };

template <class T>
Json ToJson(const T& value);
template <class T>
void FromJson(const Json& j, T& out, const std::string& path);

namespace detail {

inline double FloatAsShortestDouble(float f) {
    // Print the float's own shortest text, then read it as a double: 0.1f becomes 0.1, not
    // 0.10000000149011612.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

template <class K>
std::string KeyText(const K& key) {
    if constexpr (std::is_enum_v<K>) {
        return EnumName(key);
    } else if constexpr (std::is_integral_v<K>) {
        return std::to_string(key);
    } else {
        return std::string(key);
    }
}

template <class K>
K KeyFromText(const std::string& text, const std::string& path) {
    if constexpr (std::is_enum_v<K>) {
        if (auto e = EnumFromName<K>(text)) return *e;
        // A number in text form is accepted too.
        long long n = 0;
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        if (ec == std::errc() && p == text.data() + text.size()) return static_cast<K>(n);
        throw JsonError(path + ": unknown key '" + text + "'");
    } else if constexpr (std::is_integral_v<K>) {
        K n{};
        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        if (ec != std::errc() || p != text.data() + text.size()) throw JsonError(path + ": key is not a number");
        return n;
    } else {
        return K(text);
    }
}

struct WriteVisitor {
    Json& out;
    template <class T>
    void operator()(const char* key, const T& value) {
        out[key] = ToJson(value);
    }
    template <class T>
    void List(const char* key, const T& value) {
        out[key] = ToJson(value);
    }
    template <class Get, class Set>
    void Property(const char* key, Get&& get, Set&&) {
        out[key] = ToJson(get());
    }
};

struct ReadVisitor {
    const Json& in;
    const std::string& path;
    template <class T>
    void operator()(const char* key, T& value) {
        auto it = in.find(key);
        if (it == in.end()) return;
        if constexpr (IsVector<T>::value) value.clear();  // arrays are replaced
        FromJson(*it, value, path + "." + key);
    }
    template <class T>
    void List(const char* key, T& value) {
        auto it = in.find(key);
        if (it == in.end()) return;
        FromJson(*it, value, path + "." + key);  // appends
    }
    template <class Get, class Set>
    void Property(const char* key, Get&& get, Set&& set) {
        auto it = in.find(key);
        if (it == in.end()) return;
        auto value = get();
        if constexpr (IsVector<decltype(value)>::value) value.clear();
        FromJson(*it, value, path + "." + key);
        set(std::move(value));
    }
};

}  // namespace detail

template <class T>
Json ToJson(const T& value) {
    using namespace detail;
    if constexpr (std::is_same_v<T, bool>) {
        return Json(value);
    } else if constexpr (std::is_enum_v<T>) {
        return Json(static_cast<std::int64_t>(value));
    } else if constexpr (std::is_integral_v<T>) {
        return Json(value);
    } else if constexpr (std::is_same_v<T, float>) {
        return Json(FloatAsShortestDouble(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        return Json(static_cast<double>(value));
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return Json(std::string(std::string_view(value)));
    } else if constexpr (IsOptional<T>::value) {
        return value ? ToJson(*value) : Json(nullptr);
    } else if constexpr (IsVector<T>::value) {
        Json a = Json::array();
        for (const auto& e : value) a.push_back(ToJson(e));
        return a;
    } else if constexpr (IsPair<T>::value) {
        Json o = Json::object();
        o["Item1"] = ToJson(value.first);
        o["Item2"] = ToJson(value.second);
        return o;
    } else if constexpr (IsTuple3<T>::value) {
        Json o = Json::object();
        o["Item1"] = ToJson(std::get<0>(value));
        o["Item2"] = ToJson(std::get<1>(value));
        o["Item3"] = ToJson(std::get<2>(value));
        return o;
    } else if constexpr (IsMap<T>::value) {
        Json o = Json::object();
        for (const auto& [k, v] : value) o[KeyText(k)] = ToJson(v);
        return o;
    } else if constexpr (std::is_same_v<T, Json>) {
        return value;
    } else if constexpr (Record<T>) {
        Json o = Json::object();
        WriteVisitor w{o};
        const_cast<T&>(value).Reflect(w);  // the write visitor only reads members
        return o;
    } else {
        static_assert(sizeof(T) == 0, "type cannot be written as JSON");
    }
}

template <class T>
void FromJson(const Json& j, T& out, const std::string& path) {
    using namespace detail;
    auto fail = [&](const char* expected) {
        throw JsonError(path + ": expected " + expected + ", got " + std::string(j.type_name()));
    };
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) fail("a boolean");
        out = j.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        if (j.is_string()) {
            if constexpr (NamedEnum<T>) {
                if (auto e = EnumFromName<T>(j.get<std::string>())) {
                    out = *e;
                    return;
                }
            }
            throw JsonError(path + ": unknown member '" + j.get<std::string>() + "'");
        }
        std::underlying_type_t<T> n{};
        FromJson(j, n, path);
        out = static_cast<T>(n);
    } else if constexpr (std::is_integral_v<T>) {
        if (j.is_number_integer()) {
            const auto v = j.get<std::int64_t>();
            if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
                throw JsonError(path + ": number out of range");
            if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                (v > 0 && static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
                throw JsonError(path + ": number out of range");
            out = static_cast<T>(v);
        } else if (j.is_number_float()) {
            const double d = j.get<double>();
            if (std::floor(d) != d) fail("a whole number");
            if (d < static_cast<double>(std::numeric_limits<T>::min()) ||
                d > static_cast<double>(std::numeric_limits<T>::max()))
                throw JsonError(path + ": number out of range");
            out = static_cast<T>(d);
        } else {
            fail("a number");
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) fail("a number");
        out = static_cast<T>(j.get<double>());
        // Out of the type's range it would be written back as null and never read again.
        if (!std::isfinite(out)) throw JsonError(path + ": number out of range");
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (j.is_null()) return;  // absent text keeps its default
        if (!j.is_string()) fail("a string");
        out = j.get<std::string>();
    } else if constexpr (IsOptional<T>::value) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        typename T::value_type v{};
        FromJson(j, v, path);
        out = std::move(v);
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) fail("an array");
        out.reserve(out.size() + j.size());
        std::size_t i = 0;
        for (const auto& e : j) {
            typename T::value_type v{};
            FromJson(e, v, path + "[" + std::to_string(i++) + "]");
            out.push_back(std::move(v));
        }
    } else if constexpr (IsPair<T>::value) {
        if (!j.is_object()) fail("an object");
        if (auto it = j.find("Item1"); it != j.end()) FromJson(*it, out.first, path + ".Item1");
        if (auto it = j.find("Item2"); it != j.end()) FromJson(*it, out.second, path + ".Item2");
    } else if constexpr (IsTuple3<T>::value) {
        if (!j.is_object()) fail("an object");
        if (auto it = j.find("Item1"); it != j.end()) FromJson(*it, std::get<0>(out), path + ".Item1");
        if (auto it = j.find("Item2"); it != j.end()) FromJson(*it, std::get<1>(out), path + ".Item2");
        if (auto it = j.find("Item3"); it != j.end()) FromJson(*it, std::get<2>(out), path + ".Item3");
    } else if constexpr (IsMap<T>::value) {
        if (!j.is_object()) fail("an object");
        using K = typename T::key_type;
        for (auto it = j.begin(); it != j.end(); ++it) {
            typename T::mapped_type v{};
            const std::string sub = path + "." + it.key();
            FromJson(it.value(), v, sub);
            out.insert_or_assign(KeyFromText<K>(it.key(), sub), std::move(v));
        }
    } else if constexpr (std::is_same_v<T, Json>) {
        out = j;
    } else if constexpr (Record<T>) {
        if (!j.is_object()) fail("an object");
        ReadVisitor r{j, path};
        out.Reflect(r);
    } else {
        static_assert(sizeof(T) == 0, "type cannot be read from JSON");
    }
}

/// Compact text of a record (or any supported value).
template <class T>
std::string Serialize(const T& value) {
    return ToJson(value).dump(-1, ' ', false, Json::error_handler_t::replace);
}

/// Parses text into `out` (a record already holding its defaults). Returns an empty string on
/// success, else the reason; `out` may be partly filled on failure.
template <class T>
std::string DeserializeInto(std::string_view text, T& out) {
    try {
        const Json j = Json::parse(text);
        FromJson(j, out, "$");
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

/// Parses text into a new, default-constructed T.
template <class T>
Result<T> Deserialize(std::string_view text) {
    Result<T> r;
    T value{};
    r.error = DeserializeInto(text, value);
    if (r.error.empty()) r.value = std::move(value);
    return r;
}

}  // namespace engine::json

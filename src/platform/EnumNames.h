#pragma once
// Member names of enumerations, for logs, analytics and the JSON keys of enum-keyed maps.
// Declare a table next to the enum:
//   enum class TuningPartId { MachineGun = 0, Magnet = 1 };
//   constexpr auto EnumNameTable(TuningPartId) { return engine::EnumTable<TuningPartId, 2>{{
//       {TuningPartId::MachineGun, "MachineGun"}, {TuningPartId::Magnet, "Magnet"}}}; }
// EnumNameTable is found by argument-dependent lookup.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

template <class E, std::size_t N>
using EnumTable = std::array<std::pair<E, std::string_view>, N>;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) { EnumNameTable(e); };

/// The member's name, or its number as text when the value has no name.
template <NamedEnum E>
std::string EnumName(E value) {
    for (const auto& [v, name] : EnumNameTable(E{}))
        if (v == value) return std::string(name);
    return std::to_string(static_cast<long long>(value));
}

template <NamedEnum E>
std::optional<E> EnumFromName(std::string_view name) {
    for (const auto& [v, n] : EnumNameTable(E{}))
        if (n == name) return v;
    return std::nullopt;
}

}  // namespace engine

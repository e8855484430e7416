#pragma once
// Identifier of a car. A car that was never chosen is an empty std::optional<CarID>; two of those
// compare equal, as two records without a chosen car should.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace OrvaneRumblow {

class CarID {
public:
    CarID() = default;
    explicit CarID(std::string value) : Value(std::move(value)) {}

    /// Nothing for empty text, else a CarID holding it.
    static std::optional<CarID> FromString(std::string_view value) {
        if (value.empty()) return std::nullopt;
        return CarID(std::string(value));
    }

    [[nodiscard]] bool Equals(const CarID& other) const { return Value == other.Value; }
    [[nodiscard]] std::size_t GetHashCode() const { return std::hash<std::string>{}(Value); }
    friend bool operator==(const CarID& a, const CarID& b) { return a.Value == b.Value; }

    std::string Value;
};

}  // namespace OrvaneRumblow

template <>
struct std::hash<OrvaneRumblow::CarID> {
    std::size_t operator()(const OrvaneRumblow::CarID& id) const noexcept { return id.GetHashCode(); }
};

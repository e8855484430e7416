#pragma once
// A calendar date and time of day with 100-nanosecond ticks and a kind (unspecified, UTC, local),
// the value the save records and the energy timer reason about.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace OrvaneRumblow::CommonUtilsBlock {

struct DateTime {
    enum class Kind { Unspecified, Utc, Local };

    int year = 1, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int ticks = 0;  ///< fraction of the second in 100 ns units, 0..9'999'999
    Kind kind = Kind::Unspecified;

    static DateTime Now();     ///< local time
    static DateTime UtcNow();

    /// Seconds since 1970-01-01 00:00:00 of the same clock (the kind is not applied).
    [[nodiscard]] double ClockSeconds() const;
    static DateTime FromClockSeconds(double seconds, Kind kind);

    /// ISO 8601: yyyy-MM-ddTHH:mm:ss, then ".fffffff" without trailing zeros when there is a
    /// fraction, then "Z" for UTC or the local offset (+hh:mm) for local values.
    [[nodiscard]] std::string ToIso8601() const;
    /// Reads the ISO form back. An offset other than Z gives local time, as it is written.
    static std::optional<DateTime> ParseIso8601(std::string_view text);

    friend bool operator==(const DateTime&, const DateTime&) = default;
};

}  // namespace OrvaneRumblow::CommonUtilsBlock

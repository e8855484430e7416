/*
 * Converts between calendar fields, seconds since 1970 and ISO 8601 text. The two civil-day
 * helpers carry the calendar arithmetic, and ClockSeconds and FromClockSeconds add the time of day
 * on top. Zone offsets come from the C library's local time functions and matter only when local
 * values are written or text with a numeric offset is read. Parsing checks layout and ranges first
 * and gives nothing on a mismatch.
 */
#include "save/DateTime.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace OrvaneRumblow::CommonUtilsBlock {

namespace {
// Days from 1970-01-01 to the civil date (proleptic Gregorian), after H. Hinnant.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, which puts the leap day last,
    // where it can't shift other months.
    y -= m <= 2;
    // The Gregorian calendar repeats every 400 years, or 146097 days. Division truncates towards
    // zero, so 399 is taken off negative years to round down: -1 gives era -1, not 0.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Months run from March = 0, and (153 * month + 2) / 5 gives the days before one: April is 1,
    // so 155 / 5 = 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day number of 1970-01-01 counted from 0000-03-01. That date gives era 4 and
    // doe 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. Day 1460 is the leap day closing year 3:
    // 1460 / 365 would give 4, while (1460 - 1) / 365 gives 3.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

// The month must be 1 to 12, since it indexes the table.
int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
    return days[m - 1];
}

DateTime FromSystemClock(bool local) {
    const auto now = std::chrono::system_clock::now();
    const auto sinceEpoch = now.time_since_epoch();
    const std::time_t secs = std::chrono::system_clock::to_time_t(now);
    const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100 % 10'000'000;
    std::tm tm{};
    if (local)
        localtime_r(&secs, &tm);
    else
        gmtime_r(&secs, &tm);
    DateTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    t.ticks = static_cast<int>(ticks < 0 ? ticks + 10'000'000 : ticks);
    t.kind = local ? DateTime::Kind::Local : DateTime::Kind::Utc;
    return t;
}

/// Local offset from UTC in seconds at the given local clock time.
long LocalOffsetSeconds(const DateTime& local) {
    std::tm tm{};
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    // Lets mktime decide whether daylight saving applies at this clock time, so the offset read
    // back is the one in force on that date and not today's.
    tm.tm_isdst = -1;
    const std::time_t t = mktime(&tm);
    std::tm back{};
    localtime_r(&t, &back);
    return back.tm_gmtoff;
}

bool Digits(std::string_view s, std::size_t at, std::size_t count, int& out) {
    // Checked before any character is read. On failure the output keeps its old value.
    if (at + count > s.size()) return false;
    int v = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    out = v;
    return true;
}
}  // namespace

DateTime DateTime::Now() { return FromSystemClock(true); }
DateTime DateTime::UtcNow() { return FromSystemClock(false); }

double DateTime::ClockSeconds() const {
    const long long days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return static_cast<double>(days) * 86400.0 + hour * 3600.0 + minute * 60.0 + second + ticks / 1e7;
}

DateTime DateTime::FromClockSeconds(double seconds, Kind kind) {
    const double whole = std::floor(seconds);
    long long s = static_cast<long long>(whole);
    int ticks = static_cast<int>(std::llround((seconds - whole) * 1e7));
    // Rounding can reach a full second: a fraction of 0.99999996 becomes 10'000'000 ticks, which
    // must carry to keep ticks in range.
    if (ticks >= 10'000'000) {
        ticks -= 10'000'000;
        ++s;
    }
    long long days = s / 86400;
    long long rem = s % 86400;
    // Times before 1970 leave a negative remainder. For -1 second this gives day -1 and 86399,
    // which is 1969-12-31 23:59:59.
    if (rem < 0) {
        rem += 86400;
        --days;
    }
    DateTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rem / 3600);
    t.minute = static_cast<int>(rem / 60 % 60);
    t.second = static_cast<int>(rem % 60);
    t.ticks = ticks;
    t.kind = kind;
    return t;
}

std::string DateTime::ToIso8601() const {
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
    std::string out(buf, static_cast<std::size_t>(n));
    if (ticks != 0) {
        std::snprintf(buf, sizeof buf, ".%07d", ticks);
        // Ticks aren't zero here, so the trimming stops at a digit at the latest: 5000000 gives
        // ".5".
        std::string frac(buf);
        while (frac.back() == '0') frac.pop_back();
        out += frac;
    }
    if (kind == Kind::Utc) {
        out += 'Z';
    } else if (kind == Kind::Local) {
        const long off = LocalOffsetSeconds(*this);
        // The sign is written separately, so the division works on the magnitude: -12600 becomes
        // "-03:30".
        const long a = off < 0 ? -off : off;
        std::snprintf(buf, sizeof buf, "%c%02ld:%02ld", off < 0 ? '-' : '+', a / 3600, a / 60 % 60);
        out += buf;
    }
    return out;
}

std::optional<DateTime> DateTime::ParseIso8601(std::string_view s) {
    DateTime t;
    // The first Digits call checks its own bounds, and the size test must come before s[4] and the
    // later fixed positions are read.
    if (!Digits(s, 0, 4, t.year) || s.size() < 19 || s[4] != '-' || !Digits(s, 5, 2, t.month) || s[7] != '-' ||
        !Digits(s, 8, 2, t.day) || s[10] != 'T' || !Digits(s, 11, 2, t.hour) || s[13] != ':' ||
        !Digits(s, 14, 2, t.minute) || s[16] != ':' || !Digits(s, 17, 2, t.second))
        return std::nullopt;
    // The month is tested before DaysInMonth uses it as an index. A leap second, written as 60, is
    // refused.
    if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) ||
        t.hour > 23 || t.minute > 59 || t.second > 59)
        return std::nullopt;
    std::size_t at = 19;
    if (at < s.size() && s[at] == '.') {
        ++at;
        int digits = 0;
        long long frac = 0;
        while (at < s.size() && s[at] >= '0' && s[at] <= '9') {
            // Digits past the seventh are skipped without rounding, and shorter fractions are
            // padded below: ".25" becomes 2500000 ticks.
            if (digits < 7) {
                frac = frac * 10 + (s[at] - '0');
                ++digits;
            }
            ++at;
        }
        if (digits == 0) return std::nullopt;
        for (int i = digits; i < 7; ++i) frac *= 10;
        t.ticks = static_cast<int>(frac);
    }
    // Text without a suffix keeps the unspecified kind.
    if (at == s.size()) return t;
    if (s[at] == 'Z' && at + 1 == s.size()) {
        t.kind = Kind::Utc;
        return t;
    }
    if ((s[at] == '+' || s[at] == '-') && at + 6 == s.size() && s[at + 3] == ':') {
        int oh = 0, om = 0;
        if (!Digits(s, at + 1, 2, oh) || !Digits(s, at + 4, 2, om) || oh > 14 || om > 59) return std::nullopt;
        const long offset = (s[at] == '-' ? -1 : 1) * (oh * 3600L + om * 60L);
        // The instant in UTC, then shown on the local clock.
        const double utc = t.ClockSeconds() - static_cast<double>(offset);
        const auto secs = static_cast<std::time_t>(std::floor(utc));
        std::tm tm{};
        localtime_r(&secs, &tm);
        DateTime local = FromClockSeconds(utc + static_cast<double>(tm.tm_gmtoff), Kind::Local);
        // A double near present-day dates resolves about 0.24 microseconds, coarser than one tick,
        // so the parsed fraction is put back exactly. Whole-minute offsets never change it.
        local.ticks = t.ticks;
        return local;
    }
    return std::nullopt;
}

}  // namespace OrvaneRumblow::CommonUtilsBlock

/*
 * Writes the date and time fields as fixed-width text and reads them back by rearranging them into
 * ISO form for DateTime::ParseIso8601. Both directions depend on the same 19-character layout, so
 * they must change together.
 */
#include "save/DateTimeStringConverter.h"

#include <cstdio>

namespace OrvaneRumblow::CommonUtilsBlock {

std::string DateTimeStringConverter::DateTimeToString(const DateTime& t) {
    char buf[48];
    const int n = std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", t.month, t.day, t.year, t.hour,
                                t.minute, t.second);
    return std::string(buf, static_cast<std::size_t>(n));
}

std::optional<DateTime> DateTimeStringConverter::StringToDateTime(const std::string& text) {
    // Reuse the ISO reader's range checks on the same fields.
    if (text.size() != 19 || text[2] != '/' || text[5] != '/' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    // "05/01/2024 10:00:00" becomes "2024-05-01T10:00:00".
    const std::string iso =
        text.substr(6, 4) + "-" + text.substr(0, 2) + "-" + text.substr(3, 2) + "T" + text.substr(11, 8);
    auto t = DateTime::ParseIso8601(iso);
    if (t) t->kind = DateTime::Kind::Unspecified;
    return t;
}

}  // namespace OrvaneRumblow::CommonUtilsBlock

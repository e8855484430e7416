#pragma once
// The device's general date-and-time text (short date, a blank, long time). The game runs with
// the invariant culture everywhere, so the form is MM/dd/yyyy HH:mm:ss.

#include <string>

#include "save/DateTime.h"

namespace OrvaneRumblow::CommonUtilsBlock {

class DateTimeStringConverter {
public:
    static std::string DateTimeToString(const DateTime& value);
    /// Parses the general form back (the kind is unspecified, the fraction is gone). Text that is
    /// not in that form gives nothing.
    static std::optional<DateTime> StringToDateTime(const std::string& text);
};

}  // namespace OrvaneRumblow::CommonUtilsBlock

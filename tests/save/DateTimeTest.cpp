/*
 * Pins the two text forms of a DateTime: the ISO form, which must read back to an equal value, and
 * the month-first general form, which loses the fraction and the kind.
 */
#include <gtest/gtest.h>

#include "save/DateTime.h"
#include "save/DateTimeStringConverter.h"

namespace {

using OrvaneRumblow::CommonUtilsBlock::DateTime;
using OrvaneRumblow::CommonUtilsBlock::DateTimeStringConverter;

TEST(DateTimeTest, IsoFormShowsFractionAndZoneOnlyWhenThereIsOne) {
    EXPECT_EQ((DateTime{2024, 5, 1, 13, 45, 10, 0}.ToIso8601()), "2024-05-01T13:45:10");
    // The seventh field counts ten-millionths of a second: 1234500 is 0.12345 s, and the trailing
    // zeros are dropped.
    EXPECT_EQ((DateTime{2024, 5, 1, 13, 45, 10, 1234500}.ToIso8601()), "2024-05-01T13:45:10.12345");
    EXPECT_EQ((DateTime{2024, 5, 1, 13, 45, 10, 1234567, DateTime::Kind::Utc}.ToIso8601()),
              "2024-05-01T13:45:10.1234567Z");
}

TEST(DateTimeTest, IsoFormReadsBack) {
    const DateTime t{2023, 12, 31, 23, 59, 58, 1000000, DateTime::Kind::Utc};
    EXPECT_EQ(DateTime::ParseIso8601(t.ToIso8601()), t);
    const DateTime local = DateTime::Now();
    EXPECT_EQ(DateTime::ParseIso8601(local.ToIso8601()), local);
    // Refused in turn: empty text, month 13, 29 February outside a leap year, a space for the T, a
    // dot without digits, an unknown suffix, hour 24.
    for (const char* bad : {"", "2024-13-01T00:00:00", "2023-02-29T00:00:00", "2024-05-01 13:45:10",
                            "2024-05-01T13:45:10.", "2024-05-01T13:45:10Q", "2024-05-01T24:00:00"})
        EXPECT_FALSE(DateTime::ParseIso8601(bad)) << bad;
}

TEST(DateTimeTest, GeneralTextIsTheInvariantCulturesForm) {
    const DateTime t{2024, 5, 1, 13, 45, 10, 5555555, DateTime::Kind::Local};
    EXPECT_EQ(DateTimeStringConverter::DateTimeToString(t), "05/01/2024 13:45:10");
    // The text carries no fraction, so 5555555 comes back as 0.
    EXPECT_EQ(DateTimeStringConverter::StringToDateTime("05/01/2024 13:45:10"), (DateTime{2024, 5, 1, 13, 45, 10, 0}));
    EXPECT_FALSE(DateTimeStringConverter::StringToDateTime("2024-05-01T13:45:10"));
    EXPECT_FALSE(DateTimeStringConverter::StringToDateTime("02/30/2024 13:45:10"));
}

}  // namespace

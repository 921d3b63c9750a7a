/*
 * Checks the fixed texts built from numbers for dates and versions, and how a string is wrapped in
 * quotes.
 */
#include "core/Globals.h"
#include "core/SupMisc.h"

#include <gtest/gtest.h>

namespace {

TEST(Globals, NamesOfTheTimestamp)
{
    // Sunday 5 June 2011.
    EXPECT_EQ(Globals::DOW(1, true), "Sun");
    EXPECT_EQ(Globals::MonthName(6, true), "Jun");
    EXPECT_EQ(Globals::DOW(4, true), "Wed");
    EXPECT_EQ(Globals::DOW(7, false), "Saturday");
    EXPECT_EQ(Globals::MonthName(5, true), "May");
    EXPECT_EQ(Globals::MonthName(9, true), "Sep");
    EXPECT_EQ(Globals::MonthName(12, false), "December");
}

// An invalid number falls back to the first name; it is neither clamped nor wrapped. Month 13
// gives January where clamping would give December, and day 0 gives Sunday where wrapping would
// give Saturday.
TEST(Globals, NumbersOutOfRangeGiveTheFirstName)
{
    EXPECT_EQ(Globals::MonthName(0, false), "January");
    EXPECT_EQ(Globals::MonthName(13, true), "Jan");
    EXPECT_EQ(Globals::DOW(0, false), "Sunday");
    EXPECT_EQ(Globals::DOW(8, true), "Sun");
}

// Two digits are a minimum for the minor number: 5 becomes "05", 12 stays, and 100 keeps its three
// digits.
TEST(Globals, VersionTextPadsTheMinorVersion)
{
    EXPECT_EQ(Globals::GetVersionStr(3, 0), "3.00");
    EXPECT_EQ(Globals::GetVersionStr(1, 5), "1.05");
    EXPECT_EQ(Globals::GetVersionStr(1, 12), "1.12");
    EXPECT_EQ(Globals::GetVersionStr(2, 100), "2.100");
    EXPECT_EQ(Globals::GetVersionStr(1234, 1), "1234.01") << "no grouping in the major number";
}

TEST(SupMisc, QuotesWithoutEscaping)
{
    EXPECT_EQ(SupMisc::QStr(""), "\"\"");
    EXPECT_EQ(SupMisc::QStr("say \"hi\""), "\"say \"hi\"\"");
}

} // namespace

/*
 * Checks the free text functions that read, write and format numbers, split and replace text, and
 * handle characters. Val and Format run once for each row of a table, and the row's name becomes
 * part of the test's name. Uppercase is instead compared with QString::toUpper, which serves as
 * the reference for texts of many shapes. The tests that switch to German keep the previous locale
 * and set it again at the end, since the setting would otherwise reach the tests that follow.
 */
#include "framework/text/TextFunctions.h"

#include <QLocale>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

// The name goes into the generated test name, so it must be unique in the table and hold only
// letters, digits and underscores; spaces or signs are not accepted by GoogleTest.
struct ValCase {
    const char* name;
    QString text;
    double expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ValCase& c, std::ostream* os)
{
    *os << c.name;
}

class ValTest : public ::testing::TestWithParam<ValCase> {};

TEST_P(ValTest, ReadsTheLeadingNumber)
{
    EXPECT_DOUBLE_EQ(Val(GetParam().text), GetParam().expected);
}

// Reading stops at the first character that cannot continue the number, and what was read until
// then counts: "1.5.6" gives 1.5, and "2e" gives 2 because an exponent needs digits. Text without
// a usable number gives 0. After "&h" the digits are hexadecimal in either case: FF is 15 * 16 +
// 15 = 255.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValTest,
    ::testing::Values(ValCase{"empty", "", 0}, ValCase{"letters", "abc", 0},
                      ValCase{"negative", "-1", -1}, ValCase{"trailing_letters", "12abc", 12},
                      ValCase{"long_fraction", "126.66666666666667", 126.66666666666667},
                      ValCase{"hex", "&hFF", 255}, ValCase{"hex_lower_case", "&hff", 255},
                      ValCase{"leading_blank", " 7", 7}, ValCase{"plus_sign", "+3", 3},
                      ValCase{"bare_fraction", "-.5", -0.5}, ValCase{"exponent", "1.5e3", 1500},
                      ValCase{"exponent_without_digits", "2e", 2},
                      ValCase{"second_point_ends_it", "1.5.6", 1.5}, ValCase{"sign_alone", "-", 0},
                      ValCase{"point_alone", ".", 0}, ValCase{"comma_is_not_a_point", "1,5", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Val, IgnoresTheLocale)
{
    // Qt sets the C locale from the environment; a German one makes strtod
    // want "," as the decimal point.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Copied into a std::string because the pointer setlocale returns may no longer be valid after
    // the next call to it.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_DOUBLE_EQ(Val("1.25"), 1.25);
    EXPECT_EQ(Str(1.25), "1.25");
    std::setlocale(LC_NUMERIC, previous.c_str());
    QLocale::setDefault(before);
}

TEST(Str, DecimalTextReadsBackAsTheSameNumber)
{
    // Seventeen significant digits, which is what this quotient needs to read back as the same
    // double.
    EXPECT_EQ(Str(380.0 / 3), "126.66666666666667");
    // Compared with EXPECT_EQ, not EXPECT_DOUBLE_EQ: an error in the last bit alone must fail
    // here.
    for (double value : {0.1, -2.5, 1e20, 3.0, 1.0 / 7, -123456789.125})
        EXPECT_EQ(Val(Str(value)), value) << Str(value).toStdString();
    EXPECT_EQ(Str(42), "42");
}

TEST(ToInteger, TruncatesTowardZeroAndClamps)
{
    EXPECT_EQ(ToInteger(2.9), 2);
    EXPECT_EQ(ToInteger(-2.9), -2);
    EXPECT_EQ(ToInteger(std::nan("")), 0);
    // Casting a double outside int's range, or NaN, to int is undefined in C++, so these values
    // have to be caught before the conversion.
    EXPECT_EQ(ToInteger(1e12), std::numeric_limits<int>::max());
    EXPECT_EQ(ToInteger(-1e12), std::numeric_limits<int>::min());
    // The same size of number that clamps above fits in 64 bits, and only its fraction is dropped.
    EXPECT_EQ(ToInteger64(1e12 + 0.5), 1000000000000LL);
}

struct FormatCase {
    const char* name;
    double value;
    QString pattern;
    QString expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

class FormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, FollowsThePattern)
{
    EXPECT_EQ(Format(GetParam().value, GetParam().pattern), GetParam().expected);
}

// With ",#" the value is rounded to a whole number and grouped in threes: 1234.6 gives "1,235".
// The zeros in "00" are a least width, not a limit, so 5 becomes "05" while 100 keeps its three
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, FormatTest,
                         ::testing::Values(FormatCase{"grouped_zero", 0, ",#", "0"},
                                           FormatCase{"grouped_three_digits", 999, ",#", "999"},
                                           FormatCase{"grouped_millions", 1234567, ",#",
                                                      "1,234,567"},
                                           FormatCase{"grouped_negative", -1234, ",#", "-1,234"},
                                           FormatCase{"grouped_rounds", 1234.6, ",#", "1,235"},
                                           FormatCase{"padded_one_digit", 5, "00", "05"},
                                           FormatCase{"padded_two_digits", 12, "00", "12"},
                                           FormatCase{"padded_keeps_all_digits", 100, "00", "100"},
                                           FormatCase{"padded_zero", 0, "00", "00"},
                                           FormatCase{"fraction", 3.14159, "0.00", "3.14"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Format, GroupsWithTheUsersLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The comma in the pattern only asks for grouping; the character written comes from the
    // default locale, here a point.
    EXPECT_EQ(Format(1234567, ",#"), "1.234.567");
    QLocale::setDefault(before);
}

TEST(SplitFields, KeepsEmptyFields)
{
    // There is always one field more than there are separators: three semicolons give four fields,
    // the last one empty, and empty text gives one empty field rather than an empty list.
    EXPECT_EQ(SplitFields("a;;b;", ";"), QStringList({"a", "", "b", ""}));
    EXPECT_EQ(SplitFields("12*34", "*"), QStringList({"12", "34"}));
    EXPECT_EQ(SplitFields("", ";"), QStringList({""}));
}

TEST(ReplaceAll, MatchesCase)
{
    EXPECT_EQ(ReplaceAll("it's Bob's bob", "bob", "Al"), "it's Bob's Al");
    // Inserted text is not searched again, or doubling a quote would never end. An empty search
    // text, below, leaves the input as it is.
    EXPECT_EQ(ReplaceAll("O'Hara's", "'", "''"), "O''Hara''s");
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
}

TEST(Asc, GivesTheFirstCodePoint)
{
    EXPECT_EQ(Asc("A"), 65);
    EXPECT_EQ(Asc(""), 0);
    EXPECT_EQ(Asc("é"), 0xE9);
    // This character takes two UTF-16 units in a QString; the result must join them, not return
    // the first unit, 0xD83D.
    EXPECT_EQ(Asc(QString::fromUcs4(U"\U0001F600x")), 0x1F600);
}

} // namespace

// Uppercase takes a short way for ASCII text; every text reads the same as
// Qt's full Unicode mapping gives it.
TEST(TextFunctions, UppercaseIsQtsUnicodeUppercase)
{
    // The literal for the sharp s is split before "e" because e is a hex digit and would otherwise
    // be read as part of the \x9F escape. That letter becomes "SS", so the result can be longer
    // than the input.
    const std::vector<std::pair<const char*, QString>> cases = {
        {"empty", ""},
        {"ASCII lower", "the quick brown fox"},
        {"ASCII mixed with signs", "Ab-cZ 09 @[`{~\t\n"},
        {"already upper", "NOTHING TO DO"},
        {"sharp s grows", QString::fromUtf8("Stra\xC3\x9F" "e")},
        {"accented", QString::fromUtf8("caf\xC3\xA9 \xC3\xA0 la cr\xC3\xA8me")},
        {"Greek final sigma", QString::fromUtf8("\xCF\x83\xCE\xBF\xCF\x86\xCF\x8C\xCF\x82")},
        {"dotless and dotted i", QString::fromUtf8("\xC4\xB1 i \xC4\xB0")},
        {"ligature", QString::fromUtf8("\xEF\xAC\x81le")},
        {"outside the basic plane", QString::fromUtf8("\xF0\x90\x90\xA8 x")},
        {"NUL inside", QString("a") + QChar(0) + "b"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Uppercase(text), text.toUpper());
    }
}

// The ASCII way takes several characters at once: every ASCII character at
// every place in the group, and groups cut short at the end, read as Qt's.
TEST(TextFunctions, UppercaseMapsEveryAsciiCharacterAtEveryPlace)
{
    for (int length = 1; length <= 9; ++length) {
        for (int place = 0; place < length; ++place) {
            for (char16_t c = 0; c < 0x80; ++c) {
                // The filler is a lower-case letter, so the neighbours of the tested character
                // must change too, and a mapping that spills from one place into the next shows
                // up.
                QString text(length, QChar(u'm'));
                text[place] = QChar(c);
                ASSERT_EQ(Uppercase(text), text.toUpper()) << "length " << length << ", place " << place
                                                           << ", character " << int(c);
            }
        }
    }
}

// isAscii looks at sixteen and then four characters at once: one character
// at or above U+0080 is found at every place of every group, and of the
// characters left over at the end.
TEST(TextFunctions, IsAsciiFindsAnyCharacterFromU0080AtEveryPlace)
{
    EXPECT_TRUE(isAscii(QString()));
    // U+0141 has the low byte 0x41, an ASCII "A", so a check that looked at low bytes alone would
    // miss it.
    const std::vector<std::pair<const char*, char16_t>> outsiders = {
        {"U+0080, the first", 0x80},
        {"no-break space", 0xA0},
        {"low byte ASCII, high byte not", 0x0141},
        {"high surrogate", 0xD801},
        {"U+FFFF", 0xFFFF},
    };
    // 37 is 2 * 16 + 4 + 1, so the longest text passes through two groups of sixteen, one of four
    // and a single character left over.
    for (int length = 1; length <= 37; ++length) {
        QString text(length, QChar(u'm'));
        text[length - 1] = QChar(0x7F); // the last ASCII character counts
        ASSERT_TRUE(isAscii(text)) << "length " << length;
        for (int place = 0; place < length; ++place) {
            for (const auto& [name, c] : outsiders) {
                QString mixed = text;
                mixed[place] = QChar(c);
                ASSERT_FALSE(isAscii(mixed))
                    << name << ", length " << length << ", place " << place;
                // Starting the view at the outsider also moves the start of the data by two bytes
                // for each place, so the groups are read from differently aligned addresses.
                ASSERT_FALSE(isAscii(QStringView(mixed).mid(place)))
                    << name << " first, length " << length - place;
            }
        }
    }
}

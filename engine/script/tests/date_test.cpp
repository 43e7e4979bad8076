/*
 * Exercises CDate as one hour count from which calendar fields, weekday and texts are derived.
 * Months and days are 0-based in getters and setters but 1-based in dotted texts, so 474.3.12 is
 * month 2, day 11. At builds dates through the setters, while case tables feed the parameterised
 * tests. Counts before 0.1.1 get rows of their own, because their day and hour run at zero or
 * below. Month and weekday names come from a global text database, which LocalisedDateTest creates
 * before each test and clears after it.
 */
#include "engine/script/date.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/localisation.h"
#include "engine/platform/tests/logcapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

namespace
{
constexpr int32_t kYearZero = CDate::kYearZeroHours;
// There are no leap years, so a year starts at kYearZero plus the year times 8760: 1.1.1 is
// 43800000 + 8760 = 43808760.
constexpr int32_t kHoursPerYear = 365 * 24;

// At(474, 11, 30) is 474.12.31. The hour goes into the starting count and survives, since the
// setters keep the other fields. SetDay counts from the start of the month the date is then in, so
// it follows SetMonth.
CDate At(int year, int month, int day, int hour = 0)
{
    CDate date = CDate::FromHours(kYearZero + hour);
    date.SetYear(year);
    date.SetMonth(month);
    date.SetDay(day);
    return date;
}

// ---------------------------------------------------------------- constants

struct SConstant
{
    const char* text;
    int32_t hours;
};

// Test names show the case's text, not its bytes.
void PrintTo(const SConstant& c, std::ostream* os)
{
    *os << c.text;
}

class DateConstantTest : public ::testing::TestWithParam<SConstant>
{
};

TEST_P(DateConstantTest, TextAndHourCountAgree)
{
    const CDate parsed(GetParam().text);
    EXPECT_EQ(parsed.GetHours(), GetParam().hours);
    EXPECT_EQ(CDate::FromHours(GetParam().hours).ToString(), GetParam().text);
}

// The rows lie whole years from 0.1.1: 9999.1.1 is 43800000 + 9999 * 8760 = 131391240.
INSTANTIATE_TEST_SUITE_P(Calendar, DateConstantTest,
                         ::testing::Values(SConstant{"0.1.1", 43800000}, SConstant{"1.1.1", 43808760},
                                           SConstant{"2.1.1", 43817520}, SConstant{"-1.1.1", 43791240},
                                           SConstant{"9999.1.1", 131391240}));

TEST(DateTest, DefaultIsFirstOfYearOneAndSharedConstantsMatchTheirTexts)
{
    EXPECT_EQ(CDate().GetHours(), 43808760);
    EXPECT_EQ(CDate().ToString(), "1.1.1");
    EXPECT_EQ(CDate().ToFileNameText(), "1_01_01");
    EXPECT_EQ(kNullDate, CDate("-1.1.1"));
    EXPECT_EQ(kHistoryBoundaryDate, CDate("2.1.1"));
    EXPECT_EQ(kLatestDate, CDate("9999.1.1"));
    EXPECT_LT(kHistoryBoundaryDate, kLatestDate);
}

// ------------------------------------------------------------------ parsing

struct SParseCase
{
    const char* text;
    bool accepted;
    // Refused cases leave these fields at 0; the test returns before reading them.
    int year = 0;
    int month = 0; // 0-based
    int day = 0;   // 0-based
};

void PrintTo(const SParseCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class DateParseTest : public ::testing::TestWithParam<SParseCase>
{
};

TEST_P(DateParseTest, ParsesOrLeavesTheDateUnchanged)
{
    const SParseCase& c = GetParam();
    // This date differs from the accepted cases in year, month and day and has hour 7, so a
    // refused text that was partly applied shows up as a difference.
    const CDate before = At(100, 5, 6, 7);
    CDate date = before;
    EXPECT_EQ(date.Parse(c.text), c.accepted);
    if (!c.accepted)
    {
        EXPECT_EQ(date, before);
        return;
    }
    EXPECT_EQ(date.GetYear(), c.year);
    EXPECT_EQ(date.GetMonth(), c.month);
    EXPECT_EQ(date.GetDay(), c.day);
    EXPECT_EQ(date.GetHour(), c.year >= 0 ? 7 : 0) << "a parse keeps the hour of a year from 0 on";
}

// Day part 0 becomes day -1, which steps back over the start of the month: 474.3.0 is day of year
// 59 - 1 = 58, February 28, so month 1, day 27. In abc.2.xyz the same step from February 1 gives
// January 31 of year 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, DateParseTest,
    ::testing::Values(SParseCase{"474.3.12", true, 474, 2, 11}, SParseCase{"474.mar.12", true, 474, 2, 11},
                      SParseCase{"474.dec.31", true, 474, 11, 30}, SParseCase{"-1.1.1", true, -1, 0, 0},
                      SParseCase{"474.Mar.12", false}, SParseCase{"474.12", false}, SParseCase{"474.1.1.1", false},
                      SParseCase{"", false}, SParseCase{"474.0.1", false}, SParseCase{"474.-2.1", false},
                      SParseCase{"474.x.1", false},
                      // Non-numeric year and day parts read as 0.
                      SParseCase{"abc.2.xyz", true, 0, 0, 30},
                      // No month past December.
                      SParseCase{"474.13.5", false}, SParseCase{"474.99.1", false}, SParseCase{"474.25.2", false},
                      SParseCase{"474.12.31", true, 474, 11, 30}, SParseCase{"474.1.1", true, 474, 0, 0},
                      // Day 0 is the last day of the month before.
                      SParseCase{"474.3.0", true, 474, 1, 27}));

// A month number outside the year is refused aloud; a month name that is no
// month and the texts that are no dates at all stay quiet.
TEST(DateTest, AMonthOutsideTheYearIsLogged)
{
    platformtest::CLogCapture log;
    CDate date = At(474, 2, 11);
    EXPECT_FALSE(date.Parse("474.13.5"));
    EXPECT_FALSE(date.Parse("474.-2.1"));
    EXPECT_EQ(log.GetTexts(LOG_KESTROWIND_ERROR).size(), 2u);
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "474.13.5"));
    log.Clear();
    EXPECT_FALSE(date.Parse("474.xyz.5"));
    EXPECT_FALSE(date.Parse("474.12"));
    EXPECT_TRUE(date.Parse("474.12.5"));
    EXPECT_TRUE(log.GetLines().empty());
}

// A date of a negative year reads back only from its first hour; parsing
// one over another date, or another over it, must not mix the two.
TEST(DateTest, ParsingDoesNotDependOnTheDateOverwritten)
{
    // Hour 7 is there to be lost: parsing a negative year sets the hour to 0, and the next parse
    // keeps the hour it finds, so it ends at 0 and not 7.
    CDate date = At(474, 2, 11, 7);
    date.Parse("-1.1.1");
    EXPECT_EQ(date, kNullDate);
    date.Parse("474.3.12");
    EXPECT_EQ(date, CDate("474.3.12"));
    EXPECT_EQ(date.GetHour(), 0);
}

TEST(DateTest, ScriptAndFileNameForms)
{
    const CDate date("474.3.12");
    EXPECT_EQ(date.ToString(), "474.3.12");
    EXPECT_EQ(date.ToFileNameText(), "474_03_12");
    EXPECT_EQ(CDate("474.11.20").ToFileNameText(), "474_11_20");
    EXPECT_EQ(CDate("-1.1.1").GetHours(), 43791240);
}

TEST(DateTest, MonthNamesAreExactLowerCaseAbbreviations)
{
    EXPECT_EQ(CDate::ParseMonthName("jan"), 0);
    EXPECT_EQ(CDate::ParseMonthName("dec"), 11);
    EXPECT_EQ(CDate::ParseMonthName("Jan"), -1);
    EXPECT_EQ(CDate::ParseMonthName("january"), -1);
    EXPECT_EQ(CDate::ParseMonthName(""), -1);
}

// Months and days from saves and messages may be anything: the month table is
// never read out of range and nothing overflows.
TEST(DateTest, OutOfRangeFieldsStayWithinTheCalendar)
{
    // Whether Parse takes or refuses a text is left open here; after either outcome the month must
    // lie in 0 to 11.
    for (const char* text : {"474.2147483647.1", "474.1.2147483647", "474.1.-2147483648", "2147483647.2147483647.2147483647",
                             "-2147483648.1.1", "99999999999.99999999999.99999999999"})
    {
        CDate date;
        date.Parse(text);
        EXPECT_GE(date.GetMonth(), 0) << text;
        EXPECT_LE(date.GetMonth(), 11) << text;
    }
    for (const int month : {INT_MIN, -13, -1, 12, 1000, INT_MAX})
    {
        CDate date = At(474, 2, 11);
        date.SetMonth(month);
        EXPECT_GE(date.GetMonth(), 0) << month;
        EXPECT_LE(date.GetMonth(), 11) << month;
    }
    CDate date = At(474, 2, 11);
    // Months carry into the year: -1 in 474 is month 11 of 473, and 14 is 12 + 2, month 2 of the
    // year after. The day stays 11 both times.
    date.SetMonth(-1);
    EXPECT_EQ(date.ToString(), "473.12.12");
    date.SetMonth(14);
    EXPECT_EQ(date.ToString(), "474.3.12");
}

// --------------------------------------------------------------- arithmetic

TEST(DateTest, CalendarFieldsOfTheHourCount)
{
    const CDate lastHourOfYearZero = CDate::FromHours(kYearZero + kHoursPerYear - 1);
    EXPECT_EQ(lastHourOfYearZero.GetYear(), 0);
    EXPECT_EQ(lastHourOfYearZero.GetMonth(), 11);
    EXPECT_EQ(lastHourOfYearZero.GetDay(), 30);
    EXPECT_EQ(lastHourOfYearZero.GetHour(), 23);

    // January has 31 days, so day 58 is day 58 - 31 = 27 of February, its last, and day 59 opens
    // March.
    const CDate dayOfYear58 = CDate::FromHours(kYearZero + 58 * 24);
    EXPECT_EQ(dayOfYear58.GetMonth(), 1);
    EXPECT_EQ(dayOfYear58.GetDay(), 27);
    const CDate dayOfYear59 = CDate::FromHours(kYearZero + 59 * 24);
    EXPECT_EQ(dayOfYear59.GetMonth(), 2);
    EXPECT_EQ(dayOfYear59.GetDay(), 0);

    const CDate nextDay = CDate::FromHours(At(474, 11, 30).GetHours() + 24);
    EXPECT_EQ(nextDay.ToString(), "475.1.1");
}

TEST(DateTest, FieldsOnBothSidesOfYearZeroAndAtTheEdgesOfTheCount)
{
    // Counts from 0.1.1 on and counts before it are taken apart on
    // different paths; each row holds year, month, day and hour.
    struct SRow
    {
        int32_t hours;
        int year, month, day, hour;
    };
    // Division rounds toward zero, so before 0.1.1 the remainders are zero or negative. One hour
    // past kNullDate is offset -8759: 0 years, -364 days and -23 hours. INT32_MIN has offset
    // -2191283648, too large for int32_t: -250146 years leave -4688 hours, which is day -195 and
    // hour -8.
    const SRow rows[] = {
        {INT32_MIN, -250146, 0, -195, -8},
        {kNullDate.GetHours() - 1, -1, 0, 0, -1},
        {kNullDate.GetHours(), -1, 0, 0, 0},
        {kNullDate.GetHours() + 1, 0, 0, -364, -23},
        {kYearZero - 1, 0, 0, 0, -1},
        {kYearZero, 0, 0, 0, 0},
        {kYearZero + 23, 0, 0, 0, 23},
        {kYearZero + 24, 0, 0, 1, 0},
        {kYearZero + kHoursPerYear - 1, 0, 11, 30, 23},
        {kYearZero + kHoursPerYear, 1, 0, 0, 0},
        {kLatestDate.GetHours() - 1, 9998, 11, 30, 23},
        {kLatestDate.GetHours(), 9999, 0, 0, 0},
        {INT32_MAX, 240146, 6, 14, 7},
    };
    for (const SRow& row : rows) {
        const CDate date = CDate::FromHours(row.hours);
        EXPECT_EQ(date.GetYear(), row.year) << row.hours;
        EXPECT_EQ(date.GetMonth(), row.month) << row.hours;
        EXPECT_EQ(date.GetDay(), row.day) << row.hours;
        EXPECT_EQ(date.GetHour(), row.hour) << row.hours;
    }
}

TEST(DateTest, TheDayOfTheYearCountsFromJanuaryAndBeforeYearZeroStaysInIt)
{
    // Each row holds the hour count and its day of the year; before 0.1.1
    // the day is 0 or negative, as in January of a negative year.
    struct SRow
    {
        int32_t hours;
        int dayOfYear;
    };
    // Forty days after -1.1.1 is offset -7800 hours, day -325. INT32_MAX leaves 4687 hours of its
    // year, day 195, which is day 14 of July because 181 days come before that month.
    const SRow rows[] = {
        {INT32_MIN, -195},
        {kNullDate.GetHours(), 0},
        {kNullDate.GetHours() + 1, -364},
        {kYearZero - kHoursPerYear + 40 * 24, -325},
        {kYearZero - 1, 0},
        {kYearZero, 0},
        {kYearZero + 23, 0},
        {kYearZero + 24, 1},
        {kYearZero + 59 * 24, 59},
        {kYearZero + kHoursPerYear - 1, 364},
        {kYearZero + kHoursPerYear, 0},
        {At(474, 2, 12).GetHours() + 5, 31 + 28 + 12},
        {At(474, 11, 30).GetHours(), 364},
        {kLatestDate.GetHours(), 0},
        {INT32_MAX, 195},
    };
    for (const SRow& row : rows)
        EXPECT_EQ(CDate::FromHours(row.hours).GetDayOfYear(), row.dayOfYear) << row.hours;
    // A later day of a year never has a smaller day of the year.
    EXPECT_LT(At(474, 1, 27).GetDayOfYear(), At(474, 2, 0).GetDayOfYear());
    // The hour before 0.1.1 also reads as year 0, so its day of the year must be smaller than that
    // of 0.1.2: 0 against 1.
    EXPECT_LT(CDate::FromHours(kYearZero - 1).GetDayOfYear(), At(0, 0, 1).GetDayOfYear());
}

TEST(DateTest, EveryDayOfTheYearHasItsMonthAndDay)
{
    // Walked day by day from 474.1.1: the day counts up and starts again at
    // 0 with each month, whose lengths are the calendar's.
    constexpr int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int32_t start = At(474, 0, 0).GetHours();
    int month = 0;
    int day = 0;
    for (int32_t n = 0; n < 365; ++n) {
        // Adding n % 24 moves through the hours of the day, so the fields must come out the same
        // whatever the hour.
        const CDate date = CDate::FromHours(start + n * 24 + n % 24);
        ASSERT_EQ(date.GetMonth(), month) << "day of year " << n;
        ASSERT_EQ(date.GetDay(), day) << "day of year " << n;
        // The lengths add up to 365, so month reaches 12 only after the last pass and the table is
        // not read past its end.
        if (++day == kMonthLengths[month]) {
            day = 0;
            ++month;
        }
    }
    // In a negative year the days after the first stay in January and
    // count backwards.
    const CDate later = CDate::FromHours(kYearZero - 2 * kHoursPerYear + 40 * 24);
    EXPECT_EQ(later.GetYear(), -1);
    EXPECT_EQ(later.GetMonth(), 0);
    EXPECT_EQ(later.GetDay(), -(365 - 40));
}

TEST(DateTest, SettersKeepTheOtherFieldsAndDoNotClamp)
{
    // February starts at day of year 31, and 31 + 30 = 61 is 2 past the start of March at 59, so
    // SetDay carries into March instead of stopping at February 28.
    CDate date = At(474, 1, 0, 9);
    date.SetDay(30); // February has 28 days: day of year 61
    EXPECT_EQ(date.GetMonth(), 2);
    EXPECT_EQ(date.GetDay(), 2);
    EXPECT_EQ(date.GetHour(), 9);
    date.SetYear(10);
    EXPECT_EQ(date.ToString(), "10.3.3");
    EXPECT_EQ(date.GetHour(), 9);
}

TEST(DateTest, NegativeYearsCountBackwards)
{
    const CDate date("-1.1.1");
    EXPECT_EQ(date.GetYear(), -1);
    EXPECT_EQ(date.GetMonth(), 0);
    EXPECT_EQ(date.GetDay(), 0);
    EXPECT_EQ(date.ToString(), "-1.1.1");
    EXPECT_LT(date, CDate("0.1.1"));
}

TEST(DateTest, WeekdaysStartOnMondayOfYearOne)
{
    // Weekdays count from 0 at 1.1.1 and wrap after 6, so 1.1.8 is 0 again. 0.1.1 gives -1 rather
    // than a wrapped weekday.
    EXPECT_EQ(CDate().GetWeekday(), 0);
    EXPECT_EQ(CDate("1.1.2").GetWeekday(), 1);
    EXPECT_EQ(CDate("1.1.7").GetWeekday(), 6);
    EXPECT_EQ(CDate("1.1.8").GetWeekday(), 0);
    EXPECT_EQ(CDate("0.1.1").GetWeekday(), -1);
}

// ---------------------------------------------------------- localised texts

// English tables for the month and weekday keys; one text differs from its
// key so that the lookup is seen to happen.
class LocalisedDateTest : public ::testing::Test
{
protected:
    // Each table line is a key, its English text and a closing semicolon. May is listed once
    // because its full and short names are the same key.
    void SetUp() override
    {
        std::string tables;
        for (const char* key : {"January", "February", "April", "May", "June", "July", "August", "September",
                                "October", "November", "December", "Jan", "Feb", "Mar", "Apr", "Jun", "Jul",
                                "Aug", "Sep", "Oct", "Nov", "Dec", "Monday", "Tuesday", "Wednesday", "Thursday",
                                "Friday", "Saturday", "Sunday", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"})
            tables += std::string(key) + ";" + key + ";\n";
        tables += "March;Martius;\n";
        CByteBuffer buffer;
        buffer.AppendData(tables.data(), static_cast<int>(tables.size()));
        CreateTextDatabase(buffer, LANGUAGE_ENGLISH);
        m_format.m_language = LANGUAGE_ENGLISH;
    }
    // The database is global, so it is dropped here to keep it from reaching later tests.
    void TearDown() override { SetTextDatabase(nullptr); }

    CTextAttributes m_format;
};

TEST_F(LocalisedDateTest, MonthAndWeekdayNames)
{
    const CDate date("474.3.12");
    EXPECT_EQ(date.GetMonthName(false, m_format), "Martius");
    EXPECT_EQ(date.GetMonthName(true, m_format), "Mar");
    EXPECT_EQ(CDate().GetWeekdayName(false, m_format), "Monday");
    EXPECT_EQ(CDate("1.1.2").GetWeekdayName(true, m_format), "Tue");
    // 0.1.1 has no weekday: the empty key's text.
    EXPECT_EQ(CDate("0.1.1").GetWeekdayName(false, m_format), "");
}

TEST_F(LocalisedDateTest, LongEraAndYearFirstTexts)
{
    EXPECT_EQ(CDate("474.3.12").ToLongText(false, m_format), "12 Martius, 474");
    EXPECT_EQ(CDate("474.1.5").ToLongText(true, m_format), "5 Jan, 474");
    // The era turns after 753: 754 is AD 754 - 753 = 1, while 753 is 754 - 753 = 1 BC and 474 is
    // 754 - 474 = 280 BC. No year 0 lies between.
    EXPECT_EQ(CDate("754.1.1").ToEraText(false, m_format), "1 January, AD 1");
    EXPECT_EQ(CDate("753.1.1").ToEraText(false, m_format), "1 January, 1 BC");
    EXPECT_EQ(CDate("474.1.1").ToEraText(true, m_format), "1 Jan, 280 BC");
    EXPECT_EQ(CDate("474.3.12").ToYearMonthDayText(m_format), "474 Martius 12");
}

struct SFormatCase
{
    const char* pattern;
    const char* date;
    int hour;
    const char* expected;
};

void PrintTo(const SFormatCase& c, std::ostream* os)
{
    *os << '"' << c.pattern << "\" on " << c.date << " hour " << c.hour;
}

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one of LocalisedDateTest.
class DateFormatTest : public LocalisedDateTest, public ::testing::WithParamInterface<SFormatCase>
{
};

TEST_P(DateFormatTest, PatternWords)
{
    const SFormatCase& c = GetParam();
    // The date texts carry no hour and Parse keeps the one it finds for years from 0 on, so the
    // hour goes in first. The year -1 cases use hour 0, which such a parse leaves anyway.
    CDate date = CDate::FromHours(kYearZero + c.hour);
    date.Parse(c.date);
    EXPECT_EQ(date.Format(c.pattern, m_format), c.expected);
}

// Blanks only separate pattern words; the word w writes a space, so a pattern without it gives
// Tuesday2,January1. Words match in either case, and unknown ones such as AVC are copied as they
// stand. For year -1, y writes 1 and e writes BC; 474 is AD here, unlike in ToEraText. Hour 12 is
// still AM, and PM begins at 13.
INSTANTIATE_TEST_SUITE_P(
    Patterns, DateFormatTest,
    ::testing::Values(SFormatCase{"d w mw , w y w AVC", "474.3.12", 0, "12 Martius, 474 AVC"},
                      SFormatCase{"d w mw", "474.3.12", 0, "12 Martius"},
                      SFormatCase{"mw w y", "474.1.12", 0, "January 474"},
                      SFormatCase{"dw  d , mw y", "1.1.2", 0, "Tuesday2,January1"},
                      SFormatCase{"DWS W MWS W D", "1.1.1", 0, "Mon Jan 1"},
                      SFormatCase{"y", "-1.1.1", 0, "1"}, SFormatCase{"e", "-1.1.1", 0, "BC"},
                      SFormatCase{"E", "474.1.1", 0, "AD"}, SFormatCase{"m", "474.3.12", 0, "3"},
                      SFormatCase{"h", "474.3.12", 17, "17"}, SFormatCase{"p", "474.3.12", 0, "AM"},
                      SFormatCase{"p", "474.3.12", 12, "AM"}, SFormatCase{"P", "474.3.12", 13, "PM"},
                      SFormatCase{"p", "474.3.12", 23, "PM"}, SFormatCase{"Mw of year", "474.3.12", 0, "Mwofyear"},
                      SFormatCase{"", "474.3.12", 0, ""}, SFormatCase{"  \t ", "474.3.12", 0, ""}));

TEST_F(LocalisedDateTest, NullPatternGivesAnEmptyText)
{
    EXPECT_EQ(CDate().Format(nullptr, m_format), "");
}
} // namespace

// The game's date: one signed 32-bit count of hours on a calendar of 365-day
// years without leap days. 43800000 is year 0, January 1, hour 0 (written
// 0.1.1); the count's zero lies 5000 years earlier. Months and days are
// 0-based inside the type and 1-based in every text.
//
// Negative years count backwards from 0.1.1: -1.1.1 is 8760 hours before it.
// Only the first day of a negative year reads back as itself; the program
// uses such dates as markers only (kNullDate).
//
// Dates arrive from data files, saves and network messages, so nothing here
// trusts its input: a month outside 0..11 carries into the neighbouring years
// instead of reading past the month table, and every result wraps around in
// 32 bits instead of overflowing.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

struct CTextAttributes;

class CDate
{
public:
    static constexpr int32_t kHoursPerDay = 24;
    static constexpr int32_t kDaysPerYear = 365;
    static constexpr int32_t kMonthsPerYear = 12;
    // The hour count of 0.1.1.
    static constexpr int32_t kYearZeroHours = 43800000;

    // 1.1.1.
    constexpr CDate() : m_hours(kYearZeroHours + kDaysPerYear * kHoursPerDay) {}
    // 0.1.1, then Parse of the text (which may leave it at 0.1.1).
    explicit CDate(const std::string& text);
    // The date of a raw hour count; FromHours(kYearZeroHours) is 0.1.1.
    static constexpr CDate FromHours(int32_t hours) { return CDate(hours, 0); }

    constexpr int32_t GetHours() const { return m_hours; }

    int GetHour() const;
    int GetYear() const;
    // 0 (January) to 11.
    int GetMonth() const;
    // 0-based day within the month; negative on later days of negative years.
    int GetDay() const;
    // 0-based day within the year, 0 (1 January) to 364. Every day before
    // 0.1.1 counts as January: there it is 0 or negative (down to -364), as
    // GetDay is. Within a year it rises with the month and the day, so
    // comparing two of these compares the months and days of the dates.
    int GetDayOfYear() const;
    // 0 Monday to 6 Sunday; negative for 0.1.1 and most earlier days.
    int GetWeekday() const;

    // Each keeps the other fields and the hour. Neither the month nor the day
    // is clamped: a day past the month's end runs into the next month, and a
    // month of 12 or more (or below 0) runs into the following (or earlier)
    // years.
    void SetYear(int year);
    void SetMonth(int month);
    void SetDay(int day);

    // Year "." month "." day with 1-based month and day ("474.3.12"); the
    // month may also be a lower-case abbreviation ("474.mar.12"). Anything
    // else (not three parts, an unknown month name, a month number outside
    // 1 to 12, which is logged) leaves the date unchanged and answers false.
    // Non-numeric year or day parts read as 0; a day past the month's end
    // runs into the next month. The hour is kept, except that a date of a
    // negative year starts at hour 0.
    bool Parse(const std::string& text);
    // 0 to 11 for "jan" ... "dec" (exact, case-sensitive), else -1.
    static int ParseMonthName(const std::string& name);

    // "474.3.12": the script and save form.
    std::string ToString() const;
    // "474_03_12": the form used in save-game file names.
    std::string ToFileNameText() const;

    // Localised texts, in the language and grammar of the given text format.
    std::string GetMonthName(bool shortName, const CTextAttributes& format) const;
    std::string GetWeekdayName(bool shortName, const CTextAttributes& format) const;
    // "12 March, 474"
    std::string ToLongText(bool shortName, const CTextAttributes& format) const;
    // "12 March, 280 BC" / "1 January, AD 1": year 754 is AD 1.
    std::string ToEraText(bool shortName, const CTextAttributes& format) const;
    // "474 March 12"
    std::string ToYearMonthDayText(const CTextAttributes& format) const;
    // Builds a text from a pattern of blank-separated words, each giving one
    // piece, joined without separators: y year (absolute), m month number
    // (1-based), mw / mws long / short month name, d day, dw / dws long /
    // short weekday name, e era ("BC" / "AD"), h hour, p "AM" / "PM", w one
    // blank; any other word stands for itself. Letters may be upper case.
    // "d w mw , w y w AVC" gives "12 March, 474 AVC".
    std::string Format(const char* pattern, const CTextAttributes& format) const;

    friend constexpr bool operator==(const CDate&, const CDate&) = default;
    friend constexpr std::strong_ordering operator<=>(const CDate&, const CDate&) = default;

private:
    constexpr CDate(int32_t hours, int) : m_hours(hours) {}

    int32_t m_hours;
};

// The date constants every part of the program shares.
inline constexpr CDate kLatestDate = CDate::FromHours(131391240); // 9999.1.1
inline constexpr CDate kNullDate = CDate::FromHours(43791240);    // -1.1.1: no date
inline constexpr CDate kHistoryBoundaryDate = CDate::FromHours(43817520); // 2.1.1

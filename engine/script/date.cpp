#include "engine/script/date.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/platform/strings.h"

#include <array>
#include <string_view>
#include <vector>

namespace
{
constexpr std::array<int64_t, CDate::kMonthsPerYear> kMonthLengths = {31, 28, 31, 30, 31, 30,
                                                                      31, 31, 30, 31, 30, 31};
// The first day of each month within the year, and the month of each day.
constexpr std::array<int64_t, CDate::kMonthsPerYear> kMonthStarts = []
{
    std::array<int64_t, CDate::kMonthsPerYear> starts{};
    for (size_t m = 1; m < starts.size(); ++m)
        starts[m] = starts[m - 1] + kMonthLengths[m - 1];
    return starts;
}();
constexpr std::array<uint8_t, CDate::kDaysPerYear> kMonthOfDay = []
{
    std::array<uint8_t, CDate::kDaysPerYear> months{};
    for (size_t m = 1; m < kMonthStarts.size(); ++m)
        for (auto d = static_cast<size_t>(kMonthStarts[m]); d < months.size(); ++d)
            months[d] = static_cast<uint8_t>(m);
    return months;
}();
constexpr int64_t kYearZeroDays = CDate::kYearZeroHours / CDate::kHoursPerDay; // 1825000

// Year 754 of the calendar is AD 1.
constexpr int kFirstYearAD = 754;

// The calendar fields of a date. Computed in 64 bits so that no hour count,
// however far from the calendar's range, can overflow.
struct SCalendar
{
    int64_t days = 0; // days since 0.1.1
    int64_t hour = 0;
    int64_t year = 0;
    int64_t dayOfYear = 0; // -364 .. 364
    int64_t month = 0;     // 0 .. 11
    int64_t day = 0;       // day within the month
};

SCalendar Decompose(int32_t hours)
{
    SCalendar c;
    if (hours >= CDate::kYearZeroHours) {
        // From 0.1.1 on every field is non-negative and fits 32 bits, where
        // the divisions are cheaper; they give what the 64-bit ones give.
        const auto sinceYearZero = static_cast<uint32_t>(hours - CDate::kYearZeroHours);
        const uint32_t days = sinceYearZero / CDate::kHoursPerDay;
        const uint32_t year = days / CDate::kDaysPerYear;
        const uint32_t dayOfYear = days - CDate::kDaysPerYear * year;
        c.days = days;
        c.hour = sinceYearZero - CDate::kHoursPerDay * days;
        c.year = year;
        c.dayOfYear = dayOfYear;
        c.month = kMonthOfDay[dayOfYear];
        c.day = dayOfYear - kMonthStarts[static_cast<size_t>(c.month)];
        return c;
    }
    const int64_t sinceYearZero = int64_t{hours} - CDate::kYearZeroHours;
    c.days = sinceYearZero / CDate::kHoursPerDay;
    c.hour = sinceYearZero % CDate::kHoursPerDay;
    c.year = c.days / CDate::kDaysPerYear;
    c.dayOfYear = c.days - CDate::kDaysPerYear * c.year;
    c.day = c.dayOfYear;
    // A negative day of the year stays in January.
    if (c.dayOfYear >= 0)
    {
        c.month = kMonthOfDay[static_cast<size_t>(c.dayOfYear)];
        c.day -= kMonthStarts[static_cast<size_t>(c.month)];
    }
    return c;
}

// The days before the start of a month. Months beyond the year's twelve
// count whole years forward or back, so no month index ever leaves the table.
int64_t DaysBeforeMonth(int64_t month)
{
    int64_t years = month / CDate::kMonthsPerYear;
    int64_t inYear = month % CDate::kMonthsPerYear;
    if (inYear < 0)
    {
        inYear += CDate::kMonthsPerYear;
        --years;
    }
    int64_t days = years * CDate::kDaysPerYear;
    for (int64_t m = 0; m < inYear; ++m)
        days += kMonthLengths[static_cast<size_t>(m)];
    return days;
}

int64_t Abs(int64_t value) { return value < 0 ? -value : value; }

// Hour counts are 32-bit: values far outside the calendar wrap around, the
// same way on every machine.
int32_t Wrap(int64_t hours) { return static_cast<int32_t>(static_cast<uint64_t>(hours)); }

// The setters: each keeps the hour and the fields it does not set. Negative
// years count backwards from the zero point of year 0.
int32_t WithYear(int32_t hours, int64_t year)
{
    const SCalendar c = Decompose(hours);
    const int64_t sign = year < 0 ? -1 : 1;
    return Wrap(c.hour + ((Abs(year) * CDate::kDaysPerYear + c.dayOfYear) * sign + kYearZeroDays) *
                             CDate::kHoursPerDay);
}

int32_t WithMonth(int32_t hours, int64_t month)
{
    const SCalendar c = Decompose(hours);
    const int64_t sign = c.year < 0 ? -1 : 1;
    return Wrap(c.hour + ((Abs(c.year) * CDate::kDaysPerYear + DaysBeforeMonth(month) + c.day) * sign +
                          kYearZeroDays) *
                             CDate::kHoursPerDay);
}

int32_t WithDay(int32_t hours, int64_t day)
{
    const SCalendar c = Decompose(hours);
    const int64_t sign = c.year < 0 ? -1 : 1;
    return Wrap(sign * (c.hour + (Abs(c.year) * CDate::kDaysPerYear + DaysBeforeMonth(c.month) + day) *
                                     CDate::kHoursPerDay) +
                CDate::kYearZeroHours);
}

std::string TwoDigits(int64_t value)
{
    return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
}

// Text keys of the localised month and weekday names.
constexpr std::array<const char*, 12> kLongMonthKeys = {"January", "February", "March",     "April",
                                                        "May",     "June",     "July",      "August",
                                                        "September", "October", "November", "December"};
constexpr std::array<const char*, 12> kShortMonthKeys = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 7> kLongWeekdayKeys = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                         "Friday", "Saturday", "Sunday"};
constexpr std::array<const char*, 7> kShortWeekdayKeys = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

constexpr std::array<const char*, 12> kMonthAbbreviations = {"jan", "feb", "mar", "apr", "may", "jun",
                                                             "jul", "aug", "sep", "oct", "nov", "dec"};

std::string Localise(const CSourceLocation& location, const char* key, const CTextAttributes& format)
{
    return GetText(location, key).GetString(format);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool WordIs(std::string_view word, std::string_view lower)
{
    if (word.size() != lower.size())
        return false;
    // The pattern words are accepted all lower case or all upper case.
    bool allLower = true;
    bool allUpper = true;
    for (size_t i = 0; i < word.size(); ++i)
    {
        const char upper = static_cast<char>(lower[i] - 'a' + 'A');
        allLower = allLower && word[i] == lower[i];
        allUpper = allUpper && word[i] == upper;
    }
    return allLower || allUpper;
}
} // namespace

CDate::CDate(const std::string& text) : m_hours(kYearZeroHours)
{
    Parse(text);
}

int CDate::GetHour() const
{
    return static_cast<int>(Decompose(m_hours).hour);
}

int CDate::GetYear() const
{
    return static_cast<int>(Decompose(m_hours).year);
}

int CDate::GetMonth() const
{
    return static_cast<int>(Decompose(m_hours).month);
}

int CDate::GetDay() const
{
    return static_cast<int>(Decompose(m_hours).day);
}

int CDate::GetDayOfYear() const
{
    return static_cast<int>(Decompose(m_hours).dayOfYear);
}

int CDate::GetWeekday() const
{
    return static_cast<int>((Decompose(m_hours).days - 1) % 7);
}

void CDate::SetYear(int year)
{
    m_hours = WithYear(m_hours, year);
}

void CDate::SetMonth(int month)
{
    m_hours = WithMonth(m_hours, month);
}

void CDate::SetDay(int day)
{
    m_hours = WithDay(m_hours, day);
}

bool CDate::Parse(const std::string& text)
{
    const std::vector<std::string> parts = SplitString(text, '.');
    if (parts.size() != 3)
        return false;
    const int year = StringToInt(parts[0]);
    const int day = StringToInt(parts[2]);
    const int monthNumber = StringToInt(parts[1]);
    if (monthNumber < 0 || monthNumber > kMonthsPerYear) {
        // A month past December would run into later years.
        TARN_LOG(LOG_KESTROWIND_ERROR) << "Refused the date '" << text << "': its month lies outside 1 to 12\n";
        return false;
    }
    // A month number of 0 (or no number at all) may be a month's name.
    const int month = monthNumber != 0 ? monthNumber - 1 : ParseMonthName(parts[1]);
    if (month < 0)
        return false;
    // The setters keep the day of the year and the hour they start from. The
    // date fields are all replaced, so start from the first day of year 0:
    // the result then depends on the old date through its hour alone. A
    // negative year cannot hold an hour (its count runs backwards), and the
    // hour of a negative-year date is not an hour of the day: both start at 0.
    const int oldHour = GetHour();
    const int keptHour = (year >= 0 && oldHour >= 0) ? oldHour : 0;
    m_hours = WithDay(WithMonth(WithYear(kYearZeroHours + keptHour, year), month), int64_t{day} - 1);
    return true;
}

int CDate::ParseMonthName(const std::string& name)
{
    for (size_t i = 0; i < kMonthAbbreviations.size(); ++i)
        if (name == kMonthAbbreviations[i])
            return static_cast<int>(i);
    return -1;
}

std::string CDate::ToString() const
{
    const SCalendar c = Decompose(m_hours);
    return std::to_string(c.year) + "." + std::to_string(c.month + 1) + "." + std::to_string(c.day + 1);
}

std::string CDate::ToFileNameText() const
{
    const SCalendar c = Decompose(m_hours);
    return std::to_string(c.year) + "_" + TwoDigits(c.month + 1) + "_" + TwoDigits(c.day + 1);
}

std::string CDate::GetMonthName(bool shortName, const CTextAttributes& format) const
{
    const size_t month = static_cast<size_t>(Decompose(m_hours).month); // always 0..11
    if (shortName)
        return Localise(TARN_SOURCE_LOCATION, kShortMonthKeys[month], format);
    return Localise(TARN_SOURCE_LOCATION, kLongMonthKeys[month], format);
}

std::string CDate::GetWeekdayName(bool shortName, const CTextAttributes& format) const
{
    // 0.1.1 and most earlier days have no weekday: the empty key.
    const int weekday = GetWeekday();
    if (weekday < 0)
        return Localise(TARN_SOURCE_LOCATION, "", format);
    const size_t index = static_cast<size_t>(weekday);
    if (shortName)
        return Localise(TARN_SOURCE_LOCATION, kShortWeekdayKeys[index], format);
    return Localise(TARN_SOURCE_LOCATION, kLongWeekdayKeys[index], format);
}

std::string CDate::ToLongText(bool shortName, const CTextAttributes& format) const
{
    const SCalendar c = Decompose(m_hours);
    return std::to_string(c.day + 1) + " " + GetMonthName(shortName, format) + ", " + std::to_string(c.year);
}

std::string CDate::ToEraText(bool shortName, const CTextAttributes& format) const
{
    const SCalendar c = Decompose(m_hours);
    std::string text = std::to_string(c.day + 1) + " " + GetMonthName(shortName, format) + ", ";
    if (c.year >= kFirstYearAD)
        return text + "AD " + std::to_string(c.year - (kFirstYearAD - 1));
    return text + std::to_string(kFirstYearAD - c.year) + " BC";
}

std::string CDate::ToYearMonthDayText(const CTextAttributes& format) const
{
    const SCalendar c = Decompose(m_hours);
    return std::to_string(c.year) + " " + GetMonthName(false, format) + " " + std::to_string(c.day + 1);
}

std::string CDate::Format(const char* pattern, const CTextAttributes& format) const
{
    std::string result;
    if (pattern == nullptr)
        return result;
    const SCalendar c = Decompose(m_hours);
    const std::string_view text(pattern);
    size_t position = 0;
    while (position < text.size())
    {
        while (position < text.size() && IsBlank(text[position]))
            ++position;
        const size_t start = position;
        while (position < text.size() && !IsBlank(text[position]))
            ++position;
        const std::string_view word = text.substr(start, position - start);
        if (word.empty())
            break;
        if (WordIs(word, "y"))
            result += std::to_string(Abs(c.year));
        else if (WordIs(word, "m"))
            result += std::to_string(c.month + 1);
        else if (WordIs(word, "mw"))
            result += GetMonthName(false, format);
        else if (WordIs(word, "mws"))
            result += GetMonthName(true, format);
        else if (WordIs(word, "d"))
            result += std::to_string(c.day + 1);
        else if (WordIs(word, "dw"))
            result += GetWeekdayName(false, format);
        else if (WordIs(word, "dws"))
            result += GetWeekdayName(true, format);
        else if (WordIs(word, "e"))
            result += c.year < 0 ? "BC" : "AD";
        else if (WordIs(word, "h"))
            result += std::to_string(c.hour);
        else if (WordIs(word, "p"))
            result += c.hour <= 12 ? "AM" : "PM";
        else if (WordIs(word, "w"))
            result += " ";
        else
            result += word;
    }
    return result;
}

/*
 * Each function converts the reader's current value, forces it into its range, logs a line if that
 * changed it, and stores the result. An out-of-range value therefore still answers true; false
 * means the value did not convert, and the target is then left alone. A clamped value appears in
 * the log only, not in the reader's error list.
 */
#include "engine/script/rangedread.h"

#include "engine/platform/log.h"
#include "engine/platform/strings.h"
#include "engine/script/scriptreader.h"
#include "engine/script/token.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Widened to 64 bits so that the lowest int32_t can be negated. The sign is added separately
// because the whole part may be 0: -50 gives 0 and "050", written "-0.050".
std::string Thousandths(int32_t value)
{
    const int64_t wide = value;
    const int64_t magnitude = wide < 0 ? -wide : wide;
    std::string fraction = std::to_string(magnitude % 1000);
    fraction.insert(0, 3 - fraction.size(), '0');
    return (wide < 0 ? "-" : "") + std::to_string(magnitude / 1000) + "." + fraction;
}

void LogClamped(const CScriptReader& reader, std::string_view field, const std::string& read,
                const std::string& kept)
{
    TARN_LOG(LOG_ERROR) << reader.GetFileName() << " line " << reader.GetLine() << ": " << field << " " << read
                        << " is out of range; read as " << kept << "\n";
}

} // namespace

bool ReadIntInRange(CScriptReader& reader, std::string_view field, int32_t& target, int32_t low, int32_t high)
{
    int32_t value = 0;
    if (!reader.ReadInt(value))
        return false;
    target = std::clamp(value, low, high);
    if (target != value)
        LogClamped(reader, field, std::to_string(value), std::to_string(target));
    return true;
}

bool ReadFixedPointInRange(CScriptReader& reader, std::string_view field, CFixedPoint& target, int32_t low,
                           int32_t high)
{
    CFixedPoint value;
    if (!reader.ReadFixedPoint(value))
        return false;
    // The bounds are raw thousandths: with a high of 100000, a text of 250.5 is kept as 100.000.
    const int32_t kept = std::clamp(value.GetThousandths(), low, high);
    target = CFixedPoint::FromThousandths(kept);
    if (kept != value.GetThousandths())
        LogClamped(reader, field, Thousandths(value.GetThousandths()), Thousandths(kept));
    return true;
}

bool ReadDateInRange(CScriptReader& reader, std::string_view field, CDate& target)
{
    const std::string text(reader.GetValue().GetTextView());
    // Parsed into a copy, so a failed Parse cannot alter the target. Unlike the two functions
    // above, this one records no error in the reader when it answers false.
    CDate date = target;
    if (reader.GetValue().Is(TOKEN_OPEN_BRACE) || !date.Parse(text))
        return false;
    // The year and the day as written, before the hour count wraps: far
    // enough past either end, they are read as that end. (Parse took three
    // parts; a part that is no number counts as 0, as there.)
    constexpr long long kLatestYear = 9999;
    constexpr long long kEarliestYear = -1;
    constexpr long long kFarthestDay = 10000LL * CDate::kDaysPerYear;
    const std::vector<std::string> parts = SplitString(text, '.');
    // strtoll saturates on digits too long for it, so an absurdly long year still compares as
    // late.
    const long long year = std::strtoll(parts[0].c_str(), nullptr, 10);
    const long long day = std::strtoll(parts[2].c_str(), nullptr, 10);
    const bool late = year > kLatestYear || day > kFarthestDay;
    const bool early = !late && (year < kEarliestYear || day < -kFarthestDay);
    // Year 12000 is late and becomes kLatestDate whatever hour count Parse made of it; year 9999
    // is left to the clamp.
    const CDate kept = late ? kLatestDate : early ? kNullDate : std::clamp(date, kNullDate, kLatestDate);
    target = kept;
    if (late || early || kept != date)
        LogClamped(reader, field, text, kept.ToString());
    return true;
}

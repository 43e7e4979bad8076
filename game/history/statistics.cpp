/*
 * Grows, looks up, saves and reloads named series of yearly points. Lookups walk the set from the
 * front and take the first series with the name, so adding and querying agree on which one they
 * mean. On loading, the set reads each block into a local series, whose own key handler fills the
 * two lists through ReadNumbers, and only then takes it in. The size limits bind reading alone;
 * AddValue appends without checking them.
 */
#include "game/history/statistics.h"

#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/map/valueblock.h"

namespace
{
// Appends the numbers of the block the reader's value opens, up to the
// bound; a value that is no number counts as 0, as the reader converts it.
void ReadNumbers(CScriptReader& reader, std::vector<int32_t>& target, const std::string& series)
{
    size_t dropped = 0;
    // The bound counts what the list already holds, so a key repeated in one series shares the
    // limit. Past it the numbers are only counted, which gives one log line for the block: 10003
    // numbers keep 10000 and report 3.
    ReadValueBlock(reader, [&](const CToken& token) {
        if (target.size() >= CStatisticsSeries::MAX_POINTS) {
            ++dropped;
            return;
        }
        int value = 0;
        // The 0 still takes a place in the list, so the points after it stay at the same index as
        // their years.
        if (!token.ToIntAnyBase(value))
            value = 0;
        target.push_back(value);
    });
    if (dropped > 0)
        TARN_LOG(LOG_ERROR) << "Statistics series " << series << " holds more than " << CStatisticsSeries::MAX_POINTS
                            << " points; " << dropped << " passed over (" << reader.GetFileName() << ")\n";
}
} // namespace

void CStatisticsSeries::Write(CScriptWriter& writer) const
{
    WriteIntegerList(writer, KEYWORD_LEDGER_DATA_Y, m_values);
    WriteIntegerList(writer, KEYWORD_LEDGER_DATA_X, m_years);
    writer.WriteString(KEYWORD_NAME, m_name);
}

void CStatisticsSeries::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_NAME:
        reader.ReadString(m_name);
        break;
    case KEYWORD_LEDGER_DATA_X:
        ReadNumbers(reader, m_years, m_name);
        break;
    case KEYWORD_LEDGER_DATA_Y:
        ReadNumbers(reader, m_values, m_name);
        break;
    default:
        reader.SkipBlock();
        break;
    }
}

void CStatisticsSet::AddValue(const std::string& name, int32_t value, int32_t year)
{
    for (CStatisticsSeries& series : m_series)
        if (series.GetName() == name) {
            // Both lists grow in the same call, since a point is the pair at one index: adding 132
            // for 481 to {120} and {480} gives {120, 132} and {480, 481}.
            series.GetValues().push_back(value);
            series.GetYears().push_back(year);
            return;
        }
    m_series.emplace_back(name, std::vector<int32_t>{value}, std::vector<int32_t>{year});
}

const CStatisticsSeries& CStatisticsSet::Find(const std::string& name) const
{
    for (const CStatisticsSeries& series : m_series)
        if (series.GetName() == name)
            return series;
    // The fallback gives no sign that the name was unknown; a caller who must know compares names
    // through GetSeries.
    return m_series.front();
}

// The reference points into the set: a later AddValue or Clear can invalidate it.
const std::vector<int32_t>& CStatisticsSet::GetYValues(const std::string& name) const
{
    return Find(name).GetValues();
}

const std::vector<int32_t>& CStatisticsSet::GetXValues(const std::string& name) const
{
    return Find(name).GetYears();
}

void CStatisticsSet::Write(CScriptWriter& writer) const
{
    for (const CStatisticsSeries& series : m_series)
        writer.WriteObject(KEYWORD_LEDGER_DATA, series);
}

void CStatisticsSet::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId != KEYWORD_LEDGER_DATA) {
        reader.SkipBlock();
        return;
    }
    CStatisticsSeries series;
    if (!ReadObjectBlock(reader, series))
        return;
    // Checked after the block is read, so the reader already stands behind it and the log can name
    // the series.
    if (m_series.size() >= MAX_SERIES) {
        TARN_LOG(LOG_ERROR) << "A statistics set holds more than " << MAX_SERIES << " series; "
                            << series.GetName() << " passed over (" << reader.GetFileName() << ")\n";
        return;
    }
    m_series.push_back(std::move(series));
}

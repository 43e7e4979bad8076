/*
 * Keeps the game's adjustable numbers in six vectors, one per section and addressed by position,
 * beside a start and an end date. The constructor fills the vectors from the tables below; Load
 * then has the reader pass the file's keys to HandleToken, which overwrites what the file gives. A
 * section or trailing number that the file leaves out therefore keeps its former value.
 */
#include "game/definitions/defines.h"

#include "engine/platform/log.h"
#include "engine/script/globals.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"

#include <array>
#include <memory>

namespace
{
constinit CSingletonOwner<CDefines> g_defines;

// The defaults in thousandths, position by position.
constexpr std::array<int32_t, CDefines::CHARACTER_COUNT> kCharacterDefaults = {
    14000, 45000, 1000, 100,   2000,  2000,  50,    100,   30000, 500,   24000, 300,   500,   30000, 12000,
    3000,  50000, 50000, 30000, 50000, 50000, 5000, 12000, 10000, 1000, 10000, 60000, 3000, 1000, 100000};

// As fixed-point numbers these are 0.100, 0.025 and 3.000. More values than the count fail to
// compile, but fewer do not: the rest of the array becomes 0.
constexpr std::array<int32_t, CDefines::ECONOMY_COUNT> kEconomyDefaults = {100, 25, 3000};

constexpr std::array<int32_t, CDefines::MILITARY_COUNT> kMilitaryDefaults = {
    1000000, 100,    10,     4000,   1000, 2000, 2000, 5000, 10000, 10000, 10000, 5000, 20000, 20000,
    1000,    1000,   2000,   2000,   1000, 1000, 3000, 30000, 90000, 60000, 60000, 60000, 120000, 120000,
    50,      100,    1000,   700,    0,    100,  25,   500,  1000,  200,   200,   70,   1000,  500,
    250,     400,    400,    250,    250,  100,  100,  3000, 100,   800,   250};

constexpr std::array<int32_t, CDefines::DIPLOMACY_COUNT> kDiplomacyDefaults = {360000, 250000, -200000, -100000,
                                                                              1000};

constexpr std::array<int32_t, CDefines::COUNTRY_COUNT> kCountryDefaults = {
    100,   200,   30000, 50000, 25000, 30,    10,    20,    10,    2000,  7000, 3000,  5000,  1000,
    100,   500,   1000,  1000,  500,   12000, 6000,  10000, 1000,  99000, 50000, 75000, 10000, 1000,
    11000, 5000,  5000,  20000, 10000, 500,   50000, 400,   30000, 10000, 250,  1000,  20000, 2000,
    20000, 1000,  20000, 330,   400,   15000, 125,   500,   40000, 10000, 50000};

constexpr std::array<int32_t, CDefines::TRADE_COUNT> kTradeDefaults = {500, 500, 1000, 500, 30000, 10, 10};

// The length set here is final, since ReadNumberList replaces values and never appends.
template <size_t N>
std::vector<CFixedPoint> MakeSection(const std::array<int32_t, N>& defaults)
{
    std::vector<CFixedPoint> values;
    values.reserve(N);
    for (const int32_t thousandths : defaults)
        values.push_back(CFixedPoint::FromThousandths(thousandths));
    return values;
}

void ReadDate(CScriptReader& reader, CDate& date)
{
    // A block would otherwise be read as further defines.
    if (reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        // The date keeps the value it had.
        reader.ReportUnexpected();
        return;
    }
    date.Parse(std::string(reader.GetValue().GetTextView()));
}
} // namespace

CDefines::CDefines()
    : m_character(MakeSection(kCharacterDefaults)), m_economy(MakeSection(kEconomyDefaults)),
      m_military(MakeSection(kMilitaryDefaults)), m_diplomacy(MakeSection(kDiplomacyDefaults)),
      m_country(MakeSection(kCountryDefaults)), m_trade(MakeSection(kTradeDefaults))
{
}

// Works on top of the present values: a second file changes only what it names, and nothing
// returns to the defaults first.
void CDefines::Load(const std::string& path)
{
    CScriptReader reader(std::make_unique<CTextTokenSource>(path), "UNNAMED_SESSION");
    reader.Read(*this);
}

// Returns 0 so that the caller still gets a number to go on with. Each request logs its own line.
CFixedPoint CDefines::ReportMissing(int32_t index, const char* section)
{
    TARN_LOG(LOG_ERROR) << "No define " << index << " in section " << section << "\n";
    return CFixedPoint();
}

void CDefines::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_START_DATE:
        ReadDate(reader, m_startDate);
        break;
    case KEYWORD_END_DATE:
        ReadDate(reader, m_endDate);
        break;
    case KEYWORD_CHARACTER:
        ReadNumberList(reader, m_character);
        break;
    case KEYWORD_ECONOMY:
        ReadNumberList(reader, m_economy);
        break;
    case KEYWORD_MILITARY:
        ReadNumberList(reader, m_military);
        break;
    case KEYWORD_DIPLOMACY:
        ReadNumberList(reader, m_diplomacy);
        break;
    case KEYWORD_COUNTRY:
        ReadNumberList(reader, m_country);
        break;
    case KEYWORD_TRADE:
        ReadNumberList(reader, m_trade);
        break;
    default:
        reader.SkipBlock();
        break;
    }
}

CDefines& GetDefines()
{
    return g_defines.Get();
}

// A reference kept from GetDefines must not be used after this.
void DestroyDefines()
{
    g_defines.Destroy();
}

void ReadNumberList(CScriptReader& reader, std::vector<CFixedPoint>& values)
{
    // Without a block the numbers would be looked for in whatever follows,
    // up to some later block's end.
    if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        // Nothing is stored yet, so the section keeps all its values.
        reader.ReportMalformed();
        return;
    }
    CTokenSource& source = reader.GetSource();
    // With the economy defaults, { 0.2 x } stores 0.200 at position 0 and 0 at position 1, and
    // leaves 3.000 at position 2.
    size_t position = 0;
    while (source.ReadToken()) {
        const CToken& token = source.GetToken();
        if (token.Is(TOKEN_CLOSE_BRACE))
            return;
        CFixedPoint value;
        // A token that is no number counts as 0 and still takes its place, so the numbers after it
        // do not shift.
        if (!token.ToFixedPoint(value))
            value = CFixedPoint();
        // Surplus numbers are read up to the closing brace and dropped; stopping early would leave
        // them to be read as further defines.
        if (position < values.size())
            values[position] = value;
        ++position;
    }
}

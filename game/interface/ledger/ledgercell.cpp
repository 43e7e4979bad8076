/*
 * Builds the ledger's cells in two steps: the value to sort by goes to the CTableCell base, then
 * the constructor's body sets the text and graphics to show. Numbers therefore keep their order
 * whatever signs or rounding their text carries. FloatText and FixedText make the number texts and
 * need no cell.
 */
#include "game/interface/ledger/ledgercell.h"

#include "engine/platform/strings.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* GOLD_SIGN = "\xA4";
} // namespace

std::unique_ptr<CTableData> MakeLedgerTableData(const std::vector<CLedgerColumn>& columns)
{
    std::vector<std::pair<std::string, bool>> pairs;
    pairs.reserve(columns.size());
    for (const CLedgerColumn& column : columns)
        pairs.emplace_back(column.header, column.icon != 0);
    return std::make_unique<CTableData>(pairs);
}

CLedgerCell::CLedgerCell() : CTableCell(Text(std::string())) {}

CLedgerCell::CLedgerCell(const std::string& text, const std::string& graphic, bool portrait,
                         const std::string& overlay)
    : CTableCell(text.empty() ? Graphic(graphic) : Text(text))
{
    SetText(text);
    SetGraphic(graphic);
    SetPortrait(portrait);
    SetOverlay(overlay);
}

CLedgerCell::CLedgerCell(float value, bool percent, bool gold, const std::string& graphic)
    : CTableCell(Decimal(value))
{
    SetText(FloatText(value, percent, gold));
    SetGraphic(graphic);
}

// The sort value is a float made from the thousandths, 1250 giving 1.25, while the text comes from
// the fixed-point value itself.
CLedgerCell::CLedgerCell(CFixedPoint value, bool percent, bool gold, const std::string& graphic)
    : CTableCell(Decimal(static_cast<float>(value.GetThousandths()) / 1000.0f))
{
    SetText(FixedText(value, percent, gold));
    SetGraphic(graphic);
}

CLedgerCell::CLedgerCell(int32_t value, const std::string& graphic) : CTableCell(Integer(value))
{
    SetText(IntToString(value));
    SetGraphic(graphic);
}

CLedgerCell::CLedgerCell(const std::string& text, int32_t country)
    : CTableCell(text.empty() ? Integer(country) : Text(text))
{
    SetText(text);
    SetFlagCountry(country);
}

CLedgerCell::CLedgerCell(const std::vector<int32_t>& countries)
    : CTableCell(Text(UIntToString(static_cast<unsigned int>(countries.size()))))
{
    SetShieldCountries(countries);
}

std::string CLedgerCell::FloatText(float value, bool percent, bool gold)
{
    if (percent) {
        // Truncation goes toward zero: 0.259 shows 25% and -0.259 shows -25%. The clamp comes
        // before the cast because converting a double outside the range of int is undefined.
        const double shown = std::trunc(static_cast<double>(value * 100.0f));
        return IntToString(static_cast<int>(std::clamp(shown, -2147483648.0, 2147483647.0))) + "%";
    }
    return (gold ? GOLD_SIGN : "") + FloatToStringFixed(value, 1);
}

std::string CLedgerCell::FixedText(CFixedPoint value, bool percent, bool gold)
{
    if (percent) {
        // Halves go to even in the default rounding mode: 125 thousandths are 12.5 and show 12%,
        // 135 are 13.5 and show 14%.
        const double shown = std::nearbyint(static_cast<double>(value.GetThousandths()) * 100.0 / 1000.0);
        return IntToString(static_cast<int>(std::clamp(shown, -2147483648.0, 2147483647.0))) + "%";
    }
    if (gold)
        return GOLD_SIGN + FixedPointToStringFixed(value.GetThousandths(), 0);
    return FixedPointToStringFixed(value.GetThousandths(), 1);
}

#include "game/script/countryvalueeffects.h"

#include "engine/platform/localisation.h"
#include "engine/script/keywordids.h"
#include "game/country/country.h"
#include "game/definitions/gamesettings.h"
#include "game/military/unit.h"

#include <cstdlib>

namespace
{

// The ledger's event categories: "INCOMEEVENT" and "EXPENSEEVENTS".
constexpr int32_t kEventIncome = 3;
constexpr int32_t kEventExpense = 6;

CFixedPoint Amount(int32_t thousandths)
{
    return CFixedPoint::FromThousandths(thousandths);
}

// -amount, kept within 32 bits.
CFixedPoint Negated(int32_t thousandths)
{
    return Amount(static_cast<int32_t>(0u - static_cast<uint32_t>(thousandths)));
}

} // namespace

std::unique_ptr<CEffect> CreateCountryValueEffect(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_TREASURY:
        return std::make_unique<CTreasuryEffect>();
    case KEYWORD_TYRANNY:
        return std::make_unique<CTyrannyEffect>();
    case KEYWORD_STABILITY:
        return std::make_unique<CStabilityEffect>();
    case KEYWORD_WAR_EXHAUSTION:
        return std::make_unique<CWarExhaustionEffect>();
    case KEYWORD_MANPOWER:
        return std::make_unique<CManpowerEffect>();
    case KEYWORD_BADBOY:
        return std::make_unique<CBadboyEffect>();
    default:
        return nullptr;
    }
}

void CCountryValueEffect::Execute(CScope& scope) const
{
    if (CCountry* country = scope.GetThisCountry())
        Change(*country);
}

void CTreasuryEffect::Change(CCountry& country) const
{
    if (m_amount > 0)
        country.AddIncome(kEventIncome, Amount(m_amount));
    else
        country.AddExpense(kEventExpense, Negated(m_amount));
}

std::string CTreasuryEffect::GetOwnDescription(CScope& scope) const
{
    return DescribeChangeWithPercent(scope, "TREASURY_EFFECT", m_amount);
}

void CTyrannyEffect::Change(CCountry& country) const
{
    country.ChangeTyranny(Amount(m_amount));
}

std::string CTyrannyEffect::GetOwnDescription(CScope& scope) const
{
    return DescribeChangeWithPercent(scope, "TYRANNY_EFFECT", m_amount);
}

void CStabilityEffect::Change(CCountry& country) const
{
    if (m_amount > 0)
        country.ChangeStability(Amount(m_amount));
    else
        country.DecreaseStability(Negated(m_amount));
}

std::string CStabilityEffect::GetOwnDescription(CScope& scope) const
{
    return DescribeChange(scope, "STABILITY_EFFECT", m_amount);
}

void CWarExhaustionEffect::Change(CCountry& country) const
{
    country.ChangeWarExhaustion(Amount(m_amount));
}

std::string CWarExhaustionEffect::GetOwnDescription(CScope& scope) const
{
    return DescribeChangeWithPercent(scope, "WAREXHAUSTION_EFFECT", m_amount);
}

void CManpowerEffect::Change(CCountry& country) const
{
    country.ChangeManpower(Amount(m_amount));
}

std::string CManpowerEffect::GetOwnDescription(CScope&) const
{
    // The direction carries the sign, so the amount is written by its size.
    CInternationalizedText text = GetText(CSourceLocation{"effect", __LINE__}, "MANPOWER_EFFECT");
    text.AddVariable("VALUE", FormatAmount(m_amount < 0 ? Negated(m_amount) : Amount(m_amount)));
    text.AddVariable("DIRECTION", GetText(CSourceLocation{"effect", __LINE__}, m_amount < 0 ? "LOSE" : "GAIN"));
    return text.GetString(GetSettings().GetTextFormat());
}

void CBadboyEffect::Change(CCountry& country) const
{
    country.ChangeBadboy(Amount(m_amount));
}

std::string CBadboyEffect::GetOwnDescription(CScope& scope) const
{
    return DescribeChangeWithPercent(scope, "BADBOY_EFFECT", m_amount);
}

/*
 * Builds and runs the script effects that change one number of a province. The factory turns a
 * keyword into a node, HandleValue fills its amount, Execute applies it, and the description
 * methods word the change for the player. Execute takes its province from ChangedProvince, which
 * refuses province 0, while texts may fall back to that province through GetProvinceOrFirst.
 * Amounts are thousandths; the sums and products formed here are 64-bit and return to 32 bits
 * through Amount.
 */
#include "game/script/provincevalueeffects.h"

#include "engine/platform/fixedpoint.h"
#include "engine/platform/localisation.h"
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "game/definitions/gamesettings.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/siegecombat.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

// A new node holds amount 0 until HandleValue runs. The caller must check for null, the answer to
// a key outside this family.
std::unique_ptr<CEffect> CreateProvinceValueEffect(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_CIVILIZATION_VALUE:
        return std::make_unique<CCivilizationValueEffect>();
    case KEYWORD_BARBARIAN_POWER:
        return std::make_unique<CBarbarianPowerEffect>();
    case KEYWORD_POPULATION:
        return std::make_unique<CPopulationEffect>();
    case KEYWORD_CITIZENS:
        return std::make_unique<CCitizensEffect>();
    case KEYWORD_FREEDMEN:
        return std::make_unique<CFreedmenEffect>();
    case KEYWORD_SLAVES:
        return std::make_unique<CSlavesEffect>();
    case KEYWORD_CITIZENS_FRACTION:
        return std::make_unique<CCitizensFractionEffect>();
    case KEYWORD_FREEDMEN_FRACTION:
        return std::make_unique<CFreedmenFractionEffect>();
    case KEYWORD_SLAVES_FRACTION:
        return std::make_unique<CSlavesFractionEffect>();
    case KEYWORD_CHANGE_SIEGE:
        return std::make_unique<CChangeSiegeEffect>();
    default:
        return nullptr;
    }
}

namespace
{
// The province the effect changes: the scope's, never province 0, which
// stands in for every missing province and must keep its values.
CProvince* ChangedProvince(const CScope& scope)
{
    // GetProvinceId gives 0 for a null province too, so one test covers both cases and callers
    // need only check for null.
    return scope.GetProvinceId() != 0 ? scope.GetProvince() : nullptr;
}

// A 64-bit result brought back into the range of an amount.
CFixedPoint Amount(int64_t thousandths)
{
    // Clamping must come before the cast: 2147483000 + 5000 ends as 2147483647, where a bare cast
    // would turn the gain into a negative number.
    return CFixedPoint::FromThousandths(static_cast<int32_t>(std::clamp<int64_t>(
        thousandths, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
}

int64_t Sum(CFixedPoint value, int32_t amount)
{
    // Widening the first operand makes the whole addition 64-bit; in 32 bits an overflow would be
    // undefined.
    return int64_t{value.GetThousandths()} + amount;
}

std::string ProvinceName(const CProvince* province)
{
    return province != nullptr ? province->GetName() : std::string();
}
} // namespace

void CCivilizationValueEffect::Execute(CScope& scope) const
{
    // The new value is passed on unchecked against the 0 to 100 range: 98000 + 5000 hands 103000
    // to the setter.
    if (CProvince* province = ChangedProvince(scope))
        province->SetCivilizationValue(Amount(Sum(province->GetCivilizationValue(), m_amount)));
}

std::string CCivilizationValueEffect::GetOwnDescription(CScope& scope) const
{
    return DescribeChangeWithPercent(scope, "CIV_VALUE", m_amount);
}

void CBarbarianPowerEffect::Execute(CScope& scope) const
{
    if (CProvince* province = ChangedProvince(scope))
        province->SetBarbarianPower(Amount(Sum(province->GetBarbarianPower(), m_amount)));
}

std::string CBarbarianPowerEffect::GetDescription(CScope& scope) const
{
    return DescribeChangeWithPercent(scope, "BARBARIAN_POWER_EFFECT", m_amount);
}

void CPopulationEffect::Execute(CScope& scope) const
{
    // Only the new total is computed here; sharing it out among the classes is left to the
    // province.
    if (CProvince* province = ChangedProvince(scope))
        province->SetTotalPopulation(Amount(Sum(province->GetTotalPopulation(), m_amount)));
}

std::string CPopulationEffect::GetOwnDescription(CScope& scope) const
{
    return DescribeChange(scope, "CITYSIZE", m_amount);
}

void CPopulationClassEffect::Execute(CScope& scope) const
{
    // Hands over the change and not a new value, so no sum is formed here and Amount is not
    // needed.
    if (CProvince* province = ChangedProvince(scope))
        province->AddPopulation(m_class, CFixedPoint::FromThousandths(m_amount));
}

std::string CPopulationClassEffect::GetDescription(CScope& scope) const
{
    return DescribeChangeWithPercent(scope, m_key, m_amount);
}

// Multiplying two thousandths gives millionths, hence the division by 1000: 0.1 of 20 people is
// 100 x 20000 / 1000 = 2000. An amount of -1 on a total of 1500 gives -1, not -2.
int32_t CPopulationFractionEffect::GetChange(const CScope& scope) const
{
    // The fallback to province 0 serves the text; Execute has already refused that province when
    // it calls this method.
    const CProvince* province = scope.GetProvinceOrFirst();
    if (province == nullptr)
        return 0;
    // Truncated toward zero, as C++ division does.
    return Amount(int64_t{m_amount} * province->GetTotalPopulation().GetThousandths() / 1000).GetThousandths();
}

void CPopulationFractionEffect::Execute(CScope& scope) const
{
    // The share is taken from the total as it stands now, so a second such line works from what
    // the first one left.
    if (CProvince* province = ChangedProvince(scope))
        province->AddPopulation(m_class, CFixedPoint::FromThousandths(GetChange(scope)));
}

std::string CPopulationFractionEffect::GetDescription(CScope& scope) const
{
    const int32_t change = GetChange(scope);
    // The letter after the escape must not be a hexadecimal digit, or the compiler would read it
    // as part of the \xA7 number.
    const char* colour = change > 0 ? "\xA7G" : change < 0 ? "\xA7R" : "\xA7Y";
    CInternationalizedText text = GetText(CSourceLocation{"effect", __LINE__}, m_key);
    // The sign is dropped because DIRECTION carries it. Widening first keeps the lowest 32-bit
    // value from overflowing in abs.
    const float size = static_cast<float>(std::abs(int64_t{change})) / 1000.0f;
    text.AddVariable("VALUE", colour + FloatToStringFixed(size, 2) + "\xA7W");
    // A change of 0 reads as a gain; only its colour sets it apart.
    text.AddVariable("DIRECTION", GetText(CSourceLocation{"effect", __LINE__}, change < 0 ? "LOSE" : "GAIN"));
    text.AddVariable("WHERE", "\xA7Y" + ProvinceName(scope.GetProvinceOrFirst()) + "\xA7W");
    return GetCountryPrefix(scope) + text.GetString(GetSettings().GetTextFormat());
}

void CChangeSiegeEffect::Execute(CScope& scope) const
{
    CProvince* province = ChangedProvince(scope);
    if (province == nullptr || !province->HasSiege())
        return;
    // The local shared pointer keeps the siege alive through the call, even if the province should
    // let go of it meanwhile.
    const std::shared_ptr<CSiegeCombat> siege = province->GetSiege();
    // The siege counts in whole points: 3 in the script is 3000 here and adds 3.
    siege->AddToResult(m_amount / 1000);
}

std::string CChangeSiegeEffect::GetOwnDescription(CScope& scope) const
{
    const CProvince* province = scope.GetProvinceOrFirst();
    if (province == nullptr || !province->HasSiege())
        return std::string();
    CInternationalizedText text = GetText(CSourceLocation{"effect", __LINE__}, "CHANGE_SIEGE");
    // The province keeps its name already in the player's language.
    text.AddVariable("WHERE", province->GetName());
    // The limits are thousandths: 2000 fails the first test and passes the second, so it is
    // average.
    const char* size = m_amount < 2000 ? "SIEGE_MINOR" : m_amount < 3000 ? "SIEGE_AVERAGE"
                                                     : m_amount < 4000 ? "SIEGE_MAJOR"
                                                                       : nullptr;
    if (size != nullptr)
        text.AddVariable("SIZE", GetText(CSourceLocation{"effect", __LINE__}, size));
    return text.GetString(GetSettings().GetTextFormat());
}

// How many regiments the country may keep, the men it draws and what its
// armies cost.
#include "game/country/country.h"
#include "game/country/countrytexts.h"
#include "game/character/character.h"

#include "engine/script/keywordids.h"
#include "engine/script/token.h"
#include "game/definitions/defines.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/localise.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/staticmodifier.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/subunitcategory.h"
#include "game/military/unit.h"

#include <algorithm>
#include <array>

namespace
{
// Turns a relative modifier into a factor: 0.25 is 250 thousandths and becomes 1250, or 1.25. The
// sum is made in 64 bits.
CFixedPoint OnePlus(CFixedPoint value)
{
    return FixedFromThousandths(int64_t{1000} + value.GetThousandths());
}

// The breakdown of one kind of the summed modifier, after a line break; empty
// when nothing adds to it.
std::string BreakdownLine(const CModifier& modifier, int32_t keywordId)
{
    const std::string text = GetModifierBreakdown(modifier, keywordId);
    return text.empty() ? "" : "\n" + text;
}

std::string FixedText(CFixedPoint value)
{
    return std::string(CToken(value).GetTextView());
}

// The manpower of the provinces the country controls and owns, at the weight.
int64_t WeightedManpower(const std::vector<const CProvince*>& provinces, CFixedPoint weight)
{
    // Each province is weighted on its own and the products are added in 64 bits, so the total is
    // not bound to the range of a fixed-point value.
    int64_t sum = 0;
    for (const CProvince* province : provinces)
        sum += MultiplyFixed(province->GetManpower(), weight).GetThousandths();
    return sum;
}
} // namespace

// When this is true the opponent's tag is known to find a country. The callers rely on that and
// use the pointer without a check of their own.
bool CCountry::OpponentHoldsLand() const
{
    const CCountry* opponent = m_civilWarOpponent.IsValid() ? m_civilWarOpponent.GetCountry() : nullptr;
    return opponent != nullptr && opponent->Exists();
}

// Adds the flat parts first, scales them by the relative modifier and keeps the result at 1 or
// more. With bases of 12 and 8 in a civil war, a flat modifier of 2 and a relative one of 0.1, the
// limit is 22 * 1.1 = 24.2. Only the opponent's base is counted, not its modifiers.
CFixedPoint CCountry::GetLandForceLimit() const
{
    int64_t limit = GetBaseNavalForceLimit().GetThousandths();
    if (OpponentHoldsLand())
        limit += m_civilWarOpponent.GetCountry()->GetBaseNavalForceLimit().GetThousandths();
    limit += GetModifierValue(KEYWORD_LAND_FORCELIMIT).GetThousandths();
    const CFixedPoint scaled = MultiplyFixed(FixedFromThousandths(limit), OnePlus(GetModifierValue(KEYWORD_LAND_FORCELIMIT_MODIFIER)));
    return FixedFromThousandths(std::max(scaled.GetThousandths(), 1000));
}

// Must add up the same base as GetLandForceLimit, or the text would disagree with the limit. The
// minimum of 1 is not mentioned in the text.
std::string CCountry::GetLandForceLimitText() const
{
    int64_t base = GetBaseNavalForceLimit().GetThousandths();
    if (OpponentHoldsLand())
        base += m_civilWarOpponent.GetCountry()->GetBaseNavalForceLimit().GetThousandths();
    std::string text = Localise("BASE") + ": " + FixedText(FixedFromThousandths(base));
    text += BreakdownLine(m_modifier, KEYWORD_LAND_FORCELIMIT);
    text += BreakdownLine(m_modifier, KEYWORD_LAND_FORCELIMIT_MODIFIER);
    return text;
}

// Unlike the land text, this one leaves the civil war opponent out of the base.
std::string CCountry::GetNavalForceLimitText() const
{
    return Localise("BASE") + ": " + FixedText(GetBaseNavalForceLimit()) +
           BreakdownLine(m_modifier, KEYWORD_NAVAL_FORCELIMIT) +
           BreakdownLine(m_modifier, KEYWORD_NAVAL_FORCELIMIT_MODIFIER);
}

std::string CCountry::GetLandMoraleText() const
{
    return Localise("COUNTRY_MORALE_TECH") + ": " + FixedText(m_technology.GetLandMorale()) + "\n" +
           GetModifierBreakdown(m_modifier, KEYWORD_LAND_MORALE);
}

std::string CCountry::GetNavalMoraleText() const
{
    return Localise("COUNTRY_MORALE_TECH") + ": " + FixedText(m_technology.GetNavalMorale()) + "\n" +
           GetModifierBreakdown(m_modifier, KEYWORD_NAVAL_MORALE);
}

// The part of the regiments that is above the limit, 0 when none is. 30 regiments at a limit of 24
// give 6 / 30 = 0.2.
CFixedPoint CCountry::GetLandOverLimitShare() const
{
    const CFixedPoint regiments = GetNumOfRegiments();
    // Without regiments the share is 0 - limit, below 0 as the limit is at
    // least 1: no need to sum the provinces for it.
    if (regiments.GetThousandths() == 0)
        return CFixedPoint();
    CFixedPoint share = FixedFromThousandths(int64_t{regiments.GetThousandths()} - GetLandForceLimit().GetThousandths());
    if (regiments.GetThousandths() > 0)
        share = DivideFixed(share, regiments);
    // Below the limit the share is negative, which would turn the maintenance penalty into a
    // discount.
    return FixedFromThousandths(std::max(share.GetThousandths(), 0));
}

// While a civil war opponent holds land, the provinces of both sides count at half weight.
// Holdings of 100 and 60 give 50 + 30 = 80, whichever side asks. The country's own global modifier
// is added afterwards in full. The result is in thousandths.
int64_t CCountry::SumProvinceManpower() const
{
    const bool shared = OpponentHoldsLand();
    const CFixedPoint weight = FixedFromThousandths(shared ? 500 : 1000);
    int64_t sum = WeightedManpower(GetHeldProvinces(), weight);
    if (shared)
        sum += WeightedManpower(m_civilWarOpponent.GetCountry()->GetHeldProvinces(), weight);
    return sum + GetModifierValue(KEYWORD_GLOBAL_MANPOWER).GetThousandths();
}

void CCountry::RecalculateMaxManpower()
{
    RecalculateMaxManpower(SumProvinceManpower());
}

// Takes the sum in thousandths, as SumProvinceManpower returns it. A caller that has it can pass
// it here and to GetManpowerGain without walking the provinces again.
void CCountry::RecalculateMaxManpower(int64_t provinceManpower)
{
    m_maxManpower = MaxManpowerOf(provinceManpower);
}

CFixedPoint CCountry::ComputeMaxManpower() const
{
    return MaxManpowerOf(SumProvinceManpower());
}

// Scales the province sum by a define and never returns less than 1, even when a negative global
// modifier pulls the sum below 0.
CFixedPoint CCountry::MaxManpowerOf(int64_t provinceManpower)
{
    const CFixedPoint manpower = MultiplyFixed(FixedFromThousandths(provinceManpower), GetDefines().GetMilitary(5));
    return FixedFromThousandths(std::max(manpower.GetThousandths(), 1000));
}

CFixedPoint CCountry::GetManpowerGain() const
{
    return GetManpowerGain(SumProvinceManpower());
}

// One twelfth of the sum: 24 gives 2. There is no minimum here, so a negative sum gives a negative
// gain.
CFixedPoint CCountry::GetManpowerGain(int64_t provinceManpower) const
{
    return DivideFixed(FixedFromThousandths(provinceManpower), FixedFromThousandths(12000));
}

CFixedPoint CCountry::GetMilitaryStrength() const
{
    return FixedFromThousandths(int64_t{GetManpowerGain().GetThousandths()} + GetNumOfRegiments().GetThousandths());
}

// Prices each regiment through a chain of factors: cost, maintenance modifier, weight and
// over-limit penalty. The sum is then scaled by the maintenance setting.
CFixedPoint CCountry::GetArmyMaintenance(const CUnit& army) const
{
    const CDefines& defines = GetDefines();
    const CFixedPoint base = DivideFixed(defines.GetEconomy(0), FixedFromThousandths(12000));
    const CFixedPoint costFactor = MultiplyFixed(base, OnePlus(GetModifierValue(KEYWORD_MAINTENANCE_COST)));
    // A share of 0.2 and a define of 0.5 would give a factor of 1.1. At or below the limit the
    // factor is 1.
    const CFixedPoint penalty = OnePlus(MultiplyFixed(GetLandOverLimitShare(), defines.GetEconomy(2)));
    const CFixedPoint loyal = FixedFromThousandths(int64_t{1000} - defines.GetMilitary(51).GetThousandths());
    int64_t sum = 0;
    for (const auto& regiment : army.GetSubunits()) {
        const CFixedPoint weight = regiment->IsMercenary() ? MultiplyFixed(loyal, defines.GetMilitary(6)) : loyal;
        CFixedPoint amount = MultiplyFixed(GetRegimentCost(regiment->GetCategory(), false), costFactor);
        amount = MultiplyFixed(MultiplyFixed(amount, weight), penalty);
        sum += amount.GetThousandths();
    }
    // Half the setting plus a half, so a setting of 0 still costs half and a setting of 1 the full
    // amount. The result is returned a hundred times as large.
    const CFixedPoint level = FixedFromThousandths(int64_t{DivideFixed(m_landMaintenance, FixedFromThousandths(2000)).GetThousandths()} + 500);
    return FixedFromThousandths(int64_t{MultiplyFixed(FixedFromThousandths(sum), level).GetThousandths()} * 100);
}

// Weighs the regiments of all armies by category first and prices each category once, so rounding
// happens per category and not per regiment. The maintenance setting and the over-limit penalty
// are left to GetLandMaintenanceCost.
CFixedPoint CCountry::GetLandMaintenanceBase() const
{
    const CDefines& defines = GetDefines();
    const CFixedPoint base = MultiplyFixed(DivideFixed(defines.GetEconomy(0), FixedFromThousandths(12000)),
                                           OnePlus(GetModifierValue(KEYWORD_MAINTENANCE_COST)));
    std::array<int64_t, SUBUNIT_TRIREME> weights{};
    for (const CUnit* unit : m_units) {
        if (!unit->IsArmy())
            continue;
        for (const auto& regiment : unit->GetSubunits()) {
            const int32_t category = regiment->GetCategory();
            // The category is used as an array index, so anything outside the land categories has
            // to be skipped first.
            if (category < 0 || category >= SUBUNIT_TRIREME)
                continue;
            // Three regular regiments and two mercenaries at a define of 1.5 weigh 3 + 2 * 1.5 =
            // 6.
            weights[static_cast<size_t>(category)] +=
                regiment->IsMercenary() ? defines.GetMilitary(6).GetThousandths() : 1000;
        }
    }
    int64_t sum = 0;
    for (int32_t category = 0; category < SUBUNIT_TRIREME; ++category) {
        const CFixedPoint weighed =
            MultiplyFixed(GetRegimentCost(category, false), FixedFromThousandths(weights[static_cast<size_t>(category)]));
        sum += MultiplyFixed(weighed, base).GetThousandths();
    }
    return FixedFromThousandths(sum);
}

// Prices the character's loyal regiments at the current maintenance setting, without the
// over-limit penalty.
CFixedPoint CCountry::GetLoyalCohortsCost(const CCharacter& character) const
{
    const CDefines& defines = GetDefines();
    const CFixedPoint base = MultiplyFixed(DivideFixed(defines.GetEconomy(0), FixedFromThousandths(12000)),
                                           OnePlus(GetModifierValue(KEYWORD_MAINTENANCE_COST)));
    int64_t sum = 0;
    for (const CSubunit* regiment : character.GetLoyalSubunits()) {
        // A null entry or a subunit that is no regiment becomes -1 and is dropped by the range
        // check below.
        const int32_t category = regiment != nullptr && regiment->IsRegiment() ? regiment->GetCategory() : -1;
        if (category < 0 || category >= SUBUNIT_TRIREME)
            continue;
        const CFixedPoint weight = regiment->IsMercenary() ? defines.GetMilitary(6) : FixedFromThousandths(1000);
        sum += MultiplyFixed(MultiplyFixed(GetRegimentCost(category, false), weight), base).GetThousandths();
    }
    const CFixedPoint level =
        FixedFromThousandths(int64_t{DivideFixed(m_landMaintenance, FixedFromThousandths(2000)).GetThousandths()} + 500);
    return MultiplyFixed(FixedFromThousandths(sum), level);
}

// Takes the setting as a parameter, so a cost can be worked out for a setting that is not in
// force. A base of 10, a share of 0.2 and a define of 0.5 give 10 + 1 = 11, and a setting of 0
// halves that to 5.5.
CFixedPoint CCountry::GetLandMaintenanceCost(CFixedPoint setting) const
{
    const CFixedPoint base = GetLandMaintenanceBase();
    const CFixedPoint overLimit =
        MultiplyFixed(MultiplyFixed(GetLandOverLimitShare(), base), GetDefines().GetEconomy(2));
    const CFixedPoint level = FixedFromThousandths(int64_t{DivideFixed(setting, FixedFromThousandths(2000)).GetThousandths()} + 500);
    return MultiplyFixed(FixedFromThousandths(int64_t{base.GetThousandths()} + overLimit.GetThousandths()), level);
}

std::string CCountry::GetLandMaintenanceText(CFixedPoint factor) const
{
    const CStaticModifier* setting = GetModifierDatabase().GetModifier("land_maintenance");
    if (setting == nullptr)
        return "";
    // The values are scaled in a copy, as the database's own modifier must stay unchanged.
    CModifier scaled;
    scaled.CopyValues(*setting);
    scaled.Multiply(factor);
    return scaled.GetDescription();
}

// What things cost the country and how far it may go.
#include "game/country/country.h"

#include "engine/script/keywordids.h"
#include "game/definitions/building.h"
#include "game/definitions/defines.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/modifierkind.h"
#include "game/map/construction.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/subunitcategory.h"
#include "game/military/unit.h"

#include <algorithm>
#include <array>

namespace
{
// The character define of a character's monthly keep.
constexpr int32_t kCharacterUpkeepDefine = 3;

// One row of CATEGORY_RULES. The entries are indexes for GetMilitary and the other fields are
// keyword ids for modifier lookups, so GetRegimentCost and GetRecruitTime run the same code for
// regiments and ships.
struct SCategoryRule
{
    int32_t costEntry;      // military define of the cost
    int32_t costKind;       // keyword of the cost modifier
    int32_t timeEntry;      // military define of the recruiting days
    int32_t countrySpeed;   // keyword of the country's recruit speed
    int32_t provinceSpeed;  // keyword of the province's recruit speed
};

// By category; war elephants and archers take their entries the other way
// round from their category numbers.
constexpr std::array<SCategoryRule, SUBUNIT_CATEGORY_COUNT> CATEGORY_RULES = {{
    {7, KEYWORD_MILITIA_COST, 21, KEYWORD_GLOBAL_REGIMENT_RECRUIT_SPEED, KEYWORD_LOCAL_REGIMENT_RECRUIT_SPEED},
    {8, KEYWORD_HEAVY_INFANTRY_COST, 22, KEYWORD_GLOBAL_REGIMENT_RECRUIT_SPEED, KEYWORD_LOCAL_REGIMENT_RECRUIT_SPEED},
    {9, KEYWORD_CAVALRY_COST, 23, KEYWORD_GLOBAL_REGIMENT_RECRUIT_SPEED, KEYWORD_LOCAL_REGIMENT_RECRUIT_SPEED},
    {10, KEYWORD_HORSE_ARCHERS_COST, 24, KEYWORD_GLOBAL_REGIMENT_RECRUIT_SPEED, KEYWORD_LOCAL_REGIMENT_RECRUIT_SPEED},
    {12, KEYWORD_WARELEPHANT_COST, 26, KEYWORD_GLOBAL_REGIMENT_RECRUIT_SPEED, KEYWORD_LOCAL_REGIMENT_RECRUIT_SPEED},
    {11, KEYWORD_ARCHERS_COST, 25, KEYWORD_GLOBAL_REGIMENT_RECRUIT_SPEED, KEYWORD_LOCAL_REGIMENT_RECRUIT_SPEED},
    {13, KEYWORD_TRIREME_COST, 27, KEYWORD_GLOBAL_SHIP_RECRUIT_SPEED, KEYWORD_LOCAL_SHIP_RECRUIT_SPEED},
}};

// 1 + value, as the rules' factors are formed.
CFixedPoint OnePlus(CFixedPoint value)
{
    // A modifier holds the change itself, so 0.100 becomes the factor 1.100 and -0.250 becomes
    // 0.750. The sum is formed in 64 bits and cannot overflow before the conversion.
    return FixedFromThousandths(int64_t{1000} + value.GetThousandths());
}

CFixedPoint Sum(CFixedPoint a, CFixedPoint b)
{
    return FixedFromThousandths(int64_t{a.GetThousandths()} + b.GetThousandths());
}

// The floor is given in thousandths, not in whole units: 1000 means 1.000 and 100 means 0.100.
CFixedPoint AtLeast(CFixedPoint value, int32_t floor)
{
    return FixedFromThousandths(std::max(value.GetThousandths(), floor));
}

const SCategoryRule& RuleOf(int32_t category)
{
    // The index is checked: a category past the table throws std::out_of_range, and so does a
    // negative one, which the cast turns into a huge number.
    return CATEGORY_RULES.at(static_cast<size_t>(category));
}
} // namespace

CFixedPoint CCountry::GetModifierValue(int32_t keywordId) const
{
    return m_modifier.GetKeywordValue(keywordId);
}

CFixedPoint CCountry::GetMonthlyResearchPoints() const
{
    int64_t points = 0;
    for (const CProvince* province : GetHeldProvinces())
        points += province->GetResearchPoints().GetThousandths();
    // Takes a twelfth: a sum of 30.000 gives 30000 * 1000 / 12000 = 2500, so 2.500 a month.
    // Dividing once after the loop cuts off less than a thousandth in all, where dividing for each
    // province could lose that much every time.
    return FixedFromThousandths(points * 1000 / 12000);
}

// Starts from the controlled provinces and keeps those the country also owns, so land it merely
// occupies and its own land under an enemy both drop out. Ids without a province are skipped.
std::vector<const CProvince*> CCountry::GetHeldProvinces() const
{
    std::vector<const CProvince*> held;
    held.reserve(static_cast<size_t>(m_controlledProvinces.GetCount()));
    for (const int32_t id : m_controlledProvinces)
        if (const CProvince* province = FindProvince(id); province != nullptr && province->IsOwnedBy(m_tag))
            held.push_back(province);
    return held;
}

// Walks the existing units only, so a mercenary still in a province's queue does not yet raise the
// price GetRegimentCost asks for the next one.
int32_t CCountry::GetMercenaryRegiments() const
{
    int32_t count = 0;
    for (const CUnit* unit : m_units)
        for (const auto& subunit : unit->GetSubunits())
            count += subunit->IsMercenary() ? 1 : 0;
    return count;
}

// Counts finished copies and those still in a queue over all owned provinces, occupied ones
// included. GetBuildingCost relies on the queued ones, so that several orders in a row each cost
// more than the last.
int32_t CCountry::CountBuildingCopies(const CBuilding& building) const
{
    int32_t count = 0;
    for (const int32_t id : m_ownedProvinces) {
        const CProvince* province = FindProvince(id);
        if (province == nullptr)
            continue;
        count += province->HasBuilding(building) ? 1 : 0;
        // IsBuilding must be tested before the cast, as the queue holds other kinds of item too.
        // Buildings are compared by address.
        for (const auto& item : province->GetConstructions())
            if (item->IsBuilding() && static_cast<const CBuildingConstruction&>(*item).GetBuilding() == &building)
                ++count;
    }
    return count;
}

CFixedPoint CCountry::GetRegimentCost(int32_t category, bool mercenary) const
{
    const SCategoryRule& rule = RuleOf(category);
    CFixedPoint cost = MultiplyFixed(GetDefines().GetMilitary(rule.costEntry), OnePlus(GetModifierValue(rule.costKind)));
    // A mercenary costs 1.5 times the regular price, plus 0.1 for each mercenary already serving:
    // with 3 of them the factor is 1.800, so a price of 10.000 becomes 18.000.
    if (mercenary)
        cost = MultiplyFixed(cost, FixedFromThousandths(1500 + int64_t{100} * GetMercenaryRegiments()));
    // The floor of 1.000 comes last, so no cost modifier can make a regiment free or give it a
    // negative price.
    return AtLeast(cost, 1000);
}

int32_t CCountry::GetRecruitTime(int32_t category, const CProvince& province) const
{
    const SCategoryRule& rule = RuleOf(category);
    const CFixedPoint speed =
        Sum(GetModifierValue(rule.countrySpeed), province.GetModifiers().GetKeywordValue(rule.provinceSpeed));
    // A positive speed value lengthens the training and a negative one shortens it: 60 days at
    // -0.250 become 45. Parts of a day are cut off, and the result is then held to at least one
    // day.
    const int32_t days = MultiplyFixed(GetDefines().GetMilitary(rule.timeEntry), OnePlus(speed)).GetThousandths() / 1000;
    return std::max(days, 1);
}

CFixedPoint CCountry::GetBuildingCost(const CBuilding& building) const
{
    CFixedPoint cost = MultiplyFixed(building.GetCost(), OnePlus(GetModifierValue(KEYWORD_BUILD_COST)));
    // Each copy from CountBuildingCopies adds a fifth to the price of a building on the map: with
    // two copies the factor is 1.400. Other buildings keep the same price however many there are.
    if (building.IsOnMap())
        cost = MultiplyFixed(cost, FixedFromThousandths(1000 + int64_t{200} * CountBuildingCopies(building)));
    return cost;
}

int32_t CCountry::GetBuildTime(const CBuilding& building) const
{
    const CFixedPoint days = FixedFromThousandths(int64_t{building.GetTime()} * 1000);
    return MultiplyFixed(days, OnePlus(GetModifierValue(KEYWORD_BUILD_TIME))).GetThousandths() / 1000;
}

// Tests what the building itself demands. Only finished buildings count as prerequisites or
// exclusions, not queued ones, and an empty list of either passes. Money is not looked at.
bool CCountry::CanBuild(const CBuilding& building, const CProvince& province) const
{
    const auto held = [&](const CBuilding* other) { return province.HasBuilding(*other); };
    const CList<const CBuilding*>& excluded = building.GetNotIfXExists();
    const CList<const CBuilding*>& needed = building.GetPrerequisites();
    return !province.HasBuilding(building) && m_technology.CanBuild(building) &&
           building.AllowsTradeGoods(province.GetTradeGoods()) &&
           (!building.IsCapitalOnly() || province.GetId() == m_capital) &&
           (!building.IsPort() || province.HasOwnedPort()) &&
           std::none_of(excluded.begin(), excluded.end(), held) && std::all_of(needed.begin(), needed.end(), held);
}

// Adds the province's present state to CanBuild: regiments in training do not block a building,
// but another item that is not military does.
bool CCountry::CanBuildInProvince(const CBuilding& building, const CProvince& province) const
{
    return !province.IsOccupied() && !province.HasNonMilitaryConstruction() && CanBuild(building, province);
}

CFixedPoint CCountry::GetStabilityCost() const
{
    CFixedPoint cost =
        MultiplyFixed(GetModifierValue(KEYWORD_STABILITY_COST), OnePlus(GetModifierValue(KEYWORD_STABILITY_COST_MODIFIER)));
    // The higher step must be tested first, since a stability of 2.000 also passes the second
    // test. A cost of 50.000 is 150.000 from stability 2.000 up, 100.000 from 1.000 up, and
    // unchanged below that.
    if (m_stability.GetThousandths() >= 2000)
        cost = FixedFromThousandths(int64_t{cost.GetThousandths()} * 3);
    else if (m_stability.GetThousandths() >= 1000)
        cost = FixedFromThousandths(int64_t{cost.GetThousandths()} * 2);
    // A computer player's cost is divided by the difficulty, so 150.000 becomes 75.000 at
    // difficulty 2. The lower bound of 1 keeps a difficulty of 0 from dividing by zero.
    if (IsAIControlled(m_tag))
        cost = FixedFromThousandths(cost.GetThousandths() / std::max(GetGameDifficulty(), 1));
    return cost;
}

CFixedPoint CCountry::GetStabilityFactor() const
{
    // A third of the stability, in thousandths. Stability 3.000 gives 1000 and the factor 2.000;
    // -3.000 gives -1000 and 1 / 2.000 = 0.500. Good and bad stability thus mirror each other as a
    // factor and its inverse, and the factor never reaches 0.
    const int32_t third = static_cast<int32_t>(int64_t{m_stability.GetThousandths()} * 1000 / 3000);
    if (third > 0)
        return FixedFromThousandths(int64_t{1000} + third);
    if (m_stability.GetThousandths() < 0)
        return DivideFixed(FixedFromThousandths(1000), FixedFromThousandths(int64_t{1000} - third));
    return FixedFromThousandths(1000);
}

// A computer player is never over the limit, and a player exactly at it is not over yet.
bool CCountry::IsOverBadboyLimit() const
{
    return !IsAIControlled(m_tag) && m_badboy.GetThousandths() > GetBadboyLimit().GetThousandths();
}

// The modifier is added to the technology's morale, not multiplied with it, and the sum is held to
// at least 0.100. GetNavalMorale works the same way.
CFixedPoint CCountry::GetLandMorale() const
{
    return AtLeast(Sum(m_technology.GetLandMorale(), GetModifierValue(KEYWORD_LAND_MORALE)), 100);
}

CFixedPoint CCountry::GetNavalMorale() const
{
    return AtLeast(Sum(m_technology.GetNavalMorale(), GetModifierValue(KEYWORD_NAVAL_MORALE)), 100);
}

CFixedPoint CCountry::GetBaseNavalForceLimit() const
{
    // The sum is kept while the country's economy revision stays: it reads
    // only the provinces the country owns (a controlled one that another
    // owns is passed over, and becoming the country's moves the revision).
    if (m_baseForceLimitStamp.Holds(m_tag))
        return m_baseForceLimit;
    // The kind is found once for all provinces; none gives 0 tax income.
    const CModifierKind* taxIncome = FindModifierKind(KEYWORD_TAX_INCOME);
    // The provinces of GetHeldProvinces, summed as they are found.
    int64_t sum = 0;
    for (const int32_t id : m_controlledProvinces)
        if (const CProvince* province = FindProvince(id); province != nullptr && province->IsOwnedBy(m_tag))
            sum += int64_t{taxIncome != nullptr ? province->GetModifiers().GetValue(taxIncome->GetIndex()).GetThousandths() : 0} +
                   province->GetPopulation(2).GetThousandths();
    // Half the sum is the limit: two provinces with 3.000 tax income and 1.000 from
    // GetPopulation(2) each give 8.000 / 2.000 = 4.000. The stamp is taken only once the value is
    // stored.
    m_baseForceLimit = DivideFixed(FixedFromThousandths(sum), FixedFromThousandths(2000));
    m_baseForceLimitStamp.Take(m_tag, false);
    return m_baseForceLimit;
}

CFixedPoint CCountry::GetNavalForceLimit() const
{
    const CFixedPoint limit = MultiplyFixed(Sum(GetBaseNavalForceLimit(), GetModifierValue(KEYWORD_NAVAL_FORCELIMIT)),
                                            OnePlus(GetModifierValue(KEYWORD_NAVAL_FORCELIMIT_MODIFIER)));
    return AtLeast(limit, 1000);
}

// Prices the whole navy at the regular trireme cost and takes a twelfth of economy define 1 as the
// monthly share. The slider and the over-limit penalty come later, in GetNavalMaintenanceCost.
CFixedPoint CCountry::GetNavalMaintenanceBase() const
{
    const CFixedPoint perMonth = DivideFixed(GetDefines().GetEconomy(1), FixedFromThousandths(12000));
    CFixedPoint cost = MultiplyFixed(GetNavySize(), GetRegimentCost(SUBUNIT_TRIREME, false));
    cost = MultiplyFixed(cost, perMonth);
    return MultiplyFixed(cost, OnePlus(GetModifierValue(KEYWORD_MAINTENANCE_COST)));
}

CFixedPoint CCountry::GetNavalOverLimitShare() const
{
    const CFixedPoint ships = GetNavySize();
    // Without ships the share is 0 - limit, below 0 as the limit is at
    // least 1: no need to sum the provinces for it.
    if (ships.GetThousandths() == 0)
        return CFixedPoint();
    // The part of the fleet beyond the limit: 10 ships with a limit of 8 give 2.000 / 10.000 =
    // 0.200. A fleet within the limit comes out at or below 0 and is raised to 0.
    CFixedPoint share = FixedFromThousandths(int64_t{ships.GetThousandths()} - GetNavalForceLimit().GetThousandths());
    if (ships.GetThousandths() > 0)
        share = DivideFixed(share, ships);
    return AtLeast(share, 0);
}

CFixedPoint CCountry::GetNavalMaintenanceCost(CFixedPoint setting) const
{
    const CFixedPoint penalty = OnePlus(MultiplyFixed(GetDefines().GetEconomy(2), GetNavalOverLimitShare()));
    // The slider moves only the upper half of the cost: a setting of 0 still pays 0.500 of it,
    // 0.500 pays 0.750 and 1.000 pays it in full.
    const CFixedPoint level = Sum(FixedFromThousandths(500), DivideFixed(setting, FixedFromThousandths(2000)));
    return MultiplyFixed(MultiplyFixed(GetNavalMaintenanceBase(), penalty), level);
}

CFixedPoint CCountry::GetCharacterMaintenanceCost() const
{
    return GetDefines().GetCharacter(kCharacterUpkeepDefine);
}

CFixedPoint CCountry::GetManpowerShareFactor() const
{
    // Capped at 1.000, so manpower above the maximum earns nothing more than a full pool; 5.000 of
    // 20.000 gives 0.250 of country define 21.
    const CFixedPoint share = MinFixed(DivideFixed(m_manpower, m_maxManpower), FixedFromThousandths(1000));
    return MultiplyFixed(share, GetDefines().GetCountry(21));
}

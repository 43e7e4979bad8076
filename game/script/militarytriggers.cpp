/*
 * Evaluates script conditions on the size of armies and navies and on who owns or controls
 * provinces, and writes their tooltip lines. CreateMilitaryTrigger makes the node for a keyword;
 * Evaluate then tests it against a scope, and GetTooltip words the same condition for the reader.
 * Regiments, ships and force limits are handled in thousandths, so whole numbers from the script
 * are multiplied by 1000 before they are compared. The small helpers at the top settle what a
 * missing country, province 0 or a limit of 0 counts as, and the methods below rely on those
 * answers.
 */
#include "game/script/militarytriggers.h"

#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "game/country/country.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/map/region.h"
#include "game/military/unit.h"
#include "game/script/scope.h"

namespace
{
// The country a count is compared with: the root's for "this", the scope's
// from-country for "from".
CCountryTag OtherCountryTag(const CScope& scope, bool from)
{
    // False also stands for a node with neither "this" nor "from", so callers check that one of
    // them is set before they use the result.
    return from ? scope.GetFromCountryTag() : scope.GetCountryTag();
}

// The scope's province; null for none and for province 0.
const CProvince* RealProvince(const CScope& scope)
{
    const CProvince* province = scope.GetProvince();
    return province != nullptr && province->GetId() != 0 ? province : nullptr;
}

// No country owns the province: an empty slot or the null country.
bool IsUnowned(const CProvince& province)
{
    return province.GetOwner().GetIndex() == 0 || !province.HasOwner();
}

// In thousandths. A missing country counts as having no regiments, so callers can compare without
// a null check of their own.
int64_t Regiments(const CCountry* country)
{
    return country != nullptr ? country->GetNumOfRegiments().GetThousandths() : 0;
}

// In thousandths, with a missing country counted as 0, as for Regiments.
int64_t Ships(const CCountry* country)
{
    return country != nullptr ? country->GetNavySize().GetThousandths() : 0;
}

// The size in thousandths of the limit; -1 for a limit of 0.
int64_t ShareOfLimit(int64_t size, int64_t limit)
{
    // 30 ships against a limit of 40 give 30000 * 1000 / 40000 = 750, that is 0.750 of the limit.
    // The -1 lies below any value of 0 or more, so such a condition fails for a country whose
    // limit is 0, however large its forces.
    return limit == 0 ? -1 : size * 1000 / limit;
}

// "HAVE_..." + operand: the other country's name, else the amount.
std::string CountLine(const char* key, const CScope& scope, bool other, bool from, int32_t value)
{
    const std::string operand = other ? OtherCountryTag(scope, from).GetName()
                                      : FormatAmount(CFixedPoint::FromThousandths(value * 1000));
    return GetTriggerLine(key, operand);
}

// The tail of a force-limit share's line: the value in per cent with one
// decimal, then the limit's text.
std::string ShareTail(CFixedPoint value)
{
    // A value of 0.75 is 750 thousandths and becomes 75000, which is 75.000 per cent.
    const int64_t percent = int64_t{value.GetThousandths()} * 100000 / 1000;
    return " " + FixedPointToStringFixed(static_cast<int>(percent), 1) + "% " + GetTriggerText("TR_SUPLIMS");
}
} // namespace

// Both sides are exact thousandths: for a value of 10 the target is 10000, so 9.5 regiments are
// too few and exactly 10 are enough. With "this" or "from" the number in the node plays no part,
// and a country compared with itself passes.
bool CArmyTrigger::Evaluate(const CScope& scope) const
{
    const bool other = m_this || m_from;
    const int64_t target = other ? Regiments(OtherCountryTag(scope, m_from).GetCountry()) : int64_t{m_value} * 1000;
    return Regiments(scope.GetThisCountry()) >= target;
}

std::string CArmyTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    return CountLine(negated ? "HAVE_LESS_REGS_THAN" : "HAVE_MORE_REGS_THAN", scope, m_this || m_from, m_from,
                     m_value);
}

bool CNavyTrigger::Evaluate(const CScope& scope) const
{
    // Another country's fleet in whole ships.
    const bool other = m_this || m_from;
    const int64_t target = other ? Ships(OtherCountryTag(scope, m_from).GetCountry()) / 1000 : m_value;
    // Only the other country's fleet was cut to whole ships, not this one's. Against 12.7 ships
    // the target is 12, so 12.3 ships are enough here, while CArmyTrigger would compare such
    // fractions exactly.
    return Ships(scope.GetThisCountry()) >= target * 1000;
}

std::string CNavyTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    return CountLine(negated ? "HAVE_LESS_SHIPS_THAN" : "HAVE_MORE_SHIPS_THAN", scope, m_this || m_from, m_from,
                     m_value);
}

// The value is a share, not a percentage: 1.0 asks for the full limit. A scope without a country
// fails whatever the value, unlike in CNavyTrigger, where it counts as having 0 ships.
bool CNavySizePercentageTrigger::Evaluate(const CScope& scope) const
{
    const CCountry* country = scope.GetThisCountry();
    if (country == nullptr)
        return false;
    return ShareOfLimit(Ships(country), country->GetNavalForceLimit().GetThousandths()) >= m_value.GetThousandths();
}

std::string CNavySizePercentageTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAVE_A_NAVY_SMALLER_THAN" : "HAVE_A_NAVY_LARGER_THAN", ShareTail(m_value));
}

// The same share, taken from regiments and the land limit: 45 regiments with a limit of 30 give
// 1500, so values up to 1.5 hold. The division truncates: 2 of 3 gives 666, which is not enough
// for 0.667.
bool CArmySizePercentageTrigger::Evaluate(const CScope& scope) const
{
    const CCountry* country = scope.GetThisCountry();
    if (country == nullptr)
        return false;
    return ShareOfLimit(Regiments(country), country->GetLandForceLimit().GetThousandths()) >=
           m_value.GetThousandths();
}

std::string CArmySizePercentageTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAVE_A_ARMY_SMALLER_THAN" : "HAVE_A_ARMY_LARGER_THAN", ShareTail(m_value));
}

bool CHasUnassignedUnitTrigger::Evaluate(const CScope& scope) const
{
    const CCountry* country = scope.GetThisCountry();
    if (country == nullptr)
        return false;
    // One unit must meet both tests alone; sizes are not added up, so two leaderless units of 3 do
    // not satisfy a value of 5. The kind of unit is not asked, so fleets count as well as armies.
    for (const CUnit* unit : country->GetUnits())
        if (!unit->HasCommander() && unit->GetSubunitCount() >= m_value)
            return true;
    return false;
}

std::string CHasUnassignedUnitTrigger::GetTooltip(const CScope&, bool, int32_t) const
{
    return GetTriggerLine("HAS_LEADERLESS", std::to_string(m_value));
}

// Adds up the armies that the province's owner, not the scope's country, has in his own provinces
// of the region. Only the first region of the province is looked at.
bool CRegionalCohortsTrigger::Evaluate(const CScope& scope) const
{
    const CProvince* province = scope.GetProvinceOrFirst();
    // Without a province or a region the count is taken as 0, so the condition still holds for a
    // value of 0 or less.
    if (province == nullptr || province->GetRegions().empty())
        return m_value <= 0;
    const int32_t owner = province->GetOwner().GetIndex();
    int64_t cohorts = 0;
    for (const int32_t id : province->GetRegions().front()->GetProvinces()) {
        const CProvince* place = FindProvince(id);
        // Land of others in the region is passed over together with the owner's armies standing
        // there. With armies of 4 and 3 on his own land and one of 5 on a neighbour's, the count
        // is at most 7.
        if (place == nullptr || place->GetOwner().GetIndex() != owner)
            continue;
        for (const CUnit* unit : place->GetUnits())
            if (unit->IsArmy() && unit->GetOwner().GetIndex() == owner && unit->HasRegion())
                cohorts += unit->GetSubunitCount();
    }
    return cohorts >= m_value;
}

std::string CRegionalCohortsTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    const CProvince* province = scope.GetProvinceOrFirst();
    // Picks the province and region just as Evaluate does, so that the line names the region whose
    // cohorts are counted.
    const std::string region = province != nullptr && !province->GetRegions().empty()
                                   ? province->GetRegions().front()->GetDisplayName()
                                   : GetTriggerText("UNKNOWN_REGION");
    CInternationalizedText text = GetText(CSourceLocation{"trigger", __LINE__}, negated ? "HAVE_LESS_THAN_COHORTS_IN"
                                                                                        : "HAVE_MORE_THAN_COHORTS_IN");
    text.AddVariable("REGION", region);
    text.AddVariable("NUM", std::to_string(m_value));
    const std::string line = text.GetString(GetSettings().GetTextFormat());
    // An empty text stays empty; adding the line break would leave a blank line in the tooltip.
    return line.empty() ? std::string() : line + "\n";
}

// "this", "from" and "owner" depend on the scope, so they are only noted here and looked up at
// each evaluation. Anything else is taken as a country tag and looked up once, now.
void CControlledByTrigger::HandleValue(CToken value)
{
    if (value.Is(KEYWORD_THIS))
        m_this = true;
    else if (value.Is(KEYWORD_FROM))
        m_from = true;
    else if (value.Is(KEYWORD_OWNER))
        m_owner = true;
    else
        m_country = FindCountryTag(value.GetTextView());
}

bool CControlledByTrigger::Evaluate(const CScope& scope) const
{
    const CProvince* province = RealProvince(scope);
    if (province == nullptr)
        return false;
    // The tag from the script applies only when none of the three words was given. "owner"
    // compares the province with itself: it holds while owner and controller are the same country.
    int32_t wanted = m_country.GetIndex();
    if (m_this)
        wanted = scope.GetCountryTag().GetIndex();
    else if (m_from)
        wanted = scope.GetFromCountryTag().GetIndex();
    else if (m_owner)
        wanted = province->GetOwner().GetIndex();
    return province->GetController().GetIndex() == wanted;
}

std::string CControlledByTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    // The tests run in the same order as in Evaluate, so the line names the side that is compared.
    // The owner is given by a general text, which needs no province in the scope.
    std::string operand;
    if (m_this)
        operand = scope.GetCountryTag().GetName();
    else if (m_from)
        operand = scope.GetFromCountryTag().GetName();
    else if (m_owner)
        operand = GetTriggerText("ITS_OWNER");
    else
        operand = m_country.GetName();
    return GetTriggerLine(negated ? "NOT_CONTROLLED_BY" : "CONTROLLED_BY", operand);
}

bool CHasOwnerTrigger::Evaluate(const CScope& scope) const
{
    const CProvince* province = scope.GetProvinceOrFirst();
    // A scope without a province counts as unowned, so the condition holds there when its value is
    // false.
    const bool owned = province != nullptr && !IsUnowned(*province);
    return owned == m_value;
}

std::string CHasOwnerTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerBoolLine(m_value, negated, "HAVE_OWNER", "HAVE_NO_OWNER");
}

// Neighbours and the kind of terrain come from the map's templates, ownership from the provinces
// themselves, so each neighbour is looked up in both.
bool CHasEmptyAdjacentProvinceTrigger::Evaluate(const CScope& scope) const
{
    const CProvince* province = RealProvince(scope);
    const CMap* map = GetMap();
    const CProvinceTemplate* place = province != nullptr && map != nullptr
                                         ? map->GetProvinceTemplate(province->GetId())
                                         : nullptr;
    // A missing province, map or template leaves the place null; the loop then never starts and
    // the condition is false.
    for (int32_t i = 0; place != nullptr && i < place->GetAdjacencyCount(); ++i) {
        const int32_t id = place->GetNeighbourId(i);
        const CProvinceTemplate* neighbourPlace = map->GetProvinceTemplate(id);
        const CProvince* neighbour = FindProvince(id);
        // Without the land test, a sea province that nobody owns would count as empty land next
        // door.
        if (neighbourPlace != nullptr && neighbourPlace->IsLand() && neighbour != nullptr && IsUnowned(*neighbour))
            return true;
    }
    return false;
}

std::string CHasEmptyAdjacentProvinceTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAVE_NO_EMPTY_NEIGHBORING_PROVINCE"
                                  : "HAVE_AT_LEAST_ONE_EMPTY_NEIGHBORING_PROVINCE");
}

bool CProvinceIdTrigger::Evaluate(const CScope& scope) const
{
    const CProvince* province = scope.GetProvince();
    // No province compares as id 0, so a value of 0 holds both there and in province 0.
    // RealProvince would give the same id here, as it turns province 0 into null.
    return (province != nullptr ? province->GetId() : 0) == m_value;
}

std::string CProvinceIdTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    // The name belongs to the id in the script, not to the scope's province; an id without a
    // province is shown as a question mark.
    const CProvince* province = FindProvince(m_value);
    return GetTriggerLine(negated ? "PROVINCE_IS_NOT" : "PROVINCE_IS",
                          "\xA7Y" + (province != nullptr ? province->GetName() : std::string("?")) + "\xA7W");
}

// A new condition kind needs its case here, or its keyword yields null. The caller owns the node,
// which has yet to be given its value.
std::unique_ptr<CTrigger> CreateMilitaryTrigger(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_ARMY:
        return std::make_unique<CArmyTrigger>();
    case KEYWORD_NAVY:
        return std::make_unique<CNavyTrigger>();
    case KEYWORD_NAVY_SIZE_PERCENTAGE:
        return std::make_unique<CNavySizePercentageTrigger>();
    case KEYWORD_ARMY_SIZE_PERCENTAGE:
        return std::make_unique<CArmySizePercentageTrigger>();
    case KEYWORD_HAS_UNASSIGNED_UNIT:
        return std::make_unique<CHasUnassignedUnitTrigger>();
    case KEYWORD_REGIONAL_COHORTS:
        return std::make_unique<CRegionalCohortsTrigger>();
    case KEYWORD_CONTROLLED_BY:
        return std::make_unique<CControlledByTrigger>();
    case KEYWORD_HAS_OWNER:
        return std::make_unique<CHasOwnerTrigger>();
    case KEYWORD_HAS_EMPTY_ADJACENT_PROVINCE:
        return std::make_unique<CHasEmptyAdjacentProvinceTrigger>();
    case KEYWORD_PROVINCE_ID:
        return std::make_unique<CProvinceIdTrigger>();
    default:
        return nullptr;
    }
}

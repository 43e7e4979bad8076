/*
 * Answers the script conditions about a single province and writes their tooltip lines.
 * CreateProvinceTrigger turns a keyword into an empty node; HandleValue then resolves a name into
 * a pointer to the game's own definition, and Evaluate later compares that pointer or number with
 * the province the scope leads to. Two lookups supply the province: ScopeProvince, which gives
 * null for id 0, and the scope's GetProvinceOrFirst. The tooltips pass through the small helpers
 * at the top, where a missing name becomes "?". Nodes keep no result between calls, so the same
 * node can be evaluated for many scopes.
 */
#include "game/script/provincetriggers.h"

#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "game/ai/aistrategy.h"
#include "game/country/country.h"
#include "game/definitions/building.h"
#include "game/definitions/staticmodifier.h"
#include "game/definitions/tradegoods.h"
#include "game/map/continent.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/region.h"
#include "game/military/unit.h"
#include "game/script/scope.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace
{
// The province whose id the scope holds; null for id 0 (none) and for an
// id the game does not hold.
CProvince* ScopeProvince(const CScope& scope)
{
    const int32_t id = scope.GetProvinceId();
    // Id 0 is stopped before the lookup because the table has a province 0, which would otherwise
    // be tested as if it were a real one.
    return id != 0 ? FindProvince(id) : nullptr;
}

// Lets tooltips be written without a null test of their own, since a line may be asked for when
// the scope leads to no province.
std::string NameOf(const CProvince* province)
{
    return province != nullptr ? province->GetName() : std::string("?");
}

// The text of the key with its variables bound, and a line break; nothing
// when the text is hidden.
std::string VariableLine(const char* key, std::initializer_list<std::pair<const char*, std::string>> variables,
                         int32_t line = __builtin_LINE())
{
    // The line number is a default argument, so __builtin_LINE() yields the line of the calling
    // tooltip and not of this helper. Passing it explicitly would lose that.
    CInternationalizedText text = GetText(CSourceLocation{"trigger", line}, key);
    for (const auto& [name, value] : variables)
        text.AddVariable(name, value);
    const std::string rendered = text.GetString(GetSettings().GetTextFormat());
    // Emptiness is tested after the variables are bound and before the break is added; otherwise a
    // hidden text would leave a blank line in the tooltip.
    return rendered.empty() ? std::string() : rendered + "\n";
}

// The name part of a line, the province's name first; nothing when the
// key's text is hidden.
std::string NamedLine(const CProvince* province, const char* key, const std::string& tail)
{
    const std::string text = GetTriggerText(key);
    // The key's text alone decides whether there is a line, so a hidden text also drops the name
    // and the tail. Nothing is put between the three parts, so any spacing has to come from the
    // text itself.
    return text.empty() ? std::string() : NameOf(province) + text + tail + "\n";
}

// The token gives a view, and the database is asked with a string made from it. The result is a
// borrowed pointer that the trigger keeps but does not own.
const CBuilding* FindBuilding(CToken value)
{
    return GetBuildingDatabase().GetBuilding(std::string(value.GetTextView()));
}

std::string BuildingName(const CBuilding* building)
{
    return building != nullptr ? building->GetName() : std::string("?");
}

// A whole number compared with an amount in thousandths.
int64_t Thousands(int32_t value)
{
    // Widened before the multiplication: 3,000,000 times 1000 is 3,000,000,000, which is beyond
    // the int32_t range.
    return static_cast<int64_t>(value) * 1000;
}

} // namespace

// Resolved on each call and not when the value is read, because "this" and "from" depend on the
// scope being tested. Evaluate, the tooltip and the AI goals share it, so they all speak of the
// same country.
CCountryTag COwnedByTrigger::Target(const CScope& scope) const
{
    if (m_this)
        return scope.GetCountryTag();
    if (m_from)
        return scope.GetFromCountryTag();
    return m_tag;
}

bool COwnedByTrigger::Evaluate(const CScope& scope) const
{
    const CProvince* province = ScopeProvince(scope);
    // Countries are compared by index. The null test comes first, so a scope without a province is
    // false whatever country is named.
    return province != nullptr && province->GetOwner().GetIndex() == Target(scope).GetIndex();
}

std::string COwnedByTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "DO_NOT_OWN" : "OWNS", Target(scope).GetName());
}

void COwnedByTrigger::CollectAIGoals(CAIStrategy& strategy, const CScope& scope, bool negated, int32_t weight) const
{
    const CProvince* province = ScopeProvince(scope);
    if (province == nullptr)
        return;
    const int32_t target = Target(scope).GetIndex();
    const bool ownTarget = target == strategy.GetOwner().GetIndex();
    const bool ownedByTarget = province->GetOwner().GetIndex() == target;
    // A goal arises only where a change of owner would help the condition. With the strategy's
    // country at index 5: plain, target 5 and owner 7 is wanted, while owner 5 is already
    // fulfilled. Negated, target 7 and owner 7 is wanted, as taking the province ends that
    // ownership; target 5 is not, since the country would have to give up its own land.
    const bool wanted = negated ? !ownTarget && ownedByTarget : ownTarget && !ownedByTarget;
    if (!wanted)
        return;
    if (province->HasOwner())
        strategy.AddConquestProvince(province->GetId(), weight);
    else
        strategy.AddColonisationProvince(province->GetId(), weight);
}

bool CProvinceBoolTrigger::Evaluate(const CScope& scope) const
{
    const CProvince* province = ScopeProvince(scope);
    // The comparison makes "no" a real condition: port = no holds for a province where Holds is
    // false. A missing province fails both "yes" and "no", so the two are not exact opposites.
    return province != nullptr && Holds(*province) == m_value;
}

std::string CProvinceBoolTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    // Unequal means the line says yes, so a "not" around a "no" reads as yes: false != true is
    // true. A plain "no" gives false != false, the negative text.
    return GetTriggerLine(GetTextKey(m_value != negated), NameOf(ScopeProvince(scope)));
}

bool CHasSiegeTrigger::Holds(const CProvince& province) const
{
    return province.HasSiege();
}

bool CPortTrigger::Holds(const CProvince& province) const
{
    return province.HasOwnedPort();
}

bool CEmptyTrigger::Holds(const CProvince& province) const
{
    return !province.HasOwner();
}

std::string CEmptyTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    return NamedLine(ScopeProvince(scope), GetTextKey(m_value != negated), std::string());
}

bool CHasProvinceFlagTrigger::Evaluate(const CScope& scope) const
{
    CProvince* province = scope.GetProvinceOrFirst();
    // Read through the const set: a name never set stays out of it.
    return province != nullptr && std::as_const(province->GetFlags()).HasFlag(m_name);
}

std::string CHasProvinceFlagTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAVE_NOT_PROVINCE_FLAG" : "HAVE_PROVINCE_FLAG", m_name);
}

bool CHasProvinceModifierTrigger::Evaluate(const CScope& scope) const
{
    const CProvince* province = scope.GetProvinceOrFirst();
    // The modifier is tested for null before it is dereferenced; an unknown name is therefore
    // false for every province.
    return province != nullptr && m_modifier != nullptr && province->HasTimedModifier(*m_modifier);
}

std::string CHasProvinceModifierTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "DONT_HAVE_THE_PROVINCE_MODIFIER" : "HAVE_THE_PROVINCE_MODIFIER",
                          m_modifier != nullptr ? m_modifier->GetName() : std::string("?"));
}

void CHasBuildingTrigger::HandleValue(CToken value)
{
    m_building = FindBuilding(value);
}

bool CHasBuildingTrigger::Evaluate(const CScope& scope) const
{
    const CProvince* province = scope.GetProvinceOrFirst();
    return province != nullptr && m_building != nullptr && province->HasBuilding(*m_building);
}

std::string CHasBuildingTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    return VariableLine(negated ? "DONT_HAVE_A_X_INY" : "HAVE_A_X_INY",
                        {{"X", BuildingName(m_building)}, {"Y", NameOf(scope.GetProvinceOrFirst())}});
}

void CHasBuildingTrigger::CollectAIGoals(CAIStrategy& strategy, const CScope& scope, bool negated,
                                         int32_t weight) const
{
    // The null test cannot be left to Evaluate: that returns false for an unknown building, which
    // here would count as lacking it and lead to a null dereference below.
    if (negated || m_building == nullptr || Evaluate(scope))
        return;
    strategy.AddBuildingProvince(m_building->GetKey(), scope.GetProvinceId(), weight);
}

void CCanBuildTrigger::HandleValue(CToken value)
{
    m_building = FindBuilding(value);
}

// Looks only at the two upper fort steps by key; every other building passes. For fort3, level 1
// gives 1 < 2, so a step is missing, while level 2 lets it through. For fort2, level 0 is missing
// and level 1 is enough.
bool CCanBuildTrigger::IsFortStepMissing(const CBuilding& building, const CProvince& province)
{
    if (building.GetKey() == "fort3")
        return province.GetFortLevel() < 2;
    if (building.GetKey() == "fort2")
        return province.GetFortLevel() < 1;
    return false;
}

bool CCanBuildTrigger::Evaluate(const CScope& scope) const
{
    const CProvince* province = ScopeProvince(scope);
    // The order matters: the fort check takes references, so both pointers must be tested before
    // it. It also settles the fort steps before the owner is asked.
    if (province == nullptr || m_building == nullptr || IsFortStepMissing(*m_building, *province))
        return false;
    // The owner's ability, whoever the scope's country is.
    const CCountry* owner = province->GetOwnerCountry();
    // An unowned province has no country to ask, so nothing can be built there as far as this
    // condition goes.
    return owner != nullptr && owner->CanBuildInProvince(*m_building, *province);
}

std::string CCanBuildTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    return VariableLine(negated ? "CANT_BUILD_A_X_INY" : "CAN_BUILD_A_X_INY",
                        {{"X", BuildingName(m_building)}, {"Y", NameOf(ScopeProvince(scope))}});
}

void CTradeGoodsTrigger::HandleValue(CToken value)
{
    m_goods = GetTradeGoodsDatabase().GetTradeGoods(std::string(value.GetTextView()));
}

bool CTradeGoodsTrigger::Evaluate(const CScope& scope) const
{
    const CProvince* province = scope.GetProvinceOrFirst();
    // Goods are matched by address, not by name. This works because the pointer read from the
    // database and the province's reference denote the same definition object; a copy of the goods
    // would never match.
    return province != nullptr && m_goods != nullptr && &province->GetTradeGoods() == m_goods;
}

std::string CTradeGoodsTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    return VariableLine(negated ? "PROVINCE_DOESNT_PRODUCE" : "PROVINCE_PRODUCES",
                        {{"PROVINCE", NameOf(scope.GetProvinceOrFirst())},
                         {"GOODS", m_goods != nullptr ? m_goods->GetName() : std::string("?")}});
}

void CContinentTrigger::HandleValue(CToken value)
{
    const CMap* map = GetMap();
    // The name is looked up once, when the value is read, so the map has to be there by then.
    // Without a map the pointer stays null and is not looked up again later.
    m_continent = map != nullptr ? map->FindContinent(std::string(value.GetTextView())) : nullptr;
}

bool CContinentTrigger::Evaluate(const CScope& scope) const
{
    const CProvince* province = scope.GetProvinceOrFirst();
    // The null pointer is compared as it stands, unlike in the region condition: an unknown name
    // equals the null of a province without a continent. A null test on m_continent here would
    // change what the condition means.
    return province != nullptr && province->GetContinent() == m_continent;
}

std::string CContinentTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    return NamedLine(scope.GetProvinceOrFirst(), negated ? "IS_NOT_ON_THE_CONTINENT" : "IS_ON_THE_CONTINENT",
                     m_continent != nullptr ? m_continent->GetDisplayName() : std::string("?"));
}

void CRegionTrigger::HandleValue(CToken value)
{
    const CMap* map = GetMap();
    // As with the continent, the lookup happens once and needs the map to be present; otherwise
    // the region stays null and Evaluate is false from then on.
    m_region = map != nullptr ? map->FindRegion(std::string(value.GetTextView())) : nullptr;
}

bool CRegionTrigger::Evaluate(const CScope& scope) const
{
    const CProvince* province = scope.GetProvinceOrFirst();
    if (province == nullptr || m_region == nullptr)
        return false;
    const std::vector<const CRegion*>& regions = province->GetRegions();
    // A province can belong to several regions, so the whole list is searched for the pointer. An
    // empty list gives end() at once, hence false.
    return std::find(regions.begin(), regions.end(), m_region) != regions.end();
}

std::string CRegionTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    return NamedLine(scope.GetProvinceOrFirst(), negated ? "IS_NOT_IN_THE_REGION" : "IS_IN_REGION",
                     m_region != nullptr ? m_region->GetDisplayName() : std::string("?"));
}

bool CCivilizationValueTrigger::Evaluate(const CScope& scope) const
{
    const CProvince* province = ScopeProvince(scope);
    // Both sides are compared as raw thousandths, which avoids rounding, and equality is enough: a
    // value of 0.5 is 500, so 500 holds and 499 does not.
    return province != nullptr && province->GetCivilizationValue().GetThousandths() >= m_value.GetThousandths();
}

std::string CCivilizationValueTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "CIV_LOWER_THAN" : "CIV_HIGHER_THAN",
                          FixedPointToStringFixed(m_value.GetThousandths(), 1));
}

bool CProvinceAboveTrigger::Evaluate(const CScope& scope) const
{
    const CProvince* province = ScopeProvince(scope);
    // The script's whole number is scaled up instead of the quantity being cut down, so fractions
    // count: for a value of 5 the limit is 5000, where 5000 fails and 5001 holds. Dropping the
    // fraction first would make 5.001 fail.
    return province != nullptr && GetQuantity(*province).GetThousandths() > Thousands(m_value);
}

std::string CProvinceAboveTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(GetTextKey(!negated), IntToString(m_value));
}

// Counted in thousands of people, so population = 5 asks for more than 5,000 inhabitants once the
// base class has scaled the value.
CFixedPoint CPopulationTrigger::GetQuantity(const CProvince& province) const
{
    return province.GetTotalPopulation();
}

CFixedPoint CPureRevoltRiskTrigger::GetQuantity(const CProvince& province) const
{
    return province.GetBaseRevoltRisk();
}

CFixedPoint CRevoltRiskTrigger::GetQuantity(const CProvince& province) const
{
    return province.GetRevoltRisk();
}

bool CMercenaryFractionTrigger::Evaluate(const CScope& scope) const
{
    const CProvince* province = ScopeProvince(scope);
    // The fraction is compared directly with thousandths, so no scaling is needed here: a value of
    // 0.25 is 250, and a share of exactly a quarter holds.
    return province != nullptr && GetArmyMercenaryFraction(province->GetUnits()) >= m_value.GetThousandths();
}

std::string CMercenaryFractionTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAVE_LESS_MERC_FRACTION_THAN" : "HAVE_MORE_MERC_FRACTION_THAN",
                          FixedPointToString(m_value.GetThousandths()));
}

bool CCanRecruitMercenariesTrigger::Evaluate(const CScope& scope) const
{
    const CProvince* province = ScopeProvince(scope);
    // Inclusive, unlike the whole-number conditions above: an offer exactly equal to the value is
    // enough.
    return province != nullptr && province->GetAvailableMercenaries().GetThousandths() >= m_value.GetThousandths();
}

std::string CCanRecruitMercenariesTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "CAN_BUILD_LESS_MERCENARIES_THAN" : "CAN_BUILD_MORE_MERCENARIES_THAN",
                          FixedPointToString(m_value.GetThousandths()));
}

// Each call makes a fresh node that the caller owns; its value is still unset and arrives through
// HandleValue. A new condition of this family needs a case here, or its keyword falls to the
// default and yields null.
std::unique_ptr<CTrigger> CreateProvinceTrigger(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_OWNED_BY:
        return std::make_unique<COwnedByTrigger>();
    case KEYWORD_HAS_SIEGE:
        return std::make_unique<CHasSiegeTrigger>();
    case KEYWORD_PORT:
        return std::make_unique<CPortTrigger>();
    case KEYWORD_EMPTY:
        return std::make_unique<CEmptyTrigger>();
    case KEYWORD_HAS_PROVINCE_FLAG:
        return std::make_unique<CHasProvinceFlagTrigger>();
    case KEYWORD_HAS_PROVINCE_MODIFIER:
        return std::make_unique<CHasProvinceModifierTrigger>();
    case KEYWORD_HAS_BUILDING:
        return std::make_unique<CHasBuildingTrigger>();
    case KEYWORD_CAN_BUILD:
        return std::make_unique<CCanBuildTrigger>();
    case KEYWORD_TRADE_GOODS:
        return std::make_unique<CTradeGoodsTrigger>();
    case KEYWORD_CONTINENT:
        return std::make_unique<CContinentTrigger>();
    case KEYWORD_REGION:
        return std::make_unique<CRegionTrigger>();
    case KEYWORD_CIVILIZATION_VALUE:
        return std::make_unique<CCivilizationValueTrigger>();
    case KEYWORD_POPULATION:
        return std::make_unique<CPopulationTrigger>();
    case KEYWORD_PURE_REVOLT_RISK:
        return std::make_unique<CPureRevoltRiskTrigger>();
    case KEYWORD_REVOLT_RISK:
        return std::make_unique<CRevoltRiskTrigger>();
    case KEYWORD_MERCENARY_FRACTION:
        return std::make_unique<CMercenaryFractionTrigger>();
    case KEYWORD_CAN_RECRUIT_MERCENARIES:
        return std::make_unique<CCanRecruitMercenariesTrigger>();
    default:
        return nullptr;
    }
}

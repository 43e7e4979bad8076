/*
 * Tests script conditions on the units, land and people of a province, and builds their tooltip
 * lines. CreatePopulationTrigger picks the node for a keyword; Evaluate then finds the province
 * through the scope and compares its state with the node's value, where it has one. Most nodes use
 * the scope's province or its first one, while the land test takes a province only if the scope
 * names it and otherwise works out where the character is. Fixed-point values are compared as
 * whole thousandths.
 */
#include "game/script/populationtriggers.h"

#include "engine/platform/list.h"
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/region.h"
#include "game/military/unit.h"
#include "game/script/scope.h"

#include <cstdint>

namespace
{
// These indices are handed to the province's population calls, so they must match the order in
// which it keeps its classes.
constexpr int32_t CITIZENS = 0;
constexpr int32_t FREEDMEN = 1;
constexpr int32_t SLAVES = 2;

// Some unit in the scope's province passes the test.
template <typename TTest>
bool AnyUnit(const CScope& scope, TTest test)
{
    // One matching unit is enough, whoever owns it, and the walk stops there. A missing province
    // or one without units gives false, so a "not" around such a condition holds there.
    const CProvince* province = scope.GetProvinceOrFirst();
    if (province == nullptr)
        return false;
    for (const CUnit* unit : province->GetUnits())
        if (unit != nullptr && test(*unit))
            return true;
    return false;
}

bool IsLed(const CUnit& unit)
{
    return unit.HasCommander();
}

// The class's share of the province's people; -0.001 without people or a
// province.
int32_t ShareOf(const CScope& scope, int32_t populationClass)
{
    const CProvince* province = scope.GetProvinceOrFirst();
    // The -1 lies below any share, so a value of 0 fails where there are no people but holds where
    // there are people and none of this class. A missing province is made to look the same as an
    // empty one.
    return province != nullptr ? province->GetPopulationShare(populationClass).GetThousandths() : -1;
}

// The value as a per cent with one decimal: 0.25 is "25.0%".
std::string Percent(CFixedPoint value)
{
    // The result is the per cent in thousandths: 0.25 is 250 thousandths, and 250 * 100000 / 1000
    // = 25000, shown as "25.0%". The product needs 64 bits, since a value of 30 already gives
    // 3000000000.
    const int64_t hundredfold = int64_t{value.GetThousandths()} * 100000 / 1000;
    return FixedPointToStringFixed(static_cast<int>(hundredfold), 1) + "%";
}

// The line of the key with the province's name as "PROVINCE" (and more
// variables from `fill`), then the tail; nothing when the text is hidden.
template <typename TFill>
std::string ProvinceLine(const char* key, const CScope& scope, TFill fill, const std::string& tail,
                         int32_t line = __builtin_LINE())
{
    const CProvince* province = scope.GetProvinceOrFirst();
    CInternationalizedText text = GetText(CSourceLocation{"trigger", line}, key);
    text.AddVariable("PROVINCE", province != nullptr ? province->GetName() : std::string("?"));
    fill(text);
    const std::string rendered = text.GetString(GetSettings().GetTextFormat());
    // The tail goes on only when the text is shown; otherwise a bare number would remain in the
    // tooltip.
    return rendered.empty() ? std::string() : rendered + tail + "\n";
}

// The capital of the tag's country; null for none.
const CProvince* CapitalOf(const CCountryTag& tag)
{
    const CCountry* country = CountryOf(tag);
    return country != nullptr ? country->GetCapitalProvince() : nullptr;
}

// The province a governor serves in: the most civilised one of his region
// that the post's country owns, else that country's capital.
const CProvince* GovernedProvince(const CProvinceJob& job)
{
    const CCountry* country = CountryOf(job.GetCountry());
    if (country == nullptr)
        return nullptr;
    const CMap* map = GetMap();
    const CRegion* region = map != nullptr ? map->FindRegion(job.GetRegion()) : nullptr;
    // Without a map or a known region there is no list to narrow the choice, so the country picks
    // with null.
    if (region == nullptr)
        return country->PickMostCivilizedProvince(nullptr);
    // The region's ids are copied into a list of the type the pick takes. The list is local, so
    // its address is good only for the call below.
    CList<int32_t> provinces;
    for (const int32_t id : region->GetProvinces())
        provinces.PushBack(id);
    return country->PickMostCivilizedProvince(&provinces);
}
} // namespace

bool CUnitsInProvinceTrigger::Evaluate(const CScope& scope) const
{
    const CProvince* province = scope.GetProvinceOrFirst();
    // Without a province the count is 0, so a value of 0 still holds.
    const int64_t count = province != nullptr ? static_cast<int64_t>(province->GetUnits().size()) : 0;
    return count >= m_value;
}

std::string CUnitsInProvinceTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    // The number is joined directly to the end of the text, with no space added here.
    return ProvinceLine(negated ? "HAVE_LESS_UNITS_IN_THAN" : "HAVE_MORE_UNITS_IN_THAN", scope,
                        [](CInternationalizedText&) {}, IntToString(m_value));
}

int32_t CInfantryInProvinceTrigger::CountLandCohorts(const CScope& scope)
{
    const CProvince* province = scope.GetProvinceOrFirst();
    if (province == nullptr)
        return 0;
    // The root's own tag, without falling back on its province or character.
    const CCountryTag& root = scope.GetRoot().GetThis();
    // A root without a country of its own counts the armies of all owners; otherwise only those of
    // the root's country count, not those of the province's owner.
    const bool anyOwner = root.GetIndex() == 0 || root.IsNull();
    int32_t count = 0;
    for (const CUnit* unit : province->GetUnits()) {
        if (unit == nullptr || !unit->IsArmy() || !(anyOwner || unit->GetOwner().GetIndex() == root.GetIndex()))
            continue;
        // Cohorts are counted, not armies: one army with three land cohorts and another with two
        // give 5. Any cohort that reports itself as land counts, without a look at its type.
        for (const auto& cohort : unit->GetSubunits())
            if (cohort->IsLand())
                ++count;
    }
    return count;
}

bool CInfantryInProvinceTrigger::Evaluate(const CScope& scope) const
{
    return CountLandCohorts(scope) >= m_value;
}

std::string CInfantryInProvinceTrigger::GetTooltip(const CScope& scope, bool negated, int32_t) const
{
    const int32_t value = m_value;
    return ProvinceLine(negated ? "HAVE_LESS_THAN_INFANTRY_IN" : "HAVE_MORE_THAN_INFANTRY_IN", scope,
                        [value](CInternationalizedText& text) { text.AddVariable("UNITS", IntToString(value)); },
                        std::string());
}

bool CUnitInBattleTrigger::Evaluate(const CScope& scope) const
{
    return AnyUnit(scope, [](const CUnit& unit) { return unit.IsInCombat(); });
}

std::string CUnitInBattleTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAVE_NO_UNITS_IN_BATTLE" : "HAVE_UNITS_IN_BATTLE");
}

bool CUnitInSiegeTrigger::Evaluate(const CScope& scope) const
{
    return AnyUnit(scope, [](const CUnit& unit) { return unit.IsInSiege(); });
}

std::string CUnitInSiegeTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAVE_NO_UNITS_IN_SIEGE" : "HAVE_UNITS_IN_SIEGE");
}

bool CUnitHasLeaderTrigger::Evaluate(const CScope& scope) const
{
    return AnyUnit(scope, IsLed);
}

std::string CUnitHasLeaderTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAVE_NO_UNITS_WITH_A_LEADER" : "HAVE_A_UNITS_WITH_A_LEADER");
}

const CProvince* CIsLandTrigger::PlaceOf(const CCharacter& character)
{
    // A character without a post is taken to be at his country's capital. Having no country or no
    // capital gives null, which Evaluate treats as no place.
    if (!character.HasJob())
        return CapitalOf(character.GetCountryTag());
    CJob& job = character.GetJob();
    // The kind of post decides which cast is valid, so each cast stays behind its own test. A unit
    // that cannot be resolved gives no place and does not fall back on the capital.
    if (job.IsUnitJob()) {
        const CUnit* unit = static_cast<CUnitJob&>(job).ResolveTarget();
        return unit != nullptr ? FindProvince(unit->GetLocation()) : nullptr;
    }
    if (job.IsProvinceJob())
        return GovernedProvince(static_cast<const CProvinceJob&>(job));
    // An office at court, an envoy's post.
    return CapitalOf(character.GetCountryTag());
}

bool CIsLandTrigger::Evaluate(const CScope& scope) const
{
    const CProvince* place = nullptr;
    // A province named by the scope wins over the character, whose post is then not looked at. Id
    // 0 stands for no province.
    if (scope.GetProvinceId() != 0) {
        place = FindProvince(scope.GetProvinceId());
    } else {
        const CCharacter* character = scope.GetRealCharacter();
        if (character == nullptr)
            return false;
        place = PlaceOf(*character);
    }
    // No place counts as not being land, so "no" holds and "yes" fails. That differs from a scope
    // without a real character, which is false for both.
    if (place == nullptr)
        return !m_value;
    return place->IsLand() == m_value;
}

std::string CIsLandTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    // The "not" and the value cancel out: "yes" under a "not" and a plain "no" both give
    // IS_NOT_LAND, while "no" under a "not" gives IS_LAND again.
    return GetTriggerLine(negated == m_value ? "IS_NOT_LAND" : "IS_LAND");
}

bool CBarbarianPowerTrigger::Evaluate(const CScope& scope) const
{
    const CProvince* province = scope.GetProvinceOrFirst();
    // A missing province counts as power 0, so a value of 0 holds there and any positive value
    // fails.
    const int32_t power = province != nullptr ? province->GetBarbarianPower().GetThousandths() : 0;
    return power >= m_value.GetThousandths();
}

std::string CBarbarianPowerTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAS_LOWER_BARB_POWER_THAN" : "HAS_HIGHER_BARB_POWER_THAN",
                          FixedPointToStringFixed(m_value.GetThousandths(), 1));
}

bool CSlavesTrigger::Evaluate(const CScope& scope) const
{
    // Below one the value is a share: 0.4 asks for 400 thousandths of the people. Exactly 1
    // already asks for one slave, not for a population made up wholly of slaves.
    if (m_value.GetThousandths() < 1000)
        return ShareOf(scope, SLAVES) >= m_value.GetThousandths();
    // From one on the value counts the slaves themselves.
    const CProvince* province = scope.GetProvinceOrFirst();
    return province != nullptr && province->GetPopulation(SLAVES).GetThousandths() >= m_value.GetThousandths();
}

std::string CSlavesTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAS_LESS_SLAVES_THAN" : "HAS_MORE_SLAVES_THAN", Percent(m_value));
}

bool CFreedmenTrigger::Evaluate(const CScope& scope) const
{
    // Unlike for slaves, the value is a share at any size, so 1 asks for everyone and a larger one
    // cannot be met by a share of the whole.
    return ShareOf(scope, FREEDMEN) >= m_value.GetThousandths();
}

std::string CFreedmenTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAS_LESS_FREEMEN_THAN" : "HAS_MORE_FREEMEN_THAN", Percent(m_value));
}

bool CCitizensTrigger::Evaluate(const CScope& scope) const
{
    // With 300 citizens among 1000 people the share is 300 thousandths, which meets 0.25 (250) and
    // also 0.3 exactly, but not 0.35.
    return ShareOf(scope, CITIZENS) >= m_value.GetThousandths();
}

std::string CCitizensTrigger::GetTooltip(const CScope&, bool negated, int32_t) const
{
    return GetTriggerLine(negated ? "HAS_LESS_CITIZENS_THAN" : "HAS_MORE_CITIZENS_THAN", Percent(m_value));
}

std::unique_ptr<CTrigger> CreatePopulationTrigger(int32_t keyId)
{
    // Null tells the caller that the key is not one of these conditions; a node class without a
    // case here cannot be made from a script key by this function.
    switch (keyId) {
    case KEYWORD_UNITS_IN_PROVINCE:
        return std::make_unique<CUnitsInProvinceTrigger>();
    case KEYWORD_INFANTRY_IN_PROVINCE:
        return std::make_unique<CInfantryInProvinceTrigger>();
    case KEYWORD_UNIT_IN_BATTLE:
        return std::make_unique<CUnitInBattleTrigger>();
    case KEYWORD_UNIT_IN_SIEGE:
        return std::make_unique<CUnitInSiegeTrigger>();
    case KEYWORD_UNIT_HAS_LEADER:
        return std::make_unique<CUnitHasLeaderTrigger>();
    case KEYWORD_IS_LAND:
        return std::make_unique<CIsLandTrigger>();
    case KEYWORD_BARBARIAN_POWER:
        return std::make_unique<CBarbarianPowerTrigger>();
    case KEYWORD_SLAVES:
        return std::make_unique<CSlavesTrigger>();
    case KEYWORD_FREEDMEN:
        return std::make_unique<CFreedmenTrigger>();
    case KEYWORD_CITIZENS:
        return std::make_unique<CCitizensTrigger>();
    default:
        return nullptr;
    }
}

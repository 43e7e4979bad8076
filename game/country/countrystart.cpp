// The country's set-up when a new game begins: the starting position made
// out of the country file and the history of the start date.
#include "game/country/country.h"

#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/script/keywordids.h"
#include "game/character/court.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/culture.h"
#include "game/definitions/defines.h"
#include "game/definitions/fixedpointmath.h"
#include "game/definitions/government.h"
#include "game/definitions/idea.h"
#include "game/definitions/invention.h"
#include "game/definitions/religion.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/definitions/technologygroup.h"
#include "game/economy/decision.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/subunitcategory.h"
#include "game/military/subunittype.h"
#include "game/military/war.h"
#include "game/script/scope.h"
#include "game/script/trigger.h"

#include <algorithm>
#include <vector>

namespace
{
// Trace number of the draw that seeds the inventions' scope.
constexpr int32_t kInventionScopeDraw = 67;
// A month's war exhaustion, the peace's start and the cap.
constexpr int32_t kWarExhaustionPerMonth = 50;
constexpr int32_t kPeaceWarExhaustion = 3000;
constexpr int32_t kMaxWarExhaustion = 4000;
// More provinces than this on both sides make neighbours wary.
constexpr int32_t kLargeCountry = 5;

// Days are left out, so two counts differ by calendar months: from 31 January to 1 February is 1.
int64_t MonthCount(const CDate& date)
{
    return int64_t{date.GetYear()} * 12 + date.GetMonth();
}

// The scope of the country's tag, drawn from the seed.
CScope CountryScope(int32_t seed, const CCountryTag& tag)
{
    CScope scope(seed);
    scope.SetThis(tag);
    return scope;
}
} // namespace

// The order matters: inventions are judged after the technology levels are set, unit types are
// picked after RebuildTechnologyEffects, and the army's cost reads the war exhaustion set earlier.
void CCountry::InitGameStart()
{
    AddStartCores();
    EnactHistoricalDecisions();
    if (m_government->GetKind() == GOVERNMENT_MONARCHY && m_successionLaw == SUCCESSION_AGNATIC)
        if (const CDecision* law = GetDecisionDatabase().GetDecision("agnatic_succession_law"); law != nullptr)
            AddLaw(*law);
    if (IsInCivilWar())
        m_civilWarStart = GetToday();

    const CFixedPoint years = GetYearsSinceStart();
    // Starts at 1 and loses 1 for rebels in an owned province and 1 for a war, so it ends between
    // -1 and 1. The assignment below replaces any stability set before.
    int32_t stability = 1000;
    const bool rebelsHold = std::any_of(m_ownedProvinces.begin(), m_ownedProvinces.end(), [](int32_t id) {
        const CProvince* province = FindProvince(id);
        return province != nullptr && province->GetController().IsRebel();
    });
    stability -= rebelsHold ? 1000 : 0;
    stability -= m_atWar ? 1000 : 0;
    m_stability = FixedFromThousandths(stability);
    SetWarExhaustion(GetStartWarExhaustion());
    // Twice the tax income plus 5: an income of 12.5 gives 30. Only provinces both owned and
    // controlled count, so one held by rebels adds nothing.
    ChangeTreasury(FixedFromThousandths(int64_t{GetTotalTaxIncome().GetThousandths()} * 2 + 5000));

    SetStartTechnologyLevels(years);
    SetStartInventions();
    SetStartRelations();
    RebuildTechnologyEffects();
    SetStartIdeas();

    SetStartSubunitTypes();
    SetManpower(m_maxManpower);
    if (!m_ownedProvinces.IsEmpty()) {
        const CFixedPoint used = RaiseStartingArmy(false, 10000);
        RaiseStartingFleet();
        CFixedPoint cost = used;
        // War scales the army's cost by 1.2 plus a tenth of the war exhaustion: at an exhaustion
        // of 3 the factor is 1.5, so 10 used costs 15.
        if (m_atWar)
            cost = MultiplyFixed(cost, FixedFromThousandths(1200 + MultiplyFixed(m_warExhaustion, FixedFromThousandths(100)).GetThousandths()));
        SetManpower(FixedFromThousandths(int64_t{m_manpower.GetThousandths()} - cost.GetThousandths()));
    }

    CCourt::StartCourt(*this);
}

CFixedPoint CCountry::GetYearsSinceStart()
{
    const CDate today = GetToday();
    const int64_t years = int64_t{today.GetYear() - GetDefines().GetStartDate().GetYear()} * 1000;
    // Months count from 1, so January adds nothing. Only the year of the start date is read: with
    // a start year of 1400, April 1403 gives 3000 + 250 = 3250, or 3.25 years.
    return FixedFromThousandths(years + int64_t{today.GetMonth() - 1} * 1000 * 1000 / 12000);
}

CFixedPoint CCountry::GetStartWarExhaustion() const
{
    const int64_t today = MonthCount(GetToday());
    if (m_atWar) {
        const CDate* earliest = nullptr;
        for (const auto& war : GetActiveWars().GetWars())
            if ((war->IsAttacker(m_tag) || war->IsDefender(m_tag)) &&
                (earliest == nullptr || war->GetStartDate() < *earliest))
                earliest = &war->GetStartDate();
        // Counted from the earliest active war the country fights in: 30 months give 1500, and the
        // cap is reached after 80. Within the first month the difference is 0 and the value
        // already held is kept.
        const int64_t months = earliest != nullptr ? today - MonthCount(*earliest) : 0;
        if (months > 0)
            return FixedFromThousandths(std::min<int64_t>(months * kWarExhaustionPerMonth, kMaxWarExhaustion));
        return m_warExhaustion;
    }
    CDate latest;
    for (const auto& war : GetPreviousWars().GetWars())
        if (war->HasTakenPart(m_tag) && latest < war->GetEndDate())
            latest = war->GetEndDate();
    const int64_t months = today - MonthCount(latest);
    // Peace wears the exhaustion off: 20 months leave 2000, and from 60 months on the clamp holds
    // it at 0.
    if (months > 0)
        return FixedFromThousandths(std::clamp<int64_t>(kPeaceWarExhaustion - months * kWarExhaustionPerMonth, 0, kMaxWarExhaustion));
    return m_warExhaustion;
}

void CCountry::AddStartCores()
{
    for (const int32_t id : m_ownedProvinces) {
        CProvince* province = FindProvince(id);
        if (province == nullptr || province->IsCore(m_tag))
            continue;
        // Ownership dated before year 2 earns a core; a date such as 1450 leaves the province
        // owned but without one.
        if (province->FindOwnerSince(m_tag).GetYear() < 2)
            province->AddCore(m_tag, true);
    }
}

void CCountry::EnactHistoricalDecisions()
{
    // One scope serves the whole list, run in its stored order. No condition of a decision is
    // tested here, and an unknown name is logged and passed over.
    CScope scope = CountryScope(0, m_tag);
    for (const std::string& name : m_historicalDecisions) {
        if (const CDecision* decision = GetDecisionDatabase().GetDecision(name)) {
            decision->Execute(scope);
            continue;
        }
        TARN_LOG(LOG_ERROR) << m_tag.GetLetters() << " has unknown decision/law'" << name << "'\n";
    }
}

void CCountry::SetStartTechnologyLevels(CFixedPoint yearsSinceStart)
{
    const CTechnologyDatabase& database = GetTechnologyDatabase();
    const int64_t startYear = int64_t{GetDefines().GetStartDate().GetYear()} * 1000;
    const CFixedPoint researched = MultiplyFixed(m_technologyGroup->GetModifier(), yearsSinceStart);
    for (int32_t index = 0; index < database.GetTechnologyCount(); ++index) {
        const CTechnology& technology = *database.GetTechnologyByIndex(index);
        // The cost divides the researched time: 50 years at a group modifier of 0.8 are 40000, and
        // a cost of 1.25 makes that 32000, so a start year of 1400 gives 1432000. Start inventions
        // come later, so their modifiers are not in it.
        const CFixedPoint cost = FixedFromThousandths(int64_t{1000} + GetModifierValue(KEYWORD_TECHNOLOGY_COST).GetThousandths() +
                                             m_modifier.GetValue(technology.GetCostModifierKind()).GetThousandths());
        const int64_t year = startYear + DivideFixed(researched, cost).GetThousandths();

        int32_t level = 0;
        int32_t fraction = 0;
        if (!FindStartLevel(technology, year, level, fraction))
            continue;
        const CFixedPoint progress =
            MultiplyFixed(m_technology.GetResearchCost(technology, level), FixedFromThousandths(fraction));
        m_technology.SetProgress(technology, progress);
        m_technology.SetLevel(technology, level, true);
    }
}

// Finds the first interval with from < year <= to, the last one having no upper end. Without a
// match, as for a year no later than any level's, level and fraction stay unchanged. The level
// found is at most the last less one.
bool CCountry::FindStartLevel(const CTechnology& technology, int64_t year, int32_t& level, int32_t& fraction)
{
    const int32_t last = technology.GetLastLevel();
    for (int32_t i = 0; i < last; ++i) {
        const int64_t from = int64_t{technology.GetLevelEntry(i)->GetAverageYear()} * 1000;
        const int64_t to = int64_t{technology.GetLevelEntry(i + 1)->GetAverageYear()} * 1000;
        if (year <= from || (year > to && i + 1 != last))
            continue;
        level = i;
        // Between 1400 and 1420, the year 1405 gives 5000 * 1000 / 20000 = 250. Past the last
        // interval it exceeds 1000: 1430 gives 1500. Equal years get here only in that interval,
        // where -1 avoids a division by zero.
        fraction = to == from ? -1 : static_cast<int32_t>((year - from) * 1000 / (to - from));
        return true;
    }
    return false;
}

// Sorts the inventions into three lists: 0 made, 1 allowed but not yet made, 2 barred by their
// limit or by the country having no provinces. A single draw seeds the one scope used for all
// limits and triggers.
void CCountry::SetStartInventions()
{
    const CScope scope = CountryScope(Random(kInventionScopeDraw), m_tag);
    const CTechnologyDatabase& database = GetTechnologyDatabase();
    const auto activate = [&](const CInvention& invention) {
        m_inventions[0].push_back(&invention);
        m_modifier.Add(invention);
        m_technology.ApplyEffects(invention.GetEffect());
    };
    for (int32_t index = 1; index < database.GetInventionCount(); ++index) {
        const CInvention& invention = database.GetInventionByIndex(index);
        if (m_ownedProvinces.IsEmpty() || !invention.GetLimit().Evaluate(scope))
            m_inventions[2].push_back(&invention);
        else if (invention.GetTrigger().Evaluate(scope))
            activate(invention);
        else
            m_inventions[1].push_back(&invention);
    }
    // An invention made may allow another.
    for (bool moved = true; moved;) {
        // Another pass runs only if this one makes something. Each invention made shortens the
        // list, so the loop ends. List 2 is not looked at again.
        moved = false;
        std::vector<const CInvention*>& possible = m_inventions[1];
        for (size_t i = 0; i < possible.size();) {
            const CInvention& invention = *possible[i];
            if (!invention.GetTrigger().Evaluate(scope)) {
                ++i;
                continue;
            }
            // The next entry slides into position i, so i stays put. The reference is to the
            // invention itself, not to its place in the list, and stays valid after the erase.
            possible.erase(possible.begin() + static_cast<std::ptrdiff_t>(i));
            activate(invention);
            moved = true;
        }
    }
}

CFixedPoint CCountry::GetStartRelationValue(const CCountry& other) const
{
    if (other.m_ownedProvinces.IsEmpty())
        return CFixedPoint();
    const CCountryRelation& relation = GetRelation(other.m_tag);
    const bool atWar = relation.IsAtWar();
    // In thousandths and not bounded here: an alliance at peace with the same religion, culture
    // and government alone adds up to 100000 + 100000 + 75000 + 10000 = 285000.
    int32_t value = 0;
    const auto add = [&](bool condition, int32_t change) { value += condition ? change : 0; };
    add(m_ownedProvinces.GetCount() > kLargeCountry && other.m_ownedProvinces.GetCount() > kLargeCountry, -50000);
    add(relation.OtherIsJuniorPartner(), 200000);
    add(relation.OtherIsSeniorPartner(), 200000);
    add(relation.OtherPaysTribute(), 100000);
    add(relation.OtherReceivesTribute(), 100000);
    add(relation.HasRoyalMarriage(), 50000);
    add(relation.HasAlliance(), 100000);
    add(relation.HasAlliance() && m_atWar && other.m_atWar, 100000);
    add(relation.HasCasusBelli(), -10000);
    add(relation.HasCoreClaim(), -50000);
    add(atWar, -200000);
    add(!atWar && relation.HasTruce(), -100000);

    const CReligion& religion = *other.m_religion;
    add(&religion == m_religion, 100000);
    add(&religion != m_religion && &religion.GetGroup() != &m_religion->GetGroup(), -100000);
    const CCulture& culture = *other.m_primaryCulture;
    // The three culture cases exclude each other, so exactly one applies. Religion differs:
    // another one of the same group changes nothing.
    add(&culture == m_primaryCulture, 75000);
    add(&culture != m_primaryCulture && &culture.GetCultureGroup() == &m_primaryCulture->GetCultureGroup(), 50000);
    add(&culture.GetCultureGroup() != &m_primaryCulture->GetCultureGroup(), -25000);
    add(other.m_government == m_government, 10000);
    add(other.m_government != m_government && other.m_government->GetKind() == m_government->GetKind(), 10000);
    return FixedFromThousandths(value);
}

void CCountry::SetStartRelations()
{
    const CCountryDatabase& database = GetCountryDatabase();
    // The index is both the country's place in the database and that of the record about it, so
    // both counts bound the loop. Only this country's own records are written.
    for (int32_t index = 0; index < database.GetCount() && index < GetRelationCount(); ++index) {
        const CCountry& other = *database.GetCountry(index);
        CCountryRelation& relation = GetRelation(index);
        if (!other.m_ownedProvinces.IsEmpty())
            relation.SetLastWar(relation.IsAtWar() ? GetToday() : CDate());
        relation.SetValue(GetStartRelationValue(other));
    }
}

void CCountry::SetStartIdeas()
{
    // Comes first because the number of slots bounds the loop; historical ideas beyond it are not
    // used.
    FitIdeaSlots();
    const size_t slots = std::min(m_ideas.size(), m_historicalIdeas.size());
    for (size_t slot = 0; slot < slots; ++slot) {
        const CIdea* idea = m_historicalIdeas[slot];
        if (std::find(m_ideas.begin(), m_ideas.end(), idea) != m_ideas.end())
            TARN_LOG(LOG_ERROR) << m_tag.GetLetters() << " has duplicate historical idea '" << idea->GetKey()
                                << "'\n";
        m_ideas[slot] = idea;
    }
}

void CCountry::SetStartSubunitTypes()
{
    // The historical types first, last listed first, then those the
    // technology allows.
    const auto& enabled = m_technology.GetEnabledUnitTypes();
    // Walking backwards and filling only an empty category lets the last listed type win: of A and
    // then B in one category, B is set. A historical type that is not enabled is passed over.
    for (auto type = m_historicalUnits.rbegin(); type != m_historicalUnits.rend(); ++type)
        if (*type != nullptr && std::find(enabled.begin(), enabled.end(), *type) != enabled.end() &&
            GetSubunitType((*type)->GetCategory()) == nullptr)
            SetSubunitType((*type)->GetCategory(), *type);
    for (auto type = enabled.rbegin(); type != enabled.rend(); ++type) {
        if (*type == nullptr)
            continue;
        // A type of another technology group is left out, while one whose group is not valid suits
        // any country. The historical types above are not held to this.
        const CTechnologyGroup& group = (*type)->GetTechnologyGroup();
        if (group.IsValid() && &group != m_technologyGroup)
            continue;
        if (GetSubunitType((*type)->GetCategory()) == nullptr)
            SetSubunitType((*type)->GetCategory(), *type);
    }
    if (GetSubunitType(SUBUNIT_MILITIA) == nullptr && m_tag.GetIndex() != 0 && !m_tag.IsNull())
        TARN_LOG(LOG_SETUP) << m_tag.GetLetters() << " can not find an militia sub-unit for its '"
                            << m_technologyGroup->GetKey() << "' technology group.\n";
}

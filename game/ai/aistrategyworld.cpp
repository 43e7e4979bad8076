// What a strategy reads from the world: the recalculation of the working
// strategy, the conquest lookups against a target, the monthly consolidate
// flag and the army-building and economy questions.
//
// All arithmetic is in thousandths, in 64 bits: a product is a x b / 1000,
// a quotient a x 1000 / b.
#include "game/ai/aistrategy.h"

#include "engine/platform/random.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/countryrelation.h"
#include "game/country/territory.h"
#include "game/definitions/culture.h"
#include "game/definitions/religion.h"
#include "game/definitions/technologygroup.h"
#include "game/economy/decision.h"
#include "game/economy/mission.h"
#include "game/map/claimrevision.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/unitlist.h"
#include "game/script/scope.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace
{
// Every country list is scaled to this top value.
constexpr int32_t kListTop = 400;

int64_t Mul(int64_t a, int64_t b)
{
    return a * b / 1000;
}

int64_t Div(int64_t a, int64_t b)
{
    return b != 0 ? a * 1000 / b : 0;
}

// Thousandths to the nearest whole number, a half going to the even one.
int32_t Round(int64_t thousandths)
{
    int64_t whole = thousandths / 1000;
    int64_t rest = thousandths % 1000;
    if (rest < 0) {
        rest += 1000;
        --whole;
    }
    if (rest > 500 || (rest == 500 && whole % 2 != 0))
        ++whole;
    return static_cast<int32_t>(std::clamp<int64_t>(whole, INT32_MIN, INT32_MAX));
}

int64_t Regiments(const CCountry& country)
{
    return CountRegimentsOfArmies(country.GetUnits());
}

int64_t Provinces(const CCountry& country)
{
    return country.GetOwnedProvinces().GetCount();
}

// Regiments x 1000 plus the manpower of the provinces it owns and controls.
int64_t MilitaryPower(const CCountry& country)
{
    return Regiments(country) * 1000 + country.GetAIStrategy().GetHeldManpower(country);
}

// The size of a country as its population: the whole people of its owned
// provinces; its class 1 (largest) to 6 by how many countries outweigh it.
int64_t SizeScore(const CCountry& country)
{
    return country.GetAIStrategy().GetWholePeople(country);
}

// The scores of every existing country are taken once for a pass that
// classes many countries, and kept in order and by tag index.
class CSizeRanking
{
public:
    CSizeRanking()
    {
        const CCountryDatabase& countries = GetCountryDatabase();
        for (int32_t i = 1; i < countries.GetCount(); ++i)
            if (const CCountry* other = countries.GetCountry(i); other != nullptr && other->Exists()) {
                const int64_t score = SizeScore(*other);
                m_scores.push_back(score);
                const auto index = static_cast<size_t>(other->GetTag().GetIndex());
                if (index >= m_byIndex.size())
                    m_byIndex.resize(index + 1);
                m_byIndex[index] = score;
            }
        std::sort(m_scores.begin(), m_scores.end());
    }

    // SizeScore, taken from the pass's scores for an existing country.
    int64_t GetScore(const CCountry& country) const
    {
        const auto index = static_cast<size_t>(country.GetTag().GetIndex());
        return index < m_byIndex.size() && m_byIndex[index].has_value() ? *m_byIndex[index] : SizeScore(country);
    }
    int32_t GetClass(const CCountry& country) const;

private:
    std::vector<int64_t> m_scores;
    std::vector<std::optional<int64_t>> m_byIndex;
};

int32_t CSizeRanking::GetClass(const CCountry& country) const
{
    const int64_t own = GetScore(country);
    const auto larger =
        static_cast<int32_t>(m_scores.end() - std::upper_bound(m_scores.begin(), m_scores.end(), own));
    if (larger < 5)
        return 6;
    if (larger < 10)
        return 5;
    if (larger < 20)
        return 4;
    if (larger < 50)
        return 3;
    return larger < 70 ? 2 : 1;
}

bool SameCultureGroup(const CCulture& a, const CCulture& b)
{
    return &a.GetCultureGroup() == &b.GetCultureGroup();
}

// The land provinces with an owner of one culture group, in rising id, and
// over them a tree of the largest people (in thousandths) below each node,
// so that a walk finds the next province whose people pass a bound without
// reading those between. The people are read anew when any province's
// changed since (CProvince::GetPopulationRevision).
class CHeldLand
{
public:
    struct SHeld
    {
        int32_t id;
        const CCulture* culture;
    };

    std::span<const SHeld> GetProvinces() const { return m_held; }
    void Add(const SHeld& held)
    {
        m_held.push_back(held);
        m_populationRevision = 0;
    }
    void Clear()
    {
        m_held.clear();
        m_populationRevision = 0;
    }
    // The first position from `from` below `until` whose people `passes`
    // takes, `until` for none: `passes` must take any people larger than
    // some it takes.
    template <typename TPasses>
    size_t FindFirst(size_t from, size_t until, TPasses passes)
    {
        if (from >= until)
            return until;
        KeepPeople();
        // Up from the leaf at `from` to the first node whose largest people
        // pass, past each node that fails to the one right of it, of
        // `width` leaves; every position from `from` to the start of the
        // node in hand has failed. Then down that node to its leftmost leaf
        // that passes.
        size_t node = m_leaves + from;
        size_t width = 1;
        while (!passes(m_most[node])) {
            for (; (node & 1) != 0; width *= 2)
                node >>= 1;
            if (node == 0)
                return until;
            ++node;
            if (node * width - m_leaves >= until)
                return until;
        }
        while (node < m_leaves) {
            node *= 2;
            if (!passes(m_most[node]))
                ++node;
        }
        // The padding beyond the held provinces counts no people, and any
        // position from `until` on is beyond the range.
        return std::min(node - m_leaves, until);
    }

private:
    void KeepPeople()
    {
        const uint64_t revision = CProvince::GetPopulationRevision();
        if (m_populationRevision == revision)
            return;
        m_populationRevision = revision;
        m_leaves = std::bit_ceil(std::max<size_t>(m_held.size(), 1));
        m_most.assign(2 * m_leaves, 0);
        for (size_t i = 0; i < m_held.size(); ++i)
            if (const CProvince* province = FindProvince(m_held[i].id))
                m_most[m_leaves + i] = province->GetTotalPopulation().GetThousandths();
        for (size_t node = m_leaves - 1; node > 0; --node)
            m_most[node] = std::max(m_most[2 * node], m_most[2 * node + 1]);
    }
    std::vector<SHeld> m_held;
    uint64_t m_populationRevision = 0;
    size_t m_leaves = 0;
    std::vector<int32_t> m_most;
};

// The game's provinces of ids below the map's count by what the conquest
// pass selects: their owner and the countries they are a core of (by tag
// index), and the land provinces with an owner by their culture group, each
// list in rising id, with each such province's position in its group's
// list. Built anew when the map, its count or any province's owner, culture
// or cores changed since (GetClaimRevision), so that it always answers for
// the world as it is.
class CClaimIndex
{
public:
    static CClaimIndex& Get(const CMap& map)
    {
        static CClaimIndex index;
        const int32_t count = std::max(map.GetProvinceCount(), 0);
        if (index.m_map != &map || index.m_count != count || index.m_revision != GetClaimRevision())
            index.Build(map, count);
        return index;
    }

    std::span<const int32_t> GetOwned(const CCountryTag& tag) const { return ByIndex(m_owned, tag); }
    std::span<const int32_t> GetCores(const CCountryTag& tag) const { return ByIndex(m_cores, tag); }
    // Null for a group that holds no land.
    CHeldLand* GetHeldLand(const CCultureGroup& group)
    {
        const auto found = m_groups.find(&group);
        return found != m_groups.end() ? &found->second : nullptr;
    }
    // The position of the province in its group's list; -1 for none.
    int32_t GetHeldPosition(int32_t id) const
    {
        return id >= 0 && id < m_count ? m_positions[static_cast<size_t>(id)] : -1;
    }

private:
    static std::span<const int32_t> ByIndex(const std::vector<std::vector<int32_t>>& lists, const CCountryTag& tag)
    {
        const auto index = static_cast<size_t>(tag.GetIndex());
        return index < lists.size() ? std::span<const int32_t>(lists[index]) : std::span<const int32_t>();
    }
    static void Add(std::vector<std::vector<int32_t>>& lists, const CCountryTag& tag, int32_t id)
    {
        const auto index = static_cast<size_t>(tag.GetIndex());
        if (index >= lists.size())
            lists.resize(index + 1);
        lists[index].push_back(id);
    }

    void Build(const CMap& map, int32_t count)
    {
        m_map = &map;
        m_count = count;
        m_revision = GetClaimRevision();
        for (std::vector<int32_t>& list : m_owned)
            list.clear();
        for (std::vector<int32_t>& list : m_cores)
            list.clear();
        for (auto& group : m_groups)
            group.second.Clear();
        m_positions.assign(static_cast<size_t>(count), -1);
        for (int32_t id = 0; id < count; ++id) {
            const CProvince* province = FindProvince(id);
            if (province == nullptr)
                continue;
            Add(m_owned, province->GetOwner(), id);
            for (const CCountryTag& core : province->GetCores())
                Add(m_cores, core, id);
            const CProvinceTemplate* place = map.GetProvinceTemplate(id);
            if (place != nullptr && place->IsLand() && province->HasOwner()) {
                CHeldLand& land = m_groups[&province->GetCulture().GetCultureGroup()];
                m_positions[static_cast<size_t>(id)] = static_cast<int32_t>(land.GetProvinces().size());
                land.Add({id, &province->GetCulture()});
            }
        }
    }

    const CMap* m_map = nullptr;
    int32_t m_count = 0;
    uint64_t m_revision = 0;
    std::vector<std::vector<int32_t>> m_owned;
    std::vector<std::vector<int32_t>> m_cores;
    std::unordered_map<const CCultureGroup*, CHeldLand> m_groups;
    std::vector<int32_t> m_positions;
};

bool SameReligionGroup(const CReligion& a, const CReligion& b)
{
    return &a.GetGroup() == &b.GetGroup();
}

bool ProvinceBorders(const CProvince* province, const CCountryTag& tag)
{
    return province != nullptr && province->BordersCountry(tag);
}

// A country a recalculation weighs: real, normal (which "XXX" is not),
// existing, and not the owner.
bool IsCandidate(const CCountry& country, const CCountryTag& owner)
{
    return country.GetTag().IsNormalCountry() && !(country.GetTag() == owner) && country.Exists();
}

// The countries a recalculation weighs, in database order.
std::vector<CCountry*> Candidates(const CCountryTag& owner)
{
    std::vector<CCountry*> candidates;
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t i = 1; i < countries.GetCount(); ++i) {
        CCountry* country = countries.GetCountry(i);
        if (country != nullptr && IsCandidate(*country, owner))
            candidates.push_back(country);
    }
    return candidates;
}

// Whole years since the two last warred.
int64_t YearsSinceWar(const CCountry& country, const CCountryTag& other)
{
    return int64_t{GetToday().GetYear()} - country.GetRelation(other).GetLastWar().GetYear();
}

// Provinces x 1000 at most the diplomacy define 4.
bool IsSmall(const CCountry& country)
{
    return GetDefines().GetDiplomacy(4).GetThousandths() >= Provinces(country) * 1000;
}

// The distance radius of countries that do not border: (provinces + 2) x 50,
// at most 1200, in thousandths.
int64_t Reach(const CCountry& country)
{
    return std::min<int64_t>((Provinces(country) + 2) * 50, 1200) * 1000;
}
} // namespace

int64_t CAIStrategy::KeepOwnedSums(const CCountry& country, EOwnedSum which) const
{
    SOwnedSum& kept = m_ownedSums[which];
    if (kept.country == &country && kept.stamp.Holds(country.GetTag()))
        return kept.value;
    int64_t value = 0;
    // A listed province that another owns tells its changes to its owner
    // alone: a sum over one is summed anew each time.
    bool stray = false;
    for (const int32_t id : country.GetOwnedProvinces())
        if (const CProvince* province = FindProvince(id)) {
            stray = stray || !(province->GetOwner() == country.GetTag());
            if (which == HELD_MANPOWER) {
                if (province->GetController() == country.GetTag())
                    value += province->GetManpower().GetThousandths();
            } else {
                value += province->GetTotalPopulation().GetThousandths() / 1000;
            }
        }
    kept.country = &country;
    kept.stamp.Take(country.GetTag(), stray);
    kept.value = value;
    return value;
}

CCountry* CAIStrategy::GetOwnerCountry() const
{
    return m_owner.GetIndex() != 0 ? GetCountryDatabase().GetCountry(m_owner) : nullptr;
}

bool CAIStrategy::IsConquestAgainst(const CAIStrategyEntry& entry, const CCountryTag& target, bool coresOnly) const
{
    const CProvince* province = FindProvince(entry.GetProvince());
    if (province == nullptr || !province->IsOwnedBy(target))
        return false;
    const CCountryTag& controller = province->GetController();
    if (!(controller == target) && !(controller == m_owner))
        return false;
    return !coresOnly || controller == m_owner || province->IsCore(m_owner);
}

void CAIStrategy::CollectConquestProvinces(const CCountryTag& target, std::vector<CAIStrategyEntry>& out,
                                           bool coresOnly, bool withCapital) const
{
    const CCountry* country = GetCountryDatabase().GetCountry(target);
    const int32_t capital = country != nullptr ? country->GetCapital() : -1;
    for (const CAIStrategyEntry& entry : m_lists[CONQUEST]) {
        if (!IsConquestAgainst(entry, target, coresOnly) || (!withCapital && entry.GetProvince() == capital))
            continue;
        const auto after = std::upper_bound(out.begin(), out.end(), entry.GetValue(),
                                            [](int32_t value, const CAIStrategyEntry& held) {
                                                return value > held.GetValue();
                                            });
        out.insert(after, entry);
    }
}

int32_t CAIStrategy::GetConquestValueAgainst(const CCountryTag& target, bool coresOnly, bool withCapital) const
{
    const CCountry* country = GetCountryDatabase().GetCountry(target);
    const CCountry* owner = GetOwnerCountry();
    bool capitalCounts = withCapital;
    if (!capitalCounts && country != nullptr)
        capitalCounts = country->GetParent() == m_owner || IsSmall(*country) ||
                        (owner != nullptr && owner->GetRelation(target).IsAtWar());
    const int32_t capital = country != nullptr ? country->GetCapital() : -1;
    int64_t sum = 0;
    for (const CAIStrategyEntry& entry : m_lists[CONQUEST])
        if (IsConquestAgainst(entry, target, coresOnly) && (capitalCounts || entry.GetProvince() != capital))
            sum += entry.GetValue();
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

void CAIStrategy::UpdateConsolidate()
{
    const CCountry* country = GetOwnerCountry();
    if (country == nullptr || !m_owner.IsNormalCountry() || !country->Exists() || !IsAIControlled(m_owner) ||
        country->GetCapitalTerritory() == nullptr)
        return;
    if (country->IsAtWar() || country->IsInCivilWar()) {
        m_consolidate = false;
        return;
    }
    int64_t unrest = 0;
    for (const int32_t id : country->GetOwnedProvinces())
        if (const CProvince* province = FindProvince(id)) {
            if (province->GetController().IsRebel())
                unrest += 2;
            if (province->GetRevoltRisk().GetThousandths() > 3500)
                unrest += 1;
        }
    const int64_t u = Div(unrest * 1000, std::max<int64_t>(Provinces(*country), 1) * 1000);
    const int64_t m = Div(country->GetManpower().GetThousandths(),
                          std::max(country->GetMaxManpower().GetThousandths(), 1000));
    const int64_t stability = Round(country->GetStability().GetThousandths());
    const int64_t s = country->GetBadboy().GetThousandths() + (3 - stability) * 10000 +
                      int64_t{country->GetWarExhaustion().GetThousandths()} * 10 + Mul(u, 150000) +
                      Mul(1000 - m, 100000);
    m_consolidate = s > 50000;
}

int32_t CAIStrategy::GetWantedRegiments() const
{
    const CCountry* country = GetOwnerCountry();
    if (country == nullptr)
        return 1;
    const int64_t upkeep =
        Mul(GetDefines().GetEconomy(0).GetThousandths() / 12, country->GetRegimentCost(0, false).GetThousandths());
    const int64_t budget = Mul(330, country->GetEstimatedMonthlyIncome().GetThousandths());
    const int64_t wanted = upkeep > 0 ? budget / upkeep : 0;
    const int64_t limit = Round(Mul(1500, country->GetLandForceLimit().GetThousandths()));
    return static_cast<int32_t>(std::clamp<int64_t>(std::min(wanted, limit), 1, INT32_MAX));
}

int32_t CAIStrategy::GetWantedShips() const
{
    const CCountry* country = GetOwnerCountry();
    if (country == nullptr)
        return 1;
    int64_t ports = 0;
    std::vector<const CTerritory*> portTerritories;
    // Only an owned province with a port can count.
    for (const int32_t id : country->GetOwnedPorts()) {
        const CProvince* province = FindProvince(id);
        if (province == nullptr || !province->HasOwnedPort())
            continue;
        ++ports;
        if (const CTerritory* territory = province->GetTerritory();
            territory != nullptr && std::find(portTerritories.begin(), portTerritories.end(), territory) == portTerritories.end())
            portTerritories.push_back(territory);
    }
    // Without a port the share x below stays 0 and every bound with it.
    if (ports == 0)
        return 1;
    int64_t x = Div(ports * 1000, std::max<int64_t>(Provinces(*country), 1) * 1000) +
                100 * static_cast<int64_t>(portTerritories.size());
    // Whether any country weighed borders this one: the neighbours' list
    // holds the tags that IsNeighbour answers for, and the database keeps
    // each country at its tag's index.
    bool hasNeighbour = false;
    const CCountryDatabase& countries = GetCountryDatabase();
    for (const CCountryTag& tag : country->GetNeighbours()) {
        const CCountry* other = countries.GetCountry(tag);
        if (other != nullptr && other->GetTag() == tag && IsCandidate(*other, m_owner)) {
            hasNeighbour = true;
            break;
        }
    }
    const CTerritory* home = country->GetCapitalTerritory();
    if (!hasNeighbour && ports > 0) {
        x = 1000;
    } else if (home != nullptr && portTerritories.size() < 2 && !home->GetProvinces().empty()) {
        int64_t nextTo = 0;
        for (const CTerritory::CBorder& border : home->GetBorders()) {
            const CTerritory* next = border.territory;
            if (next == nullptr || next->GetProvinces().empty())
                continue;
            const CProvince* first = next->GetProvinces().front();
            if (first->HasOwner() && first->IsOwnedBy(first->GetController()))
                nextTo += static_cast<int64_t>(next->GetProvinces().size());
        }
        const int64_t r = Div(nextTo * 1000, static_cast<int64_t>(home->GetProvinces().size()) * 1000);
        if (r > 1000)
            x = Div(x, r);
    }
    x = std::min<int64_t>(x, 1000);
    const int64_t bySupport = Mul(Mul(1500, country->GetNavalForceLimit().GetThousandths()), x);
    const int64_t byArmy = Mul(Regiments(*country) * 1000, x);
    return static_cast<int32_t>(std::max<int64_t>({bySupport, byArmy, 1000}) / 1000);
}

bool CAIStrategy::IsStabilityBoostDue() const
{
    const CCountry* country = GetOwnerCountry();
    if (country == nullptr || country->GetStability().GetThousandths() >= 0)
        return false;
    CDate last = country->GetLastStabilityBoost();
    if (last == CDate())
        return true;
    last.SetMonth(last.GetMonth() + GetDefines().GetCountry(20).GetThousandths() / 1000);
    return !(GetToday() < last);
}

bool CAIStrategy::IsUpkeepLow() const
{
    const CCountry* country = GetOwnerCountry();
    if (country == nullptr)
        return false;
    const int64_t costs = int64_t{country->GetNavalMaintenanceCost(country->GetNavalMaintenance()).GetThousandths()} +
                          country->GetLandMaintenanceCost(country->GetLandMaintenance()).GetThousandths();
    const int64_t income = std::max(country->GetEstimatedMonthlyIncome().GetThousandths(), 1);
    return Div(costs, income) < 100;
}

bool CAIStrategy::HoldsBackArmy() const
{
    const CCountry* country = GetOwnerCountry();
    // The cheap date test first: the upkeep sums the country's forces.
    return country != nullptr && !country->IsAtWar() && IsStabilityBoostDue() && !IsUpkeepLow();
}

bool CAIStrategy::HoldsBackFleet() const
{
    const CCountry* country = GetOwnerCountry();
    return country != nullptr && !country->IsAtWar() && IsStabilityBoostDue();
}

bool CAIStrategy::HoldsBackBuilding() const
{
    const CCountry* country = GetOwnerCountry();
    return country != nullptr && (country->IsAtWar() || IsStabilityBoostDue());
}

// --- the recalculation ---

void CAIStrategy::Recalculate()
{
    CCountry* country = GetOwnerCountry();
    // A line of the synchronisation trace, written only while it is on.
    if (IsSyncTraceEnabled()) {
        std::optional<CLogEntry> log;
        OpenLogEntry(log, "ai_strategy", __LINE__, LOG_RANDOM)
            << "CAIStrategy::Recalculate() by " << (country != nullptr ? country->GetName() : m_owner.GetLetters())
            << std::endl;
    }
    if (country == nullptr || m_owner.GetLetters() == "XXX" || !m_owner.IsNormalCountry() || !country->Exists() ||
        country->GetCapitalTerritory() == nullptr)
        return;
    Clear();
    m_date = GetToday();
    Rebuild();
    m_initialized = true;
}

void CAIStrategy::Rebuild()
{
    CCountry* country = GetOwnerCountry();
    if (country == nullptr)
        return;
    AddStrategy(country->GetHardAIStrategy());
    if (IsAIControlled(m_owner)) {
        const CMission& mission = country->GetActiveMission();
        if (mission.IsActive())
            mission.GetType().GetSuccess().CollectAIGoals(*this, mission.GetScope(), false, 600);
        if (m_static)
            return;
        CScope scope(0);
        scope.SetThis(m_owner);
        for (const CDecision* decision : GetDecisionDatabase().GetDecisions()) {
            if (decision == nullptr || !decision->IsPotential(scope))
                continue;
            const int64_t weight = decision->GetAIWillDo(scope) >= 0.0
                                       ? static_cast<int64_t>((decision->GetAIWillDo(scope) + 0.0005) * 1000.0)
                                       : -1;
            if (weight > 0)
                decision->GetAllow().CollectAIGoals(*this, scope, false, Round(weight * 30));
        }
    }
    if (m_static)
        return;
    ComputeConquestProvinces();
    // The passes change no country, so they weigh the same countries.
    const std::vector<CCountry*> candidates = Candidates(m_owner);
    ComputeThreats(candidates);
    Normalize(THREATS, kListTop);
    ComputeHostilityAndRivals(candidates);
    Normalize(HOSTILITY, kListTop);
    Normalize(RIVALS, kListTop);
    ComputeFriends(candidates);
    Normalize(FRIENDS, kListTop);
    Normalize(VASSALS, kListTop);
    ComputeProteges(candidates);
    Normalize(PROTEGES, kListTop);
}

void CAIStrategy::Normalize(EList list, int32_t cap)
{
    std::vector<CAIStrategyEntry>& entries = m_lists[list];
    if (entries.empty() || entries.front().GetValue() <= cap)
        return;
    const int64_t ratio = Div(int64_t{entries.front().GetValue()} * 1000, int64_t{cap} * 1000);
    entries.front().AddValue(cap - entries.front().GetValue());
    for (size_t i = 1; i < entries.size(); ++i) {
        const int32_t scaled = Round(Div(int64_t{entries[i].GetValue()} * 1000, ratio));
        entries[i].AddValue(scaled - entries[i].GetValue());
    }
    IndexCountries(list);
}

void CAIStrategy::ComputeConquestProvinces()
{
    const CCountry* owner = GetOwnerCountry();
    const CMap* map = GetMap();
    if (owner == nullptr || map == nullptr)
        return;
    const CCulture& primary = owner->GetPrimaryCulture();
    const CProvince* capital = owner->GetCapitalProvince();
    const bool primaryCapital = capital != nullptr && &capital->GetCulture() == &primary;
    // By id: whether the owner holds the province, whether the list held it
    // before the pass, and whether it borders the owner. Each province is
    // added once, in rising order: only one listed before the pass can be
    // met in the list again.
    constexpr uint8_t kOwned = 1;
    constexpr uint8_t kListed = 2;
    constexpr uint8_t kBorder = 4;
    const int32_t count = std::max(map->GetProvinceCount(), 0);
    std::vector<uint8_t> marks(static_cast<size_t>(count), 0);
    CClaimIndex& claims = CClaimIndex::Get(*map);
    const std::span<const int32_t> owned = claims.GetOwned(m_owner);
    for (const int32_t id : owned)
        marks[static_cast<size_t>(id)] = kOwned;
    for (const CAIStrategyEntry& entry : m_lists[CONQUEST])
        if (entry.GetProvince() >= 0 && entry.GetProvince() < count)
            marks[static_cast<size_t>(entry.GetProvince())] |= kListed;
    // Where every adjacency has its way back of the same kind, the provinces
    // that border the owner (CProvince::BordersCountry: a neighbour across a
    // border that is not impassable is the owner's) are the ones the owned
    // provinces' passable adjacencies name; no adjacency names province 0.
    // Only a province that borders the owner, is of the primary culture's
    // group or holds the owner as a core scores, so with such adjacencies
    // the pass walks those alone, in the same rising order: the border and
    // the cores as candidates, the rest of the group's land beside them.
    const bool symmetric = map->HasSymmetricAdjacencies();
    std::vector<int32_t> candidates;
    CHeldLand* land = nullptr;
    std::span<const CHeldLand::SHeld> group;
    if (symmetric) {
        for (const int32_t id : owned)
            if (const CProvinceTemplate* place = id > 0 ? map->GetProvinceTemplate(id) : nullptr)
                for (const CAdjacency& adjacency : place->GetAdjacencies())
                    if (adjacency.kind != ADJACENCY_IMPASSABLE) {
                        marks[static_cast<size_t>(adjacency.neighbour)] |= kBorder;
                        candidates.push_back(adjacency.neighbour);
                    }
        land = claims.GetHeldLand(primary.GetCultureGroup());
        if (land != nullptr)
            group = land->GetProvinces();
        const std::span<const int32_t> cores = claims.GetCores(m_owner);
        candidates.insert(candidates.end(), cores.begin(), cores.end());
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    } else {
        for (int32_t id = 1; id < count; ++id)
            candidates.push_back(id);
    }
    // Otherwise BordersCountry is asked of the marks.
    const auto borders = [&](int32_t id, const CProvinceTemplate& place) {
        if (symmetric)
            return (marks[static_cast<size_t>(id)] & kBorder) != 0;
        for (const CAdjacency& adjacency : place.GetAdjacencies()) {
            if (adjacency.kind == ADJACENCY_IMPASSABLE)
                continue;
            const int32_t next = adjacency.neighbour;
            if (next >= 0 && next < count) {
                if ((marks[static_cast<size_t>(next)] & kOwned) != 0)
                    return true;
            } else if (const CProvince* neighbour = FindProvince(next);
                       neighbour != nullptr && neighbour->IsOwnedBy(m_owner)) {
                return true;
            }
        }
        return false;
    };
    // The list as plain records while the pass adds to them the way
    // AddProvinceEntry adds (AddConquestProvince, whose test of the owner the
    // pass has made): a conquest entry carries only its province, value and
    // age, and a record moves at little cost.
    struct SRecord
    {
        int32_t province;
        int32_t value;
        uint64_t age;
    };
    std::vector<SRecord> records;
    records.reserve(std::max(m_lists[CONQUEST].size(), CONQUEST_CAP) + 1);
    for (const CAIStrategyEntry& entry : m_lists[CONQUEST])
        records.push_back({entry.GetProvince(), entry.GetValue(), entry.GetAge()});
    const auto placeRecord = [&](SRecord record) {
        if (record.age == 0)
            record.age = ++m_nextAge;
        const auto after = std::upper_bound(records.begin(), records.end(), record.value,
                                            [](int32_t value, const SRecord& held) { return value > held.value; });
        records.insert(after, record);
    };
    const auto add = [&](int32_t id, int32_t amount, bool mayBeListed) {
        if (amount == 0)
            return;
        const auto held = mayBeListed ? std::find_if(records.begin(), records.end(),
                                                     [&](const SRecord& record) { return record.province == id; })
                                      : records.end();
        if (held != records.end()) {
            SRecord taken = *held;
            records.erase(held);
            taken.value += amount;
            if (taken.value < 1)
                return;
            placeRecord(taken);
        } else if (amount < 1) {
            return;
        } else if (!records.empty() && records.size() >= CONQUEST_CAP && amount <= records.back().value) {
            ++m_nextAge;
        } else {
            placeRecord({id, amount, 0});
        }
        if (records.size() > CONQUEST_CAP)
            records.resize(CONQUEST_CAP);
    };
    // A province of the group's land that neither borders the owner nor
    // holds his core scores by its culture and people alone.
    const auto addHeld = [&](const CHeldLand::SHeld& held) {
        if (held.id < 1 || held.id >= count || (marks[static_cast<size_t>(held.id)] & kOwned) != 0)
            return;
        const CProvince* province = FindProvince(held.id);
        if (province == nullptr)
            return;
        const int64_t score = held.culture == &primary ? 30000 : 25000;
        add(held.id, Round(score + province->GetTotalPopulation().GetThousandths()),
            (marks[static_cast<size_t>(held.id)] & kListed) != 0);
    };
    // The positions in the group's land of the provinces addHeld does not
    // weigh by their people alone: the owner's, those listed before the pass
    // and province 0.
    std::vector<size_t> stops;
    const auto stopAt = [&](int32_t id) {
        const int32_t position = claims.GetHeldPosition(id);
        if (position >= 0 && static_cast<size_t>(position) < group.size() &&
            group[static_cast<size_t>(position)].id == id)
            stops.push_back(static_cast<size_t>(position));
    };
    if (!group.empty()) {
        for (const int32_t id : owned)
            stopAt(id);
        for (const CAIStrategyEntry& entry : m_lists[CONQUEST])
            stopAt(entry.GetProvince());
        stopAt(0);
        std::sort(stops.begin(), stops.end());
    }
    size_t next = 0;
    size_t stop = 0;
    // The group's land before position `end` through addHeld. A full list
    // takes a new province only above its last value, which no addition
    // lowers: between the stops, a province whose people could not score
    // more even of the primary culture only uses up its age, and the tree
    // passes over those without reading them.
    const auto addHeldBefore = [&](size_t end) {
        while (next < end) {
            while (stop < stops.size() && stops[stop] < next)
                ++stop;
            const size_t until = stop < stops.size() ? std::min(end, stops[stop]) : end;
            if (next < until && records.size() >= CONQUEST_CAP) {
                const int32_t last = records.back().value;
                const size_t found = land->FindFirst(
                    next, until, [&](int32_t people) { return Round(30000 + int64_t{people}) > last; });
                m_nextAge += found - next;
                next = found;
                if (next == until)
                    continue;
            }
            addHeld(group[next]);
            ++next;
        }
    };
    // The position of the first province of the group's land from the id.
    const auto positionOf = [&](int32_t id) {
        const auto at = std::lower_bound(group.begin(), group.end(), id,
                                         [](const CHeldLand::SHeld& held, int32_t wanted) { return held.id < wanted; });
        return static_cast<size_t>(at - group.begin());
    };
    for (const int32_t id : candidates) {
        addHeldBefore(positionOf(id));
        if (next < group.size() && group[next].id == id)
            ++next;
        if (id < 1 || id >= count)
            continue;
        const CProvince* province = FindProvince(id);
        const CProvinceTemplate* place = map->GetProvinceTemplate(id);
        if (province == nullptr || place == nullptr || !place->IsLand() || !province->HasOwner() ||
            (marks[static_cast<size_t>(id)] & kOwned) != 0)
            continue;
        int64_t score = 0;
        const bool sameGroup = SameCultureGroup(province->GetCulture(), primary);
        if (borders(id, *place)) {
            score += 5000;
            if (&province->GetReligion() == &owner->GetReligion())
                score += 4000;
            if (primaryCapital && sameGroup) {
                score += 5000;
                if (&province->GetCulture() == &primary)
                    score += 30000;
            }
            for (const CAdjacency& adjacency : place->GetAdjacencies())
                if (adjacency.kind == ADJACENCY_SEA)
                    score += 10000;
        } else if (&province->GetCulture() == &primary) {
            score += 30000;
        } else if (sameGroup) {
            score += 25000;
        }
        if (province->IsCore(m_owner))
            score += 50000;
        if (score > 0)
            add(id, Round(score + province->GetTotalPopulation().GetThousandths()),
                (marks[static_cast<size_t>(id)] & kListed) != 0);
    }
    addHeldBefore(group.size());
    std::vector<CAIStrategyEntry>& entries = m_lists[CONQUEST];
    entries.clear();
    for (const SRecord& record : records) {
        CAIStrategyEntry entry = CAIStrategyEntry::ForProvince(record.province, record.value);
        entry.SetAge(record.age);
        entries.push_back(std::move(entry));
    }
}

void CAIStrategy::ComputeThreats(const std::vector<CCountry*>& candidates)
{
    const CCountry* owner = GetOwnerCountry();
    if (owner == nullptr || Provinces(*owner) == 0)
        return;
    const int64_t ourStr = Div(Regiments(*owner) * 1000 + MilitaryPower(*owner) + 1000, 2000);
    const bool ownerSmall = IsSmall(*owner);
    const CTerritory* home = owner->GetCapitalTerritory();
    const CProvince* capital = owner->GetCapitalProvince();
    const int64_t reach = Reach(*owner);
    for (const CCountry* c : candidates) {
        const CCountryTag& tag = c->GetTag();
        if (owner->GetRelation(tag).OtherPaysTribute())
            continue;
        if (!ownerSmall && IsSmall(*c))
            continue;
        // A country that does not border weighs nothing unless it is larger
        // and within reach: its strength is not asked.
        const bool borders = owner->IsNeighbour(tag);
        if (!borders && Provinces(*c) <= Provinces(*owner))
            continue;
        const int64_t distance = borders ? 0 : owner->GetCapitalDistanceTo(tag).GetThousandths();
        if (distance > reach)
            continue;
        const int64_t cStr = Div((Regiments(*c) + 1) * 1000 + MilitaryPower(*c), 2000);
        const int64_t rs = Div(cStr, ourStr);
        const int64_t rp = Div(Provinces(*owner) * 1000, Provinces(*c) * 1000);
        if (rp > 3000 && rs < 500)
            continue;
        int64_t t = c->GetRelation(m_owner).HasCoreClaim() ? 100000 : 0;
        const bool human = !IsAIControlled(tag);
        if (human)
            t += 2 * int64_t{c->GetBadboy().GetThousandths()} + Provinces(*c) * 1000;
        else
            t += c->GetBadboy().GetThousandths();
        if (&c->GetPrimaryCulture() == &owner->GetPrimaryCulture())
            t += 50000;
        if (SameCultureGroup(c->GetPrimaryCulture(), owner->GetPrimaryCulture()))
            t += 25000;
        if (!SameReligionGroup(c->GetReligion(), owner->GetReligion()))
            t += 40000;
        if (owner->GetReligion().GetAnnex() && !c->GetReligion().GetAnnex())
            t += 100000;
        if (ownerSmall && !IsSmall(*c))
            t += std::min<int64_t>(Provinces(*c), 4) * 50000;
        const int64_t years = YearsSinceWar(*c, m_owner);
        if (human && years < 100)
            t = Mul(t, 1000 + Div((100 - years) * 1000, 100000));
        if (borders) {
            int64_t b = 100000 + Mul(25000, owner->GetBorderShare(tag).GetThousandths());
            if (home != nullptr && home->BordersCountry(tag))
                b = Mul(b, 1500);
            if (ProvinceBorders(capital, tag))
                b = Mul(b, 1500);
            t += b;
        }
        t = Mul(t, std::min<int64_t>(rs, 4000));
        if (!borders)
            t = cStr > ourStr ? t * (reach - distance) / reach : 0;
        if (t > 1000)
            AddThreat(tag, Round(t));
    }
}

void CAIStrategy::ComputeHostilityAndRivals(const std::vector<CCountry*>& candidates)
{
    const CCountry* owner = GetOwnerCountry();
    if (owner == nullptr || Provinces(*owner) == 0)
        return;
    const int64_t ourReg = Regiments(*owner) + 1;
    const int64_t ourProv = Provinces(*owner);
    const CTerritory* home = owner->GetCapitalTerritory();
    const CProvince* capital = owner->GetCapitalProvince();
    // The two old enemies, each the other's rival always.
    const std::string own = m_owner.GetLetters();
    const char* const oldEnemy = own == "CAR" ? "TRN" : own == "TRN" ? "CAR" : nullptr;
    // The conquest values by the index of the provinces' owners.
    std::vector<int64_t> wanted;
    for (const CAIStrategyEntry& entry : m_lists[CONQUEST])
        if (const CProvince* province = FindProvince(entry.GetProvince());
            province != nullptr && province->GetOwner().GetIndex() >= 0) {
            const auto index = static_cast<size_t>(province->GetOwner().GetIndex());
            if (index >= wanted.size())
                wanted.resize(index + 1, 0);
            wanted[index] += int64_t{entry.GetValue()} * 1000;
        }
    for (const CCountry* c : candidates) {
        const CCountryTag& tag = c->GetTag();
        const auto index = static_cast<size_t>(tag.GetIndex());
        int64_t a = index < wanted.size() ? wanted[index] : 0;
        if (Provinces(*c) < 6)
            a = a * 6 / Provinces(*c);
        a = std::min<int64_t>(a, 800000);
        const int64_t rs = Div((Regiments(*c) + 1) * 1000, ourReg * 1000);
        const int64_t rp = Div(Provinces(*c) * 1000, ourProv * 1000);
        const int64_t p = (rs + rp) / 2;
        const bool comparable = p >= 340 && p <= 3000;
        const bool borders = owner->IsNeighbour(tag);
        if (borders) {
            int64_t b = 25000 + Mul(100000, owner->GetBorderShare(tag).GetThousandths());
            if (home != nullptr && home->BordersCountry(tag))
                b = Mul(b, 1250);
            if (ProvinceBorders(capital, tag))
                b = Mul(b, 1250);
            a += b + 2 * int64_t{c->GetBadboy().GetThousandths()};
        }
        const bool holdsOurCores = owner->GetRelation(tag).HasCoreClaim();
        if (holdsOurCores)
            a += 50000;
        if (owner->IsSubject() && owner->GetOverlord() == tag && p < 2000)
            a += (2100 - p) * 300;
        if (a > 0) {
            const int64_t years = YearsSinceWar(*c, m_owner);
            const bool human = !IsAIControlled(tag);
            if (&c->GetReligion() != &owner->GetReligion())
                a += 25000;
            if (!SameReligionGroup(c->GetReligion(), owner->GetReligion()))
                a += 50000;
            if (rp < 1000)
                a += (1000 - rp) * 50;
            if (human && years < 100)
                a = Mul(a, 1000 + Div((100 - years) * 1000, 100000));
            if (a >= 1000)
                AddHostilityTarget(tag, Round(a));
        }

        // Rivals: the two old enemies always, else only of comparable power.
        int64_t b = 0;
        if (oldEnemy != nullptr && tag.GetLetters() == oldEnemy)
            b = 400000;
        else if (!comparable)
            continue;
        if (borders) {
            b += 100000;
        } else if (&c->GetTechnologyGroup() == &owner->GetTechnologyGroup()) {
            const int64_t reach = Reach(*owner);
            const int64_t distance = owner->GetCapitalDistanceTo(tag).GetThousandths();
            if (distance < reach)
                b += (reach - distance) / 2;
        }
        if (&c->GetPrimaryCulture() == &owner->GetPrimaryCulture())
            b += 25000;
        if (SameCultureGroup(c->GetPrimaryCulture(), owner->GetPrimaryCulture()))
            b += 25000;
        if (b > 0) {
            if (owner->GetRelation(tag).IsAtWar())
                b += 50000;
            if (holdsOurCores)
                b += 50000;
            b += 25000;
            const int64_t m = std::clamp<int64_t>(p, 340, 3000);
            b = p < 1000 ? Mul(b, m) : Div(b, m);
            if (b >= 1000)
                AddRival(tag, Round(b));
        }
    }
}

void CAIStrategy::ComputeFriends(const std::vector<CCountry*>& candidates)
{
    const CCountry* owner = GetOwnerCountry();
    if (owner == nullptr)
        return;
    // The existing threats with the figures each candidate is weighed
    // against, chained by the tag index of their country: a candidate
    // weighs those it borders (IsNeighbour holds only for a tag of its
    // neighbours' list), found from its neighbours, and the sum is the same
    // in any order.
    struct SThreat
    {
        const CCountry* country;
        int32_t value;
        int64_t regiments;
        int64_t provinces;
        int32_t next;
    };
    std::vector<SThreat> threats;
    std::vector<int32_t> firstByTag;
    for (const CAIStrategyEntry& entry : m_lists[THREATS]) {
        const CCountry* e = GetCountryDatabase().GetCountry(entry.GetCountry());
        if (e == nullptr || !e->Exists() || e->GetTag().GetIndex() < 0)
            continue;
        const auto index = static_cast<size_t>(e->GetTag().GetIndex());
        if (index >= firstByTag.size())
            firstByTag.resize(index + 1, -1);
        threats.push_back({e, entry.GetValue(), Regiments(*e) + 1, Provinces(*e), firstByTag[index]});
        firstByTag[index] = static_cast<int32_t>(threats.size() - 1);
    }
    // The sum over the threats of at least the candidate's own threat value
    // that it borders.
    std::vector<size_t> weighed;
    const auto threatened = [&](const CCountry& c, int32_t threat) {
        int64_t f = 0;
        std::optional<int64_t> regiments;
        weighed.clear();
        for (const CCountryTag& neighbour : c.GetNeighbours()) {
            // A neighbour that is no threat adds nothing, however often met.
            const auto index = static_cast<size_t>(neighbour.GetIndex());
            if (index >= firstByTag.size() || firstByTag[index] < 0 || !c.IsNeighbour(neighbour) ||
                std::find(weighed.begin(), weighed.end(), index) != weighed.end())
                continue;
            weighed.push_back(index);
            for (int32_t at = firstByTag[index]; at >= 0; at = threats[static_cast<size_t>(at)].next) {
                const SThreat& e = threats[static_cast<size_t>(at)];
                if (e.country == &c || e.value < threat)
                    continue;
                if (!regiments)
                    regiments = Regiments(c) + 1;
                const int64_t q = std::min<int64_t>(
                    (Div(*regiments * 1000, e.regiments * 1000) + Div(Provinces(c) * 1000, e.provinces * 1000)) / 2,
                    4000);
                f += int64_t{e.value} * q;
            }
        }
        return f;
    };
    // Without a threat no candidate is threatened, and none is a friend.
    if (threats.empty())
        return;
    // The sizes are ranked once the first candidate is weighed by them.
    std::optional<CSizeRanking> sizes;
    int32_t sizeClass = 0;
    int64_t score = 0;
    for (const CCountry* c : candidates) {
        const CCountryTag& tag = c->GetTag();
        const bool ourSubject = c->IsSubject() && c->GetOverlord() == m_owner;
        if (c->IsSubject() && !ourSubject)
            continue;
        if (owner->IsNeighbour(tag) && (GetHostilityTarget(tag) > 0 || owner->GetRelation(tag).HasCoreClaim())) {
            const auto wanted = std::find_if(m_lists[CONQUEST].begin(), m_lists[CONQUEST].end(),
                                             [&](const CAIStrategyEntry& entry) {
                                                 const CProvince* province = FindProvince(entry.GetProvince());
                                                 return province != nullptr && province->IsOwnedBy(tag);
                                             });
            if (wanted != m_lists[CONQUEST].end() && !ourSubject)
                continue;
        }
        int64_t f = threatened(*c, GetThreat(tag));
        if (f <= 0)
            continue;
        if (!sizes) {
            sizes.emplace();
            sizeClass = sizes->GetClass(*owner);
            score = sizes->GetScore(*owner);
        }
        if ((sizeClass >= 5 && sizes->GetScore(*c) >= score) || sizes->GetClass(*c) == 6 || IsSmall(*c))
            continue;
        if (SameReligionGroup(c->GetReligion(), owner->GetReligion()))
            f += 10000;
        if (&c->GetReligion() == &owner->GetReligion())
            f += 20000;
        if (f >= 1000)
            AddFriend(tag, Round(f));
    }
}

void CAIStrategy::ComputeProteges(const std::vector<CCountry*>& candidates)
{
    const CCountry* owner = GetOwnerCountry();
    if (owner == nullptr || Provinces(*owner) == 0 || IsSmall(*owner))
        return;
    const int64_t ourReg = std::max<int64_t>(Regiments(*owner), 1);
    const int64_t ourProv = Provinces(*owner);
    for (const CCountry* c : candidates) {
        const CCountryTag& tag = c->GetTag();
        // Only a country of the owner's religion group weighs; its
        // regiments are counted only then.
        if (!SameReligionGroup(c->GetReligion(), owner->GetReligion()))
            continue;
        const int64_t share = Div(Provinces(*c) * 1000, ourProv * 1000);
        const int64_t p = (Div(Regiments(*c) * 1000, ourReg * 1000) + share) / 2;
        int64_t x = 0;
        if (p < 660) {
            if (&c->GetPrimaryCulture() == &owner->GetPrimaryCulture())
                x += 100000;
            else if (SameCultureGroup(c->GetPrimaryCulture(), owner->GetPrimaryCulture()))
                x += 50000;
            if (owner->IsNeighbour(tag)) {
                if (owner->GetRelation(tag).HasCoreClaim())
                    x += 25000;
                if (share <= 200)
                    x += 25000;
            }
        }
        if (x > 0) {
            if (IsSmall(*c))
                x += 10000;
            if (x >= 1000)
                AddProtege(tag, Round(x));
        }
    }
}

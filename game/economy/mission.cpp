/*
 * Reads mission types from script, picks one for a country by weighted chance, and then judges,
 * describes and saves the mission. Assign sets up a scope for the target and a parent scope for
 * the mission's own country; ChooseMission gathers candidates through ForEachTarget, draws one and
 * writes its target back into the first scope. Later questions are put to that scope, whose root
 * has to be the parent scope of the same object, so copying and loading link it anew. Missions
 * hold plain pointers to types the database owns, and a mission without a type points at a shared
 * placeholder instead of null.
 */
#include "game/economy/mission.h"

#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/platform/strings.h"
#include "engine/platform/system.h"
#include "engine/script/globals.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tokensource.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/directorysettings.h"
#include "game/definitions/localise.h"
#include "game/economy/decision.h"
#include "game/map/claimrevision.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/map/valueblock.h"
#include "game/script/eventtext.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <utility>

namespace
{
// Trace numbers of the synchronised draws.
constexpr int32_t TAG_MISSION_SCOPE = 301;
constexpr int32_t TAG_MISSION_PARENT_SCOPE = 302;
constexpr int32_t TAG_MISSION_CHOICE = 303;
// Years of 365 days.
constexpr int32_t kHoursPerYear = 8760;

// A word that is not listed counts as the country itself, so a type with an unknown target word
// still loads and is offered one target.
int32_t TargetKindOf(int32_t wordId)
{
    switch (wordId) {
    case KEYWORD_OUR_PROVINCES: return MISSION_TARGET_OUR_PROVINCES;
    case KEYWORD_NEIGHBOR_PROVINCES: return MISSION_TARGET_NEIGHBOR_PROVINCES;
    case KEYWORD_EMPTY_PROVINCES: return MISSION_TARGET_EMPTY_PROVINCES;
    case KEYWORD_ENEMY_PROVINCES: return MISSION_TARGET_ENEMY_PROVINCES;
    case KEYWORD_SEA_ZONES: return MISSION_TARGET_SEA_ZONES;
    case KEYWORD_NEIGHBOR_COUNTRIES: return MISSION_TARGET_NEIGHBOR_COUNTRIES;
    case KEYWORD_ANY_COUNTRY: return MISSION_TARGET_ANY_COUNTRY;
    case KEYWORD_WAR_COUNTRIES: return MISSION_TARGET_WAR_COUNTRIES;
    case KEYWORD_RIVAL_COUNTRIES: return MISSION_TARGET_RIVAL_COUNTRIES;
    case KEYWORD_THREAT_COUNTRIES: return MISSION_TARGET_THREAT_COUNTRIES;
    default: return MISSION_TARGET_COUNTRY_ITSELF;
    }
}

// A target a type is offered for: a country and a province (null for none).
struct STarget
{
    // For neighbouring provinces this is the province's owner. For owned, empty, enemy and sea
    // provinces it is the scope's own country, even where an enemy holds the province.
    CCountryTag country;
    CProvince* province;
};

// One type with one target. A type offered five allowed targets enters the draw five times, each
// time with a weight of its own.
struct SCandidate
{
    const CMissionType* type;
    STarget target;
    // In thousandths, as the chance gives it: 1500 stands for 1.5.
    int64_t weight;
};

// Thousandths written as a number with three decimals ("12.345").
std::string ThousandthsText(int64_t thousandths)
{
    const int64_t whole = thousandths / 1000;
    // The sign is dropped here because the whole part carries it: -12345 gives -12 and 345, so
    // "-12.345". For -345 the whole part is 0 and has no sign, so the return line adds the minus:
    // "-0.345".
    const int64_t part = (thousandths < 0 ? -thousandths : thousandths) % 1000;
    std::string decimals = std::to_string(part);
    // Pads on the left to three digits. Without it 12005 would read "12.5" instead of "12.005".
    decimals.insert(0, 3 - decimals.size(), '0');
    return (thousandths < 0 && whole == 0 ? "-" : "") + std::to_string(whole) + "." + decimals;
}

// Land ids run from 1 to just below the sea start. Without a map no id counts as land.
bool IsLandProvince(int32_t id)
{
    const CMap* map = GetMap();
    return map != nullptr && id > 0 && id < map->GetSeaStart();
}

// The ids of the land provinces without an owner (those below the sea
// start), rising, kept while the map's count and sea start and the claim
// revision stay: that moves with every owner, with each province made,
// reset or gone, and with the province table.
const std::vector<int32_t>& UnownedLand(const CMap& map, int32_t provinceCount, int32_t seaStart)
{
    struct SKept
    {
        // Null until the first call, so that call finds a difference and fills the list whatever
        // the other values are.
        const CMap* map = nullptr;
        int32_t provinceCount = 0;
        int32_t seaStart = 0;
        uint64_t revision = 0;
        std::vector<int32_t> ids;
    };
    // One list is shared by all calls, and the returned reference points into it. A later call
    // with another key refills it, so callers should walk it at once and not keep it.
    static SKept kept;
    const uint64_t revision = GetClaimRevision();
    // All four values form the key. Anything new that the list comes to depend on has to be added
    // here and to the assignments below.
    if (kept.map != &map || kept.provinceCount != provinceCount || kept.seaStart != seaStart ||
        kept.revision != revision) {
        kept.map = &map;
        kept.provinceCount = provinceCount;
        kept.seaStart = seaStart;
        kept.revision = revision;
        kept.ids.clear();
        for (int32_t id = 1; id < seaStart; ++id)
            if (const CProvince* province = FindProvince(id); province != nullptr && !province->HasOwner())
                kept.ids.push_back(id);
    }
    return kept.ids;
}

// Hands each target the kind offers the scope's country to visit, in the
// order offered.
template <typename TVisit>
void ForEachTarget(int32_t kind, const CScope& scope, TVisit&& visit)
{
    // May be null. Each case that needs the country tests it for itself.
    const CCountry* country = scope.GetThis().GetCountry();
    const CMap* map = GetMap();
    const int32_t provinceCount = map != nullptr ? map->GetProvinceCount() : 0;
    // Leaves out countries that do not exist and the scope's own. It uses the country without a
    // test, so a case may call it only after its own null test. A country target keeps the
    // province the scope already had.
    const auto visitCountry = [&](const CCountryTag& other) {
        const CCountry* target = other.GetCountry();
        if (target != nullptr && target->Exists() && !(other == country->GetTag()))
            visit(STarget{other, scope.GetProvince()});
    };
    // The order of the visits decides which target a given draw lands on in ChooseMission, so it
    // has to be the same on every machine that shares the synchronised draws.
    switch (kind) {
    case MISSION_TARGET_OUR_PROVINCES:
        if (country != nullptr)
            for (const int32_t id : country->GetOwnedProvinces())
                visit(STarget{scope.GetThis(), FindProvince(id)});
        break;
    case MISSION_TARGET_NEIGHBOR_PROVINCES: {
        if (country == nullptr || map == nullptr)
            break;
        // A foreign province may border several of ours. Without this set, one that touches three
        // of them would be offered three times and weigh three times as much.
        std::set<int32_t> seen;
        for (const int32_t id : country->GetOwnedProvinces()) {
            const CProvinceTemplate* place = map->GetProvinceTemplate(id);
            // A province without a template has no neighbours to walk: the loop ends before its
            // first step.
            for (int32_t i = 0; place != nullptr && i < place->GetAdjacencyCount(); ++i) {
                const CAdjacency& adjacency = place->GetAdjacency(i);
                CProvince* neighbour = FindProvince(adjacency.neighbour);
                // The insertion into the set must stay last. Done earlier, it would mark a
                // province refused for an impassable border as seen, and a passable border met
                // later could no longer offer it.
                if (adjacency.kind == ADJACENCY_IMPASSABLE || neighbour == nullptr ||
                    !IsLandProvince(adjacency.neighbour) || !neighbour->HasOwner() ||
                    neighbour->GetOwner() == country->GetTag() || !seen.insert(adjacency.neighbour).second)
                    continue;
                visit(STarget{neighbour->GetOwner(), neighbour});
            }
        }
        break;
    }
    case MISSION_TARGET_EMPTY_PROVINCES:
    case MISSION_TARGET_SEA_ZONES: {
        if (map == nullptr)
            break;
        // The land provinces (IsLandProvince) are those below the first sea
        // zone: each kind walks its own range only.
        const int32_t seaStart = std::clamp(map->GetSeaStart(), 1, std::max(provinceCount, 1));
        if (kind == MISSION_TARGET_EMPTY_PROVINCES) {
            for (const int32_t id : UnownedLand(*map, provinceCount, seaStart))
                visit(STarget{scope.GetThis(), FindProvince(id)});
            break;
        }
        for (int32_t id = seaStart; id < provinceCount; ++id)
            if (CProvince* province = FindProvince(id))
                visit(STarget{scope.GetThis(), province});
        break;
    }
    case MISSION_TARGET_ENEMY_PROVINCES:
        if (country != nullptr)
            for (const CCountryTag& enemy : country->GetEnemies())
                if (const CCountry* other = enemy.GetCountry())
                    for (const int32_t id : other->GetOwnedProvinces())
                        visit(STarget{scope.GetThis(), FindProvince(id)});
        break;
    case MISSION_TARGET_NEIGHBOR_COUNTRIES:
    case MISSION_TARGET_WAR_COUNTRIES:
        if (country != nullptr)
            for (const CCountryTag& other :
                 kind == MISSION_TARGET_WAR_COUNTRIES ? country->GetEnemies() : country->GetNeighbours())
                visitCountry(other);
        break;
    case MISSION_TARGET_ANY_COUNTRY:
        if (country != nullptr) {
            const CCountryDatabase& database = GetCountryDatabase();
            for (int32_t i = 0; i < database.GetCount(); ++i)
                visitCountry(database.GetTagAt(i));
        }
        break;
    case MISSION_TARGET_RIVAL_COUNTRIES:
    case MISSION_TARGET_THREAT_COUNTRIES:
        if (country != nullptr)
            for (const CAIStrategyEntry& entry : country->GetAIStrategy().GetEntries(
                     kind == MISSION_TARGET_RIVAL_COUNTRIES ? CAIStrategy::RIVALS : CAIStrategy::THREATS))
                visitCountry(entry.GetCountry());
        break;
    // The country itself is a single target, visited even when the scope's country is null.
    default: visit(STarget{scope.GetThis(), scope.GetProvince()}); break;
    }
}

// Whether every target the kind offers carries the scope's own country (as
// ForEachTarget gives them); a kind not named here is not taken to.
bool TargetsCarryScopesCountry(int32_t kind)
{
    // Has to stay in step with ForEachTarget. If a kind listed here offered other countries,
    // ChooseMission would judge the whole type by the wrong country and could drop it unasked.
    switch (kind) {
    case MISSION_TARGET_COUNTRY_ITSELF:
    case MISSION_TARGET_OUR_PROVINCES:
    case MISSION_TARGET_EMPTY_PROVINCES:
    case MISSION_TARGET_ENEMY_PROVINCES:
    case MISSION_TARGET_SEA_ZONES: return true;
    default: return false;
    }
}

// The scope's block in a save: its countries, province and seed.
class CScopeBlock final : public CPersistent
{
public:
    // A block to write the scope, or to read into it.
    explicit CScopeBlock(const CScope& scope) : m_written(&scope) {}
    // The overload for a scope that can be changed sets both pointers, so the same block can write
    // and read.
    explicit CScopeBlock(CScope& scope) : m_written(&scope), m_scope(&scope) {}

    // Invalid countries and a missing province are left out instead of being written empty. The
    // scope's root is not written either; CMission links it again on reading.
    void Write(CScriptWriter& writer) const override
    {
        if (m_written->GetThis().IsValid())
            writer.WriteString(KEYWORD_COUNTRY, m_written->GetThis().GetLetters());
        if (const CProvince* province = m_written->GetProvince())
            writer.WriteInt(KEYWORD_PROVINCE, province->GetId());
        if (m_written->GetFrom().IsValid())
            writer.WriteString(KEYWORD_FROM_COUNTRY, m_written->GetFrom().GetLetters());
        writer.WriteInt(KEYWORD_SEED, m_written->GetSeed());
    }
    void HandleToken(CScriptReader& reader, int32_t keyId) override
    {
        std::string text;
        int32_t value = 0;
        // A block made from a const scope has nowhere to put what it reads, so it skips the value.
        if (m_scope == nullptr) {
            reader.SkipBlock();
            return;
        }
        switch (keyId) {
        case KEYWORD_COUNTRY:
            if (reader.ReadString(text))
                m_scope->SetThis(GetCountryDatabase().FindTag(text));
            break;
        case KEYWORD_FROM_COUNTRY:
            if (reader.ReadString(text))
                m_scope->SetFrom(GetCountryDatabase().FindTag(text));
            break;
        case KEYWORD_PROVINCE:
            if (reader.ReadInt(value))
                m_scope->SetProvince(FindProvince(value));
            break;
        case KEYWORD_SEED:
            if (reader.ReadInt(value))
                m_scope->SetSeed(value);
            break;
        default: reader.SkipBlock(); break;
        }
    }

private:
    // Both pointers refer to the caller's scope, which must outlive the block.
    const CScope* m_written;
    CScope* m_scope = nullptr;
};

// With constinit the owner is set up before any dynamic initialiser runs, so code in other files
// can ask for the database without depending on the order of initialisation.
constinit CSingletonOwner<CMissionDatabase> g_missionDatabase;
} // namespace

// The flag is false for the "no_mission" placeholder, and ChooseMission leaves the placeholder out
// by it.
CMissionType::CMissionType(std::string name, bool valid) : m_name(std::move(name)), m_valid(valid)
{
}

void CMissionType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    std::string text;
    switch (keyId) {
    case KEYWORD_TYPE: m_targetKind = TargetKindOf(reader.GetValue().GetId()); break;
    case KEYWORD_DURATION:
        // Whole years, read as text. Text that does not start with a number gives 0, which makes
        // the end date the start date.
        if (reader.ReadString(text))
            m_duration = std::atoi(text.c_str());
        break;
    case KEYWORD_CHANCE: ReadObjectBlock(reader, m_chance); break;
    case KEYWORD_ALLOW: ReadObjectBlock(reader, m_allow); break;
    case KEYWORD_ABORT: ReadObjectBlock(reader, m_abort); break;
    case KEYWORD_SUCCESS: ReadObjectBlock(reader, m_success); break;
    case KEYWORD_EFFECT: ReadObjectBlock(reader, m_effect); break;
    case KEYWORD_FAIL_EFFECT: ReadObjectBlock(reader, m_failEffect); break;
    default: reader.SkipBlock(); break;
    }
}

// Built on the first call, so it is ready however early the database's constructor asks for it.
// All missions without a type share this one object.
const CMissionType& GetNoMissionType()
{
    static const CMissionType noMission("no_mission", false);
    return noMission;
}

CMissionDatabase::CMissionDatabase()
{
    // The placeholder takes the first place in the list of types but is not in m_owned, so name
    // searches do not find it.
    m_types.push_back(&GetNoMissionType());
}

CMissionDatabase::~CMissionDatabase() = default;

CMissionDatabase& GetMissionDatabase()
{
    return g_missionDatabase.Get();
}

void DestroyMissionDatabase()
{
    g_missionDatabase.Destroy();
}

void CMissionDatabase::Load()
{
    // This destroys the types of an earlier load. The plain pointers in m_types refer to them, so
    // both lists are renewed together, and no mission may use a type from before the load.
    m_owned.clear();
    m_types.assign(1, &GetNoMissionType());
    for (const std::string& path : ListScriptFiles(DIRECTORY_MISSIONS)) {
        CScriptReader reader(std::make_unique<CTextTokenSource>(path), "UNNAMED_SESSION");
        LoadFile(reader, path);
    }
}

void CMissionDatabase::LoadFile(CScriptReader& reader, const std::string& path)
{
    int32_t count = 0;
    while (!reader.PeekToken().Is(TOKEN_END_OF_INPUT)) {
        reader.NextStatement();
        const std::string name(reader.GetKey().GetTextView());
        // A repeated name is logged but the type is still added. Both types then take part in the
        // draw, while a search by name finds the later one.
        if (FindMissionType(name) != nullptr)
            TARN_LOG(LOG_ERROR) << "Duplicate mission tag '" << name << "' in " << path << std::endl;
        auto type = std::make_unique<CMissionType>(name);
        ReadObjectBlock(reader, *type);
        // The plain pointer has to be taken before the move below leaves the local one empty.
        m_types.push_back(type.get());
        m_owned.push_back(std::move(type));
        ++count;
    }
    TARN_LOG(LOG_SETUP) << "Missions loaded " << path << "' #" << count << std::endl;
}

const CMissionType* CMissionDatabase::FindMissionType(const std::string& name) const
{
    // Walks backwards so that the type loaded last wins where a name is repeated. Null means that
    // no script type has the name.
    for (auto type = m_owned.rbegin(); type != m_owned.rend(); ++type)
        if ((*type)->GetName() == name)
            return type->get();
    return nullptr;
}

// Makes a candidate of each allowed pair of type and target, then draws one by weight. The scope
// comes in with the mission's country and goes out with the chosen target's country and province.
// Without candidates the scope stays as it was and the placeholder is returned.
const CMissionType& CMissionDatabase::ChooseMission(CScope& scope, const std::string& avoid) const
{
    std::vector<SCandidate> candidates;
    int64_t total = 0;
    // One list and one copy of the scope serve every type and target: the
    // conditions and chances only read the copy, and each target sets both
    // its country and its province.
    std::vector<STarget> targets;
    CScope working(scope);
    for (const CMissionType* type : m_types) {
        // The second test keeps out the type the caller wants to avoid, whatever its targets.
        if (!type->IsValid() || type->GetName() == avoid)
            continue;
        const int32_t kind = type->GetTargetKind();
        const bool traceCountries = IsSyncTraceEnabled() && (kind == MISSION_TARGET_NEIGHBOR_COUNTRIES ||
                                                             kind == MISSION_TARGET_ANY_COUNTRY ||
                                                             kind == MISSION_TARGET_WAR_COUNTRIES);
        // Conditions on the target's country alone answer alike for each
        // target of one country: the answer is kept from target to target
        // while the country stays. Where every target carries the scope's
        // own country (the provinces of a kind), they are answered before
        // the targets are gathered, and a type they refuse offers none.
        const bool byCountry = type->GetAllow().ReadsOnlyThisCountry();
        std::optional<std::pair<CCountryTag, bool>> answered;
        if (byCountry && TargetsCarryScopesCountry(kind)) {
            working.SetThis(scope.GetThis());
            working.SetProvince(scope.GetProvince());
            if (!type->GetAllow().Evaluate(working))
                continue;
            // Hands the answer to the loop below, which does not evaluate again because each
            // target carries this same country.
            answered.emplace(scope.GetThis(), true);
        }
        targets.clear();
        ForEachTarget(kind, scope, [&targets](const STarget& target) { targets.push_back(target); });
        for (const STarget& target : targets) {
            working.SetThis(target.country);
            working.SetProvince(target.province);
            if (traceCountries)
                TARN_LOG(LOG_RANDOM) << "evaluating " << type->GetName() << " with " << target.country.GetLetters()
                                     << std::endl;
            // Only the last country's answer is kept. Targets owned by A, A, B and A take three
            // evaluations, and conditions that read more than the country are evaluated for each
            // target.
            if (!byCountry || !answered || answered->first != target.country)
                answered.emplace(target.country, type->GetAllow().Evaluate(working));
            const bool allowed = answered->second;
            if (traceCountries)
                TARN_LOG(LOG_RANDOM) << (allowed ? "   woot all fine!" : " skipped..") << std::endl;
            if (!allowed)
                continue;
            const int64_t weight = type->GetChance().GetValue(working).GetThousandths();
            candidates.push_back({type, target, weight});
            total += weight;
        }
    }
    if (candidates.empty())
        return GetNoMissionType();

    // Stands as the choice when the weights are too small to make a slot for the draw.
    const SCandidate* chosen = &candidates.front();
    const int64_t scaled = total * 10;
    // Each full tenth of weight makes one slot. Weights of 300 and 700 thousandths give a scaled
    // total of 10000 and ten slots. A total of 50 gives 500, less than one slot, so no number is
    // drawn and the first candidate is taken.
    if (scaled >= 1000) {
        const int64_t slots = scaled / 1000;
        // Turns the slot into a position on the scaled weights. In the example, positions 0 to
        // 2000 fall to the first candidate, whose share is 3000, and 3000 to 9000 to the second.
        // The position stays below the scaled total, so the walk below ends on a candidate.
        int64_t pick = Random(TAG_MISSION_CHOICE) % slots * 1000;
        if (IsSyncTraceEnabled())
            TARN_LOG(LOG_RANDOM) << scope.GetThis().GetLetters() << " is looking at missions - #" << slots
                                 << " weight & " << candidates.size() << " missions. " << std::endl;
        for (const SCandidate& candidate : candidates) {
            if (IsSyncTraceEnabled())
                TARN_LOG(LOG_RANDOM) << candidate.type->GetName() << " with " << candidate.target.country.GetLetters()
                                     << " # " << ThousandthsText(candidate.weight * 10) << std::endl;
            pick -= candidate.weight * 10;
            // The comparison is strict, so a candidate of zero weight is passed over in the walk.
            if (pick < 0) {
                chosen = &candidate;
                break;
            }
        }
    }
    scope.SetThis(chosen->target.country);
    scope.SetProvince(chosen->target.province);
    return *chosen->type;
}

// The type pointer starts at the placeholder, and Clear and HandleToken fall back to it too, so
// the other methods use it without a null test.
CMission::CMission() : m_type(&GetNoMissionType())
{
}

// The descriptions are made in a copy of the scope: describing draws from
// the scope's generator as running does, and the record's own generator must
// stay as it is for the run.
std::string CMission::GetEffectText() const
{
    CScope scope = m_scope;
    return m_type->GetEffect().GetDescription(scope);
}

std::string CMission::GetFailEffectText() const
{
    CScope scope = m_scope;
    return m_type->GetFailEffect().GetDescription(scope);
}

CDate CMission::GetEndDate() const
{
    // The sum is done in unsigned numbers, where a very long duration wraps round instead of being
    // undefined as signed overflow is. A duration of 10 adds 87600 hours.
    return CDate::FromHours(static_cast<int32_t>(static_cast<uint32_t>(m_startDate.GetHours()) +
                                                 static_cast<uint32_t>(m_type->GetDuration()) * kHoursPerYear));
}

bool CMission::IsSuccessful() const
{
    return m_type->GetSuccess().Evaluate(m_scope);
}

bool CMission::HasFailed() const
{
    // This is the target's country, which may differ from the mission's own. The mission fails
    // once that country has ceased to exist; an invalid tag skips the test.
    const CCountryTag& country = m_scope.GetThis();
    if (country.IsValid()) {
        const CCountry* target = country.GetCountry();
        if (target == nullptr || !target->Exists())
            return true;
    }
    // The comparison is strict: on the end date itself the mission is still open.
    if (GetEndDate() < GetToday())
        return true;
    // Asking for conditions first keeps a type with an empty abort block from failing here,
    // whatever an empty condition evaluates to.
    return m_type->GetAbort().HasConditions() && m_type->GetAbort().Evaluate(m_scope);
}

std::string CMission::GetTitle() const
{
    return Trim(FormatEventText(m_scope, m_type->GetTitleKey(), m_targetOwner));
}

std::string CMission::GetDescription() const
{
    return Trim(FormatEventText(m_scope, m_type->GetDescriptionKey(), m_targetOwner));
}

std::string CMission::GetHeader() const
{
    const std::string key = m_type->GetHeaderKey();
    const std::string header = Trim(FormatEventText(m_scope, key, CCountryTag()));
    // An empty text, a lone asterisk and the key handed back unchanged all count as no header, and
    // the default one is used.
    if (header.empty() || header == "*" || header == key)
        return FormatEventText(m_scope, "default_mission_header", CCountryTag());
    return header;
}

std::string CMission::GetGoalText() const
{
    std::string text;
    // Names the target ahead of the conditions: the province if there is one, else the country if
    // it is not the mission's own. A mission about its own country gets no prefix.
    if (const CProvince* province = m_scope.GetProvince())
        text = province->GetName() + " ";
    else if (!(m_scope.GetThis() == m_parentScope.GetThis()))
        text = m_scope.GetThis().GetName() + " ";
    return text + m_type->GetSuccess().GetChildrenTooltip(m_scope, false, 0);
}

void CMission::Assign(const CCountryTag& country, const std::string& avoid)
{
    // The seed of the target's scope, the seed of the parent scope and the choice are drawn in
    // this order. Changing it would change what each of them receives from the synchronised draws.
    m_scope = CScope(Random(TAG_MISSION_SCOPE));
    m_scope.SetThis(country);
    m_scope.SetDate(GetToday());
    m_parentScope = CScope(Random(TAG_MISSION_PARENT_SCOPE));
    m_parentScope.SetThis(country);
    m_parentScope.SetDate(GetToday());
    // The target's scope answers for the mission's country through its
    // root, the parent scope.
    m_scope.SetRoot(&m_parentScope);
    m_startDate = GetToday();
    // The root has to be linked before this call, since conditions and chances are judged in a
    // copy of this scope. Afterwards the scope names the target, and only the parent scope still
    // names the mission's country.
    m_type = &GetMissionDatabase().ChooseMission(m_scope, avoid);
    // The owner is noted now because the province may change hands while the mission runs. The
    // title and the description are given this noted owner.
    if (const CProvince* province = m_scope.GetProvince(); province != nullptr && province->GetId() > 0)
        m_targetOwner = province->GetOwner();
}

CMission::CMission(const CMission& other)
    : CPersistent(other), m_type(other.m_type), m_scope(other.m_scope), m_parentScope(other.m_parentScope),
      m_startDate(other.m_startDate), m_targetOwner(other.m_targetOwner)
{
    // The copied root may still point into the other mission. A scope that was its own root
    // becomes so again, and one rooted in the other's parent scope is linked to this object's
    // parent scope. Without this the copy would depend on the other mission's lifetime.
    if (other.m_scope.IsOwnRoot())
        m_scope.MakeOwnRoot();
    else if (&other.m_scope.GetRoot() == &other.m_parentScope)
        m_scope.SetRoot(&m_parentScope);
}

CMission& CMission::operator=(const CMission& other)
{
    if (this == &other)
        return *this;
    CPersistent::operator=(other);
    m_type = other.m_type;
    m_scope = other.m_scope;
    m_parentScope = other.m_parentScope;
    m_startDate = other.m_startDate;
    m_targetOwner = other.m_targetOwner;
    // The same linking as in the copy constructor; a change to one of them belongs in the other as
    // well.
    if (other.m_scope.IsOwnRoot())
        m_scope.MakeOwnRoot();
    else if (&other.m_scope.GetRoot() == &other.m_parentScope)
        m_scope.SetRoot(&m_parentScope);
    return *this;
}

// Also drops the target's owner, so that no earlier target shows up in later texts or saves.
void CMission::Clear()
{
    m_type = &GetNoMissionType();
    m_scope = CScope(0);
    m_parentScope = CScope(0);
    m_startDate = CDate();
    m_targetOwner = CCountryTag();
}

// The three tags are tested one by one, because the target, the mission's country and the
// province's owner may be three different countries.
void CMission::ReplaceCountry(const CCountryTag& from, const CCountryTag& to)
{
    if (m_scope.GetThis() == from)
        m_scope.SetThis(to);
    if (m_parentScope.GetThis() == from)
        m_parentScope.SetThis(to);
    if (m_targetOwner == from)
        m_targetOwner = to;
}

void CMission::Write(CScriptWriter& writer) const
{
    // The type is saved by name, since its pointer means nothing in another session.
    writer.WriteString(KEYWORD_TYPE, m_type->GetName());
    writer.WriteObject(KEYWORD_SCOPE, CScopeBlock(m_scope));
    writer.WriteObject(KEYWORD_PARENT_SCOPE, CScopeBlock(m_parentScope));
    writer.WriteString(KEYWORD_START_DATE, m_startDate.ToString());
    if (m_targetOwner.IsValid())
        writer.WriteString(KEYWORD_OWNER, m_targetOwner.GetLetters());
}

void CMission::HandleToken(CScriptReader& reader, int32_t keyId)
{
    std::string text;
    switch (keyId) {
    case KEYWORD_TYPE:
        if (reader.ReadString(text)) {
            const CMissionType* type = GetMissionDatabase().FindMissionType(text);
            // A name the database does not know, including that of the placeholder, leaves the
            // mission without a type instead of with a null pointer.
            m_type = type != nullptr ? type : &GetNoMissionType();
        }
        break;
    case KEYWORD_SCOPE: {
        CScopeBlock block(m_scope);
        ReadObjectBlock(reader, block);
        // Linked after either scope block, so the root is right whichever of the two comes first
        // or if one is absent.
        m_scope.SetRoot(&m_parentScope);
        break;
    }
    case KEYWORD_PARENT_SCOPE: {
        CScopeBlock block(m_parentScope);
        ReadObjectBlock(reader, block);
        m_scope.SetRoot(&m_parentScope);
        break;
    }
    case KEYWORD_START_DATE: ReadDate(reader, m_startDate); break;
    case KEYWORD_OWNER:
        if (reader.ReadString(text))
            m_targetOwner = GetCountryDatabase().FindTag(text);
        break;
    default: reader.SkipBlock(); break;
    }
}

// --- cancel_mission_command ---

CCancelMissionCommand::CCancelMissionCommand() : CCommand(KEYWORD_CANCEL_MISSION_COMMAND, false) {}

CCancelMissionCommand::CCancelMissionCommand(const CCountryTag& country)
    : CCommand(KEYWORD_CANCEL_MISSION_COMMAND, false), m_country(country)
{
}

void CCancelMissionCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteString(KEYWORD_COUNTRY, m_country.GetLetters());
}

// Takes only the country itself; the other fields go to the base class, whose Write put them
// there.
void CCancelMissionCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    std::string letters;
    if (keyId != KEYWORD_COUNTRY) {
        CCommand::HandleToken(reader, keyId);
        return;
    }
    if (reader.ReadString(letters))
        m_country = GetCountryDatabase().FindTag(letters);
}

std::unique_ptr<CCommand> CCancelMissionCommand::Clone(const std::string&) const
{
    return std::make_unique<CCancelMissionCommand>(*this);
}

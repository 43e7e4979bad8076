/*
 * Reads objective types from script, picks one with a target for a character, and keeps, tests,
 * saves and reloads the result. A choice first sets up two scopes naming the character and his
 * country, because targets are looked up from them. The database then gathers the allowed pairs of
 * type and target, weighs them and draws one, whose target is written into the first scope. Later
 * tests, texts and the effect run on that scope, while its root, the second scope, still names the
 * pursuer. Types are held by plain pointer, and a shared null type stands for none.
 */
#include "game/character/objective.h"

#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/platform/strings.h"
#include "engine/script/globals.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "game/character/character.h"
#include "game/character/scriptvalues.h"
#include "game/definitions/databasefile.h"
#include "game/definitions/localise.h"
#include "game/map/gamelink.h"
#include "game/script/eventtext.h"
#include "game/script/scope.h"
#include "game/script/triggerfactory.h"

#include <algorithm>
#include <array>

namespace
{
// Constant initialisation has both owners ready before any dynamic initialiser runs, so Get does
// not depend on the order of translation units.
constinit CSingletonOwner<CObjectiveDatabase> g_objectiveDatabase;
constinit CSingletonOwner<CNullObjectiveType> g_nullObjectiveType;

constexpr int32_t TAG_OBJECTIVE = 0;

// TARGET_SELF has no row because it is what HandleToken falls back to. A new kind needs a row here
// and a case in TargetsOf; without the case it would be treated as the character himself.
constexpr std::array<std::pair<int32_t, int32_t>, 6> TARGET_KEYWORDS = {{
    {KEYWORD_COUNTRY_REGIONS, TARGET_COUNTRY_REGIONS},
    {KEYWORD_RIVALS, TARGET_RIVALS},
    {KEYWORD_FRIENDS, TARGET_FRIENDS},
    {KEYWORD_CHILDREN, TARGET_CHILDREN},
    {KEYWORD_SIBLINGS, TARGET_SIBLINGS},
    {KEYWORD_NEIGHBOR_COUNTRIES, TARGET_NEIGHBOR_COUNTRIES},
}};

// The "chance" block: its factor is the weight the scripts start from.
class CChanceBlock final : public CPersistent
{
public:
    explicit CChanceBlock(CFixedPoint& factor) : m_factor(factor) {}
    void HandleToken(CScriptReader& reader, int32_t keyId) override
    {
        if (keyId == KEYWORD_FACTOR)
            reader.ReadFixedPoint(m_factor);
        else
            CPersistent::HandleToken(reader, keyId);
    }

private:
    // Refers to the type's own m_chanceFactor, so the value read lands there and the block itself
    // can be a short-lived local.
    CFixedPoint& m_factor;
};

// One target of a type: what the scope takes for it.
struct STarget
{
    // A target is a full set of three: what its kind does not change is carried over from the
    // scope, so SetTarget can write all of them unconditionally.
    CCountryTag country;
    CCharacter* character = nullptr;
    CProvince* province = nullptr;
};

// Each entry becomes a separate candidate with its own weight: a country with three governorships
// gives three for one type. An empty result means the type cannot be chosen this time.
std::vector<STarget> TargetsOf(int32_t kind, const CScope& scope, CObjectiveWorld& world)
{
    const STarget self{scope.GetThis(), scope.GetCharacter(), scope.GetProvince()};
    std::vector<STarget> targets;
    const CCharacter* character = scope.GetCharacter();
    // Ids that FindCharacter no longer resolves are left out, so a character target from these
    // lists is never null.
    auto addCharacters = [&](const CCharacterRefList& list) {
        for (const auto* node = list.GetHead(); node != nullptr; node = node->GetNext())
            if (CCharacter* other = FindCharacter(node->GetValue()))
                targets.push_back({self.country, other, self.province});
    };
    switch (kind) {
    case TARGET_COUNTRY_REGIONS:
        for (CProvince* province : world.GetGovernorshipProvinces(self.country))
            targets.push_back({self.country, self.character, province});
        break;
    case TARGET_RIVALS:
    case TARGET_FRIENDS:
    case TARGET_CHILDREN:
    case TARGET_SIBLINGS:
        // Without a character there are no relations to walk, and the type gets no targets.
        if (character == nullptr)
            break;
        if (kind == TARGET_RIVALS)
            addCharacters(character->GetRivals());
        else if (kind == TARGET_FRIENDS)
            addCharacters(character->GetFriends());
        else if (kind == TARGET_CHILDREN)
            addCharacters(character->GetChildren());
        else
            addCharacters(character->GetSiblings());
        break;
    case TARGET_NEIGHBOR_COUNTRIES:
        for (const CCountryTag& neighbour : world.GetNeighbours(self.country))
            targets.push_back({neighbour, self.character, self.province});
        break;
    default:
        targets.push_back(self);
        break;
    }
    return targets;
}

void SetTarget(CScope& scope, const STarget& target)
{
    scope.SetThis(target.country);
    scope.SetCharacter(target.character);
    scope.SetProvince(target.province);
}
} // namespace

// Runs for each type object, the null type included, so the factory is in place before HandleToken
// reads that object's condition blocks.
CObjectiveType::CObjectiveType(std::string name, int32_t index)
    : CCharacterModifier(std::move(name), Localise("CURRENT_AMBITION")), m_index(index)
{
    // The type's blocks test characters, which the world's condition
    // factory knows.
    InstallTriggerFactory();
}

void CObjectiveType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_TYPE: {
        // Reset first, so a repeated key replaces the earlier kind and a word outside the table
        // means the character himself.
        m_targetKind = TARGET_SELF;
        for (const auto& [keyword, kind] : TARGET_KEYWORDS)
            if (reader.GetValue().Is(keyword))
                m_targetKind = kind;
        break;
    }
    case KEYWORD_CHANCE: {
        CChanceBlock chance(m_chanceFactor);
        ReadBlockValue(reader, chance);
        break;
    }
    case KEYWORD_ABORT:
        ReadBlockValue(reader, m_abort);
        break;
    case KEYWORD_ALLOW:
        ReadBlockValue(reader, m_allow);
        break;
    case KEYWORD_SUCCESS:
        ReadBlockValue(reader, m_success);
        break;
    case KEYWORD_EFFECT:
        ReadBlockValue(reader, m_effect);
        break;
    default:
        // Other keys, such as "prominence = 5", are modifier values.
        CModifier::HandleToken(reader, keyId);
        break;
    }
}

std::string CObjectiveType::GetValueText(int32_t kindIndex, CFixedPoint factor) const
{
    // Tests the stored value and not the factor: 0.001 still goes to the base class, whatever the
    // factor is.
    if (GetValue(kindIndex).GetThousandths() == 0)
        return std::string();
    return CModifier::GetValueText(kindIndex, factor);
}

CObjectiveType& GetNullObjectiveType()
{
    return g_nullObjectiveType.Get();
}

CObjectiveDatabase& CObjectiveDatabase::GetInstance()
{
    return g_objectiveDatabase.Get();
}

// Objectives hold plain pointers to types from the database and keep nothing alive, so they should
// be gone before this runs. The null type has its own owner and is not touched.
void CObjectiveDatabase::Destroy()
{
    g_objectiveDatabase.Destroy();
}

void CObjectiveDatabase::Load(CScriptReader& reader)
{
    ReadEntries(reader);
    for (const CObjectiveType* type : GetElements())
        TARN_LOG(LOG_SETUP) << "Objective #" << type->GetIndex() << " tag = " << type->GetKey() << "\n";
}

int32_t ChooseWeighted(const std::vector<int32_t>& weights, const std::function<int32_t()>& draw,
                       const std::function<void(size_t)>& examined)
{
    if (weights.empty())
        return -1;
    // Summed in 64 bits, since many 32-bit weights and the later multiplication by 10 could
    // overflow 32.
    int64_t total = 0;
    for (const int32_t weight : weights)
        total += weight;
    // Also guards the modulo below: a total of 99 would give n = 0, while 100 gives n = 1 and a
    // roll of 0.
    if (total * 10 < 1000)
        return 0;
    // Weights 500, 250 and 250 give total 1000 and n = 10, so roll is one of 0, 1000 to 9000. The
    // first entry takes 0 to 4000, the second 5000 to 7000 and the third 8000 and 9000; equal
    // weights can thus cover unequal numbers of grid points.
    const int64_t n = total * 10 / 1000;
    int64_t roll = int64_t{draw() % n} * 1000;
    for (size_t i = 0; i < weights.size(); ++i) {
        // Calling an empty std::function would throw, hence the test.
        if (examined)
            examined(i);
        // With a roll of 0 or more, an entry of weight 0 never turns it negative and so is passed
        // over.
        roll -= int64_t{weights[i]} * 10;
        if (roll < 0)
            return static_cast<int32_t>(i);
    }
    return 0;
}

// The order of types and of their targets decides which candidate a given roll hits, so reordering
// either changes the outcome for the same draw.
const CObjectiveType& CObjectiveDatabase::ChooseObjective(CScope& scope, const std::vector<std::string>& excluded,
                                                          CObjectiveWorld& world) const
{
    struct SCandidate
    {
        const CObjectiveType* type;
        STarget target;
    };
    std::vector<SCandidate> candidates;
    std::vector<int32_t> weights;
    const bool trace = IsSyncTraceEnabled();
    for (const CObjectiveType* type : GetElements()) {
        if (!type->IsValid() || std::find(excluded.begin(), excluded.end(), type->GetKey()) != excluded.end())
            continue;
        for (const STarget& target : TargetsOf(type->GetTargetKind(), scope, world)) {
            // Every target starts from a fresh copy, so what evaluating one does to its scope is
            // not seen by the next, nor by the caller.
            CScope copy = scope;
            SetTarget(copy, target);
            const bool neighbour = type->GetTargetKind() == TARGET_NEIGHBOR_COUNTRIES;
            if (trace && neighbour)
                TARN_LOG(LOG_RANDOM) << "evaluating " << type->GetKey() << " with " << target.country.GetLetters()
                                     << "\n";
            const bool allowed = world.IsAllowed(*type, copy);
            if (trace && neighbour)
                TARN_LOG(LOG_RANDOM) << (allowed ? "   woot all fine!" : " skipped..") << "\n";
            if (!allowed)
                continue;
            // Pushed together with its weight: the index ChooseWeighted returns is used for both
            // vectors.
            candidates.push_back({type, target});
            weights.push_back(world.GetWeight(*type, copy).GetThousandths());
        }
    }
    // Returns before any draw, so a choice without candidates uses up no random number here.
    if (candidates.empty())
        return GetNullObjectiveType();

    // Needed for the trace text only; ChooseWeighted sums the weights itself.
    int64_t total = 0;
    for (const int32_t weight : weights)
        total += weight;
    const int32_t chosen = ChooseWeighted(
        weights,
        [&] {
            // Drawn inside the callback, so no number is used up when the weights sum to less than
            // 0.1.
            const int32_t r = Random(TAG_OBJECTIVE);
            if (trace) {
                const CCharacter* character = scope.GetCharacter();
                TARN_LOG(LOG_RANDOM) << (character != nullptr ? character->GetName() : std::string())
                                     << " is looking at objectives - #" << total * 10 / 1000 << " weight & "
                                     << candidates.size() << " objectives. \n";
            }
            return r;
        },
        [&](size_t i) {
            if (trace)
                TARN_LOG(LOG_RANDOM) << candidates[i].type->GetKey() << " with "
                                     << candidates[i].target.country.GetLetters() << " # "
                                     << FixedPointToStringFixed(weights[i] * 10, 3) << "\n";
        });
    // The list is not empty here, so the index is never -1.
    SetTarget(scope, candidates[static_cast<size_t>(chosen)].target);
    return *candidates[static_cast<size_t>(chosen)].type;
}

void CObjective::Begin(CCharacter& character)
{
    // The order fixes which draw seeds which scope: the first goes to m_scope, the second to
    // m_parentScope.
    for (CScope* scope : {&m_scope, &m_parentScope}) {
        scope->ReseedRandom(Random(TAG_OBJECTIVE));
        scope->SetCharacter(&character);
        scope->SetThis(character.GetCountryTag());
        scope->SetDate(GetToday());
    }
    // The root is a member of this same object, which is why an objective cannot be copied.
    m_scope.SetRoot(&m_parentScope);
    m_startDate = GetToday();
}

// Begin comes first because the choice reads the character and country from m_scope. For a rival
// objective m_scope ends up naming the rival, and m_parentScope still the pursuer.
void CObjective::Choose(CCharacter& character, const std::vector<std::string>& excluded, CObjectiveWorld& world)
{
    Begin(character);
    m_type = &CObjectiveDatabase::GetInstance().ChooseObjective(m_scope, excluded, world);
}

// No target is looked up: whatever the type's kind, m_scope stays on the character himself.
void CObjective::SetByName(CCharacter& character, const std::string& typeName)
{
    Begin(character);
    const CObjectiveType& type = CObjectiveDatabase::GetInstance().GetByName(typeName);
    m_type = type.IsValid() && type.GetAllow().Evaluate(m_scope) ? &type : &GetNullObjectiveType();
}

void CObjective::InitInScope(const CScope& scope, const std::string& typeName)
{
    m_parentScope = scope.GetRoot();
    // The copied root becomes its own root and m_scope is then pointed at it, so the objective
    // does not lean on the caller's scopes. SetRoot must follow the assignment to m_scope, which
    // replaces its contents.
    m_parentScope.MakeOwnRoot();
    m_scope = scope;
    m_scope.SetRoot(&m_parentScope);
    m_startDate = GetToday();
    const CObjectiveType& type = CObjectiveDatabase::GetInstance().GetByName(typeName);
    m_type = type.IsValid() && type.GetAllow().Evaluate(m_scope) ? &type : &GetNullObjectiveType();
}

// Does not check for an earlier completion, so a second call would run the effect again;
// CheckObjective skips finished objectives.
void CObjective::Complete(const CDate& today)
{
    m_type->GetEffect().Execute(m_scope);
    m_finishedDate = today;
}

bool CObjective::IsSuccessful() const
{
    return m_type->GetSuccess().Evaluate(m_scope);
}

bool CObjective::IsAborted() const
{
    // A type without "abort" conditions is never aborted, whatever an empty condition list
    // evaluates to.
    return m_type->GetAbort().HasConditions() && m_type->GetAbort().Evaluate(m_scope);
}

std::string CObjective::GetTitleText() const
{
    return FormatEventText(m_scope, m_type->GetTitleKey(), CCountryTag());
}

std::string CObjective::GetDescText() const
{
    return FormatEventText(m_scope, m_type->GetDescKey(), CCountryTag());
}

std::string CObjective::GetEffectText() const
{
    // Describing works on a copy, so m_scope stays as it was.
    CScope scope(m_scope);
    return m_type->GetEffect().GetDescription(scope);
}

void CObjective::Write(CScriptWriter& writer) const
{
    // Saved by key and not by index, so a change in the order of types does not alter what a save
    // refers to.
    writer.WriteString(KEYWORD_TYPE, m_type->GetKey());
    m_scope.WriteBlock(writer, KEYWORD_SCOPE);
    m_parentScope.WriteBlock(writer, KEYWORD_PARENT_SCOPE);
    writer.WriteString(KEYWORD_START_DATE, m_startDate.ToString());
    writer.WriteString(KEYWORD_FINISHED_DATE, m_finishedDate.ToString());
}

void CObjective::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_TYPE: {
        std::string name;
        reader.ReadString(name);
        const CObjectiveType* type = CObjectiveDatabase::GetInstance().FindByName(name);
        m_type = type != nullptr ? type : &GetNullObjectiveType();
        break;
    }
    case KEYWORD_SCOPE:
    case KEYWORD_PARENT_SCOPE:
        // A value that is not a block is reported and the scope keeps its contents.
        if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
            reader.ReportMalformed();
            break;
        }
        (keyId == KEYWORD_SCOPE ? m_scope : m_parentScope).ReadBlock(reader);
        // Reading made the scope its own root.
        m_scope.SetRoot(&m_parentScope);
        break;
    case KEYWORD_START_DATE:
    case KEYWORD_FINISHED_DATE: {
        std::string text;
        reader.ReadString(text);
        // Parsed into a local first, so a malformed date leaves the member unchanged.
        CDate date;
        if (!date.Parse(text)) {
            reader.ReportMalformed();
            break;
        }
        (keyId == KEYWORD_START_DATE ? m_startDate : m_finishedDate) = date;
        break;
    }
    default:
        reader.ReportUnexpected();
        break;
    }
}

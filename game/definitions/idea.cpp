/*
 * Reads idea groups with their nested ideas, gives both their indexes and serves them by name or
 * position. Load walks two levels of blocks, and each idea reads its own block through
 * HandleToken, which keeps the condition and the casus belli flag and passes the rest to
 * CModifier. The null group and null idea live in owners of their own and are entered anew at the
 * start of each load.
 */
#include "game/definitions/idea.h"

#include "engine/platform/log.h"
#include "engine/script/globals.h"
#include "engine/script/scriptreader.h"
#include "engine/script/token.h"
#include "game/definitions/databasefile.h"
#include "game/definitions/localise.h"
#include "game/definitions/namesblock.h"

#include <algorithm>

namespace
{
class CNullIdeaGroup final : public CIdeaGroup
{
public:
    CNullIdeaGroup() : CIdeaGroup("none", 0) {}
    bool IsValid() const override { return false; }
};

class CNullIdea final : public CIdea
{
public:
    // Asking for the null group here makes it, if need be, before the idea that refers to it.
    CNullIdea() : CIdea(GetNoIdeaGroup(), "noidea", 0) {}
    bool IsValid() const override { return false; }
};

// Every test of an idea's condition runs in a scope of the same seed.
constexpr int32_t IDEA_SCOPE_SEED = 10701;

constinit CSingletonOwner<CNullIdeaGroup> g_noIdeaGroup;
constinit CSingletonOwner<CNullIdea> g_noIdea;
constinit CSingletonOwner<CIdeaDatabase> g_ideaDatabase;

} // namespace

CIdeaGroup::CIdeaGroup(std::string name, int32_t index) : m_name(std::move(name)), m_index(index) {}

CIdeaGroup::~CIdeaGroup() = default;

std::string CIdeaGroup::GetLocalisedName() const
{
    return Localise(m_name);
}

// Members are initialised in the order of their declaration, so the keyword is taken from the name
// before the name is moved away. The leading :: reaches the global function, which the member of
// the same name hides.
CIdea::CIdea(CIdeaGroup& group, std::string name, int32_t index)
    : m_trigger(MakeCondition()), m_keywordId(::GetKeywordId(name)), m_name(std::move(name)), m_group(&group),
      m_index(index)
{
}

CIdea::~CIdea() = default;

void CIdea::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_TRIGGER) {
        ReadConditionBlock(reader, *m_trigger);
    } else if (keyId == KEYWORD_CB_ON_RELIGIOUS_ENEMIES) {
        m_cbOnReligiousEnemies = ReadYes(reader);
    } else {
        CModifier::HandleToken(reader, keyId);
    }
}

std::string CIdea::GetName() const
{
    return Localise(m_name);
}

std::string CIdea::GetDescription() const
{
    std::string text;
    if (m_cbOnReligiousEnemies)
        text = Localise("MAY_ATTACK_RELIGIOUS_ENEMIES");
    // The class name selects the modifier's own text; a plain call would come back to this
    // override.
    return text + CModifier::GetDescription();
}

std::string CIdea::GetDescriptionText() const
{
    return Localise(m_name + "_desc");
}

bool CIdea::IsAllowed(const CCountryTag& country) const
{
    // The condition exists from construction, so an idea without a trigger block is tested with
    // the empty one.
    return m_trigger->HoldsForCountry(country, IDEA_SCOPE_SEED, false);
}

CIdeaDatabase::~CIdeaDatabase() = default;

void CIdeaDatabase::Load(CScriptReader& reader)
{
    // Only the lookups are emptied; the owning vectors keep growing, so pointers to earlier ideas
    // and groups stay valid.
    m_ideas.Clear();
    m_groupNames.Clear();
    m_groups.clear();
    CIdea& noIdea = GetNoIdea();
    m_ideas.Add(noIdea.GetKey(), noIdea);
    m_groups.push_back(&GetNoIdeaGroup());
    m_groupNames.Add(GetNoIdeaGroup().GetName(), GetNoIdeaGroup());

    int32_t nextGroupIndex = 1;
    // Ideas count on across groups: if the first group has two ideas, the second group's first
    // idea gets 3.
    int32_t nextIdeaIndex = 1;
    while (!reader.PeekToken().Is(TOKEN_END_OF_INPUT)) {
        if (!ReadEntryStatement(reader))
            continue;
        // Each group is held by pointer, so the references handed out below survive the growth of
        // the vector.
        m_ownedGroups.push_back(
            std::make_unique<CIdeaGroup>(std::string(reader.GetKey().GetTextView()), nextGroupIndex++));
        CIdeaGroup& group = *m_ownedGroups.back();
        m_groups.push_back(&group);
        m_groupNames.Add(group.GetName(), group);
        // End of input also ends the loop, so a group whose closing brace is absent cannot keep it
        // running.
        while (!reader.PeekToken().Is(TOKEN_CLOSE_BRACE) && !reader.PeekToken().Is(TOKEN_END_OF_INPUT)) {
            if (!ReadEntryStatement(reader))
                continue;
            m_ownedIdeas.push_back(
                std::make_unique<CIdea>(group, std::string(reader.GetKey().GetTextView()), nextIdeaIndex++));
            CIdea& idea = *m_ownedIdeas.back();
            group.AddIdea(idea);
            m_ideas.Add(idea.GetKey(), idea);
            idea.ReadBlock(reader);
        }
        // The loop above only peeks at the closing brace; left unread, it would meet the outer
        // loop as the next entry.
        if (reader.PeekToken().Is(TOKEN_CLOSE_BRACE))
            reader.GetSource().ReadToken();
    }
    // The next index is one past the last given: after three ideas it is 4, and the count is 3.
    m_ideaCount = nextIdeaIndex - 1;

    for (const CIdeaGroup* group : m_groups) {
        std::string line = "Idea Group #" + std::to_string(group->GetIndex()) + " tag = " + group->GetName() +
                           " name = " + group->GetLocalisedName() + " ===>";
        // The null idea is shown under the null group, which offers it to
        // nobody.
        if (!group->IsValid())
            line += noIdea.GetLocalisedName() + " ";
        for (const CIdea* idea : group->GetIdeas())
            line += idea->GetLocalisedName() + " ";
        TARN_LOG(LOG_SETUP) << line << "\n";
    }
}

CIdeaGroup& CIdeaDatabase::GetIdeaGroupByIndex(int32_t index) const
{
    // The empty list must be caught here, because its size minus 1 would wrap around below.
    if (index < 0 || m_groups.empty()) {
        TARN_LOG(LOG_ERROR) << "No idea group #" << index << ": the null group stands in\n";
        return GetNoIdeaGroup();
    }
    // With four groups, index 9 is lowered to 3, the last group.
    return *m_groups[std::min(static_cast<size_t>(index), m_groups.size() - 1)];
}

CIdeaDatabase& GetIdeaDatabase()
{
    return g_ideaDatabase.Get();
}

void DestroyIdeaDatabase()
{
    // The null idea and null group are not destroyed here.
    g_ideaDatabase.Destroy();
}

CIdea& GetNoIdea()
{
    return g_noIdea.Get();
}

CIdeaGroup& GetNoIdeaGroup()
{
    return g_noIdeaGroup.Get();
}

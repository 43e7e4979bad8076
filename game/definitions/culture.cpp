/*
 * Builds the culture groups and their cultures from script and hands them out by name. Load starts
 * the lists with the null group and the null culture, lets each group read its own block through
 * HandleToken, and enters the group's cultures in the name lookup once the block is complete. A
 * failed lookup ends at the null objects, which have singletons of their own apart from the
 * database. The graphical culture types have to be loaded before, because a group looks its type
 * up when it is made and when it reads its key.
 */
#include "game/definitions/culture.h"

#include "engine/platform/log.h"
#include "engine/platform/strings.h"
#include "engine/script/globals.h"
#include "engine/script/scriptreader.h"
#include "engine/script/token.h"
#include "game/definitions/databasefile.h"
#include "game/definitions/localise.h"
#include "game/definitions/namesblock.h"
#include "game/definitions/graphicalculturetype.h"

namespace
{
// Fewer barbarian names than this are reported: barbarian countries are
// named from the list.
constexpr size_t MIN_BARBARIAN_NAMES = 20;
constexpr const char* NULL_GROUP_NAME = "noculturegroup";
constexpr const char* DEFAULT_GRAPHICAL_CULTURE = "greekgfx";

class CNullCultureGroup final : public CCultureGroup
{
public:
    CNullCultureGroup() : CCultureGroup(NULL_GROUP_NAME, 0) {}
    bool IsValid() const override { return false; }
};

// Lists itself in the null group on construction only, so a second Load does not list it twice.
// Passing the group to the base constructor makes the group first.
class CNullCulture final : public CCulture
{
public:
    CNullCulture() : CCulture(GetNoCultureGroup(), "noculture") { GetNoCultureGroup().AddCulture(*this); }
    bool IsValid() const override { return false; }
};

// The group outlives the culture that lists itself in it.
constinit CSingletonOwner<CNullCultureGroup> g_noCultureGroup;
constinit CSingletonOwner<CNullCulture> g_noCulture;
constinit CSingletonOwner<CCultureDatabase> g_cultureDatabase;

} // namespace

// The keyword id is taken from the parameter before the name is moved out of it, and the text from
// the member afterwards; both rely on the order in which the members are declared.
CCulture::CCulture(CCultureGroup& group, std::string name)
    : m_keywordId(::GetKeywordId(name)), m_name(std::move(name)),
      m_localisedName(Localise(m_name)), m_group(&group)
{
}

CCulture::~CCulture() = default;

CCultureGroup::CCultureGroup(std::string name, int32_t index)
    : m_name(std::move(name)), m_index(index),
      m_graphicalCulture(GetGraphicalCultureTypeDatabase().GetType(DEFAULT_GRAPHICAL_CULTURE))
{
    // The name is compared because IsValid cannot tell here: inside this constructor the virtual
    // call reaches the CCultureGroup version, which returns true even for the null group.
    if (m_name != NULL_GROUP_NAME)
        m_localisedName = Localise(m_name);
}

CCultureGroup::~CCultureGroup() = default;

const CGraphicalCultureType* CCultureGroup::GetGraphicalCulture() const
{
    if (!IsValid())
        return GetGraphicalCultureTypeDatabase().GetType(DEFAULT_GRAPHICAL_CULTURE);
    return m_graphicalCulture;
}

void CCultureGroup::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_CULTURE: {
        std::vector<std::string> names;
        ReadNamesBlock(reader, names);
        for (std::string& name : names) {
            // Each culture is allocated by itself, so the pointers in m_cultures stay valid while
            // m_ownedCultures grows. A second culture key adds to the first.
            m_ownedCultures.push_back(std::make_unique<CCulture>(*this, std::move(name)));
            m_cultures.PushBack(m_ownedCultures.back().get());
        }
        break;
    }
    case KEYWORD_GRAPHICAL_CULTURE:
        // An unknown type name leaves the present type in place, which is the default at first.
        if (const CGraphicalCultureType* type =
                GetGraphicalCultureTypeDatabase().GetType(std::string(reader.GetValue().GetTextView())))
            m_graphicalCulture = type;
        reader.SkipBlock();
        break;
    case KEYWORD_MALE_NAMES:
        ReadNamesBlock(reader, m_maleNames, true);
        break;
    case KEYWORD_FEMALE_NAMES:
        ReadNamesBlock(reader, m_femaleNames, true);
        break;
    case KEYWORD_NICKNAME:
        ReadNamesBlock(reader, m_nicknames, true);
        break;
    case KEYWORD_FEMALE_ORDER:
        ReadNamesBlock(reader, m_femaleOrderNames, true);
        break;
    case KEYWORD_BARBARIAN_NAMES:
        ReadNamesBlock(reader, m_barbarianNames, true);
        break;
    case KEYWORD_FAMILY: {
        std::vector<std::string> entries;
        ReadNamesBlock(reader, entries, true);
        for (const std::string& entry : entries) {
            // "Julius.Julia"; an entry without a point is both forms.
            const std::vector<std::string> parts = SplitString(entry, '.');
            // Parts after the second are dropped: "A.B.C" stores A and B.
            m_families.emplace_back(parts[0], parts.size() > 1 ? parts[1] : parts[0]);
        }
        break;
    }
    default:
        reader.SkipBlock();
        break;
    }
}

CCultureDatabase::~CCultureDatabase() = default;

void CCultureDatabase::Load(CScriptReader& reader)
{
    m_cultures.Clear();
    m_groups.clear();
    m_cultures.Add(GetNoCulture().GetName(), GetNoCulture());
    m_groups.push_back(&GetNoCultureGroup());

    // Index 0 belongs to the null group. A skipped entry uses up no number, so each index equals
    // the group's position in m_groups.
    int32_t nextIndex = 1;
    while (!reader.PeekToken().Is(TOKEN_END_OF_INPUT)) {
        if (!ReadEntryStatement(reader))
            continue;
        auto group = std::make_unique<CCultureGroup>(std::string(reader.GetKey().GetTextView()), nextIndex++);
        // Taken before the move, which leaves the local pointer null; the group itself stays where
        // it is.
        CCultureGroup& added = *group;
        m_owned.push_back(std::move(group));
        m_groups.push_back(&added);
        added.ReadBlock(reader);
        for (CCulture* culture : added.GetCultures())
            m_cultures.Add(culture->GetName(), *culture);
    }

    for (const CCultureGroup* group : m_groups) {
        // A short list is only reported; the group stays loaded and can be found.
        if (group->GetBarbarianNames().size() < MIN_BARBARIAN_NAMES)
            TARN_LOG(LOG_ERROR) << "Not enough barbarian tags for '" << group->GetName()
                                << "'. Add more to cultures.txt\n";
        std::string line = "Culture Group #" + std::to_string(group->GetIndex()) + " tag = " + group->GetName() +
                           " name = " + group->GetLocalisedName() + " ===>";
        for (const CCulture* culture : group->GetCultures())
            line += culture->GetLocalisedName() + " ";
        TARN_LOG(LOG_SETUP) << line << "\n";
    }
}

CCulture& CCultureDatabase::GetCulture(const std::string& name) const
{
    CCulture* culture = m_cultures.Find(name);
    return culture != nullptr ? *culture : GetNoCulture();
}

CCultureGroup& CCultureDatabase::GetCultureGroup(const std::string& name) const
{
    // The walk starts at the null group, so its name finds it even if the file uses that name
    // again.
    for (CCultureGroup* group : m_groups)
        if (group->GetName() == name)
            return *group;
    return GetNoCultureGroup();
}

CCultureDatabase& GetCultureDatabase()
{
    return g_cultureDatabase.Get();
}

// Frees the groups of every load together with their cultures, so references handed out earlier
// dangle afterwards, except those to the null objects.
void DestroyCultureDatabase()
{
    g_cultureDatabase.Destroy();
}

CCulture& GetNoCulture()
{
    return g_noCulture.Get();
}

CCultureGroup& GetNoCultureGroup()
{
    return g_noCultureGroup.Get();
}

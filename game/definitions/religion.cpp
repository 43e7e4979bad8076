/*
 * Turns the religion script into linked groups and religions that the rest of the game finds by
 * name or index. Load makes each object, lets the religion read its own block through HandleToken,
 * and resolves conversion names in a second pass once every name is registered. The database owns
 * what it loads; groups, lists and lookups hold bare pointers into it. The null group and null
 * religion have owners of their own, fill position 0 of both tables and stand in for a bad index.
 */
#include "game/definitions/religion.h"

#include "engine/platform/log.h"
#include "engine/script/globals.h"
#include "engine/script/scriptreader.h"
#include "engine/script/token.h"
#include "game/definitions/databasefile.h"
#include "game/definitions/localise.h"
#include "game/definitions/namesblock.h"
#include "game/definitions/ratedcountry.h"

namespace
{
constexpr const char* NULL_GROUP_NAME = "none";

class CNullReligionGroup final : public CReligionGroup
{
public:
    CNullReligionGroup() : CReligionGroup(NULL_GROUP_NAME, -1) {}
};

class CNullReligion final : public CReligion
{
public:
    // Asking for the group here makes it before the religion, so there is already a list to join.
    CNullReligion() : CReligion(GetNoReligionGroup(), 0, "noreligion")
    {
        GetNoReligionGroup().GetReligions().PushBack(this);
    }
    ~CNullReligion() override { GetNoReligionGroup().GetReligions().RemoveItem(this); }
    bool IsValid() const override { return false; }
};

// The group outlives the religion that lists itself in it.
constinit CSingletonOwner<CNullReligionGroup> g_noReligionGroup;
// Globals of one file are destroyed in reverse order of declaration, so this line must stay below
// the group's: the religion's destructor still takes itself out of the group's list.
constinit CSingletonOwner<CNullReligion> g_noReligion;
constinit CSingletonOwner<CReligionDatabase> g_religionDatabase;

// A modifier block; any other value is refused, so that it cannot end the
// religion's block early.
void ReadModifierBlock(CScriptReader& reader, CStaticModifier& modifier)
{
    if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
        modifier.ReadBlock(reader);
    else
        reader.ReportMalformed();
}
} // namespace

CReligionGroup::CReligionGroup(std::string name, int32_t index) : m_name(std::move(name)), m_index(index)
{
    if (m_name != NULL_GROUP_NAME)
        m_localisedName = Localise(m_name);
}

// Members are initialised in the order the class declares them, so m_name is filled before the
// text, the keyword and the modifiers read it. The parameter has been moved from by then; moving
// m_name further down the class would break this.
CReligion::CReligion(CReligionGroup& group, int32_t index, std::string name)
    : m_index(index), m_name(std::move(name)), m_localisedName(Localise(m_name)),
      m_keywordId(::GetKeywordId(m_name)), m_group(&group), m_provinceModifier(m_name), m_countryModifier(m_name)
{
}

CReligion::~CReligion() = default;

void CReligion::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_COLOR:
        m_color.ReadBlock(reader);
        break;
    case KEYWORD_ALLOWED_CONVERSION:
        // Only names are kept here, because a religion named in the block may not have been read
        // yet.
        ReadNamesBlock(reader, m_allowedConversionNames);
        break;
    case KEYWORD_PROVINCE:
        ReadModifierBlock(reader, m_provinceModifier);
        break;
    case KEYWORD_COUNTRY:
        ReadModifierBlock(reader, m_countryModifier);
        break;
    case KEYWORD_DATE:
        // Text that is no date leaves year 0.
        m_date = CDate(std::string(reader.GetValue().GetTextView()));
        // A date statement disables the religion even when its text is no date; after that only
        // SetEnabled turns it on.
        m_enabled = false;
        reader.SkipBlock();
        break;
    case KEYWORD_ANNEX:
        m_annex = ReadYes(reader);
        break;
    default:
        reader.SkipBlock();
        break;
    }
}

CFixedPoint CReligion::GetWorthForCountry(const CRatedCountry& country, const CReligion* capitalReligion) const
{
    int64_t value = m_countryModifier.GetSum().GetThousandths();
    const int64_t provinces = country.GetOwnedProvinces().GetCount();
    const int64_t ofReligion = country.GetProvinceCountOfReligion(m_index);
    // The share of the country's provinces that hold the religion.
    const int64_t share = provinces == 0 ? -1 : ofReligion * 1000 * 1000 / (provinces * 1000);
    value = (share + 50) * value / 1000;
    // Compared by address, so a null capital religion gives no doubling.
    if (capitalReligion == this)
        value = value * 2000 / 1000;
    return CFixedPoint::FromThousandths(static_cast<int32_t>(value));
}

// Looks names up in the global database, so the religions must be registered there first. The
// names are released at the end, so a second call adds nothing.
void CReligion::ResolveAllowedConversions()
{
    const CReligionDatabase& database = GetReligionDatabase();
    for (const std::string& name : m_allowedConversionNames)
        if (const CReligion* religion = database.GetReligion(name); religion != nullptr && religion != this)
            m_allowedConversions.PushBack(religion);
    m_allowedConversionNames.clear();
    m_allowedConversionNames.shrink_to_fit();
}

CReligionDatabase::~CReligionDatabase() = default;

void CReligionDatabase::Load(CScriptReader& reader)
{
    m_names.Clear();
    m_groups.clear();
    m_religions.clear();
    m_religionNames.Clear();
    m_religionCount = 1;
    // Has to be listed before anything from the file: it takes position 0, and the file's groups
    // and religions then count from 1.
    CReligion& noReligion = GetNoReligion();
    m_names.Add(noReligion.GetName(), noReligion);
    m_groups.push_back(&GetNoReligionGroup());
    m_religions.push_back(&noReligion);

    int32_t nextIndex = 1;
    while (!reader.PeekToken().Is(TOKEN_END_OF_INPUT)) {
        if (!ReadEntryStatement(reader))
            continue;
        // The size is taken before the group is listed, so the index equals its position: 1 for
        // the first group of the file.
        m_ownedGroups.push_back(std::make_unique<CReligionGroup>(std::string(reader.GetKey().GetTextView()),
                                                                 static_cast<int32_t>(m_groups.size())));
        CReligionGroup& group = *m_ownedGroups.back();
        m_groups.push_back(&group);
        while (!reader.PeekToken().Is(TOKEN_CLOSE_BRACE) && !reader.PeekToken().Is(TOKEN_END_OF_INPUT)) {
            if (!ReadEntryStatement(reader))
                continue;
            // The index is handed out in the same order as the push into m_religions below, so
            // index and position agree; GetReligionByIndex depends on that.
            m_ownedReligions.push_back(
                std::make_unique<CReligion>(group, nextIndex++, std::string(reader.GetKey().GetTextView())));
            CReligion& religion = *m_ownedReligions.back();
            group.GetReligions().PushBack(&religion);
            // A repeated name still makes a further religion with its own index; the lookup by
            // name then answers the later one.
            m_names.Add(religion.GetName(), religion);
            religion.ReadBlock(reader);
            m_religions.push_back(&religion);
            m_religionNames.Add(religion.GetName());
            ++m_religionCount;
        }
        // The loop above only peeks at the brace, so it is taken here. A group cut off by the end
        // of the input has none, and the outer loop then ends too.
        if (reader.PeekToken().Is(TOKEN_CLOSE_BRACE))
            reader.GetSource().ReadToken();
    }

    // Runs after all groups are read, so a religion may name one that stands later in the file or
    // in another group.
    for (CReligionGroup* group : m_groups)
        for (CReligion* religion : group->GetReligions())
            religion->ResolveAllowedConversions();

    for (size_t i = 0; i < m_groups.size(); ++i) {
        const CReligionGroup& group = *m_groups[i];
        std::string line = "Religion Group #" + std::to_string(i) + " tag = " + group.GetName() +
                           " name = " + group.GetLocalisedName() + " ===>";
        for (const CReligion* religion : group.GetReligions())
            line += religion->GetLocalisedName() + " ";
        TARN_LOG(LOG_SETUP) << line << "\n";
    }
}

CReligion& CReligionDatabase::GetReligionByIndex(int32_t index) const
{
    // Before the first Load the count is 0, so even index 0 takes the fallback and logs an error.
    if (index >= 0 && index < m_religionCount && static_cast<size_t>(index) < m_religions.size())
        return *m_religions[static_cast<size_t>(index)];
    TARN_LOG(LOG_ERROR) << "No religion #" << index << " among " << m_religionCount
                        << " religions: the null religion stands in\n";
    return GetNoReligion();
}

CReligionGroup* CReligionDatabase::GetReligionGroup(const std::string& name) const
{
    for (CReligionGroup* group : m_groups)
        if (group->GetName() == name)
            return group;
    return nullptr;
}

CReligionDatabase& GetReligionDatabase()
{
    return g_religionDatabase.Get();
}

// Frees the religions and groups of every load, so pointers to them must be gone by now.
void DestroyReligionDatabase()
{
    g_religionDatabase.Destroy();
}

CReligion& GetNoReligion()
{
    return g_noReligion.Get();
}

CReligionGroup& GetNoReligionGroup()
{
    return g_noReligionGroup.Get();
}

/*
 * Fills the tables of technologies, groups and inventions through three calls that must come in
 * order: Load, LoadTechnologyFiles, LoadInventions. Load passes the entries of its two blocks to
 * AddGroup and AddTechnology and merely notes the paths of further files, which the later calls
 * open. Each entry sits in a vector by index and in a hash by name, both leading to the same
 * object, so positions must not change once given. The null group and null invention stand in
 * these tables but are owned elsewhere, hence the separate owning vectors.
 */
#include "game/definitions/technologydatabase.h"

#include "engine/platform/log.h"
#include "engine/platform/strings.h"
#include "engine/script/globals.h"
#include "engine/script/keywordids.h"
#include "engine/script/persistent.h"
#include "engine/script/scriptreader.h"
#include "engine/script/token.h"
#include "engine/script/tokensource.h"
#include "game/definitions/databasefile.h"
#include "game/definitions/directorysettings.h"
#include "game/definitions/invention.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologygroup.h"
#include "game/military/subunittypedatabase.h"

#include <functional>
#include <utility>

namespace
{
// Constant initialisation makes the holder usable whatever the order in which other static objects
// are set up.
constinit CSingletonOwner<CTechnologyDatabase> g_technologyDatabase;

// Errors of the technology and invention files are logged under this name.
constexpr const char* kReaderName = "UNNAMED_SESSION";

// A block whose statements are handed one by one to a function.
class CStatementBlock final : public CPersistent
{
public:
    explicit CStatementBlock(std::function<void(CScriptReader&)> handleStatement)
        : m_handleStatement(std::move(handleStatement))
    {
    }
    // The key id is dropped because the keys here are names chosen by the data; the handler takes
    // the name from the reader.
    void HandleToken(CScriptReader& reader, int32_t) override { m_handleStatement(reader); }

private:
    std::function<void(CScriptReader&)> m_handleStatement;
};

// A file of the common folder, named relative to it as the data writes it.
std::string GetCommonPath(const std::string& file)
{
    // The separator is put in front here: "technologies\land.txt" is passed on as
    // "\technologies\land.txt".
    return GetDirectorySettings().GetDataFilePath(DIRECTORY_COMMON, "\\" + file);
}

std::unique_ptr<CScriptReader> OpenReader(const std::string& path)
{
    return std::make_unique<CScriptReader>(std::make_unique<CTextTokenSource>(path), kReaderName);
}
} // namespace

CTechnologyDatabase::CTechnologyDatabase() = default;

CTechnologyDatabase::~CTechnologyDatabase() = default;

void CTechnologyDatabase::Load(CScriptReader& reader)
{
    // A second read would append modifier kinds after modifiers exist.
    if (m_loaded) {
        TARN_LOG(LOG_ERROR) << "The technology database is already loaded: " << reader.GetFileName()
                            << " is not read\n";
        return;
    }
    // Set before the first statement, so a read broken off by an exception also counts as the one
    // read.
    m_loaded = true;

    // The null invention must go in before any other: it takes index 0, and the first one read
    // from a file gets 1. It is left out of m_ownedInventions, which would otherwise delete an
    // object it does not own.
    CInvention& noInvention = GetNoInvention();
    m_inventionNames.Add(noInvention.GetKey(), noInvention);
    m_inventions.push_back(&noInvention);

    while (!reader.PeekToken().Is(TOKEN_END_OF_INPUT)) {
        reader.NextStatement();
        switch (reader.GetKey().GetId()) {
        case KEYWORD_INVENTION:
            // Only the path is kept. LoadInventions opens the files in this same order, which
            // settles the index of each invention.
            m_inventionFiles.push_back(GetCommonPath(std::string(reader.GetValue().GetTextView())));
            break;
        case KEYWORD_GROUPS: ReadGroups(reader); break;
        case KEYWORD_TABLES: ReadTables(reader); break;
        default:
            TARN_LOG(LOG_ERROR) << "Unknown top object <" << reader.GetKey().GetText()
                                << "> in technology database.\n";
            // The statements of its block are not top-level statements.
            reader.SkipBlock();
            break;
        }
    }
    LogPhaseOne();
}

void CTechnologyDatabase::ReadGroups(CScriptReader& reader)
{
    if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        TARN_LOG(LOG_ERROR) << "groups without a block in file " << reader.GetFileName() << "\n";
        return;
    }
    // A further "groups" block adds to the groups already read.
    if (m_groups.empty()) {
        // Entered once, ahead of the first group read, so that group gets index 1. Without a
        // "groups" block the table stays empty.
        CTechnologyGroup& noGroup = GetNoTechnologyGroup();
        m_groups.push_back(&noGroup);
        m_groupNames.Add(noGroup.GetKey(), noGroup);
    }
    CStatementBlock block([this](CScriptReader& r) { AddGroup(r); });
    block.ReadBlock(reader);
}

void CTechnologyDatabase::AddGroup(CScriptReader& reader)
{
    const std::string name(reader.GetKey().GetTextView());
    CFixedPoint modifier;
    // Skipping the value keeps statements inside an unexpected block from being taken for further
    // groups.
    if (!reader.ReadFixedPoint(modifier))
        reader.SkipBlock();
    // The research cost is divided by the modifier.
    if (modifier.GetThousandths() <= 0) {
        TARN_LOG(LOG_ERROR) << "Technology group '" << name << "' has the modifier "
                            << FixedPointToString(modifier.GetThousandths()) << " in file " << reader.GetFileName()
                            << ": it must be above 0, 1 is used\n";
        // 1000 thousandths are 1.0, which leaves a cost as it is; 500 would turn a cost of 100
        // into 200. The group is still made, so the indices of the groups after it do not shift.
        modifier = CFixedPoint::FromThousandths(1000);
    }
    auto group = std::make_unique<CTechnologyGroup>(name, static_cast<int32_t>(m_groups.size()), modifier);
    m_groups.push_back(group.get());
    m_groupNames.Add(name, *group);
    // Moved last, because the pointer is empty afterwards and the lines above need it. The group
    // itself stays at its address, so the table and the hash remain valid.
    m_ownedGroups.push_back(std::move(group));
}

void CTechnologyDatabase::ReadTables(CScriptReader& reader)
{
    if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        TARN_LOG(LOG_ERROR) << "tables without a block in file " << reader.GetFileName() << "\n";
        return;
    }
    CStatementBlock block([this](CScriptReader& r) { AddTechnology(r); });
    block.ReadBlock(reader);
}

void CTechnologyDatabase::AddTechnology(CScriptReader& reader)
{
    const std::string name(reader.GetKey().GetTextView());
    auto owned = std::make_unique<CTechnology>(name, GetTechnologyCount());
    // The reference outlives the move on the next line, and growth of the vector moves only the
    // pointers, not the technology.
    CTechnology& technology = *owned;
    m_technologies.push_back(std::move(owned));
    m_technologyNames.Add(name, technology);

    std::string file;
    if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
        technology.ReadBlock(reader);
    else
        file = GetCommonPath(std::string(reader.GetValue().GetTextView()));
    // Pushed for every technology, with an empty path after an inline block, so that both vectors
    // share one index. LoadTechnologyFiles relies on this.
    m_technologyFiles.push_back(std::move(file));

    // Taken before either kind is appended. With 40 kinds in the table the investment kind becomes
    // 40 and the cost modifier 41, so no other kind may be added between the two calls.
    const int32_t investmentKind = GetModifierKindCount();
    const std::string investment = name + "_investment";
    const std::string costModifier = name + "_cost_modifier";
    AddModifierKind(CModifierKind(investment, ::GetKeywordId(investment), investmentKind, true, true, false));
    AddModifierKind(
        CModifierKind(costModifier, ::GetKeywordId(costModifier), investmentKind + 1, true, false, false));
    technology.SetModifierKinds(investmentKind, investmentKind + 1);
}

void CTechnologyDatabase::LogPhaseOne() const
{
    for (const std::unique_ptr<CTechnology>& technology : m_technologies)
        LogDatabaseEntry("Technology Table #", technology->GetIndex(), technology->GetName(),
                         technology->GetLocalisedName());
    for (const CTechnologyGroup* group : m_groups)
        TARN_LOG(LOG_SETUP) << "Technology Group #" << group->GetIndex() << " tag = " << group->GetKey()
                            << " name = " << group->GetLocalisedName()
                            << " modifier = " << FixedPointToString(group->GetModifier().GetThousandths()) << "\n";
    // Inline technology blocks may already have enabled unit types; those enabled by the
    // technologies' own files come later and are not listed here.
    for (const std::unique_ptr<CSubunitType>& type : CSubunitTypeDatabase::GetInstance().GetTypes())
        TARN_LOG(LOG_SETUP) << "Unit Template >  tag = " << type->GetName() << " type = " << type->GetCategoryKey()
                            << "\n";
}

void CTechnologyDatabase::LoadTechnologyFiles()
{
    for (size_t i = 0; i < m_technologies.size(); ++i) {
        // An empty path marks a technology whose block was already read by AddTechnology.
        if (m_technologyFiles[i].empty())
            continue;
        std::unique_ptr<CScriptReader> reader = OpenReader(m_technologyFiles[i]);
        m_technologies[i]->ReadBlock(*reader);
    }
}

void CTechnologyDatabase::LoadInventions()
{
    for (const std::string& path : m_inventionFiles) {
        std::unique_ptr<CScriptReader> reader = OpenReader(path);
        int32_t count = 0;
        while (!reader->PeekToken().Is(TOKEN_END_OF_INPUT)) {
            if (!ReadEntryStatement(*reader))
                continue;
            const std::string name(reader->GetKey().GetTextView());
            // Numbering runs on across the files: if the first holds three inventions they get 1
            // to 3, and the next file starts at 4.
            auto invention = std::make_unique<CInvention>(name, GetInventionCount());
            m_inventionNames.Add(name, *invention);
            m_inventions.push_back(invention.get());
            m_ownedInventions.push_back(std::move(invention));
            // Reached through the table because `invention` was emptied by the move above. The
            // invention can already be found by name while its block is read.
            m_inventions.back()->ReadBlock(*reader);
            ++count;
        }
        TARN_LOG(LOG_SETUP) << "Inventionfile '" << path << "' loaded #" << count << " inventions. \n";
    }

    // A separate pass after the last file, since an invention may take away one that is defined
    // later or in another file.
    for (CInvention* invention : m_inventions) {
        invention->RegisterWithTriggers();
        invention->GetEffect().ResolveLostInventions();
    }
}

CTechnology* CTechnologyDatabase::GetTechnology(const std::string& name) const
{
    return m_technologyNames.Find(name);
}

CTechnologyGroup* CTechnologyDatabase::GetTechnologyGroup(const std::string& name) const
{
    return m_groupNames.Find(name);
}

CInvention* CTechnologyDatabase::GetInvention(const std::string& name) const
{
    return m_inventionNames.Find(name);
}

CTechnology* CTechnologyDatabase::GetTechnologyByIndex(int32_t index) const
{
    if (index < 0 || index >= GetTechnologyCount())
        return nullptr;
    return m_technologies[static_cast<size_t>(index)].get();
}

std::vector<std::string> CTechnologyDatabase::GetTechnologyNames() const
{
    std::vector<std::string> names;
    names.reserve(m_technologies.size());
    for (const std::unique_ptr<CTechnology>& technology : m_technologies)
        names.push_back(technology->GetName());
    return names;
}

CInvention& CTechnologyDatabase::GetInventionByIndex(int32_t index) const
{
    if (index >= 0 && index < GetInventionCount())
        return *m_inventions[static_cast<size_t>(index)];
    TARN_LOG(LOG_ERROR) << "No invention #" << index << " among " << GetInventionCount()
                        << ": the null invention stands in\n";
    return GetNoInvention();
}

CTechnologyDatabase& GetTechnologyDatabase()
{
    return g_technologyDatabase.Get();
}

void DestroyTechnologyDatabase()
{
    // The database goes first: its tables hold plain pointers to the null invention and the null
    // group, which are deleted after it.
    g_technologyDatabase.Destroy();
    DestroyNoInvention();
    DestroyNoTechnologyGroup();
}

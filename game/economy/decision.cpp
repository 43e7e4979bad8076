// Decisions and laws: their blocks, taking and revoking them, their texts,
// and the database read from the decisions folder.
#include "game/economy/decision.h"

#include "engine/platform/log.h"
#include "engine/platform/strings.h"
#include "engine/platform/filesystem.h"
#include "engine/script/globals.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"
#include "game/country/country.h"
#include "game/definitions/directorysettings.h"
#include "game/definitions/localise.h"
#include "game/map/valueblock.h"
#include "game/script/eventtext.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace
{
// Set up at compile time, so it is ready for any static object that asks for the database during
// start-up.
constinit CSingletonOwner<CDecisionDatabase> g_database;

std::string LowerCase(std::string text)
{
    // The character is taken as unsigned because tolower is undefined for negative values, which
    // letters beyond ASCII can have in a plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The ".txt" files of the folder, lower-cased, in ascending order. Data
// written on Windows may spell the ending in any case. The folder is read
// from the disc whatever system object is installed: the databases are
// loaded before a game installs its own.
std::vector<std::string> SortedNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const std::string& name : FileSystem::GetFiles(folder, std::string(), false))
        if (std::string lower = LowerCase(name); lower.ends_with(".txt"))
            names.push_back(std::move(lower));
    // Sorted after lower-casing, so the reading order depends neither on letter case nor on the
    // order in which the disc lists the files.
    std::sort(names.begin(), names.end());
    return names;
}

// The descriptions are made in a copy: describing may draw from the scope's
// generator, which the run must find untouched.
std::string Describe(const CEffect& effect, const CScope& scope)
{
    CScope copy = scope;
    return effect.GetDescription(copy);
}
} // namespace

std::vector<std::string> ListScriptFiles(int32_t directoryKind)
{
    const CDirectorySettings& directories = GetDirectorySettings();
    const int32_t mode = directories.GetMode(directoryKind);
    const std::string base = directories.GetBaseDirectory(directoryKind);
    const std::string mod = directories.GetModDirectory(directoryKind);
    const std::vector<std::string> modNames = mode != MOD_MODE_NONE ? SortedNames(mod) : std::vector<std::string>();
    const std::set<std::string> replaced(modNames.begin(), modNames.end());
    std::vector<std::string> paths;
    // With a.txt and b.txt in the base folder and b.txt and c.txt in the mod's, "extend" gives
    // base a, mod b, mod c, and "replace" gives mod b and c. The match works because both lists
    // are lower-cased.
    if (mode != MOD_MODE_REPLACE)
        for (const std::string& name : SortedNames(base))
            if (mode != MOD_MODE_EXTEND || replaced.count(name) == 0)
                paths.push_back(base + "\\" + name);
    // The mod's files come last, so their entries win a lookup by name over base entries of the
    // same name. Without a mod the list is empty.
    for (const std::string& name : modNames)
        paths.push_back(mod + "\\" + name);
    return paths;
}

void CDecision::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_POTENTIAL: ReadObjectBlock(reader, m_potential); break;
    case KEYWORD_ALLOW: ReadObjectBlock(reader, m_allow); break;
    case KEYWORD_REVOKE_ALLOWED: ReadObjectBlock(reader, m_revokeAllowed); break;
    case KEYWORD_EFFECT: ReadObjectBlock(reader, m_effect); break;
    case KEYWORD_REVOKE_EFFECT: ReadObjectBlock(reader, m_revokeEffect); break;
    case KEYWORD_AI_WILL_DO: ReadObjectBlock(reader, m_aiWillDo); break;
    case KEYWORD_AI_WILL_REVOKE: ReadObjectBlock(reader, m_aiWillRevoke); break;
    // A misspelt block name is not caught here; it goes to the modifier like any other key.
    default: CModifier::HandleToken(reader, keyId); break;
    }
}

// Tests no condition: the caller must have asked IsPotential and IsAllowed. The hook runs after
// the effect block and so works on what that has changed.
void CDecision::Execute(CScope& scope) const
{
    m_effect.Execute(scope);
    if (m_hook != nullptr)
        m_hook->Execute(scope);
    if (CLawHolder* holder = m_law ? FindLawHolder(scope.GetThis()) : nullptr)
        holder->AddLaw(*this);
}

// Does not ask IsRevokeAllowed, and the hook has no counterpart here: what it did on taking is not
// undone.
void CDecision::Revoke(CScope& scope) const
{
    m_revokeEffect.Execute(scope);
    if (CCountry* country = m_law ? scope.GetThisCountry() : nullptr)
        country->RemoveLaw(*this);
}

std::string CDecision::GetName() const
{
    return Localise(m_key);
}

std::string CDecision::GetDescription(const CScope& scope) const
{
    return Trim(FormatEventText(scope, GetDescriptionKey(), CCountryTag()));
}

std::string CDecision::GetEffectText(const CScope& scope) const
{
    return Describe(m_effect, scope);
}

std::string CDecision::GetRevokeEffectText(const CScope& scope) const
{
    return Describe(m_revokeEffect, scope);
}

double CDecision::GetAIWillDo(const CScope& scope) const
{
    // Dividing by a double keeps the fraction: 500 gives 0.5, where an integer division would give
    // 0.
    return m_aiWillDo.GetValue(scope).GetThousandths() / 1000.0;
}

double CDecision::GetAIWillRevoke(const CScope& scope) const
{
    return m_aiWillRevoke.GetValue(scope).GetThousandths() / 1000.0;
}

const CDecision& GetNoDecision()
{
    // One object for the whole run, outside the database, so pointers to it outlive both Clear and
    // DestroyDecisionDatabase.
    static const CDecision noDecision("no_decision", false, false);
    return noDecision;
}

CDecisionDatabase::CDecisionDatabase()
{
    // Puts the null decision at index 0 of both lists, so they are never empty, even before Load.
    Clear();
}

CDecisionDatabase::~CDecisionDatabase() = default;

void CDecisionDatabase::Clear()
{
    // Deletes every decision, so any pointer to one kept elsewhere, such as in a country's law
    // list, dangles from here on. The tables' own pointers are replaced before anything reads
    // them.
    m_owned.clear();
    m_decisionsByName.clear();
    m_lawsByName.clear();
    m_decisions.assign(1, &GetNoDecision());
    m_laws.assign(1, &GetNoDecision());
}

void CDecisionDatabase::Load()
{
    Clear();
    for (const std::string& path : ListScriptFiles(DIRECTORY_DECISIONS)) {
        CScriptReader reader(std::make_unique<CTextTokenSource>(path), "UNNAMED_SESSION");
        LoadFile(reader, path);
    }
}

void CDecisionDatabase::LoadFile(CScriptReader& reader, const std::string& path)
{
    // Shared by all sections of the file through a reference: three decisions and two laws log 5.
    // After a bad section it still logs those read before it.
    int32_t count = 0;
    while (!reader.PeekToken().Is(TOKEN_END_OF_INPUT)) {
        reader.NextStatement();
        const int32_t section = reader.GetKey().GetId();
        if (section != KEYWORD_COUNTRY_DECISIONS && section != KEYWORD_LAWS) {
            // The rest of the file is not read.
            TARN_LOG(LOG_ERROR) << "Corrupt Decision Table Entry - " << reader.GetKey().GetTextView() << " in "
                                << path << std::endl;
            break;
        }
        CSection entries(*this, section == KEYWORD_LAWS, count);
        ReadObjectBlock(reader, entries);
    }
    TARN_LOG(LOG_SETUP) << "Decisions loaded " << path << "' #" << count << std::endl;
}

void CDecisionDatabase::CSection::HandleToken(CScriptReader& reader, int32_t)
{
    // The name is copied out of the reader before the entry's block is read, as the text view
    // belongs to a token the reader then leaves behind.
    auto decision = std::make_unique<CDecision>(std::string(reader.GetKey().GetTextView()), m_law);
    CDecision& added = *decision;
    // Filed before its block is read, which works because filing needs only the key and the law
    // flag. The reference stays good: ownership moves, the object does not.
    m_database.AddDecision(std::move(decision));
    ReadObjectBlock(reader, added);
    ++m_count;
}

const CDecision& CDecisionDatabase::AddDecision(std::unique_ptr<CDecision> decision)
{
    // When this vector grows it moves the owning pointers and not the decisions, so the plain
    // pointers in the lists and maps stay valid.
    const CDecision& added = *m_owned.emplace_back(std::move(decision));
    if (added.IsLaw()) {
        m_laws.push_back(&added);
        // Assigning replaces an earlier entry of the name in the map, while the list keeps both.
        m_lawsByName[added.GetKey()] = &added;
    } else {
        m_decisions.push_back(&added);
        m_decisionsByName[added.GetKey()] = &added;
    }
    return added;
}

const CDecision* CDecisionDatabase::GetDecision(const std::string& name) const
{
    // Searches the laws only; a country decision of that name gives null here.
    const auto found = m_lawsByName.find(name);
    return found != m_lawsByName.end() ? found->second : nullptr;
}

const CDecision* CDecisionDatabase::FindCountryDecision(const std::string& name) const
{
    const auto found = m_decisionsByName.find(name);
    return found != m_decisionsByName.end() ? found->second : nullptr;
}

CDecisionDatabase& GetDecisionDatabase()
{
    return g_database.Get();
}

void DestroyDecisionDatabase()
{
    // Pointers obtained from the lookups or lists must not be used after this, save the one to the
    // null decision.
    g_database.Destroy();
}

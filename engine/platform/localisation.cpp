#include "engine/platform/localisation.h"

#include "engine/platform/discfile.h"
#include "engine/platform/log.h"
#include "engine/platform/path.h"
#include "engine/platform/strings.h"
#include "engine/platform/system.h"

#include <algorithm>

namespace
{
struct SLanguage
{
    std::string_view m_name;
    std::string_view m_keyword;
};

// Indexed by language; the spelling "PORTUGESE" is the tables' own.
constexpr std::array<SLanguage, LANGUAGE_COUNT + 1> LANGUAGES = {{
    {"CODE", ""},
    {"ENGLISH", "l_english"},
    {"FRENCH", "l_french"},
    {"GERMAN", "l_german"},
    {"POLISH", "l_polish"},
    {"SPANISH", "l_spanish"},
    {"ITALIAN", "l_italian"},
    {"SWEDISH", "l_swedish"},
    {"CZECH", "l_czech"},
    {"HUNGARIAN", "l_hungarian"},
    {"DUTCH", "l_dutch"},
    {"PORTUGESE", "l_portugese"},
    {"RUSSIAN", "l_russian"},
    {"FINNISH", "l_finnish"},
}};

// '$' and 0x80 each open a quoted stretch and close an open one; a variant
// separator or attribute separator inside one does not cut.
const std::string TEXT_QUOTES = std::string("$") + TEXT_WORD_DELIMITER;

std::unique_ptr<CTextDatabase> g_textDatabase;

// The two characters '\' 'n' become a line break; every other byte stays.
std::string UnescapeCell(std::string_view cell)
{
    std::string text;
    text.reserve(cell.size());
    for (size_t i = 0; i < cell.size(); ++i)
    {
        if (cell[i] == '\\' && i + 1 < cell.size() && cell[i + 1] == 'n')
        {
            text += '\n';
            ++i;
        }
        else
        {
            text += cell[i];
        }
    }
    return text;
}

bool EndsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Missing keys are reported only while the program reads its interface files
// and scripts, where a missing key is a fault of the data just read.
bool IsReportedSource(std::string_view lastFile)
{
    return EndsWith(lastFile, ".gui") || EndsWith(lastFile, ".cpp") || EndsWith(lastFile, ".txt");
}

// Tables are the ".csv" files of a folder, the extension in any case, as a
// folder written on a case-insensitive file system may hold them; by name.
std::vector<std::string> ListTables(const std::string& folder)
{
    constexpr std::string_view extension = ".csv";
    std::vector<std::string> names;
    const CList<std::string> files = GetSystem()->GetFiles(folder, "", false);
    for (const auto* node = files.GetHead(); node != nullptr; node = node->GetNext())
    {
        const std::string& name = node->GetValue();
        if (name.size() >= extension.size() &&
            NamesEqualIgnoringCase(std::string_view(name).substr(name.size() - extension.size()), extension))
            names.push_back(name);
    }
    return names;
}

void AppendTable(CByteBuffer& tables, const std::string& path)
{
    CDiscFile file(path, FILE_KIND_TEXT, false);
    CByteBuffer bytes;
    file.ReadAll(bytes);
    tables.Append(bytes);
}
} // namespace

// ---- Languages ----------------------------------------------------------

std::string GetLanguageName(int32_t language)
{
    if (language < 0 || language > LANGUAGE_COUNT)
        return {};
    return std::string(LANGUAGES[static_cast<size_t>(language)].m_name);
}

std::string GetLanguageKeyword(int32_t language)
{
    if (language < 0 || language > LANGUAGE_COUNT)
        return {};
    return std::string(LANGUAGES[static_cast<size_t>(language)].m_keyword);
}

int32_t FindLanguageByKeyword(std::string_view keyword)
{
    for (int32_t language = LANGUAGE_ENGLISH; language <= LANGUAGE_COUNT; ++language)
        if (LANGUAGES[static_cast<size_t>(language)].m_keyword == keyword)
            return language;
    return LANGUAGE_NONE;
}

// ---- Entries ------------------------------------------------------------

void CTextEntry::AddVariant(std::string_view text, const CTextAttributes& attributes)
{
    m_variants.emplace_back(attributes, CTextTemplate(*m_database, text));
}

void CTextEntry::SetText(std::string_view cellText, int32_t language)
{
    if (cellText.empty())
        return;
    for (const std::string& part : SplitOutsideNesting(std::string(cellText), '~', TEXT_QUOTES, TEXT_QUOTES))
    {
        const int separator = FindOutsideNesting(part, TEXT_ATTRIBUTE_DELIMITER, 0, TEXT_QUOTES, TEXT_QUOTES);
        CTextAttributes attributes;
        std::string_view text = part;
        if (separator >= 0)
        {
            attributes = CTextAttributes::Parse(text.substr(static_cast<size_t>(separator) + 1));
            text = text.substr(0, static_cast<size_t>(separator));
        }
        attributes.m_language = language;
        AddVariant(text, attributes);
    }
}

int32_t CTextEntry::GetMaxLanguage() const
{
    int32_t language = 0;
    for (const CTextVariant& variant : m_variants)
        language = std::max(language, variant.GetAttributes().m_language);
    return language;
}

const CTextTemplate& CTextEntry::SelectVariant(const CTextAttributes& requested) const
{
    if (m_variants.empty())
        return m_database->GetEmptyText();
    if (m_variants.size() == 1)
        return m_variants.front().GetTemplate();

    // Within one language a match in number outweighs one in case, and that
    // one in gender. A variant without language that matches everything
    // (1111) beats one of the requested language that differs in number
    // (1012) and loses to one that matches everything (1112).
    const auto score = [&requested](const CTextAttributes& variant) {
        int32_t total = 0;
        if (requested.m_language == 0 || variant.m_language == 0)
            total += 999;
        if (requested.m_language == variant.m_language)
            total += 1000;
        if (requested.m_number == variant.m_number)
            total += 100;
        if (requested.m_case == variant.m_case)
            total += 10;
        if (requested.m_gender == variant.m_gender)
            total += 2;
        return total;
    };

    const CTextVariant* best = &m_variants.front();
    int32_t bestScore = score(best->GetAttributes());
    for (const CTextVariant& variant : m_variants)
    {
        const int32_t variantScore = score(variant.GetAttributes());
        if (variantScore > bestScore) // the first of equal scores stays
        {
            best = &variant;
            bestScore = variantScore;
        }
    }
    return best->GetTemplate();
}

std::string CTextEntry::Render(const CTextVariableList& variables, const CTextAttributes& requested) const
{
    return SelectVariant(requested).Render(variables, requested);
}

// ---- Tables -------------------------------------------------------------

std::vector<STextRow> SplitTableRows(std::string_view tableText, int32_t language)
{
    constexpr size_t npos = std::string_view::npos;

    // The first ';' at or after a position. Positions asked for only grow, so
    // the search resumes where the last one stopped: every byte of the text
    // is scanned once, however far apart its ';' lie.
    size_t nextSemicolon = tableText.find(';');
    const auto semicolonFrom = [&](size_t position) {
        if (nextSemicolon != npos && nextSemicolon < position)
            nextSemicolon = tableText.find(';', position);
        return nextSemicolon;
    };

    std::vector<STextRow> rows;
    size_t start = 0;
    while (start < tableText.size())
    {
        const size_t lineEnd = std::min(tableText.find('\n', start), tableText.size());
        const size_t keyEnd = semicolonFrom(start);
        if (keyEnd == npos || keyEnd > lineEnd)
        {
            // No ';' on the line: the whole line is the key, with no text.
            rows.push_back({std::string(tableText.substr(start, lineEnd - start)), {}});
        }
        else
        {
            STextRow row{std::string(tableText.substr(start, keyEnd - start)), {}};
            if (language > 0)
            {
                // Column n lies between the n-th and the (n+1)-th ';' of the
                // row. Its opening ';' must stand on the row's line; the
                // closing one may lie beyond it.
                size_t open = keyEnd;
                for (int32_t column = 1; column < language && open < lineEnd; ++column)
                    open = semicolonFrom(open + 1);
                if (open < lineEnd)
                {
                    const size_t close = semicolonFrom(open + 1);
                    if (close != npos)
                        row.m_text = tableText.substr(open + 1, close - open - 1);
                }
            }
            rows.push_back(std::move(row));
        }

        if (lineEnd == tableText.size())
            break;
        start = lineEnd + 1;
        if (semicolonFrom(start) == npos)
            break; // what follows the last ';' holds no cells
    }
    return rows;
}

// ---- Database -----------------------------------------------------------

CTextDatabase::CTextDatabase()
    : m_defaultEntry(std::make_unique<CTextEntry>(*this)), m_emptyText(std::make_unique<CTextTemplate>(*this, ""))
{
}

CTextDatabase::CTextDatabase(const std::vector<STextRow>& rows, int32_t language) : CTextDatabase()
{
    TARN_LOG(LOG_TEXT_WARNINGS) << "Text-log for language: " << GetLanguageName(language) << "\n\n";
    for (const STextRow& row : rows)
    {
        if (!row.m_key.empty() && row.m_key.front() == '#')
            continue;

        CTextEntry& entry = FindOrCreateEntry(row.m_key);
        // Texts of no language (a missing key entered early) are no definition.
        if (entry.GetMaxLanguage() > 0)
        {
            TARN_LOG(LOG_TEXT_WARNINGS) << "Duplicate text-key \"" << row.m_key << "\".\n";
            continue;
        }

        const std::string text = UnescapeCell(row.m_text);
        if (text.empty())
        {
            TARN_LOG(LOG_TEXT_WARNINGS) << "Empty key \"" << row.m_key << "\" found.\n";
            entry.SetText(row.m_key, language);
        }
        else
        {
            entry.SetText(text, language);
        }
    }
    TARN_LOG(LOG_TEXT_WARNINGS) << "\n\n" << std::string(59, '*') << "\n\n\n";
}

CTextDatabase::~CTextDatabase() = default;

uint32_t CTextDatabase::GetBucket(std::string_view key)
{
    return HashString(std::string(key)) % BUCKET_COUNT;
}

CTextEntry* CTextDatabase::Lookup(std::string_view key) const
{
    if (key.empty())
        return nullptr;
    for (const auto& [entryKey, entry] : m_buckets[GetBucket(key)])
        if (entryKey == key)
            return entry.get();
    return nullptr;
}

const CTextEntry* CTextDatabase::FindEntry(std::string_view key) const
{
    return Lookup(key);
}

CTextEntry& CTextDatabase::FindOrCreateEntry(std::string_view key)
{
    if (key.empty())
        return *m_defaultEntry;
    if (CTextEntry* entry = Lookup(key))
        return *entry;
    CChain& chain = m_buckets[GetBucket(key)];
    chain.emplace_front(std::string(key), std::make_unique<CTextEntry>(*this));
    return *chain.front().second;
}

bool CTextDatabase::NoteMissingKey(std::string_view key)
{
    if (key.empty() || !m_missingSet.emplace(key).second)
        return false;
    m_missingKeys.emplace_back(key);
    return true;
}

CInternationalizedText CTextDatabase::GetTextForKey(std::string_view key)
{
    return CInternationalizedText(FindOrCreateEntry(key));
}

// ---- Global database ----------------------------------------------------

CTextDatabase& GetTextDatabase()
{
    if (g_textDatabase == nullptr)
        g_textDatabase = std::make_unique<CTextDatabase>();
    return *g_textDatabase;
}

void SetTextDatabase(std::unique_ptr<CTextDatabase> database)
{
    g_textDatabase = std::move(database);
}

void CreateTextDatabase(const CByteBuffer& tables, int32_t language)
{
    TARN_LOG(LOG_KERNEL_RELEASE) << "Create table\n";
    const std::vector<uint8_t>& bytes = tables.GetBytes();
    const auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
    const std::string text(bytes.begin(), end);
    const std::vector<STextRow> rows = SplitTableRows(text, language);
    TARN_LOG(LOG_KERNEL_RELEASE) << "Create text database\n";
    SetTextDatabase(std::make_unique<CTextDatabase>(rows, language));
}

CInternationalizedText GetText(const CSourceLocation& location, std::string_view key)
{
    CTextDatabase& database = GetTextDatabase();
    if (const CTextEntry* entry = database.FindEntry(key))
        return CInternationalizedText(*entry);
    // The empty key is never present, yet it is entered only once: the
    // default entry then answers every further lookup of it.
    CTextEntry& entry = database.FindOrCreateEntry(key);
    if (key.empty() && !entry.GetVariants().empty())
        return CInternationalizedText(entry);

    database.NoteMissingKey(key);
    const std::string& lastFile = LastOpenedFileName();
    if (IsReportedSource(lastFile))
        TARN_LOG(LOG_TEXT_WARNINGS) << "Missing text-key \"" << key << "\" added to database [last file: " << lastFile
                                    << ", sourcefile: " << location.m_file << "(" << location.m_line << ")].\n";
    else
        TARN_LOG(LOG_TEXT_WARNINGS) << "Missing text-key \"" << key << "\" added to database [sourcefile: "
                                    << location.m_file << "(" << location.m_line << ")].\n";
    entry.AddVariant(key, {});
    return CInternationalizedText(entry);
}

bool HasText(std::string_view key)
{
    return GetTextDatabase().FindEntry(key) != nullptr;
}

CByteBuffer ReadLocalisationTables(const std::string& baseFolder, const std::string& modFolder, int32_t modMode)
{
    std::vector<std::string> modTables;
    if (modMode != LOCALISATION_MOD_NONE)
        modTables = ListTables(modFolder);

    // A mod table shadows the base table of exactly its name.
    std::vector<std::string> baseTables;
    if (modMode != LOCALISATION_MOD_REPLACE)
        for (std::string& name : ListTables(baseFolder))
            if (std::find(modTables.begin(), modTables.end(), name) == modTables.end())
                baseTables.push_back(std::move(name));

    // Nothing goes between two tables: a table whose last row lacks its line
    // break runs into the first row of the next.
    CByteBuffer tables;
    for (const std::string& name : baseTables)
        AppendTable(tables, baseFolder + "\\" + name);
    for (const std::string& name : modTables)
        AppendTable(tables, modFolder + "\\" + name);
    return tables;
}

// The text database: every text the program shows is named by a key and looked
// up here. The database is built once at start-up from the localisation
// tables, the ".csv" files of the "localisation" folder: one row per key, the
// key and then one ';'-ended cell per language. Only the column of the
// language chosen in the settings is read. A cell holds one or more variants
// split at '~', each optionally followed by 0xBD and attribute words
// ("apple\xBDPLURAL"), so that one key carries for example a singular and a
// plural form; rendering picks the variant that best suits the requested
// attributes (CTextEntry::SelectVariant).
//
// The first definition of a key wins: a mod changes base texts by shipping a
// table with the same file name, which shadows the base table entirely.
//
// Thread use: the database and its global slot belong to the main thread.
#pragma once

#include "engine/platform/bytebuffer.h"
#include "engine/platform/exception.h"
#include "engine/platform/localisedtext.h"

#include <array>
#include <cstdint>
#include <forward_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

// Languages: the index is also the table column that holds the texts.
enum ELanguage : int32_t
{
    LANGUAGE_NONE = 0, // the key column, "CODE"
    LANGUAGE_ENGLISH = 1,
    LANGUAGE_FRENCH,
    LANGUAGE_GERMAN,
    LANGUAGE_POLISH,
    LANGUAGE_SPANISH,
    LANGUAGE_ITALIAN,
    LANGUAGE_SWEDISH,
    LANGUAGE_CZECH,
    LANGUAGE_HUNGARIAN,
    LANGUAGE_DUTCH,
    LANGUAGE_PORTUGESE,
    LANGUAGE_RUSSIAN,
    LANGUAGE_FINNISH,
};
constexpr int32_t LANGUAGE_COUNT = 13;

// The column name of a language ("CODE", "ENGLISH" ... "FINNISH"); the empty
// string for any other index.
std::string GetLanguageName(int32_t language);
// The settings word of a language ("l_english" ... "l_finnish"); the empty
// string for any other index, the key column included.
std::string GetLanguageKeyword(int32_t language);
// The language a settings word names, or LANGUAGE_NONE for any other word.
int32_t FindLanguageByKeyword(std::string_view keyword);

// The place in the program's own code that asks for a text; a missing key is
// reported with it.
struct CSourceLocation
{
    std::string m_file;
    int32_t m_line = 0;
};

// The caller's own source file (base name) and line.
#define TARN_SOURCE_LOCATION (CSourceLocation{SourceBaseName(__FILE__), __LINE__})

// One variant of a key's text: its attributes and its parsed text.
class CTextVariant
{
public:
    CTextVariant(const CTextAttributes& attributes, CTextTemplate text)
        : m_attributes(attributes), m_template(std::move(text))
    {
    }

    const CTextAttributes& GetAttributes() const { return m_attributes; }
    const CTextTemplate& GetTemplate() const { return m_template; }

private:
    CTextAttributes m_attributes;
    CTextTemplate m_template;
};

// One key's texts, in the order they were added.
class CTextEntry
{
public:
    explicit CTextEntry(CTextDatabase& database) : m_database(&database) {}

    CTextEntry(const CTextEntry&) = delete;
    CTextEntry& operator=(const CTextEntry&) = delete;

    // Parses `text` and appends it as a variant with `attributes`.
    void AddVariant(std::string_view text, const CTextAttributes& attributes);
    // Splits a table cell into its variants and adds them with `language`;
    // an empty cell adds nothing.
    void SetText(std::string_view cellText, int32_t language);
    // The largest language among the variants; 0 when there is none.
    int32_t GetMaxLanguage() const;
    // The text to render for `requested`: the only variant, the best scoring
    // one, or the database's empty text when there is no variant.
    const CTextTemplate& SelectVariant(const CTextAttributes& requested) const;
    std::string Render(const CTextVariableList& variables, const CTextAttributes& requested) const;

    const std::vector<CTextVariant>& GetVariants() const { return m_variants; }
    CTextDatabase& GetDatabase() const { return *m_database; }

private:
    CTextDatabase* m_database;
    std::vector<CTextVariant> m_variants;
};

// One row of the joined tables: a key and the text of the chosen column.
struct STextRow
{
    std::string m_key;
    std::string m_text;
};

// Splits the joined table text into rows for `language`. '\n' and ';' are the
// only separators: there is no quoting, and carriage returns are ordinary
// bytes. A row whose line holds fewer than `language` ';' has the empty text;
// a language of 0 or below takes no column at all. A line without ';' (a table
// saved with commas, an empty line) is a row whose key is the whole line and
// whose text is empty: a key never runs past its line, so reading is linear in
// the size of the text whatever it holds. The chosen cell ends at the next ';'
// wherever that lies, so a row with exactly `language` ';' takes the start of
// the next line into its cell. Reading stops after the row that holds the
// text's last ';'.
std::vector<STextRow> SplitTableRows(std::string_view tableText, int32_t language);

// The store of every text, a chained hash of 511 buckets that never grows.
// It owns its entries; entries are never removed.
class CTextDatabase
{
public:
    static constexpr uint32_t BUCKET_COUNT = 511;

    // An empty database.
    CTextDatabase();
    // Enters the rows for `language`, logging to the "Text warnings" channel
    // every duplicate key (the first definition wins) and every empty text
    // (the key becomes its own text). Rows whose key starts with '#' are
    // comments.
    CTextDatabase(const std::vector<STextRow>& rows, int32_t language);
    ~CTextDatabase();

    CTextDatabase(const CTextDatabase&) = delete;
    CTextDatabase& operator=(const CTextDatabase&) = delete;

    // The entry of a key that is present, or null; the empty key is never
    // present.
    const CTextEntry* FindEntry(std::string_view key) const;
    // The entry of `key`, entered without variants when missing; the empty
    // key yields the default entry.
    CTextEntry& FindOrCreateEntry(std::string_view key);
    // A text over FindOrCreateEntry(key), without variables.
    CInternationalizedText GetTextForKey(std::string_view key);

    // What an entry without variants renders.
    const CTextTemplate& GetEmptyText() const { return *m_emptyText; }

    // Notes a key that was asked for while no table defines it; true the
    // first time the key is noted. The empty key is never noted.
    bool NoteMissingKey(std::string_view key);
    // The keys asked for that no table defines, in the order first asked;
    // a test of the screens asks it for the raw keys they would show.
    const std::vector<std::string>& GetMissingKeys() const { return m_missingKeys; }

private:
    using CChain = std::forward_list<std::pair<std::string, std::unique_ptr<CTextEntry>>>;

    static uint32_t GetBucket(std::string_view key);
    CTextEntry* Lookup(std::string_view key) const;

    std::array<CChain, BUCKET_COUNT> m_buckets;
    std::unique_ptr<CTextEntry> m_defaultEntry;
    std::unique_ptr<CTextTemplate> m_emptyText;
    std::vector<std::string> m_missingKeys;
    std::unordered_set<std::string> m_missingSet;
};

// The installed database; installs an empty one when there is none.
CTextDatabase& GetTextDatabase();
// Installs `database` (or none, at shut-down) and destroys the previous one.
void SetTextDatabase(std::unique_ptr<CTextDatabase> database);
// Builds the database from the joined tables for `language` and installs it.
// The table text ends at the buffer's first zero byte.
void CreateTextDatabase(const CByteBuffer& tables, int32_t language);

// The text of `key`. A missing key is entered with the key itself as its text,
// noted (CTextDatabase::GetMissingKeys) and returned; the "Text warnings"
// channel names the key and `location`, and the last opened file when it ends
// in ".gui", ".cpp" or ".txt". Later lookups find the key and report nothing.
CInternationalizedText GetText(const CSourceLocation& location, std::string_view key);

// Whether a table defines `key`. Code that tries keys in turn and falls back
// to another text asks this first, so that a key it only tries is neither
// entered, reported nor noted as missing.
bool HasText(std::string_view key);

// Mode of a mod for the localisation folder.
constexpr int32_t LOCALISATION_MOD_NONE = 0;    // base tables only
constexpr int32_t LOCALISATION_MOD_REPLACE = 1; // mod tables only
constexpr int32_t LOCALISATION_MOD_EXTEND = 2;  // both; a mod table shadows the base table of its name

// Reads the ".csv" tables of the localisation folders (paths in the engine's
// backslash form) and joins them byte for byte: first the base tables that no
// mod table of the same name shadows, then the mod tables, each folder in name
// order as the system object lists it (GetSystem). Any mode other than 0 and 1
// extends. Throws CFileException when a listed table cannot be opened; the
// result is empty when there are no tables.
CByteBuffer ReadLocalisationTables(const std::string& baseFolder, const std::string& modFolder, int32_t modMode);

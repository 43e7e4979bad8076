/*
 * Countries live in a list whose index is the number a tag carries, and a hashed index of tags
 * turns three letters into such a tag. Loading empties both, puts the null country at index 0,
 * appends countries as their keys are read, and then makes a second pass for the data that needs
 * the complete list. Tags reach countries through a non-owning view of the list, so the view is
 * renewed whenever the list grows and emptied before the list is destroyed. Names and adjectives
 * sit in caches outside the database. Wars and diplomacy are ended before the countries are
 * deleted.
 */
#include "game/country/countrydatabase.h"

#include "engine/graphics/color.h"
#include "engine/platform/exception.h"
#include "engine/platform/log.h"
#include "engine/platform/path.h"
#include "engine/script/globals.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"
#include "game/country/country.h"
#include "game/country/diplomacy.h"
#include "game/definitions/localise.h"
#include "game/military/war.h"
#include "game/state/gamestate.h"
#include "game/definitions/directorysettings.h"

#include <cctype>
#include <map>
#include <optional>

namespace
{
constinit CSingletonOwner<CCountryDatabase> g_countryDatabase;

// The wars and the diplomatic relations name countries by tag and reach
// them through the database when they end: they end before the countries
// go, so that none outlives its countries or reaches those of the next
// database.
void EndCountryTies()
{
    // Each registry is asked whether it exists first, so that ending the ties does not create an
    // empty one during shutdown.
    if (g_activeWars.IsCreated())
        GetActiveWars().Clear();
    if (g_previousWars.IsCreated())
        GetPreviousWars().Clear();
    if (g_diplomacy.IsCreated()) {
        GetDiplomacy().DeleteRelations();
        GetDiplomacy().ResetHistory();
    }
}

// The localised names and adjectives of the registered tags, by letters.
std::map<std::string, std::string>& NameCache()
{
    static std::map<std::string, std::string> cache;
    return cache;
}

std::map<std::string, std::string>& AdjectiveCache()
{
    static std::map<std::string, std::string> cache;
    return cache;
}

std::string Cached(const std::map<std::string, std::string>& cache, const std::string& letters)
{
    // Looks up without inserting: letters that were not cached give an empty string and leave the
    // map as it was.
    const auto found = cache.find(letters);
    return found != cache.end() ? found->second : std::string();
}

std::ostream& Log(std::optional<CLogEntry>& entry, int32_t line, uint32_t channel)
{
    return OpenLogEntry(entry, "countrydatabase", line, channel);
}

// Reads three characters of both arguments without checking their length, so the caller must make
// sure they are there. The cast to unsigned char is needed because std::tolower is undefined for
// negative values other than EOF.
bool SameLetters(std::string_view a, std::string_view b)
{
    for (size_t i = 0; i < 3; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Up to "}" or the end of input.
bool AtBlockEnd(CScriptReader& reader)
{
    const CToken& next = reader.PeekToken();
    return next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_INPUT);
}
} // namespace

// A view of the database's list, not an owner. Appending to the vector may move its storage and
// leave this view dangling, which is why RenewCountryTable follows each append.
constinit std::span<const std::unique_ptr<CCountry>> countrytag_detail::g_countries;

CCountry* CCountryTag::FindCountry() const
{
    return GetCountryDatabase().GetCountry(*this);
}

std::string CCountryTag::GetBaseName() const
{
    // A generated tag takes its name from the running game. Without a game state it falls through
    // to the cache, which is filled only from countries.txt.
    if (IsGenerated())
        if (const CGameState* game = PeekGameState())
            return game->GetGeneratedCountryName(*this);
    return Cached(NameCache(), GetLetters());
}

std::string CCountryTag::GetAdjective() const
{
    if (IsGenerated())
        if (const CGameState* game = PeekGameState())
            return game->GetGeneratedCountryAdjective(*this);
    return Cached(AdjectiveCache(), GetLetters());
}

std::string CCountryTag::GetName() const
{
    return GetBaseName();
}

CCountryDatabase::CCountryDatabase()
{
    SetCountryTagFinder(this);
}

CCountryDatabase::~CCountryDatabase()
{
    // The destructor body runs before the members are destroyed, so a tag used while the countries
    // are being deleted meets an empty table instead of a half-destroyed list.
    countrytag_detail::g_countries = {};
    SetCountryTagFinder(nullptr);
}

int32_t CCountryDatabase::GetBucket(std::string_view letters)
{
    // "ROM" gives 82 + 79 + 77 = 238, and 238 % 64 = 46. Bytes above 127 count as negative and can
    // make the sum negative; C++ then leaves a negative remainder, which the added 64 brings back
    // into range: a sum of -10 gives -10, then 54.
    int32_t sum = 0;
    for (size_t i = 0; i < 3 && i < letters.size(); ++i)
        sum += static_cast<signed char>(letters[i]);
    return ((sum % BUCKET_COUNT) + BUCKET_COUNT) % BUCKET_COUNT;
}

CCountryTag CCountryDatabase::FindTag(std::string_view letters) const
{
    if (letters.size() < 3)
        return CCountryTag();
    for (const CCountryTag& tag : m_buckets[static_cast<size_t>(GetBucket(letters))])
        if (SameLetters(tag.GetLetters(), letters))
            return tag;
    return CCountryTag();
}

void CCountryDatabase::RenewCountryTable()
{
    countrytag_detail::g_countries = m_countries;
}

CCountryTag CCountryDatabase::GetTagAt(int32_t index) const
{
    const CCountry* country = GetCountry(index);
    return country != nullptr ? country->GetTag() : CCountryTag();
}

void CCountryDatabase::SwapCountries(const CCountryTag& a, const CCountryTag& b)
{
    // Only the owning pointers change places, so the vector's storage and the view over it stay
    // valid. The move is noted even when one index is empty and nothing was swapped; that merely
    // costs another check.
    if (GetCountry(a) != nullptr && GetCountry(b) != nullptr)
        std::swap(m_countries[static_cast<size_t>(a.GetIndex())], m_countries[static_cast<size_t>(b.GetIndex())]);
    NoteCountriesMoved();
}

bool CCountryDatabase::EveryCountryAtOwnIndex() const
{
    // The scan is repeated only when its answer may have changed. Appending a country does not
    // raise the move count, so the list's size is compared too; a swap keeps the size, so the move
    // count is needed as well. The initial size of SIZE_MAX forces the first scan.
    if (m_placesCheckedMoves != s_countryMoves || m_placesCheckedCount != m_countries.size()) {
        m_everyCountryAtOwnIndex = true;
        for (size_t i = 0; i < m_countries.size(); ++i)
            if (m_countries[i] == nullptr || m_countries[i]->GetTag().GetIndex() != static_cast<int32_t>(i))
                m_everyCountryAtOwnIndex = false;
        m_placesCheckedMoves = s_countryMoves;
        m_placesCheckedCount = m_countries.size();
    }
    return m_everyCountryAtOwnIndex;
}

void CCountryDatabase::Clear()
{
    // The order matters: the wars and relations end while their countries can still be found, then
    // the view is emptied, and only then are the countries deleted.
    EndCountryTies();
    countrytag_detail::g_countries = {};
    m_countries.clear();
    NoteCountriesMoved();
    for (auto& bucket : m_buckets)
        bucket.clear();
}

void CCountryDatabase::Register(const CCountryTag& tag)
{
    m_buckets[static_cast<size_t>(GetBucket(tag.GetLetters()))].push_back(tag);
}

std::string CCountryDatabase::GetCountryFilePath(const std::string& name)
{
    // A name from a mod's data stays inside the common folder.
    if (!IsRelativeDataPath(name))
        return std::string();
    return GetDirectorySettings().GetDataFilePath(DIRECTORY_COMMON, "\\" + name);
}

std::unique_ptr<CScriptReader> CCountryDatabase::OpenCountryFile(const std::string& letters, const std::string& name,
                                                                 std::string& path)
{
    path = GetCountryFilePath(name);
    if (path.empty()) {
        std::optional<CLogEntry> entry;
        Log(entry, __LINE__, LOG_ERROR) << "Country file " << name << " of " << letters
                                        << " lies outside the common folder; country skipped" << std::endl;
        return nullptr;
    }
    // Only a file exception turns into a skipped country; an exception of another type passes on
    // to the caller.
    try {
        return std::make_unique<CScriptReader>(std::make_unique<CTextTokenSource>(path), "UNNAMED_SESSION");
    } catch (const CFileException& exception) {
        std::optional<CLogEntry> entry;
        Log(entry, __LINE__, LOG_ERROR) << "Country file " << name << " of " << letters << " cannot be read ("
                                        << exception.GetDescription() << "); country skipped" << std::endl;
        return nullptr;
    }
}

void CCountryDatabase::Load(CScriptReader& reader)
{
    Clear();
    // The null country must come first: it takes index 0, so the first country read gets index 1,
    // and ReadCountries can treat index 0 as "not registered".
    m_countries.push_back(std::make_unique<CCountry>(CCountryTag()));
    RenewCountryTable();
    Register(CCountryTag("XXX", 0));
    ReadCountries(reader, false);

    // These passes wait until the whole file is read, because a relation or a civil-war side may
    // concern a country listed further down. Faction names of fewer than three letters are left
    // out, as FindTag could not match them.
    for (const auto& country : m_countries)
        country->CreateRelations();
    for (const auto& country : m_countries)
        if (country->GetCivilWarFactionName().size() > 2)
            country->SetCivilWarOpponent(FindTag(country->GetCivilWarFactionName()));
    LogCountries();
}

void CCountryDatabase::ReadAgain(CScriptReader& reader)
{
    ReadCountries(reader, true);
}

void CCountryDatabase::ReadCountries(CScriptReader& reader, bool again)
{
    // A second reading goes only into the countries the first one made,
    // each once.
    std::vector<bool> readAgain(again ? m_countries.size() : 0, false);
    int32_t beyondLimit = 0;
    while (!AtBlockEnd(reader)) {
        reader.NextStatement();
        const std::string key(reader.GetKey().GetTextView());
        if (key.size() != 3) {
            reader.SkipBlock();
            continue;
        }
        const CCountryTag known = FindTag(key);
        const bool registered = known.GetIndex() != 0 && !known.IsNull();
        if (again) {
            if (!registered || readAgain[static_cast<size_t>(known.GetIndex())]) {
                reader.SkipBlock();
                continue;
            }
            // Marked before the country's file is opened, so a repeated key is passed over even if
            // this opening fails. In that case the country keeps what it held, since its lists are
            // cleared only further down.
            readAgain[static_cast<size_t>(known.GetIndex())] = true;
        } else if (registered) {
            std::optional<CLogEntry> entry;
            Log(entry, __LINE__, LOG_ERROR) << "Duplicate Country Tag - " << key << std::endl;
            reader.SkipBlock();
            continue;
        }
        // The count includes the null country. With 1023 countries read it is 1024 and one more is
        // accepted; with 1024 read it is 1025 and the key is skipped. Skipped keys are not
        // registered, so a repetition among them is counted again.
        if (!again && GetCount() > MAX_COUNTRIES) {
            ++beyondLimit;
            reader.SkipBlock();
            continue;
        }
        // A country described by a file is made only once the file opens.
        const bool isBlock = reader.GetValue().Is(TOKEN_OPEN_BRACE);
        // Declared outside the branch because the open reader must last until the country is read
        // from it below. A value that is neither a block nor a string leaves it null, and the
        // country is then kept with nothing read into it.
        std::unique_ptr<CScriptReader> file;
        std::string path;
        if (std::string name; !isBlock && reader.ReadString(name)) {
            file = OpenCountryFile(key, name, path);
            if (file == nullptr)
                continue;
        }
        CCountry* country = nullptr;
        if (again) {
            country = GetCountry(known);
            country->ClearFileLists();
        } else {
            // The count before the append is the index the new country will occupy, so its tag and
            // its place agree.
            const CCountryTag tag(key, GetCount());
            m_countries.push_back(std::make_unique<CCountry>(tag));
            // Renewed and registered before the country's own data is read, so that tags met in
            // that data, its own included, can already be resolved.
            RenewCountryTable();
            Register(tag);
            NameCache()[key] = Localise(key);
            AdjectiveCache()[key] = Localise(key + "_ADJ");
            country = m_countries.back().get();
        }
        if (isBlock) {
            country->SetFileName(reader.GetFileName());
            reader.Read(*country);
        } else if (file != nullptr) {
            country->SetFileName(path);
            file->Read(*country);
        }
    }
    if (beyondLimit > 0) {
        std::optional<CLogEntry> entry;
        Log(entry, __LINE__, LOG_ERROR) << "countries.txt lists " << beyondLimit << " countries beyond the limit of "
                                        << MAX_COUNTRIES << "; they are not read" << std::endl;
    }
}

void CCountryDatabase::LogCountries() const
{
    for (int32_t i = 0; i < GetCount(); ++i) {
        const CCountry& country = *m_countries[static_cast<size_t>(i)];
        const std::string& letters = country.GetTag().GetLetters();
        {
            std::optional<CLogEntry> entry;
            Log(entry, __LINE__, LOG_SETUP) << "Country ID #" << i << " tag = " << letters
                                            << " name = " << Cached(NameCache(), letters) << std::endl;
        }
        // The null country and the first two countries listed are exempt from the checks below.
        if (i <= 2)
            continue;
        // A country with a region set may have fewer than ten ship names without an error.
        if (country.GetShipNames().size() < 10 && country.GetRegion().empty()) {
            std::optional<CLogEntry> entry;
            Log(entry, __LINE__, LOG_ERROR) << letters << " has less than 10 random ship names " << std::endl;
        }
        if (!country.HasColor()) {
            std::optional<CLogEntry> entry;
            Log(entry, __LINE__, LOG_ERROR) << letters << " has no color defined. " << std::endl;
        }
    }
    // The sizes add up to the number of countries after a load, as "XXX" is registered for the
    // null country.
    for (int32_t j = 0; j < BUCKET_COUNT; ++j) {
        std::optional<CLogEntry> entry;
        Log(entry, __LINE__, LOG_SETUP) << "Bucket #" << j << " size = " << GetBucketSize(j) << std::endl;
    }
}

namespace
{
// One tag's block of country_colors.txt: color1, color2 and color3 in any
// order.
class CCountryColors final : public CPersistent
{
public:
    // The country may be null: the block is then still read, and its colours are dropped.
    explicit CCountryColors(CCountry* country) : m_country(country) {}

    void HandleToken(CScriptReader& reader, int32_t keyId) override
    {
        // Any other key, or a colour that is not a block, is reported and leaves the slots as they
        // were.
        const int32_t slot = keyId == KEYWORD_COLOR1 ? 0 : keyId == KEYWORD_COLOR2 ? 1 : keyId == KEYWORD_COLOR3 ? 2 : -1;
        if (slot < 0 || !reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
            reader.ReportUnexpected();
            return;
        }
        CColor color;
        color.ReadBlock(reader);
        if (m_country != nullptr)
            m_country->SetColorSlot(slot, color);
    }

private:
    CCountry* m_country;
};
} // namespace

void CCountryDatabase::LoadColors(CScriptReader& reader)
{
    while (!AtBlockEnd(reader)) {
        reader.NextStatement();
        const CCountryTag tag = FindTag(reader.GetKey().GetTextView());
        if (!reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
            reader.ReportMalformed();
            continue;
        }
        CCountry* country = tag.IsValid() ? GetCountry(tag) : nullptr;
        if (country == nullptr) {
            std::optional<CLogEntry> entry;
            Log(entry, __LINE__, LOG_ERROR) << "Colours for unknown country tag " << reader.GetKey().GetTextView() << " skipped"
                                            << std::endl;
        }
        // Read for an unknown tag too, because the reader has to get past the block before the
        // next tag can be read.
        CCountryColors colors(country);
        colors.ReadBlock(reader);
    }
}

CCountryDatabase& GetCountryDatabase()
{
    return g_countryDatabase.Get();
}

CCountryDatabase* PeekCountryDatabase()
{
    return g_countryDatabase.IsCreated() ? &g_countryDatabase.Get() : nullptr;
}

CCountry* PeekCountry(const CCountryTag& tag)
{
    return g_countryDatabase.IsCreated() ? g_countryDatabase.Get().GetCountry(tag) : nullptr;
}

void DestroyCountryDatabase()
{
    // The caches are static and outlive the database, and Clear does not touch them, so they are
    // emptied here.
    NameCache().clear();
    AdjectiveCache().clear();
    // Done while the database still exists, because its destructor does not end these ties itself.
    if (g_countryDatabase.IsCreated())
        EndCountryTies();
    g_countryDatabase.Destroy();
}

const CTechnologyOwner* CCountryDatabase::FindTechnologyOwner(const CCountryTag& tag) const
{
    // The country itself serves as the technology owner; a null country converts to a null owner.
    return GetCountry(tag);
}

CLawHolder* CCountryDatabase::FindLawHolder(const CCountryTag& tag) const
{
    return GetCountry(tag);
}

// The registry of all countries: it reads countries.txt (every tag and the
// file or block that describes its country), makes one CCountry per tag,
// registers the tags in its tag index, caches each tag's localised name and
// adjective, and reads the extra colours of country_colors.txt. Index 0 is
// the null country, registered as "XXX". Made on first use by whoever needs
// it; while it exists, the definitions find country tags through it.
//
//     ROM = "countries/Rome.txt"
//     SAM = { color = { 120 90 40 } ... }
//
// Thread use: the main thread only.
#pragma once

#include "game/country/countrytag.h"
#include "game/definitions/countrytagfinder.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CCountry;
class CScriptReader;

class CCountryDatabase final : public CCountryTagFinder
{
public:
    static constexpr int32_t BUCKET_COUNT = 64;
    // The most countries countries.txt may list (the null country comes on
    // top). Every country keeps a relation record toward every country, so
    // memory grows with the square of the count: 1024 countries hold a
    // million records, some 150 MB. Worlds list a few hundred countries.
    static constexpr int32_t MAX_COUNTRIES = 1024;

    CCountryDatabase();
    ~CCountryDatabase() override;

    CCountryDatabase(const CCountryDatabase&) = delete;
    CCountryDatabase& operator=(const CCountryDatabase&) = delete;

    // Rebuilds the database from countries.txt (the game's wars and
    // diplomatic relations end with the old countries): the null country, then one
    // country per three-letter key not registered before (a repeated key
    // is logged and its value skipped), each read from its block or its
    // file of the common folder (a name that leaves the folder or a file that
    // does not open is logged and its country skipped), up to MAX_COUNTRIES
    // (the keys beyond it are counted in one log line and skipped); then
    // every country's relation records, the civil-war sides, and the setup
    // and error lines of every country.
    void Load(CScriptReader& reader);
    // countries.txt once more, for a new game: every country the database
    // holds reads its block or its file again over its reset state (its
    // ship names and historical ideas and units anew); keys it does not
    // hold, and a key's repetitions, are passed over.
    void ReadAgain(CScriptReader& reader);
    // country_colors.txt: per tag, "color1", "color2" and "color3" into the
    // country's colour slots 0 to 2. A tag that is not registered is logged
    // and skipped.
    void LoadColors(CScriptReader& reader);

    // The tag of the country with these three letters, compared without
    // regard to case within the bucket of the letters as given; "---" with
    // index 0 when no country has them (also for fewer than three letters).
    CCountryTag FindTag(std::string_view letters) const override;
    const CTechnologyOwner* FindTechnologyOwner(const CCountryTag& tag) const override;
    CLawHolder* FindLawHolder(const CCountryTag& tag) const override;

    int32_t GetCount() const { return static_cast<int32_t>(m_countries.size()); }
    // The country at the tag's index; null outside the database.
    CCountry* GetCountry(const CCountryTag& tag) const { return GetCountry(tag.GetIndex()); }
    CCountry* GetCountry(int32_t index) const
    {
        return static_cast<uint32_t>(index) < m_countries.size() ? m_countries[static_cast<size_t>(index)].get()
                                                                 : nullptr;
    }
    // The own tag of the country at the index.
    CCountryTag GetTagAt(int32_t index) const;
    // Exchanges the countries at the two tags' indices; the tag index and
    // the countries' own tags stay.
    void SwapCountries(const CCountryTag& a, const CCountryTag& b);
    // True when every country stands at the index its own tag carries, as
    // after a load; checked again after a country moved or took another
    // tag (NoteCountriesMoved).
    bool EveryCountryAtOwnIndex() const;
    // Called where a country's place or its own tag changes.
    static void NoteCountriesMoved() { ++s_countryMoves; }
    // The count of those changes.
    static uint64_t GetCountryMoves() { return s_countryMoves; }

    // The bucket of a name: the sum of its first three characters, each a
    // signed byte, as a remainder from 0 to 63.
    static int32_t GetBucket(std::string_view letters);
    int32_t GetBucketSize(int32_t bucket) const { return static_cast<int32_t>(m_buckets.at(static_cast<size_t>(bucket)).size()); }

private:
    void Clear();
    // The countries of countries.txt, made anew or, `again`, read into the
    // countries held.
    void ReadCountries(CScriptReader& reader, bool again);
    void Register(const CCountryTag& tag);
    // The path of a country file of the common folder; empty for a name that
    // leaves the folder.
    static std::string GetCountryFilePath(const std::string& name);
    // A reader over the country file of the name, its path in `path`; null,
    // logged, for a name outside the common folder or a file that does not
    // open.
    static std::unique_ptr<CScriptReader> OpenCountryFile(const std::string& letters, const std::string& name,
                                                          std::string& path);
    void LogCountries() const;

    // Points the tags' table (CCountryTag::GetCountry) at the list; called
    // after every change of the list.
    void RenewCountryTable();

    std::vector<std::unique_ptr<CCountry>> m_countries;
    std::array<std::vector<CCountryTag>, BUCKET_COUNT> m_buckets;
    // What EveryCountryAtOwnIndex found, for the count of moves and the
    // number of countries it looked at.
    inline static uint64_t s_countryMoves = 0;
    mutable uint64_t m_placesCheckedMoves = 0;
    mutable size_t m_placesCheckedCount = SIZE_MAX;
    mutable bool m_everyCountryAtOwnIndex = false;
};

// The country database, made on first use.
CCountryDatabase& GetCountryDatabase();
// The country database while one exists; null before its first use and
// after it is destroyed (none is made).
CCountryDatabase* PeekCountryDatabase();
// The country at the tag's index while the database exists; null while none
// exists (none is made) or when the index lies outside it.
CCountry* PeekCountry(const CCountryTag& tag);
// Ends the game's wars and diplomatic relations, empties the name and
// adjective caches and deletes the database and its countries; the next use
// makes an empty one.
void DestroyCountryDatabase();

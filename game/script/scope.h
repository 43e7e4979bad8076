// The context in which conditions are tested and effects run: the country,
// province and character a block is about ("this"), the country, province
// and character that caused it ("from"), the date, the scope in which the
// outermost block started (the root), two flags that a resolution of a
// scope target sets (CScopeSelector), and a random generator of its own,
// seeded by whoever builds the scope, so that what a scope decides does not
// depend on how many draws other code made.
//
// A copy carries every field, the generator's state included, and continues
// the same sequence; it keeps the root of the scope it was copied from (a
// scope that is its own root becomes the copy's root). A copy that outlives
// its original (one stored in an object or a command) is made its own root
// by its owner (MakeOwnRoot); a scope read from a block is its own root. A
// scope moved from keeps its root as it was, so a scope built and assigned
// in one statement stays its own root.
//
// The block of a scope in saves and commands:
//
//     country = "ROM"
//     province = 12
//     char = { id = 3 type = 44 }
//     from_country = "CAR"
//     from_province = 7
//     from_character = { id = 4 type = 44 }
//     seed = 0
//
// each key only when its field is set, "seed" always. Reading takes only
// the ids of characters for the two characters and only province ids of the
// map; anything else keeps the field as it was, with a log line.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/random.h"
#include "engine/script/date.h"
#include "game/country/countrytag.h"

#include <cstdint>
#include <memory>

class CCharacter;
class CCountry;
class CProvince;
class CScriptReader;
class CScriptWriter;

// The scope's generator, seeded when it is first asked for: most scopes never
// draw, and the generator's state is large and costly to seed, so it lives
// apart and only once a scope draws. A copy carries the state, or the seed
// while nothing was drawn, and continues the same sequence.
class CScopeRandom
{
public:
    explicit CScopeRandom(int32_t seed) : m_seed(seed) {}
    CScopeRandom(const CScopeRandom& other)
        : m_seed(other.m_seed),
          m_random(other.m_random != nullptr ? std::make_unique<CRandom>(*other.m_random) : nullptr)
    {
    }
    CScopeRandom& operator=(const CScopeRandom& other)
    {
        if (this != &other)
            *this = CScopeRandom(other);
        return *this;
    }
    CScopeRandom(CScopeRandom&&) noexcept = default;
    CScopeRandom& operator=(CScopeRandom&&) noexcept = default;
    ~CScopeRandom() = default;

    // The sequence starts again from the seed at the next draw.
    void Reseed(int32_t seed)
    {
        m_seed = seed;
        m_random.reset();
    }
    CRandom& Get()
    {
        if (m_random == nullptr) {
            m_random = std::make_unique<CRandom>();
            m_random->Seed(m_seed);
        }
        return *m_random;
    }
    // Whether a state of its own is held: a draw was made since the seeding.
    bool HoldsState() const { return m_random != nullptr; }

private:
    // The seed of the constructor or of the last Reseed.
    int32_t m_seed;
    // Null until the first draw after seeding.
    std::unique_ptr<CRandom> m_random;
};

class CScope
{
public:
    // "---" for both countries, no province, no character, the default date,
    // valid, not unresolved, its own root.
    explicit CScope(int32_t seed) : m_random(seed), m_seed(seed) {}
    CScope(const CScope& other) : m_random(other.m_random), m_seed(other.m_seed) { CopyFrom(other); }
    CScope& operator=(const CScope& other)
    {
        if (this != &other)
            CopyFrom(other);
        return *this;
    }
    CScope(CScope&&) noexcept = default;
    CScope& operator=(CScope&&) noexcept = default;
    ~CScope() = default;

    // The seed the generator started from.
    int32_t GetSeed() const { return m_seed; }
    // Stores the seed only; ResetRandom starts the sequence from it.
    void SetSeed(int32_t seed) { m_seed = seed; }
    void ResetRandom() { ReseedRandom(m_seed); }
    // Starts the generator's sequence again from `seed`; the scope's seed
    // (GetSeed) stays. Like the constructor's, the seeding waits for the
    // first draw.
    void ReseedRandom(int32_t seed) { m_random.Reseed(seed); }

    const CCountryTag& GetThis() const { return m_this; }
    void SetThis(const CCountryTag& tag) { m_this = tag; }
    // The country of the scope's own tag, without fallbacks ("---" reaches
    // the null country); null when no country database exists.
    CCountry* GetThisCountry() const;
    // The province; null for none.
    CProvince* GetProvince() const { return m_province; }
    void SetProvince(CProvince* province) { m_province = province; }
    // The province, or province 0 (the first of the game's table) for none;
    // null while no game holds provinces.
    CProvince* GetProvinceOrFirst() const;
    // The province's id; 0 for none.
    int32_t GetProvinceId() const;
    // Null stands for the null character.
    CCharacter* GetCharacter() const { return m_character; }
    void SetCharacter(CCharacter* character) { m_character = character; }
    // The character when he is a real one; null for none and for the null
    // character.
    CCharacter* GetRealCharacter() const;

    const CCountryTag& GetFrom() const { return m_from; }
    void SetFrom(const CCountryTag& tag) { m_from = tag; }
    const CCountryTag& GetFromCountryTag() const { return m_from; }
    CProvince* GetFromProvince() const { return m_fromProvince; }
    void SetFromProvince(CProvince* province) { m_fromProvince = province; }
    // Null stands for the null character.
    CCharacter* GetFromCharacter() const { return m_fromCharacter; }
    void SetFromCharacter(CCharacter* character) { m_fromCharacter = character; }

    const CDate& GetDate() const { return m_date; }
    void SetDate(const CDate& date) { m_date = date; }
    // The generator, seeded when it is first asked for.
    CRandom& GetRandom() { return m_random.Get(); }
    // Whether the generator holds a state of its own (some 2.5 KB), which a
    // copy carries along: it drew since its last seeding.
    bool HoldsGeneratorState() const { return m_random.HoldsState(); }

    // False when a resolution found no target; blocks under the scope are
    // then skipped.
    bool IsValid() const { return m_valid; }
    void SetValid(bool valid) { m_valid = valid; }
    // True when a resolution met a word that names no scope target at all.
    bool IsUnresolved() const { return m_unresolved; }
    void SetUnresolved(bool unresolved) { m_unresolved = unresolved; }

    // The scope in which the outermost block started; the scope itself when
    // it is its own root.
    const CScope& GetRoot() const { return m_root != nullptr ? *m_root : *this; }
    // Null makes the scope its own root.
    void SetRoot(const CScope* root) { m_root = root == this ? nullptr : root; }
    void MakeOwnRoot() { m_root = nullptr; }
    bool IsOwnRoot() const { return m_root == nullptr; }

    // The country the scope is about, always taken from the root: its own
    // tag when set, else the owner of its province, else the country of its
    // character (the null character's included).
    CCountryTag GetCountryTag() const;

    // The statements of the scope's block, and one key of it, as a
    // persistent object writes and reads them; the scope keeps no virtual
    // table, so that the definitions may hold conditions evaluated in it.
    void Write(CScriptWriter& writer) const;
    void HandleToken(CScriptReader& reader, int32_t keyId);
    // Reads the block at the reader; the scope is then its own root.
    void ReadBlock(CScriptReader& reader);
    // The block under the key, as CScriptWriter::WriteObject writes it.
    void WriteBlock(CScriptWriter& writer, int32_t keyId) const;

private:
    void CopyFrom(const CScope& other)
    {
        m_this = other.m_this;
        m_province = other.m_province;
        m_character = other.m_character;
        m_random = other.m_random;
        m_date = other.m_date;
        m_valid = other.m_valid;
        m_unresolved = other.m_unresolved;
        m_seed = other.m_seed;
        m_root = &other.GetRoot();
        m_from = other.m_from;
        m_fromProvince = other.m_fromProvince;
        m_fromCharacter = other.m_fromCharacter;
    }

    CCountryTag m_this;
    CProvince* m_province = nullptr;
    CCharacter* m_character = nullptr;
    // From the seed of the constructor or of the last ResetRandom or
    // ReseedRandom.
    CScopeRandom m_random;
    CDate m_date;
    bool m_valid = true;
    bool m_unresolved = false;
    int32_t m_seed;
    // Null while the scope is its own root; not owned.
    const CScope* m_root = nullptr;
    CCountryTag m_from;
    CProvince* m_fromProvince = nullptr;
    CCharacter* m_fromCharacter = nullptr;
};

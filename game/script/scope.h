// The context in which conditions are tested and effects run: the country
// acting ("this"), the country it acts upon ("from"), a province, a
// character, a date, and a random generator of its own, seeded by whoever
// builds the scope, so that what a scope decides does not depend on how many
// draws other code made. A copy carries every field, the generator's state
// included, and continues the same sequence. So far it carries only these
// fields; the scope changes of the triggers and effects come with them.
//
// Thread use: the main thread only.
#pragma once

#include "engine/platform/random.h"
#include "engine/script/date.h"
#include "game/country/countrytag.h"

#include <cstdint>
#include <memory>

class CCharacter;
class CProvince;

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

private:
    // The seed of the constructor or of the last Reseed.
    int32_t m_seed;
    // Null until the first draw after seeding.
    std::unique_ptr<CRandom> m_random;
};

class CScope
{
public:
    // "---" for both countries, no province, no character, the default date.
    explicit CScope(int32_t seed) : m_seed(seed), m_random(seed) {}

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
    const CCountryTag& GetFrom() const { return m_from; }
    void SetFrom(const CCountryTag& tag) { m_from = tag; }
    CProvince* GetProvince() const { return m_province; }
    void SetProvince(CProvince* province) { m_province = province; }
    // Null stands for the null character.
    CCharacter* GetCharacter() const { return m_character; }
    void SetCharacter(CCharacter* character) { m_character = character; }
    const CDate& GetDate() const { return m_date; }
    void SetDate(const CDate& date) { m_date = date; }
    // The generator, seeded when it is first asked for.
    CRandom& GetRandom() { return m_random.Get(); }
    // The scope this one was opened from (an objective's scope names its
    // target, its parent the character himself); null for none. A copy
    // keeps the parent.
    CScope* GetParent() const { return m_parent; }
    void SetParent(CScope* parent) { m_parent = parent; }

private:
    CCountryTag m_this;
    CCountryTag m_from;
    CProvince* m_province = nullptr;
    CCharacter* m_character = nullptr;
    CDate m_date;
    int32_t m_seed;
    // From the seed of the constructor or of the last ResetRandom or
    // ReseedRandom.
    CScopeRandom m_random;
    CScope* m_parent = nullptr;
};

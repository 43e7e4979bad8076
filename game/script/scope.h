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

class CCharacter;
class CProvince;

class CScope
{
public:
    // "---" for both countries, no province, no character, the default date.
    explicit CScope(int32_t seed) : m_seed(seed), m_pendingSeed(seed) {}

    // The seed the generator started from.
    int32_t GetSeed() const { return m_seed; }
    // Stores the seed only; ResetRandom starts the sequence from it.
    void SetSeed(int32_t seed) { m_seed = seed; }
    void ResetRandom()
    {
        m_pendingSeed = m_seed;
        m_seeded = false;
    }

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
    // The generator is seeded when it is first asked for: most scopes never
    // draw, and seeding costs more than the rest of a scope.
    CRandom& GetRandom()
    {
        if (!m_seeded) {
            m_random.Seed(m_pendingSeed);
            m_seeded = true;
        }
        return m_random;
    }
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
    // The seed of the constructor or of the last ResetRandom, until the
    // generator takes it (GetRandom).
    int32_t m_pendingSeed;
    bool m_seeded = false;
    CRandom m_random;
    CScope* m_parent = nullptr;
};

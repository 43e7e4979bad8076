// An invention: a named modifier that a country makes during its monthly
// update once its "limit" and "trigger" conditions hold, with a block of
// technology effects that it gives on top of its modifier values. The
// inventions are read from the invention files that "technology.txt" names.
//
//     stirrup = {
//         limit = { land_tech = 1 }
//         trigger = { land_tech = 2 }
//         effect = { land_morale = 0.5 lose_invention = chariot }
//         cavalry_morale = 0.1
//     }
//
// Thread use: the main thread only.
#pragma once

#include "game/definitions/condition.h"
#include "game/definitions/staticmodifier.h"
#include "game/definitions/technologylevel.h"

#include <cstdint>
#include <memory>
#include <string>


class CInvention : public CStaticModifier
{
public:
    // Registers the name as a keyword; empty conditions, an empty effect.
    CInvention(std::string name, int32_t index);
    ~CInvention() override;

    CInvention(const CInvention&) = delete;
    CInvention& operator=(const CInvention&) = delete;

    // "effect", "trigger" and "limit" read their blocks; every other key is
    // a modifier statement.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    // False only for the null invention.
    virtual bool IsValid() const;

    // 0 for the null invention, then 1, 2 ... in reading order over all the
    // invention files. Save games refer to inventions by it.
    int32_t GetIndex() const { return m_index; }
    int32_t GetKeywordId() const { return m_keywordId; }
    const ICondition& GetTrigger() const { return *m_trigger; }
    const ICondition& GetLimit() const { return *m_limit; }
    const CTechnologyLevel& GetEffect() const { return m_effect; }
    CTechnologyLevel& GetEffect() { return m_effect; }

    // Lists the invention with every technology level that its trigger,
    // then its limit, tests.
    void RegisterWithTriggers() const;

private:
    int32_t m_keywordId;
    int32_t m_index;
    std::unique_ptr<ICondition> m_trigger;
    std::unique_ptr<ICondition> m_limit;
    CTechnologyLevel m_effect{0};
};

// The null invention "noinvention", index 0; made on first use.
CInvention& GetNoInvention();
// Deletes the null invention (with the technology database, at shut-down).
void DestroyNoInvention();

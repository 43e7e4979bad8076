// Triggered modifiers: named modifiers of "triggered_modifiers.txt" that
// apply to a country for as long as the condition of their "trigger" block
// holds for it. Each country asks every entry, in file order, in its own
// update whether it is active, and adds the active ones to its sum.
//
//     trade_league = {
//         trigger = { }
//         trade_income_modifier = 0.05
//     }
//
// Thread use: the main thread only; read-only after loading.
#pragma once

#include "game/country/countrytag.h"
#include "game/definitions/condition.h"
#include "game/definitions/namehash.h"
#include "game/definitions/staticmodifier.h"

#include <memory>
#include <string>
#include <vector>

class CScriptReader;

class CTriggeredModifier final : public CStaticModifier
{
public:
    // An empty trigger, which holds for every country.
    explicit CTriggeredModifier(std::string name);

    // "trigger" reads the condition block; every other key is a modifier
    // statement.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    // Whether the condition holds for the country now.
    bool IsActive(const CCountryTag& country) const;
    const ICondition& GetTrigger() const { return *m_trigger; }

private:
    std::unique_ptr<ICondition> m_trigger;
};

class CTriggeredModifierDatabase
{
public:
    CTriggeredModifierDatabase() = default;
    ~CTriggeredModifierDatabase() = default;

    CTriggeredModifierDatabase(const CTriggeredModifierDatabase&) = delete;
    CTriggeredModifierDatabase& operator=(const CTriggeredModifierDatabase&) = delete;

    // Empties the database and reads every entry "name = { ... }" of the
    // file, then logs every entry on the setup channel. Entries of an
    // earlier load stay alive (countries may still point at them) but are
    // no longer listed or found. A top-level statement without a block is
    // logged and skipped.
    void Load(CScriptReader& reader);

    // The entry read last under exactly this name, or null.
    CTriggeredModifier* GetModifier(const std::string& name) const;
    // Every entry in file order.
    const std::vector<CTriggeredModifier*>& GetModifiers() const { return m_loadOrder; }

private:
    CNameHash<CTriggeredModifier> m_names;
    std::vector<std::unique_ptr<CTriggeredModifier>> m_owned;
    std::vector<CTriggeredModifier*> m_loadOrder;
};

// The database, made empty on first use.
CTriggeredModifierDatabase& GetTriggeredModifierDatabase();
// Deletes the database and every entry (shut-down).
void DestroyTriggeredModifierDatabase();

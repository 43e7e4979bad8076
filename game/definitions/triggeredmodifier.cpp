/*
 * Reads named modifiers with a trigger condition and answers whether one is active for a country.
 * The database lists the entries of the latest Load in file order and finds them by name, while a
 * separate owning list keeps those of earlier loads alive.
 */
#include "game/definitions/triggeredmodifier.h"

#include "engine/script/globals.h"
#include "engine/script/scriptreader.h"
#include "game/definitions/databasefile.h"

namespace
{
constinit CSingletonOwner<CTriggeredModifierDatabase> g_triggeredModifierDatabase;
} // namespace

// The condition exists from the start, so IsActive and GetTrigger can use it without a null test
// even when no "trigger" block is read.
CTriggeredModifier::CTriggeredModifier(std::string name) : CStaticModifier(std::move(name)), m_trigger(MakeCondition())
{
}

void CTriggeredModifier::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId != KEYWORD_TRIGGER) {
        CStaticModifier::HandleToken(reader, keyId);
        return;
    }
    ReadConditionBlock(reader, *m_trigger);
}

bool CTriggeredModifier::IsActive(const CCountryTag& country) const
{
    // Every call tests in a scope of the same seed, dated today.
    constexpr int32_t SCOPE_SEED = 10700;
    return m_trigger->HoldsForCountry(country, SCOPE_SEED, true);
}

void CTriggeredModifierDatabase::Load(CScriptReader& reader)
{
    // m_owned is left alone here: clearing it would free entries that others may still point at.
    m_names.Clear();
    m_loadOrder.clear();
    while (!reader.PeekToken().Is(TOKEN_END_OF_INPUT)) {
        if (!ReadEntryStatement(reader))
            continue;
        auto modifier = std::make_unique<CTriggeredModifier>(reader.GetKey().GetText());
        // The reference stays valid after the move below, since only the pointer changes hands,
        // not the object.
        CTriggeredModifier& entry = *modifier;
        m_owned.push_back(std::move(modifier));
        // Listed before its block is read, so an entry with faulty statements inside still keeps
        // its place and name.
        m_names.Add(entry.GetKey(), entry);
        m_loadOrder.push_back(&entry);
        entry.ReadBlock(reader);
    }
    for (size_t i = 0; i < m_loadOrder.size(); ++i)
        LogDatabaseEntry("TriggeredModifier #", static_cast<int32_t>(i), m_loadOrder[i]->GetKey(),
                         m_loadOrder[i]->GetName());
}

CTriggeredModifier* CTriggeredModifierDatabase::GetModifier(const std::string& name) const
{
    return m_names.Find(name);
}

CTriggeredModifierDatabase& GetTriggeredModifierDatabase()
{
    return g_triggeredModifierDatabase.Get();
}

void DestroyTriggeredModifierDatabase()
{
    // Frees the entries of earlier loads too, so no pointer to an entry may be used after this.
    g_triggeredModifierDatabase.Destroy();
}

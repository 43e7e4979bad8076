#include "game/definitions/triggeredmodifier.h"

#include "engine/script/globals.h"
#include "engine/script/scriptreader.h"
#include "game/definitions/databasefile.h"

namespace
{
constinit CSingletonOwner<CTriggeredModifierDatabase> g_triggeredModifierDatabase;
} // namespace

void CModifierTrigger::HandleToken(CScriptReader& reader, int32_t)
{
    LogUnknownTriggerType(reader);
    reader.SkipBlock();
}

bool CModifierTrigger::IsTrueFor(const CCountryTag&) const
{
    // No condition was read into the block.
    return true;
}

void CTriggeredModifier::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId != KEYWORD_TRIGGER) {
        CStaticModifier::HandleToken(reader, keyId);
        return;
    }
    // Only a block: reading statements from anything else would take the
    // entry's own closing brace as the trigger's.
    if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
        m_trigger.ReadBlock(reader);
    else
        reader.ReportMalformed();
}

bool CTriggeredModifier::IsActive(const CCountryTag& country) const
{
    return m_trigger.IsTrueFor(country);
}

void CTriggeredModifierDatabase::Load(CScriptReader& reader)
{
    m_names.Clear();
    m_loadOrder.clear();
    while (!reader.PeekToken().Is(TOKEN_END_OF_INPUT)) {
        if (!ReadEntryStatement(reader))
            continue;
        auto modifier = std::make_unique<CTriggeredModifier>(reader.GetKey().GetText());
        CTriggeredModifier& entry = *modifier;
        m_owned.push_back(std::move(modifier));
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
    g_triggeredModifierDatabase.Destroy();
}

#include "game/events/event.h"

#include "engine/platform/log.h"
#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "game/map/valueblock.h"

namespace
{
bool IsBlock(const CScriptReader& reader)
{
    return reader.GetValue().Is(TOKEN_OPEN_BRACE);
}

// A block under a key that takes none, or under a key nobody knows: passed
// over whole, so that its statements never count as the owner's and its
// closing brace never ends the owner's block.
void SkipStrayBlock(CScriptReader& reader, const char* owner)
{
    TARN_LOG(LOG_ERROR) << "Unknown block '" << reader.GetKey().GetTextView() << "' in " << owner << " in "
                        << reader.GetFileName() << " : " << reader.GetLine() << "\n";
    reader.SkipBlock();
}

// A text key, as a word or a quoted string.
void ReadTextKey(CScriptReader& reader, std::string& stored, const char* owner)
{
    if (IsBlock(reader))
        SkipStrayBlock(reader, owner);
    else
        reader.ReadString(stored);
}

// True only for "yes"; a block is passed over and leaves the flag as it was.
void ReadYes(CScriptReader& reader, bool& stored, const char* owner)
{
    if (IsBlock(reader))
        SkipStrayBlock(reader, owner);
    else
        stored = reader.GetValue().Is(KEYWORD_YES);
}
} // namespace

void CEventOption::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_NAME: ReadTextKey(reader, m_name, "an event option"); break;
    case KEYWORD_AI_CHANCE: ReadObjectBlock(reader, m_aiChance); break;
    default: m_effects.HandleToken(reader, keyId); break;
    }
}

void CEvent::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_ID: {
        if (IsBlock(reader)) {
            SkipStrayBlock(reader, "an event");
            break;
        }
        int32_t number = 0;
        if (reader.ReadInt(number))
            Register(CId(ID_TYPE, static_cast<uint32_t>(number)));
        break;
    }
    case KEYWORD_TRIGGER: ReadObjectBlock(reader, m_trigger); break;
    case KEYWORD_MEAN_TIME_TO_HAPPEN: ReadObjectBlock(reader, m_meanTimeToHappen); break;
    case KEYWORD_IMMEDIATE: ReadObjectBlock(reader, m_immediate); break;
    case KEYWORD_OPTION: {
        if (!IsBlock(reader)) {
            reader.ReportMalformed();
            break;
        }
        ReadObjectBlock(reader, *m_options.emplace_back(std::make_unique<CEventOption>()));
        break;
    }
    case KEYWORD_TITLE: ReadTextKey(reader, m_title, "an event"); break;
    case KEYWORD_DESC: ReadTextKey(reader, m_desc, "an event"); break;
    case KEYWORD_IS_TRIGGERED_ONLY: ReadYes(reader, m_triggeredOnly, "an event"); break;
    case KEYWORD_MAJOR: ReadYes(reader, m_major, "an event"); break;
    case KEYWORD_MAJOR_CHARACTER: ReadYes(reader, m_majorCharacter, "an event"); break;
    default:
        // Other keys are ignored; a block under one is passed over whole.
        if (IsBlock(reader))
            SkipStrayBlock(reader, "an event");
        break;
    }
}

void CEvent::ExecuteOption(CScope& scope, int32_t index) const
{
    if (index < 0)
        m_immediate.Execute(scope);
    else if (static_cast<size_t>(index) < m_options.size())
        m_options[static_cast<size_t>(index)]->Execute(scope);
}

std::string CEvent::GetOptionDescription(CScope& scope, int32_t index) const
{
    if (index < 0)
        return m_immediate.GetDescription(scope);
    if (static_cast<size_t>(index) < m_options.size())
        return m_options[static_cast<size_t>(index)]->GetDescription(scope);
    return std::string();
}

CEvent* FindEvent(int32_t number)
{
    if (number < 0)
        return nullptr;
    return dynamic_cast<CEvent*>(FindObjectById(CId(CEvent::ID_TYPE, static_cast<uint32_t>(number))));
}

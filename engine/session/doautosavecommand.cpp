/*
 * Carries one flag through the script form and, on execution, sets it as the autosave request of
 * the current session screen; without a screen nothing happens.
 */
#include "engine/session/doautosavecommand.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/session/sessiongame.h"

CDoAutosaveCommand::CDoAutosaveCommand() : CCommand(KEYWORD_DOAUTOSAVE, false)
{
}

CDoAutosaveCommand::CDoAutosaveCommand(bool start) : CCommand(KEYWORD_DOAUTOSAVE, false), m_start(start)
{
}

void CDoAutosaveCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteBool(KEYWORD_START, m_start);
}

void CDoAutosaveCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    // Only the start key is handled here; other keys go to the base class, whose Write likewise
    // runs before this class adds its own.
    if (keyId == KEYWORD_START)
        reader.ReadBool(m_start);
    else
        CCommand::HandleToken(reader, keyId);
}

void CDoAutosaveCommand::Execute()
{
    if (CSessionScreen* screen = GetSessionScreen())
        screen->SetAutosaveRequest(m_start);
}

std::unique_ptr<CCommand> CDoAutosaveCommand::Clone(const std::string&) const
{
    return std::make_unique<CDoAutosaveCommand>(*this);
}

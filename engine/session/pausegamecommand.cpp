/*
 * Toggles the pause of the current session screen and records what that did. Execute must run
 * first: KeepsCopy and Undoes answer from the outcome it stored, and the session asks them right
 * after running the command. Only the name and the two flags are written, so each machine records
 * its own outcome.
 */
#include "engine/session/pausegamecommand.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/session/sessiongame.h"

CPauseGameCommand::CPauseGameCommand() : CCommand(KEYWORD_PAUSEGAME, false)
{
}

CPauseGameCommand::CPauseGameCommand(std::string playerName, bool pause, bool option)
    : CCommand(KEYWORD_PAUSEGAME, false), m_playerName(std::move(playerName)), m_pause(pause), m_option(option)
{
}

void CPauseGameCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteString(KEYWORD_NAME, m_playerName);
    writer.WriteBool(KEYWORD_VALUE, m_pause);
    writer.WriteBool(KEYWORD_OPTION, m_option);
}

void CPauseGameCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_NAME:
        reader.ReadString(m_playerName);
        break;
    case KEYWORD_VALUE:
        reader.ReadBool(m_pause);
        break;
    case KEYWORD_OPTION:
        reader.ReadBool(m_option);
        break;
    default:
        CCommand::HandleToken(reader, keyId);
        break;
    }
}

void CPauseGameCommand::Execute()
{
    // Cleared first, so that an early return below counts as no change and the command is not
    // kept.
    m_changed = false;
    CSessionScreen* screen = GetSessionScreen();
    if (screen == nullptr)
        return;
    if (m_option && screen->IsHardPaused())
        return;
    m_pausedBefore = screen->IsPaused();
    m_changed = screen->TogglePause(m_pause, m_playerName);
    m_pausedAfter = screen->IsPaused();
}

bool CPauseGameCommand::Undoes(const CCommand& lastKept) const
{
    const auto* last = dynamic_cast<const CPauseGameCommand*>(&lastKept);
    if (last == nullptr || !m_changed || !last->m_changed || m_pause != last->m_pause)
        return false;
    // A player's own pause carries his name; whose a forced one is does not
    // matter.
    if (!m_pause && m_playerName != last->m_playerName)
        return false;
    // If the kept pause took the screen from running to paused, this one must have taken it from
    // paused to running.
    return m_pausedBefore == last->m_pausedAfter && m_pausedAfter == last->m_pausedBefore;
}

std::unique_ptr<CCommand> CPauseGameCommand::Clone(const std::string&) const
{
    // The copy carries the recorded outcome too, which Undoes later reads from the kept command.
    return std::make_unique<CPauseGameCommand>(*this);
}

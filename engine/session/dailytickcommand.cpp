/*
 * Carries one day's seed, draw count and optional checksum through the script form and hands them
 * to the session game on execution, or does nothing when there is no game. The checksum counts as
 * present only once both of its keys have been read, in either order.
 */
#include "engine/session/dailytickcommand.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/session/sessiongame.h"

CDailyTickCommand::CDailyTickCommand() : CCommand(KEYWORD_DAILY_TICK, false)
{
}

CDailyTickCommand::CDailyTickCommand(int32_t seed, int32_t drawCount)
    : CCommand(KEYWORD_DAILY_TICK, false), m_seed(seed), m_drawCount(drawCount)
{
}

CDailyTickCommand::CDailyTickCommand(int32_t seed, int32_t drawCount, const SStateChecksum& checksum)
    : CCommand(KEYWORD_DAILY_TICK, false), m_seed(seed), m_drawCount(drawCount), m_checksum(checksum),
      m_hasChecksum(true), m_readDate(true), m_readData(true)
{
}

void CDailyTickCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteInt(KEYWORD_VALUE, m_seed);
    writer.WriteInt(KEYWORD_RANGE, m_drawCount);
    if (m_hasChecksum) {
        writer.WriteInt(KEYWORD_DATE, m_checksum.date);
        // The unsigned checksum travels as a signed integer, and the cast in HandleToken restores
        // it: 4294967295 is written as -1 and read back as 4294967295.
        writer.WriteInt(KEYWORD_DATA, static_cast<int32_t>(m_checksum.value));
    }
}

void CDailyTickCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_VALUE:
        reader.ReadInt(m_seed);
        break;
    case KEYWORD_RANGE:
        reader.ReadInt(m_drawCount);
        break;
    case KEYWORD_DATE:
        m_readDate = reader.ReadInt(m_checksum.date);
        // With the date alone read, m_readData is still false and no checksum is offered; the data
        // key then completes the pair.
        m_hasChecksum = m_readDate && m_readData;
        break;
    case KEYWORD_DATA: {
        int32_t value = 0;
        m_readData = reader.ReadInt(value);
        m_checksum.value = static_cast<uint32_t>(value);
        m_hasChecksum = m_readDate && m_readData;
        break;
    }
    default:
        CCommand::HandleToken(reader, keyId);
        break;
    }
}

void CDailyTickCommand::Execute()
{
    if (CSessionGame* game = GetSessionGame())
        game->DailyTick(m_seed, m_drawCount, GetChecksum());
}

std::unique_ptr<CCommand> CDailyTickCommand::Clone(const std::string&) const
{
    return std::make_unique<CDailyTickCommand>(*this);
}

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

void CDailyTickCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteInt(KEYWORD_VALUE, m_seed);
    writer.WriteInt(KEYWORD_RANGE, m_drawCount);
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
    default:
        CCommand::HandleToken(reader, keyId);
        break;
    }
}

void CDailyTickCommand::Execute()
{
    if (CSessionGame* game = GetSessionGame())
        game->DailyTick(m_seed, m_drawCount);
}

std::unique_ptr<CCommand> CDailyTickCommand::Clone(const std::string&) const
{
    return std::make_unique<CDailyTickCommand>(*this);
}

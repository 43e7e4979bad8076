/*
 * Carries a random seed and a draw count as two script values and, when executed, hands both to
 * the system, replays the global generator and lets the session game, if there is one, store the
 * result.
 */
#include "engine/session/setrandomcommand.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/session/sessiongame.h"

CSetRandomCommand::CSetRandomCommand() : CCommand(KEYWORD_SETRANDOM, false)
{
}

CSetRandomCommand::CSetRandomCommand(int32_t seed, int32_t drawCount)
    : CCommand(KEYWORD_SETRANDOM, false), m_seed(seed), m_drawCount(drawCount)
{
}

void CSetRandomCommand::Write(CScriptWriter& writer) const
{
    CCommand::Write(writer);
    writer.WriteInt(KEYWORD_SEED, m_seed);
    writer.WriteInt(KEYWORD_COUNT, m_drawCount);
}

void CSetRandomCommand::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_SEED:
        reader.ReadInt(m_seed);
        break;
    case KEYWORD_COUNT:
        reader.ReadInt(m_drawCount);
        break;
    default:
        CCommand::HandleToken(reader, keyId);
        break;
    }
}

void CSetRandomCommand::Execute()
{
    CSystem* system = GetSystem();
    system->SetRandomSeed(m_seed);
    system->SetRandomCount(m_drawCount);
    // The replay takes no arguments, so seed and count are set before it; the game records its
    // state only afterwards.
    ReplayGlobalRandom();
    if (CSessionGame* game = GetSessionGame())
        game->StoreRandomState();
}

std::unique_ptr<CCommand> CSetRandomCommand::Clone(const std::string&) const
{
    // The name argument is ignored: the copy takes over the base part, seed and count as they are.
    return std::make_unique<CSetRandomCommand>(*this);
}

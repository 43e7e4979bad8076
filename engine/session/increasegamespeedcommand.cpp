/*
 * Asks the current game for its speed plus one and does nothing when there is no game, so a
 * command run outside a game has no effect.
 */
#include "engine/session/increasegamespeedcommand.h"

#include "engine/script/keywordids.h"
#include "engine/session/sessiongame.h"

CIncreaseGameSpeedCommand::CIncreaseGameSpeedCommand() : CCommand(KEYWORD_INCREASE_GAME_SPEED, false)
{
}

void CIncreaseGameSpeedCommand::Execute()
{
    // The game state clamps the speed to 0..4.
    if (CSessionGame* game = GetSessionGame())
        game->SetSpeed(game->GetSpeed() + 1);
}

std::unique_ptr<CCommand> CIncreaseGameSpeedCommand::Clone(const std::string&) const
{
    return std::make_unique<CIncreaseGameSpeedCommand>(*this);
}

/*
 * Lowers the game speed by one step from whatever the session game reports at the moment of
 * execution, and does nothing when there is no game.
 */
#include "engine/session/decreasegamespeedcommand.h"

#include "engine/script/keywordids.h"
#include "engine/session/sessiongame.h"

CDecreaseGameSpeedCommand::CDecreaseGameSpeedCommand() : CCommand(KEYWORD_DECREASE_GAME_SPEED, false)
{
}

void CDecreaseGameSpeedCommand::Execute()
{
    // The game state clamps the speed to 0..4.
    if (CSessionGame* game = GetSessionGame())
        game->SetSpeed(game->GetSpeed() - 1);
}

std::unique_ptr<CCommand> CDecreaseGameSpeedCommand::Clone(const std::string&) const
{
    return std::make_unique<CDecreaseGameSpeedCommand>(*this);
}

#include "game/state/headlessgame.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "game/state/gamestate.h"

void PrepareHeadlessGame(const CDate& start, int32_t seed)
{
    CSystem* system = GetSystem();
    system->SetRandomSeed(seed);
    system->SetRandomCount(0);
    SeedGlobalRandom();
    GetGameState()->StartNewGame(start);
}

void StartHeadlessGame(const CDate& start, int32_t seed)
{
    PrepareHeadlessGame(start, seed);
    GetGameState()->EnterNewGame();
}

void StartHeadlessPlay(const CDate& start, int32_t seed)
{
    PrepareHeadlessGame(start, seed);
    GetGameState()->EnterGame();
}

void RunHeadlessGame(const CDate& start, int32_t seed, int32_t days)
{
    StartHeadlessGame(start, seed);
    CGameState* game = GetGameState();
    for (int32_t day = 0; day < days; ++day)
        game->AdvanceDay();
}

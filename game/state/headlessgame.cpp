/*
 * Starts a seeded game without a screen and lets a host collect the commands posted to it. The
 * start functions share one preparation and differ in how they enter the game. Posted commands
 * wait in the host until TakePosted hands them over.
 */
#include "game/state/headlessgame.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "engine/session/command.h"
#include "engine/session/gameversion.h"
#include "game/ai/airandom.h"
#include "game/state/gamestate.h"

void PrepareHeadlessGame(const CDate& start, int32_t seed)
{
    CSystem* system = GetSystem();
    // Set before StartNewGame, so that its draws, if any, follow the seed.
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

CHeadlessHost::CHeadlessHost()
    : m_session("InitialSession", "NoAdress", SESSION_MODE_LOCAL, 666, 32, 0, 0, CGameVersion())
{
    SetDiplomacyPoster(this);
}

CHeadlessHost::~CHeadlessHost()
{
    // Undone only while this host is still the idler, so a later one keeps its place.
    if (CGameState* game = PeekGameState(); game != nullptr && game->GetIdler() == this) {
        game->SetAIReplay(false);
        game->SetIdler(nullptr);
    }
    if (GetDiplomacyPoster() == this)
        SetDiplomacyPoster(nullptr);
}

void CHeadlessHost::StartComputerPlayers(uint32_t seed)
{
    CGameState& game = *GetGameState();
    game.SetIdler(this);
    game.SetAIReplay(true);
    SeedAIRandom(seed);
    game.StartAI();
}

std::vector<CHeadlessHost::SPosted> CHeadlessHost::TakePosted()
{
    std::vector<SPosted> posted = std::move(m_posted);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    m_posted.clear();
    return posted;
}

void CHeadlessHost::PostCommand(std::unique_ptr<CCommand> command)
{
    // Read before the move, which leaves command null.
    const bool valid = command->IsValid();
    m_posted.push_back({std::move(command), valid});
}

// The running game's state, one object reached through GetGameState, which
// makes it on first use. So far it holds what the clock and synchronisation
// commands need: today's date, the game speed and the random state recorded
// at the last daily tick, with the daily tick's synchronisation check. The
// provinces, countries, players and the day's, month's and year's processing
// come with the rest of the game-state subsystem.
//
// While it exists the game state is the session game (sessiongame.h): the
// commands that every machine executes in the same order reach it there.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/date.h"
#include "engine/session/sessiongame.h"

#include <cstdint>

class CGameState final : public CSessionGame
{
public:
    // Installs itself as the session game.
    CGameState();
    ~CGameState() override;

    CGameState(const CGameState&) = delete;
    CGameState& operator=(const CGameState&) = delete;

    // One game day: the date moves on by 24 hours, then the seed and draw
    // count that the posting machine recorded are compared with this
    // machine's record. On a difference the game is out of step: both lines
    // are logged ("Games out of synch: ...") and the synchronised generator
    // takes the command's seed and draw count. Either way the generator's
    // state is recorded again for the next tick.
    void DailyTick(int32_t seed, int32_t drawCount) override;
    int32_t GetSpeed() const override { return m_speed; }
    // Above 4 stores 4, below 0 stores 0.
    int32_t SetSpeed(int32_t speed) override;
    // Copies the synchronised generator's seed and draw count.
    void StoreRandomState() override;

    const CDate& GetDate() const { return m_date; }
    void SetDate(const CDate& date) { m_date = date; }
    int32_t GetRandomSeedCopy() const { return m_randomSeedCopy; }
    int32_t GetRandomCountCopy() const { return m_randomCountCopy; }

private:
    CDate m_date;
    int32_t m_speed = 0;
    int32_t m_randomCountCopy = 0;
    int32_t m_randomSeedCopy = 0;
};

// The game state; made on the first call, never null.
CGameState* GetGameState();
// The game state, or null before the first GetGameState.
CGameState* PeekGameState();
// Destroys the game state; the next GetGameState makes a new one.
void DestroyGameState();

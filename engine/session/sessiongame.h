// The running game as the clock and synchronisation commands reach it. The
// session layer is built below the game, so these commands cannot call the
// game state and the current screen themselves: the game state installs
// itself as the session game while it exists, and the current screen
// installs itself as the session screen while it is shown. With nothing
// installed, the commands that need it change nothing.
//
// Thread use: the main thread only.
#pragma once

#include <cstdint>
#include <string>

// The checksum of the game state that a daily tick carries: the one its
// poster computed at the check of the date (a count of hours).
struct SStateChecksum
{
    int32_t date = 0;
    uint32_t value = 0;

    bool operator==(const SStateChecksum&) const = default;
};

class CSessionGame
{
public:
    virtual ~CSessionGame() = default;

    // One game day: checks the random state against the poster's (seed and
    // draw count) and, when the tick carries one, the poster's checksum of
    // the game state against this machine's of the same date; then advances
    // the date and runs the day.
    virtual void DailyTick(int32_t seed, int32_t drawCount, const SStateChecksum* checksum) = 0;
    void DailyTick(int32_t seed, int32_t drawCount) { DailyTick(seed, drawCount, nullptr); }
    // The speed index, 0 to 4.
    virtual int32_t GetSpeed() const = 0;
    // Stores the speed clamped to 0..4 and answers it.
    virtual int32_t SetSpeed(int32_t speed) = 0;
    // Records the synchronised generator's seed and draw count, which the
    // next daily tick this machine posts carries.
    virtual void StoreRandomState() = 0;

protected:
    CSessionGame() = default;
    CSessionGame(const CSessionGame&) = default;
    CSessionGame& operator=(const CSessionGame&) = default;
};

class CSessionScreen
{
public:
    virtual ~CSessionScreen() = default;

    // The pause command of the named player (forced for pause true);
    // answers whether the screen's pause changed.
    virtual bool TogglePause(bool pause, const std::string& playerName) = 0;
    virtual bool IsHardPaused() const = 0;
    // Whether the game stands paused, by anybody's pause.
    virtual bool IsPaused() const = 0;
    virtual void SetAutosaveRequest(bool request) = 0;

protected:
    CSessionScreen() = default;
    CSessionScreen(const CSessionScreen&) = default;
    CSessionScreen& operator=(const CSessionScreen&) = default;
};

// Installs the game (or none); the caller keeps it alive while installed.
void SetSessionGame(CSessionGame* game);
CSessionGame* GetSessionGame();

// Installs the current screen (or none); the caller keeps it alive while installed.
void SetSessionScreen(CSessionScreen* screen);
CSessionScreen* GetSessionScreen();

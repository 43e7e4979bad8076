// What the running game tells the lobby of a game set up through it: that
// its player is still there (a keep-alive every ten seconds, so that a game
// longer than the lobby's time-out keeps its players logged in), and, from
// the host only, the game's status as it starts and its result when the
// calendar ends. The front end installs the reporter when it launches a
// lobby game; without one the screen tells the lobby nothing.
//
// The result: the player whose country has the greatest total province
// value wins; when several share the greatest value, nobody wins and they
// draw; every other player loses. Players are named as the lobby knows
// them (a lobby game's seats carry the lobby's user names).
//
// Thread use: the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CGameState;

// The lobby's game status numbers the running game reports.
constexpr int32_t LOBBY_GAME_RUNNING = 1;
constexpr int32_t LOBBY_GAME_FINISHED = 2;
// Seconds between two keep-alives of a running lobby game.
constexpr double LOBBY_GAME_KEEP_ALIVE_SECONDS = 10.0;

struct SLobbyGameResult
{
    // Empty when nobody won.
    std::string winner;
    std::vector<std::string> drawers;
};

class CLobbyGameReporter
{
public:
    virtual ~CLobbyGameReporter() = default;
    virtual void KeepAlive() = 0;
    // "updategamestatus" for the lobby's record of the game.
    virtual void ReportStatus(int32_t status, const SLobbyGameResult& result) = 0;
};

// The result of the game as its players stand now.
SLobbyGameResult DecideLobbyGameResult(const CGameState& game);

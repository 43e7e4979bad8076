// What the game set-up asks of the lobby for a game set up through it (the
// lobby session holds the game's record): the keep-alives, telling the
// lobby server that this player joined or left the game, asking it to
// launch the game, and withdrawing a hosted game. The lobby client
// installs it; without it the set-up sends nothing to a lobby.
//
// Thread use: the main thread.
#pragma once

#include "game/interface/ingame/lobbyreport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CSession;
class CTarnApplication;

struct SLobbyLogin
{
    std::string name;
    std::string password;
};

class CLobbyLink
{
public:
    virtual ~CLobbyLink() = default;
    virtual void KeepAlive(CSession& lobby, const SLobbyLogin& login) = 0;
    // "joingame" for the lobby session's game: joined, or left.
    virtual void JoinGame(CSession& lobby, const SLobbyLogin& login, bool joined) = 0;
    // "launch" for the lobby session's game; the server's answer runs
    // `launched` (until Forget).
    virtual void Launch(CSession& lobby, const SLobbyLogin& login, std::function<void()> launched) = 0;
    virtual void RemoveGame(CSession& lobby, const SLobbyLogin& login) = 0;
    // The answer to a launch runs nothing any more.
    virtual void Forget() = 0;
    // "updategamestatus" for the lobby session's game: the status number
    // and, for a finished game, its result.
    virtual void ReportStatus(CSession& lobby, const SLobbyLogin& login, int32_t status,
                              const SLobbyGameResult& result) = 0;
};

// Takes the link over; null takes it away.
void SetLobbyLink(std::unique_ptr<CLobbyLink> link);
CLobbyLink* GetLobbyLink();

// What the running game tells the lobby through the link (the keep-alives
// and the host's reports), when the application's lobby session holds the
// game's record and a link is installed; else null.
std::unique_ptr<CLobbyGameReporter> MakeLobbyGameReporter(CTarnApplication& application);

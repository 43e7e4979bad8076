// What the in-game screen sees of the in-game lobby, where the players of a
// game of several machines gather again before play goes on: the lobby's
// library stands above the screen and makes it through the maker the
// program installs (CInGameIdler::SetInGameLobbyMaker). The screen builds it
// as it enters a game of several machines, updates it every frame, closes it
// when "startgame" runs and hides it once closed.
//
// Thread use: the main thread only.
#pragma once

#include <functional>
#include <memory>

class CInGameIdler;

class IInGameLobby
{
public:
    virtual ~IInGameLobby() = default;

    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Update() = 0;
    // The game starts: the lobby lets go of the chat.
    virtual void Close() = 0;
    virtual bool IsClosed() const = 0;
};

// Makes the in-game lobby of the screen; null for none.
using InGameLobbyMaker = std::function<std::unique_ptr<IInGameLobby>(CInGameIdler&)>;

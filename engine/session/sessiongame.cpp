/*
 * Holds one plain pointer each for the installed game and screen; the setters overwrite without
 * deleting, and the getters answer null while nothing is installed.
 */
#include "engine/session/sessiongame.h"

namespace {

CSessionGame* g_sessionGame = nullptr;
CSessionScreen* g_sessionScreen = nullptr;

} // namespace

void SetSessionGame(CSessionGame* game)
{
    g_sessionGame = game;
}

CSessionGame* GetSessionGame()
{
    return g_sessionGame;
}

void SetSessionScreen(CSessionScreen* screen)
{
    g_sessionScreen = screen;
}

CSessionScreen* GetSessionScreen()
{
    return g_sessionScreen;
}

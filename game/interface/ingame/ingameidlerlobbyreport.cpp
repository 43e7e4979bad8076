// The in-game screen's word to the lobby of a game set up through it.
#include "engine/platform/clock.h"
#include "game/interface/ingame/ingameidler.h"
#include "game/interface/ingame/lobbyreport.h"
#include "game/state/gamestate.h"

void CInGameIdler::SetLobbyReporter(std::unique_ptr<CLobbyGameReporter> reporter)
{
    m_lobbyReporter = std::move(reporter);
    m_lastLobbyKeepAlive = m_clock->GetTime();
    m_lobbyStartReported = false;
    m_lobbyResultReported = false;
}

void CInGameIdler::ReportToLobby(double now)
{
    if (m_lobbyReporter == nullptr)
        return;
    if (now - m_lastLobbyKeepAlive >= LOBBY_GAME_KEEP_ALIVE_SECONDS) {
        m_lastLobbyKeepAlive = now;
        m_lobbyReporter->KeepAlive();
    }
    // The lobby's record of the game is the host's: only he reports on it.
    if (!m_launch.host)
        return;
    if (!m_lobbyStartReported) {
        m_lobbyStartReported = true;
        m_lobbyReporter->ReportStatus(LOBBY_GAME_RUNNING, {});
    }
    if (m_endOfTimeShown && !m_lobbyResultReported) {
        m_lobbyResultReported = true;
        m_lobbyReporter->ReportStatus(LOBBY_GAME_FINISHED, DecideLobbyGameResult(*GetGameState()));
    }
}

/*
 * Tells the player that the server or other players have gone from the session, and offers to
 * continue, save or quit. The session calls OnSessionNotification, which picks OnServerLost or
 * OnPlayersLost; both fill the same window and show it. When players are lost, the host also posts
 * the commands that update the player list and the countries' control, pause the game and announce
 * the loss in chat. Either m_session or m_window can be null.
 */
#include "game/interface/ingame/playerlostwindow.h"

#include "engine/gui/guimanager.h"
#include "engine/gui/widget.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/instanttextbox.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/session/chatmessage.h"
#include "engine/session/chatmessagecommand.h"
#include "engine/session/pausegamecommand.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/ingame/chat.h"
#include "game/interface/ingame/ingameidler.h"
#include "game/state/controlcommands.h"

namespace
{
std::string Text(const std::string& key)
{
    return GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
}
} // namespace

CPlayerLostWindow::CPlayerLostWindow(CInGameIdler& screen) : m_screen(screen)
{
    m_window = screen.GetGui().CreateWindow(WINDOW);
    if (m_window == nullptr) {
        TARN_LOG(LOG_ERROR) << "The interface files have no window " << WINDOW << std::endl;
    } else {
        m_window->Hide();
        m_continueCallback.onClick = [this] { OnContinue(); };
        m_saveCallback.onClick = [this] { OnSave(); };
        m_quitCallback.onClick = [this] { OnQuit(); };
        Bind(CONTINUE_BUTTON, m_continueCallback);
        Bind(SAVE_BUTTON, m_saveCallback);
        Bind(QUIT_BUTTON, m_quitCallback);
    }
    // This runs even when the window is missing, so that the host still posts its commands and a
    // lost server still reaches StandStill.
    m_session = screen.GetSession();
    if (m_session != nullptr)
        m_session->AddListener(this);
}

CPlayerLostWindow::~CPlayerLostWindow()
{
    // Leaving the session comes first, so that no notification arrives while the window is being
    // taken down.
    if (m_session != nullptr)
        m_session->RemoveListener(this);
    m_lostPlayers.clear();
    if (m_window == nullptr || !m_screen.GetGui().Contains(m_window))
        return;
    // The callbacks are members of this object, so the buttons must let go of them before it is
    // destroyed.
    for (auto [name, callback] : {std::pair{CONTINUE_BUTTON, &m_continueCallback},
                                  std::pair{SAVE_BUTTON, &m_saveCallback}, std::pair{QUIT_BUTTON, &m_quitCallback}})
        if (CButton* button = m_window->GetButton(name))
            button->RemoveListener(callback);
    m_window->Close();
}

// Called only once m_window is known to exist, as it uses the pointer untested.
void CPlayerLostWindow::Bind(const char* name, CMemberCallback& callback)
{
    if (CButton* button = m_window->GetButton(name))
        button->AddListener(&callback);
    else
        TARN_LOG(LOG_ERROR) << "The window " << WINDOW << " has no button " << name << std::endl;
}

bool CPlayerLostWindow::IsShown() const
{
    return m_window != nullptr && m_window->IsShown();
}

void CPlayerLostWindow::SetText(const std::string& element, const std::string& text)
{
    if (m_window == nullptr)
        return;
    if (CInstantTextBox* box = m_window->GetInstantTextBox(element))
        box->SetText(text);
}

void CPlayerLostWindow::OnSessionNotification(int32_t code)
{
    if (code == SESSION_NOTIFY_SERVER_LOST)
        OnServerLost();
    else if (code == SESSION_NOTIFY_MACHINE_LEFT)
        OnPlayersLost();
}

void CPlayerLostWindow::OnServerLost()
{
    m_screen.StandStill();
    SetText("Title", Text("SERVER_LOST_TITLE"));
    SetText("Description", Text("SERVER_LOST_DESC"));
    if (m_window == nullptr)
        return;
    m_window->Show();
    if (CButton* button = m_window->GetButton(CONTINUE_BUTTON))
        button->Hide();
}

void CPlayerLostWindow::OnPlayersLost()
{
    SetText("Title", Text("PLAYER_LOST_TITLE"));
    std::string names;
    if (m_session != nullptr)
        for (int32_t machine : m_session->TakeDepartedMachines()) {
            const CPlayerEntry& player = GetGameState()->FindPlayerEntry(machine);
            // An entry with id -1 is left out, so it gives neither a name nor commands.
            if (player.playerId == -1)
                continue;
            m_lostPlayers.push_back(player);
            names += player.name;
        }
    // Past this point m_session is not null: the list is cleared at the end of each run and filled
    // only through the session.
    if (m_lostPlayers.empty())
        return;
    CInternationalizedText description = GetText(TARN_SOURCE_LOCATION, "PLAYER_LOST_DESC");
    description.AddVariable("playername", names);
    const std::string text = description.GetString(GetSettings().GetTextFormat());
    SetText("Description", text);

    // Every machine hears of the loss; the host alone acts on it, so that
    // each command runs once.
    if (m_session->IsHost()) {
        for (const CPlayerEntry& player : m_lostPlayers) {
            m_session->PostCommand(std::make_unique<CAddPlayerCommand>(player.name, player.playerId, false));
            // The player has left when this runs: his country is named as
            // the one he leaves, so that the computer takes it.
            m_session->PostCommand(
                std::make_unique<CSetControllerCommand>(CCountryTag(), player.country, player.playerId));
        }
    }
    if (m_window != nullptr)
        m_window->Show();
    // The list holds one notification's players only; left filled, it would have the same commands
    // posted again at the next loss.
    m_lostPlayers.clear();
    // Other machines stop here with the window shown; the pause and the chat line must come from
    // one machine alone.
    if (!m_session->IsHost())
        return;
    // OnContinue posts this same command to go on, so it is not sent to a game that already stands
    // paused.
    if (!m_screen.IsPaused())
        m_session->PostCommand(std::make_unique<CPauseGameCommand>(m_screen.GetLocalPlayerName(), false, false));
    const CCountryChatMessage line(text, m_screen.GetLocalPlayerName(), true, {}, m_screen.GetLocalCountryIndex(),
                                   m_screen.GetLocalCountryName());
    m_session->PostCommand(std::make_unique<CChatMessageCommand>(CHAT_BUFFER_ID, line));
}

void CPlayerLostWindow::OnContinue()
{
    // Posted only while paused, since the same command stops a running game in OnPlayersLost. The
    // window is hidden either way.
    if (m_screen.IsPaused() && m_session != nullptr)
        m_session->PostCommand(std::make_unique<CPauseGameCommand>(m_screen.GetLocalPlayerName(), false, false));
    if (m_window != nullptr)
        m_window->Hide();
}

void CPlayerLostWindow::OnSave()
{
    // The menu is opened before the save dialog, and this window is not hidden here.
    m_screen.OpenMenu();
    m_screen.OpenSaveDialog();
}

void CPlayerLostWindow::OnQuit()
{
    m_screen.OpenResignDialog();
}

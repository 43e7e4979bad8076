/*
 * Turns clicks in the main menu into calls on the front end and keeps the game mode that other
 * panels read. The constructor joins the names in BUTTONS to their handlers by index and hangs a
 * callback on each button it finds; the destructor takes them off by the same index. The two
 * handlers that start a game set the mode before they ask for the next panel.
 */
#include "game/interface/frontend/frontendview.h"

#include "engine/gui/callback.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "game/interface/frontend/frontend.h"

#include <functional>

namespace
{
int32_t g_gameMode = FRONT_END_SINGLE_PLAYER;
} // namespace

int32_t GetFrontEndGameMode()
{
    return g_gameMode;
}

void SetFrontEndGameMode(int32_t mode)
{
    g_gameMode = mode;
}

CMainMenuPanel::CMainMenuPanel(CFrontEnd& frontEnd, CFixedWindow* window) : m_frontEnd(frontEnd), m_window(window)
{
    // The order must match BUTTONS, as the loop below joins the two by index: handlers[3] goes to
    // "nudge_button".
    const std::function<void()> handlers[] = {
        [this] { m_frontEnd.ShowPanel(CFrontEnd::PANEL_SETTINGS); },
        [this] { OnSinglePlayer(); },
        [this] { OnMultiPlayer(); },
        [this] { m_frontEnd.RequestNudgeEditor(); },
        [this] { m_frontEnd.ShowPanel(CFrontEnd::PANEL_CREDITS); },
        [this] { m_frontEnd.ShowPanel(CFrontEnd::PANEL_TUTORIAL); },
        [this] { m_frontEnd.Quit(); },
    };
    for (size_t i = 0; i < std::size(BUTTONS); ++i) {
        auto callback = std::make_unique<CMemberCallback>();
        callback->onClick = handlers[i];
        if (CButton* button = m_window != nullptr ? m_window->GetButton(BUTTONS[i]) : nullptr)
            button->AddListener(callback.get());
        // Stored even when the button is missing, so that m_callbacks[i] still belongs to
        // BUTTONS[i] in the destructor.
        m_callbacks.push_back(std::move(callback));
    }
}

CMainMenuPanel::~CMainMenuPanel()
{
    for (size_t i = 0; i < std::size(BUTTONS); ++i)
        if (CButton* button = m_window != nullptr ? m_window->GetButton(BUTTONS[i]) : nullptr)
            button->RemoveListener(m_callbacks[i].get());
}

void CMainMenuPanel::Show()
{
    if (m_window == nullptr)
        return;
    m_window->Show();
    if (CButton* nudge = m_window->GetButton("nudge_button"); nudge != nullptr && !CFrontEnd::HasEditorMaker())
        nudge->Hide();
}

void CMainMenuPanel::Hide()
{
    if (m_window != nullptr)
        m_window->Hide();
}

void CMainMenuPanel::OnSinglePlayer()
{
    // Set first, because the game set-up reads the mode when it builds its bookmark rows.
    SetFrontEndGameMode(FRONT_END_SINGLE_PLAYER);
    m_frontEnd.RunPanelSlot(CFrontEnd::PANEL_GAME_SETUP);
    m_frontEnd.ShowPanel(CFrontEnd::PANEL_GAME_SETUP);
}

void CMainMenuPanel::OnMultiPlayer()
{
    SetFrontEndGameMode(FRONT_END_MULTIPLAYER);
    m_frontEnd.ShowPanel(CFrontEnd::PANEL_MULTIPLAYER);
}

// The main menu of the front end (panel 0): one button for each way out of
// it. "single_player_button" resets and opens the game set-up (panel 3),
// "multi_player_button" the multiplayer panel (4), "settings_button" the
// settings (2), "tutorial_button" the tutorials (6), "credits_button" the
// credits (7), "exit_button" ends the program; "nudge_button" installs the
// map-object placement editor, and is hidden when the program has none
// (CFrontEnd::SetEditorMaker).
//
// The front end's game mode is one program-wide number: 0 single player, 1
// multiplayer (hosting or choosing how to connect), 2 joined as a client.
// The menu sets it, the game set-up reads it.
//
// Thread use: the main thread only.
#pragma once

#include "game/interface/frontend/frontendpanel.h"

#include <cstdint>
#include <memory>
#include <vector>

class CFixedWindow;
class CFrontEnd;
class CMemberCallback;

enum EFrontEndGameMode : int32_t
{
    FRONT_END_SINGLE_PLAYER = 0,
    FRONT_END_MULTIPLAYER = 1,
    FRONT_END_CLIENT = 2,
};

int32_t GetFrontEndGameMode();
void SetFrontEndGameMode(int32_t mode);

class CMainMenuPanel final : public CFrontEndPanel
{
public:
    // The buttons, in the order their callbacks are added.
    static constexpr const char* BUTTONS[] = {
        "settings_button", "single_player_button", "multi_player_button", "nudge_button",
        "credits_button",  "tutorial_button",      "exit_button",
    };

    // The window is "mainmenu_panel" (null: no buttons are bound).
    CMainMenuPanel(CFrontEnd& frontEnd, CFixedWindow* window);
    // Takes the callbacks off the buttons.
    ~CMainMenuPanel() override;

    // Shows the window; "nudge_button" only with an editor to install.
    void Show() override;
    void Hide() override;

    CFixedWindow* GetWindow() const { return m_window; }

private:
    void OnSinglePlayer();
    void OnMultiPlayer();

    CFrontEnd& m_frontEnd;
    CFixedWindow* m_window;
    std::vector<std::unique_ptr<CMemberCallback>> m_callbacks;
};

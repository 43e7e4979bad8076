/*
 * Gives the lobby's views shared helpers for texts, buttons and the chosen row of a list; the
 * button helpers accept a missing window or button and then change nothing.
 */
#include "game/lobby/client/lobbyview.h"

#include "engine/gui/callback.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/popupdialog.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/frontend/frontend.h"

std::string LobbyText(const char* key)
{
    return GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
}

bool IsLobbyPanelShown(const CFrontEnd& frontEnd)
{
    return frontEnd.GetCurrentPanel() == CFrontEnd::PANEL_LOBBY_CLIENT;
}

CButton* BindLobbyButton(CFixedWindow* window, const std::string& name, CMemberCallback& callback)
{
    CButton* button = window != nullptr ? window->GetButton(name) : nullptr;
    if (button == nullptr) {
        TARN_LOG(LOG_ERROR) << "The lobby's button " << name << " is missing" << std::endl;
        return nullptr;
    }
    // The button gets the callback's address, so the callback must stay where it is until
    // UnbindLobbyButton takes it off by the same address.
    button->AddListener(&callback);
    return button;
}

void UnbindLobbyButton(CFixedWindow* window, const std::string& name, CMemberCallback& callback)
{
    // A missing button passes without a log line here, as BindLobbyButton has already reported it.
    if (CButton* button = window != nullptr ? window->GetButton(name) : nullptr)
        button->RemoveListener(&callback);
}

CButton* LobbyRowButton(const CListEntry* row, const char* name)
{
    return row != nullptr && row->GetWindow() != nullptr ? row->GetWindow()->GetButton(name) : nullptr;
}

void ShowLobbyRowChosen(const CListEntry* row, const char* buttonName, bool chosen)
{
    CButton* button = LobbyRowButton(row, buttonName);
    // Also the way out for a null row, which the game list passes when nothing was chosen before.
    if (button == nullptr)
        return;
    button->SetSticky(chosen);
    button->SetState(chosen ? CButton::STATE_DOWN : CButton::STATE_UP);
    button->UpdateVisual(nullptr);
}

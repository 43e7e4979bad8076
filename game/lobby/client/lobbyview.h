// What the lobby's views share: the front end they stand in, the lobby
// session they post to (which may be null) and the logged-in user who signs
// their requests.
#pragma once

#include "game/lobby/client/metaserverlogin.h"

#include <string>

class CButton;
class CFixedWindow;
class CFrontEnd;
class CGuiManager;
class CListEntry;
class CMemberCallback;
class CSession;

struct SLobbyContext
{
    CFrontEnd& frontEnd;
    CGuiManager& gui;
    CSession* session;
    SLobbyUser user;
    bool offline;
};

// The localised text of the key.
std::string LobbyText(const char* key);
// The front end's current panel is the lobby's.
bool IsLobbyPanelShown(const CFrontEnd& frontEnd);
// The button of the window, bound to the callback; null (logged) when missing.
CButton* BindLobbyButton(CFixedWindow* window, const std::string& name, CMemberCallback& callback);
void UnbindLobbyButton(CFixedWindow* window, const std::string& name, CMemberCallback& callback);
// The row's button of that name, when the row and its window have one.
CButton* LobbyRowButton(const CListEntry* row, const char* name);
// The chosen row of a list shows its button held down, however the mouse
// moves; a row no longer chosen lets its button go.
void ShowLobbyRowChosen(const CListEntry* row, const char* buttonName, bool chosen);

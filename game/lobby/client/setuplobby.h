// The lobby's side of the game set-up's link (lobbylink.h): the messages the
// set-up sends for a game set up through the lobby, and the receiver of the
// server's "gamelaunched".
#pragma once

// Installs the link; the lobby panel's installation does it.
void InstallSetupLobby();

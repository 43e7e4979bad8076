// The lobby's side of the game set-up's link (lobbylink.h): the messages the
// set-up sends for a game set up through the lobby, and the receiver of the
// server's "gamelaunched".
#pragma once

#include <string>

// Installs the link; the lobby panel's installation does it.
void InstallSetupLobby();
// While this machine hosts the lobby game whose admission key this is, it
// seats only players with the lobby's token for their names
// (JoinAdmissionToken); withdrawn when the game is withdrawn, left or
// launched.
void InstallLobbyAdmission(const std::string& admissionKey);
void WithdrawLobbyAdmission();

// Gives the command table its lobby message classes: a program that talks to
// the lobby, or is the lobby server, calls it before RegisterAllCommands.
#pragma once

void InstallMetaserverCommandTypes();

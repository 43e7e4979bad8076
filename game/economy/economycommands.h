// The commands of the trade routes, the missions and the decisions, filed in
// the command registry under their keyword ids.
//
// Thread use: the main thread only.
#pragma once

// Installs the makers of the economy's commands in the command registry's
// table; called before RegisterAllCommands.
void InstallEconomyCommandTypes();

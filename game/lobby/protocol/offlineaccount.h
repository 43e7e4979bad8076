// The lobby client's offline account: typed as both user name and password
// it opens the lobby screens without a server and sends nothing. The lobby
// server never takes the word as an account name.
#pragma once

inline constexpr const char* kOfflineAccountWord = "solo";

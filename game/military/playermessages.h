// Messages the military rules post to the local player.
//
// Thread use: the main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CCountry;
class CCountryTag;

// The player's country; null when he plays none.
CCountry* PlayerCountry();

// Posts the message to the player, starting from his country's variables
// and, unless it is null, the messenger's text as "MESSENGER"; nothing while
// he plays no country. With showsCapital the player's answer looks at the
// first country's capital.
void PostToPlayer(const char* type, const char* messenger, std::vector<std::pair<std::string, std::string>> values,
                  const CCountryTag& first, const CCountryTag& second, int32_t province, bool showsCapital = false);

/*
 * Looks up the local player's country and builds the messages sent to it. The variables start as
 * the country's own, then take the messenger's text and the caller's pairs. An answer that shows
 * the capital must be set before the message is moved to the handler, after which it is spent.
 * Without a player country nothing is built.
 */
#include "game/military/playermessages.h"

#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/localise.h"
#include "game/map/gamelink.h"
#include "game/state/messagehandler.h"

CCountry* PlayerCountry()
{
    const int32_t index = GetPlayerTagIndex();
    return index >= 0 ? GetCountryDatabase().GetCountry(index) : nullptr;
}

void PostToPlayer(const char* type, const char* messenger, std::vector<std::pair<std::string, std::string>> values,
                  const CCountryTag& first, const CCountryTag& second, int32_t province, bool showsCapital)
{
    CCountry* player = PlayerCountry();
    if (player == nullptr)
        return;
    CTextVariables variables = player->GetTextVariables();
    if (messenger != nullptr)
        variables.Add("MESSENGER", Localise(messenger));
    for (auto& [key, value] : values)
        variables.Add(std::move(key), std::move(value));
    CMessage message(type, std::move(variables), first, second, province, std::string());
    if (showsCapital)
        player->AnswerByShowingCapital(message);
    CMessageHandler::GetInstance().PostMessage(std::move(message));
}

// The in-game screen's side of the chat (CInGameChat): the players, the
// local player, his country's relations, and the chat line as a game
// message.
#include "game/interface/ingame/ingameidler.h"

#include "engine/gui/fixedwindow.h"
#include "engine/platform/log.h"
#include "game/country/country.h"
#include "game/country/countryrelation.h"
#include "game/state/gamestate.h"
#include "game/state/messagehandler.h"

// Gives the chat what it needs from the screen: the session, the player list, the local player's
// name and country, relations and the time. The chat object gets the screen itself and asks back
// through these methods, which read the game state at each call and cache nothing. Lookups that
// find nothing answer with an empty string or false.
void CInGameIdler::CreateChat()
{
    // The chat listens once the game has started (Enter, or the start from
    // the in-game lobby).
    m_chat = std::make_unique<CInGameChat>(*this, GetGui(), GetGraphics(), m_mainWindow);
}

CSession* CInGameIdler::GetChatSession()
{
    return GetSession();
}

std::vector<SChatPlayer> CInGameIdler::GetChatPlayers()
{
    std::vector<SChatPlayer> players;
    // Each entry is bound by reference because the address of its recipient goes into the result;
    // a per-turn copy would leave that pointer dangling.
    for (CPlayerEntry& entry : GetGameState()->GetChatPlayers())
        players.push_back({entry.name, entry.playerId, entry.country.GetIndex(), &entry.chatRecipient});
    return players;
}

std::string CInGameIdler::GetLocalPlayerName() const
{
    // The launch name wins if set. Otherwise the first player entry with the local country's tag
    // supplies the name.
    if (!m_launch.name.empty())
        return m_launch.name;
    const CCountryTag tag = GetPlayerTag();
    for (const CPlayerEntry& entry : GetGameState()->GetPlayers())
        if (entry.country == tag)
            return entry.name;
    return {};
}

int32_t CInGameIdler::GetLocalCountryIndex() const
{
    return GetPlayerTag().GetIndex();
}

std::string CInGameIdler::GetLocalCountryName() const
{
    const CCountryTag tag = GetPlayerTag();
    return tag.IsValid() ? tag.GetName() : std::string();
}

bool CInGameIdler::IsAlliedTo(int32_t countryIndex) const
{
    const CCountry* own = GetPlayerCountry();
    // The index is checked before it is used: with 5 relations, 0 to 4 pass, while -1 and 5 give
    // false.
    if (own == nullptr || countryIndex < 0 || countryIndex >= own->GetRelationCount())
        return false;
    return own->GetRelation(countryIndex).HasAlliance();
}

bool CInGameIdler::IsAtWarWith(int32_t countryIndex) const
{
    const CCountry* own = GetPlayerCountry();
    if (own == nullptr || countryIndex < 0 || countryIndex >= own->GetRelationCount())
        return false;
    return own->GetRelation(countryIndex).IsAtWar();
}

void CInGameIdler::PostChatGameMessage(const std::string& text)
{
    CTextVariables variables;
    variables.Add("TEXT", text);
    // The text travels twice, as the TEXT variable and as the message's last argument, so only the
    // variables are moved.
    CMessageHandler::GetInstance().PostMessage(
        CMessage("CHATMESSAGE", std::move(variables), GetPlayerTag(), CCountryTag(), 0, text));
}

double CInGameIdler::GetChatTime() const
{
    return m_clock->GetTime();
}

void CInGameIdler::ReportMissingChatElement(const std::string& what)
{
    ReportMissing(what);
}

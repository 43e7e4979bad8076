/*
 * Represents one logged-in user: it tracks the channel the user is in, turns typed text into chat
 * or a join command, and adds or removes the user's name in games. The channel pointer is not
 * owned, and every way out of a channel goes through LeaveChannel, which also lets the application
 * discard a channel left empty.
 */
#include "game/lobby/server/metaserveruser.h"

#include "engine/platform/log.h"
#include "engine/session/metaservergame.h"
#include "game/lobby/protocol/channelmessages.h"
#include "game/lobby/server/lobbychannel.h"
#include "game/lobby/server/metaserverapplication.h"

#include <algorithm>

CMetaserverUser::CMetaserverUser(CMetaserverApplication& application, std::string name, std::string digest,
                                 int32_t id, uint32_t address, uint16_t port, std::string salt)
    : m_application(application),
      m_name(std::move(name)),
      m_digest(std::move(digest)),
      m_id(id),
      m_address(address),
      m_port(port),
      m_salt(std::move(salt))
{
}

// Leaves the channel so that it does not go on listing a destroyed user.
CMetaserverUser::~CMetaserverUser()
{
    LeaveChannel();
}

void CMetaserverUser::LeaveChannel()
{
    // The member is cleared before the calls below, so a repeated call finds null and does
    // nothing. The local pointer must not be used after RemoveChannelIfEmpty, which may remove the
    // channel.
    CLobbyChannel* channel = std::exchange(m_channel, nullptr);
    if (channel == nullptr)
        return;
    channel->Leave(*this);
    m_application.RemoveChannelIfEmpty(channel);
}

bool CMetaserverUser::JoinChannel(CLobbyChannel& channel, const std::string& password)
{
    // The new channel is entered before the old one is left, so a wrong password keeps the user
    // where they were.
    if (!channel.Join(*this, password)) {
        SendNotice("Bad password, very bad.");
        return false;
    }
    // Rejoining the current channel must skip this, or LeaveChannel would take the user out of the
    // channel just joined.
    if (m_channel != &channel) {
        LeaveChannel();
        m_channel = &channel;
    }
    return true;
}

void CMetaserverUser::SendNotice(const std::string& text) const
{
    CMetaserverApplication::Post(std::make_unique<CDistributeChatCommand>(text, m_address, m_port, true));
}

void CMetaserverUser::HandleText(const std::string& rawText)
{
    const size_t first = rawText.find_first_not_of(" \t\n");
    const std::string text =
        first == std::string::npos ? std::string() : rawText.substr(first, rawText.find_last_not_of(" \t\n") - first + 1);
    if (text.empty() || text[0] != '/') {
        if (m_channel != nullptr)
            m_channel->Chat(text, *this);
        return;
    }
    // "/join GENERAL my word" gives the word "join", the channel "GENERAL" and the password "my
    // word": only the first space after the channel name splits, so a password may contain spaces.
    const size_t space = text.find(' ');
    const std::string word = text.substr(1, space == std::string::npos ? std::string::npos : space - 1);
    std::string channelName;
    std::string password;
    if (space != std::string::npos && space + 1 < text.size()) {
        const std::string arguments = text.substr(space + 1);
        const size_t split = arguments.find(' ');
        channelName = arguments.substr(0, split);
        if (split != std::string::npos)
            password = arguments.substr(split + 1);
    }
    // The password argument is never logged.
    TARN_LOG(LOG_METASERVER) << "Command: " << word << " " << channelName << std::endl;
    if (word == "join" || word == "Join" || word == "J" || word == "j") {
        if (CLobbyChannel* channel = m_application.FindChannel(channelName)) {
            JoinChannel(*channel, password);
        } else if (CLobbyChannel* created = m_application.CreateUserChannel(channelName)) {
            // A newly created channel is joined with an empty password; one typed with the command
            // is ignored.
            JoinChannel(*created, "");
        } else {
            SendNotice("Illegal Command!");
        }
        return;
    }
    // An unknown slash command is sent to the channel as ordinary chat, slash included.
    if (m_channel != nullptr)
        m_channel->Chat(text, *this);
}

void CMetaserverUser::JoinGame(CMetaserverGame& game)
{
    LeaveChannel();
    const std::vector<std::string>& players = game.GetPlayers();
    // The name is added only if absent and below the player limit, but the channel has been left
    // in either case.
    if (std::find(players.begin(), players.end(), m_name) == players.end() &&
        players.size() < CMetaserverApplication::kMaxPlayers)
        game.AddPlayer(m_name);
}

void CMetaserverUser::LeaveGame(CMetaserverGame& game)
{
    game.RemovePlayer(m_name);
}

/*
 * Keeps a channel's member list and turns joins, leaves and chat lines into commands, posted
 * through CMetaserverApplication to the address and port of each member. Members are held as plain
 * pointers, so a user has to leave before the object is destroyed.
 */
#include "game/lobby/server/lobbychannel.h"

#include "engine/platform/log.h"
#include "game/lobby/protocol/channelmessages.h"
#include "game/lobby/protocol/metaserverreceivers.h"
#include "game/lobby/server/metaserverapplication.h"
#include "game/lobby/server/metaserveruser.h"

#include <algorithm>

bool CLobbyChannel::IsMember(const CMetaserverUser& user) const
{
    // Compares addresses, so this finds the same user object and not one of equal name.
    return std::find(m_members.begin(), m_members.end(), &user) != m_members.end();
}

bool CLobbyChannel::Join(CMetaserverUser& user, const std::string& password)
{
    if (password != GetPassword())
        return false;
    if (IsMember(user))
        return true;
    // Added before the loop, so the newcomer is told of the join as well and stands last in the
    // name list.
    m_members.push_back(&user);
    std::vector<std::string> names;
    for (const CMetaserverUser* member : m_members) {
        CMetaserverApplication::Post(std::make_unique<CChatUsersChangeCommand>(
            true, user.GetName(), GetName(), member->GetAddress(), member->GetPort()));
        names.push_back(member->GetName());
    }
    CMetaserverApplication::Post(std::make_unique<CChannelUserListCommand>(
        GetName(), user.GetAddress(), user.GetPort(), std::move(names), kChannelReceiverId));
    TARN_LOG(LOG_METASERVER) << "User " << user.GetName() << " joined channel " << GetName() << std::endl;
    return true;
}

void CLobbyChannel::Leave(CMetaserverUser& user)
{
    TARN_LOG(LOG_METASERVER) << "User " << user.GetName() << " left channel " << GetName() << std::endl;
    // Sent before the removal, so the leaver is among those told.
    for (const CMetaserverUser* member : m_members)
        CMetaserverApplication::Post(std::make_unique<CChatUsersChangeCommand>(
            false, user.GetName(), GetName(), member->GetAddress(), member->GetPort()));
    std::erase(m_members, &user);
}

void CLobbyChannel::Chat(const std::string& text, const CMetaserverUser& user)
{
    if (!text.empty() && text[0] == '/') {
        user.SendNotice("Illegal Command!");
        return;
    }
    // The hex escapes end at Y and W, which are not hex digits; a letter from A to F there would
    // be read as part of the escape.
    const std::string line = "\xA7Y" + user.GetName() + "\xA7W: " + text;
    for (const CMetaserverUser* member : m_members)
        CMetaserverApplication::Post(
            std::make_unique<CDistributeChatCommand>(line, member->GetAddress(), member->GetPort(), false));
}

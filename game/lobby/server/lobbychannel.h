// A chat channel of the lobby server with the logged-in users in it, in the
// order they joined. It admits users (with the channel's password), tells
// every member who joins and leaves, sends a newcomer the member list, and
// hands chat lines to all members. The channel does not own its members.
#pragma once

#include "game/lobby/protocol/metaserverchannel.h"

#include <string>
#include <vector>

class CMetaserverUser;

class CLobbyChannel final : public CMetaserverChannel
{
public:
    explicit CLobbyChannel(const CMetaserverChannel& record) : CMetaserverChannel(record) {}
    CLobbyChannel(std::string name, int32_t type) : CMetaserverChannel(std::move(name), type) {}

    // False, changing nothing, for a wrong password; true without a message
    // for a member.
    bool Join(CMetaserverUser& user, const std::string& password);
    void Leave(CMetaserverUser& user);
    // A text beginning with "/" earns its sender "Illegal Command!"; any
    // other goes to every member as the sender's line.
    void Chat(const std::string& text, const CMetaserverUser& user);

    const std::vector<CMetaserverUser*>& GetMembers() const { return m_members; }
    bool IsMember(const CMetaserverUser& user) const;

private:
    std::vector<CMetaserverUser*> m_members;
};

// A chat channel of the lobby as the server's settings and the channel list
// give it: "name", "type" (1 configured, 0 made by a join command) and
// "password" (empty for none; a channel list sent to a client always has it
// empty). The lobby server's live channel, with its members, builds on it.
#pragma once

#include "engine/script/persistent.h"

#include <cstdint>
#include <string>

class CMetaserverChannel : public CPersistent
{
public:
    CMetaserverChannel() = default;
    CMetaserverChannel(std::string name, int32_t type) : m_name(std::move(name)), m_type(type) {}
    CMetaserverChannel(const CMetaserverChannel&) = default;
    CMetaserverChannel& operator=(const CMetaserverChannel&) = default;
    ~CMetaserverChannel() override = default;

    // "name", "type", "password".
    void Write(CScriptWriter& writer) const override;
    // The same keys; every other key is ignored.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    const std::string& GetName() const { return m_name; }
    int32_t GetType() const { return m_type; }
    const std::string& GetPassword() const { return m_password; }
    void SetPassword(std::string password) { m_password = std::move(password); }

private:
    std::string m_name;
    int32_t m_type = 1;
    std::string m_password;
};

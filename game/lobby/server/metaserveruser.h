// One logged-in user of the lobby server: who (name, password digest,
// database id), where the connection is (address and port, which every
// request of the user must come from), the channel the user is in, and when
// the user last sent a request that passed the sender check.
#pragma once

#include <cstdint>
#include <string>

class CLobbyChannel;
class CMetaserverApplication;
class CMetaserverGame;

class CMetaserverUser
{
public:
    CMetaserverUser(CMetaserverApplication& application, std::string name, std::string digest, int32_t id,
                    uint32_t address, uint16_t port, std::string salt);
    // Leaves the user's channel.
    ~CMetaserverUser();
    CMetaserverUser(const CMetaserverUser&) = delete;
    CMetaserverUser& operator=(const CMetaserverUser&) = delete;

    // Joins the channel and leaves the previous one; a wrong password earns
    // "Bad password, very bad." and changes nothing.
    bool JoinChannel(CLobbyChannel& channel, const std::string& password);
    // Leaves the user's channel, if any.
    void LeaveChannel();
    // A chat text: "/join", "/Join", "/J" or "/j" with a channel and an
    // optional password, any other command to the channel (which refuses
    // it), or a line for the channel.
    void HandleText(const std::string& text);
    // Out of the channel, into the game's players (once, while the game
    // has room).
    void JoinGame(CMetaserverGame& game);
    void LeaveGame(CMetaserverGame& game);
    // Sends the user alone a notice line.
    void SendNotice(const std::string& text) const;

    const std::string& GetName() const { return m_name; }
    const std::string& GetDigest() const { return m_digest; }
    int32_t GetId() const { return m_id; }
    uint32_t GetAddress() const { return m_address; }
    uint16_t GetPort() const { return m_port; }
    const std::string& GetSalt() const { return m_salt; }
    CLobbyChannel* GetChannel() const { return m_channel; }
    void SetChannel(CLobbyChannel* channel) { m_channel = channel; }
    // The server's clock (seconds) at the user's last checked request.
    double GetLastActive() const { return m_lastActive; }
    void SetLastActive(double time) { m_lastActive = time; }

private:
    CMetaserverApplication& m_application;
    std::string m_name;
    std::string m_digest;
    int32_t m_id;
    uint32_t m_address;
    uint16_t m_port;
    std::string m_salt;
    double m_lastActive = 0.0;
    CLobbyChannel* m_channel = nullptr;
};

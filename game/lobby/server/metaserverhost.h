// Runs the lobby server: the session "METASESSION" on the lobby-server
// transport at the settings' address and port, and the application that
// handles what arrives. Each pass services the network, logs out the users
// of connections that have gone and those idle too long, drops connections
// on which nobody has logged in for kLoginGrace, executes the received
// messages one at a time, finishes the logins whose password checks are
// done, then works through the ladder calculations the messages left. A message is dropped unexecuted when its
// packet is above kMaxPacketSize, it cannot be decoded, it is not a request,
// or a field in it is damaged; a message whose handling throws is logged and
// the next one runs.
#pragma once

#include "game/lobby/server/metaserverapplication.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

class CDatabase;
class CMetaserverSettings;
class CSession;

class CMetaserverHost
{
public:
    static constexpr size_t kMaxPacketSize = 4u * 1024u * 1024u;
    static constexpr int32_t kPeerCount = 1024;
    // How long a connection may stay without a user logged in on it.
    static constexpr double kLoginGrace = 60.0;

    // Port 0 in the settings takes any free port (the tests). Throws
    // std::runtime_error when the address and port cannot be held (another
    // program holds the port).
    CMetaserverHost(const CMetaserverSettings& settings, CDatabase& database, std::string messageOfTheDay);
    ~CMetaserverHost();
    CMetaserverHost(const CMetaserverHost&) = delete;
    CMetaserverHost& operator=(const CMetaserverHost&) = delete;

    // One pass at the server clock `now` (seconds).
    void RunOnce(double now);

    uint16_t GetPort() const;
    CMetaserverApplication& GetApplication() { return m_application; }
    CSession& GetSession() { return *m_session; }
    void SetLoginGrace(double seconds) { m_loginGrace = seconds; }

private:
    // Drops the connections on which nobody has logged in for the grace.
    void DropConnectionsWithoutLogin(double now);
    void ExecuteMessage(const uint8_t* data, size_t size, uint32_t address, uint16_t port);

    CMetaserverApplication m_application;
    std::unique_ptr<CSession> m_session;
    double m_loginGrace = kLoginGrace;
    // Each connection without a login, and since when.
    std::map<std::pair<uint32_t, uint16_t>, double> m_withoutLogin;
};

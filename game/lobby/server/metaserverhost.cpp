/*
 * Builds a lobby session around an application object and drives both one pass at a time. In a
 * pass, the session yields the departed machines and the received packets, and the application is
 * told about the former and executes the requests decoded from the latter. The clock is set first,
 * and logouts and drops come before any message runs. The only state kept here between passes is
 * the grace period and the time since which each connection has had no login.
 */
#include "game/lobby/server/metaserverhost.h"

#include "engine/platform/log.h"
#include "engine/session/receivedmessage.h"
#include "engine/session/session.h"
#include "engine/session/lobbyservertransport.h"
#include "engine/session/sessionmessages.h"
#include "engine/session/transport.h"
#include "game/lobby/protocol/metaservercommand.h"

#include <exception>
#include <stdexcept>
#include <string>

CMetaserverHost::CMetaserverHost(const CMetaserverSettings& settings, CDatabase& database,
                                 std::string messageOfTheDay)
    : m_application(database, settings, std::move(messageOfTheDay))
{
    // The application is started before the session opens the port, so no client can connect to an
    // application that has not started.
    m_application.Start();
    m_session = std::make_unique<CSession>("METASESSION", settings.GetAddress(), SESSION_MODE_LOBBY_SERVER,
                                           settings.GetPort(), kPeerCount, 0, 0, settings.GetVersion());
    // The session constructor's result does not tell whether the port was obtained, so the
    // transport is asked. A transport of another type counts as a failure too.
    const auto* transport = dynamic_cast<const CMetaserverTransport*>(&m_session->GetTransport());
    if (transport == nullptr || !transport->IsListening())
        throw std::runtime_error("The lobby server cannot listen on " + settings.GetAddress() + " port " +
                                 std::to_string(settings.GetPort()) +
                                 ": another program holds the port, or the address is not this machine's.");
}

// Defaulted here because the header only forward-declares CSession, and unique_ptr needs the
// complete type to delete it. The session is destroyed before the application, in reverse order of
// declaration.
CMetaserverHost::~CMetaserverHost() = default;

uint16_t CMetaserverHost::GetPort() const
{
    // Asks the session, not the settings, since a configured port of 0 does not tell which port
    // was taken.
    return m_session->GetPort();
}

void CMetaserverHost::RunOnce(double now)
{
    m_application.SetTime(now);
    m_session->ExecuteCommands();
    for (int32_t machine : m_session->TakeDepartedMachines()) {
        const auto& departed = m_session->GetDepartedAddresses();
        // Searched from the back, so when a machine id occurs more than once the last entry wins:
        // with {7, A} and {7, B} in the list, the user on B is logged out. An id with no entry
        // logs nobody out.
        for (auto it = departed.rbegin(); it != departed.rend(); ++it) {
            if (it->machineId == machine) {
                m_application.LogoutConnection(it->address, it->port);
                break;
            }
        }
    }
    m_application.LogoutIdleUsers();
    DropConnectionsWithoutLogin(now);
    m_application.ServiceLogins();
    for (const CReceivedMessage& message : m_session->GetTransport().TakeLobbyMessages()) {
        const CByteBuffer& payload = message.GetPayload();
        ExecuteMessage(payload.GetData(), static_cast<size_t>(payload.GetSize()), message.GetSenderHost(),
                       message.GetSenderPort());
    }
    m_application.ServiceLogins();
    m_application.ProcessLadderCalculators();
}

// Builds a fresh map each pass and swaps it in, so connections that closed or gained a login fall
// out without separate cleanup. One that later lacks a login again starts with a full grace
// period.
void CMetaserverHost::DropConnectionsWithoutLogin(double now)
{
    auto* transport = dynamic_cast<CMetaserverTransport*>(&m_session->GetTransport());
    if (transport == nullptr)
        return;
    std::map<std::pair<uint32_t, uint16_t>, double> withoutLogin;
    for (const auto& connection : transport->GetConnections()) {
        if (m_application.HasLoginOn(connection.first, connection.second))
            continue;
        const auto known = m_withoutLogin.find(connection);
        // A connection seen for the first time starts its wait now. With a grace of 60, one first
        // seen at 100 is kept at 159 and dropped at 160.
        const double since = known != m_withoutLogin.end() ? known->second : now;
        if (now - since >= m_loginGrace) {
            TARN_LOG(LOG_METASERVER) << "Connection from " << FormatMetaserverAddress(connection.first) << ":"
                                     << connection.second << " dropped: nobody logged in on it" << std::endl;
            transport->DropConnection(connection.first, connection.second);
            continue;
        }
        withoutLogin.emplace(connection, since);
    }
    m_withoutLogin = std::move(withoutLogin);
}

void CMetaserverHost::ExecuteMessage(const uint8_t* data, size_t size, uint32_t address, uint16_t port)
{
    // The size is checked before decoding, so an oversized packet costs no parsing. A packet of
    // exactly 4194304 bytes still passes.
    if (size > kMaxPacketSize) {
        TARN_LOG(LOG_METASERVER) << "Packet of " << size << " bytes dropped" << std::endl;
        return;
    }
    try {
        std::unique_ptr<CCommand> command = DecodeCommand(data, size, m_session->GetName());
        auto* request = dynamic_cast<CMetaserverCommand*>(command.get());
        // The cast gives null both when decoding returned nothing and when the command is not a
        // request; only the second has a type to log.
        if (request == nullptr) {
            if (command != nullptr)
                TARN_LOG(LOG_METASERVER) << "Message " << command->GetType() << " is not a request, dropped"
                                         << std::endl;
            return;
        }
        if (request->IsDamaged()) {
            TARN_LOG(LOG_METASERVER) << "Damaged message " << request->GetType() << " dropped" << std::endl;
            return;
        }
        // The sender comes from the transport's record of the packet and is set after decoding, so
        // it replaces whatever the request held before Execute runs.
        request->SetTargetAddress(address);
        request->SetTargetPort(port);
        request->Execute();
    } catch (const CException& exception) {
        TARN_LOG(LOG_METASERVER) << "Message failed: " << exception.GetText() << std::endl;
    } catch (const std::exception& exception) {
        TARN_LOG(LOG_METASERVER) << "Message failed: " << exception.what() << std::endl;
    }
}

/*
 * Passes commands between the sessions of one process through their encoded form. SendCommand
 * encodes a command once, and each transport in the process-wide list decodes a copy of its own
 * into its queue. Nothing runs at that point: Update moves the queue to the received list, from
 * which the session executes. Construction and destruction keep the list in step with the living
 * transports.
 */
#include "engine/session/localtransport.h"

#include "engine/session/command.h"
#include "engine/session/session.h"
#include "engine/session/sessionmessages.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<CLocalTransport*>& LocalTransports()
{
    static std::vector<CLocalTransport*> transports;
    return transports;
}

} // namespace

CLocalTransport::CLocalTransport(CSession& session, int32_t port) : CTransport(session, port)
{
    LocalTransports().push_back(this);
}

CLocalTransport::~CLocalTransport()
{
    std::vector<CLocalTransport*>& transports = LocalTransports();
    transports.erase(std::remove(transports.begin(), transports.end(), this), transports.end());
}

bool CLocalTransport::Connect(int32_t)
{
    GetSession().SetState(SESSION_STATE_RUNNING);
    return true;
}

void CLocalTransport::Disconnect(int32_t)
{
    GetSession().SetState(SESSION_STATE_NOT_CONNECTED);
}

void CLocalTransport::SendCommand(std::unique_ptr<CCommand> command)
{
    if (command == nullptr || !command->IsValid())
        return;
    command->SetTickstamp(TickstampFromSessionTick(GetSession().GetSessionTick()));
    if (!command->IsTargetAsynchronous())
        command->SetIdentity(m_identityCounter++);

    const CByteBuffer packet = EncodeCommand(*command);
    for (CLocalTransport* transport : LocalTransports()) {
        // Decoded anew for each receiver under that session's own name, so no two sessions share a
        // command object.
        std::unique_ptr<CCommand> received =
            DecodeCommand(packet.GetData(), static_cast<size_t>(packet.GetSize()), transport->GetSession().GetName());
        if (received != nullptr)
            transport->m_incoming.push_back(std::move(received));
    }
}

void CLocalTransport::Update()
{
    while (!m_incoming.empty()) {
        const std::unique_ptr<CCommand> taken = std::move(m_incoming.front());
        m_incoming.pop_front();
        std::unique_ptr<CCommand> copy = taken->Clone(GetSession().GetName());
        // Carried over explicitly, because the session's order test refuses a numbered command
        // whose identity is not the next one.
        copy->SetIdentity(taken->GetIdentity());
        GetReceivedCommands().push_back(std::move(copy));
    }
    GetSession().AdvanceSessionTick();
}

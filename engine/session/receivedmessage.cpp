/*
 * Takes over the packet's buffer, with an empty one in place of null, so that GetPayload has
 * something to return.
 */
#include "engine/session/receivedmessage.h"

CReceivedMessage::CReceivedMessage(std::unique_ptr<CByteBuffer> payload, std::string sessionName)
    : m_payload(payload != nullptr ? std::move(payload) : std::make_unique<CByteBuffer>()),
      m_sessionName(std::move(sessionName))
{
}

void CReceivedMessage::SetSender(uint32_t host, uint16_t port)
{
    m_senderHost = host;
    m_senderPort = port;
}

// One game-message packet that a transport took from the network, kept with
// its sender and the name of the receiving session until the transport's
// consumer reads it. The record owns the packet's bytes.
#pragma once

#include "engine/platform/bytebuffer.h"

#include <cstdint>
#include <memory>
#include <string>

class CReceivedMessage
{
public:
    // Sender 0, port 0 until SetSender.
    CReceivedMessage(std::unique_ptr<CByteBuffer> payload, std::string sessionName);

    void SetSender(uint32_t host, uint16_t port);

    uint32_t GetSenderHost() const { return m_senderHost; }
    uint16_t GetSenderPort() const { return m_senderPort; }
    const CByteBuffer& GetPayload() const { return *m_payload; }
    const std::string& GetSessionName() const { return m_sessionName; }

private:
    uint32_t m_senderHost = 0;
    uint16_t m_senderPort = 0;
    std::unique_ptr<CByteBuffer> m_payload;
    std::string m_sessionName;
};

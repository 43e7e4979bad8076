// Test helpers of the TCP and transfer tests: plain loopback sockets for the
// test's own end of a connection (a slow reader, a hostile client, a server
// that sends what it likes), byte patterns and a bounded polling loop.
// Everything binds and connects on 127.0.0.0/8 only.
#pragma once

#include "engine/platform/bytebuffer.h"
#include "engine/session/tcpsocket.h"
#include "engine/session/tests/freeport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <vector>

namespace tcptest
{
// 127.0.0.<last> in network byte order.
inline uint32_t Loopback(uint8_t last = 1)
{
    return htonl(0x7F000000u | last);
}

// `size` bytes that differ from those of another seed.
inline CByteBuffer Pattern(int size, uint8_t seed)
{
    CByteBuffer buffer;
    buffer.Resize(size);
    for (int i = 0; i < size; ++i)
        buffer.GetData()[i] = static_cast<uint8_t>((i * 31 + seed) % 251);
    return buffer;
}

inline std::vector<uint8_t> Bytes(const CByteBuffer& buffer)
{
    return buffer.GetBytes();
}

// Runs `step` until `done` answers true, for at most `limit`.
template <typename Step, typename Done>
bool PumpUntil(Step step, Done done, std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        step();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

// The test's own end of a connection.
class CRawSocket
{
public:
    CRawSocket() = default;
    explicit CRawSocket(CSocketHandle handle) : m_handle(std::move(handle)) {}

    // A blocking connect to 127.0.0.1:port from the address `from`, with a
    // receive buffer of `receiveBuffer` bytes when not 0 (set before the
    // connection, so the window stays small).
    static CRawSocket Connect(uint16_t port, uint32_t from = Loopback(), int receiveBuffer = 0)
    {
        CSocketHandle handle(::socket(AF_INET, SOCK_STREAM, 0));
        EXPECT_TRUE(handle.IsOpen());
        if (receiveBuffer != 0)
            ::setsockopt(handle.Get(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = from;
        EXPECT_EQ(::bind(handle.Get(), reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(port);
        server.sin_addr.s_addr = Loopback();
        EXPECT_EQ(::connect(handle.Get(), reinterpret_cast<sockaddr*>(&server), sizeof server), 0);
        return CRawSocket(std::move(handle));
    }

    // Listens on 127.0.0.1 at a port the system chooses.
    static CRawSocket Listen(uint16_t& port)
    {
        CSocketHandle handle(::socket(AF_INET, SOCK_STREAM, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = Loopback();
        EXPECT_EQ(::bind(handle.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(handle.Get(), 5), 0);
        socklen_t length = sizeof address;
        ::getsockname(handle.Get(), reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        return CRawSocket(std::move(handle));
    }

    // A free port on 127.0.0.1 where nothing listens.
    static uint16_t UnusedPort() { return porttest::FreeTcpPort(); }

    // The next waiting connection, if any.
    bool Accept(CRawSocket& accepted, int waitMs = 0)
    {
        if (!Wait(POLLIN, waitMs))
            return false;
        accepted = CRawSocket(CSocketHandle(::accept(m_handle.Get(), nullptr, nullptr)));
        return accepted.IsOpen();
    }

    void SendAll(const uint8_t* data, size_t size)
    {
        while (size > 0) {
            const ssize_t sent = ::send(m_handle.Get(), data, size, MSG_NOSIGNAL);
            ASSERT_GT(sent, 0);
            data += sent;
            size -= static_cast<size_t>(sent);
        }
    }
    void SendLittleEndian(uint32_t value)
    {
        uint8_t bytes[4];
        StoreLittleEndian32(bytes, value);
        SendAll(bytes, sizeof bytes);
    }

    // Appends what is waiting (up to `most` bytes) to `target` after waiting
    // up to `waitMs` for something. Answers the bytes read; 0 at the end of
    // the connection, -1 when nothing came.
    ssize_t ReadSome(std::vector<uint8_t>& target, size_t most, int waitMs = 0)
    {
        if (!Wait(POLLIN, waitMs))
            return -1;
        const size_t before = target.size();
        target.resize(before + most);
        const ssize_t received = ::recv(m_handle.Get(), target.data() + before, most, MSG_DONTWAIT);
        target.resize(before + static_cast<size_t>(received > 0 ? received : 0));
        return received;
    }

    // Reads exactly `size` bytes, waiting up to a few seconds.
    std::vector<uint8_t> ReadExactly(size_t size)
    {
        std::vector<uint8_t> bytes;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (bytes.size() < size && std::chrono::steady_clock::now() < deadline)
            if (ReadSome(bytes, size - bytes.size(), 10) == 0)
                break;
        return bytes;
    }

    // Closes with a reset instead of an orderly end.
    void Reset()
    {
        const linger abort{1, 0};
        ::setsockopt(m_handle.Get(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        m_handle.Close();
    }

    bool IsOpen() const { return m_handle.IsOpen(); }

private:
    bool Wait(short events, int waitMs)
    {
        pollfd entry{m_handle.Get(), events, 0};
        return ::poll(&entry, 1, waitMs) > 0;
    }

    CSocketHandle m_handle;
};
} // namespace tcptest

// Test support: a port of the loopback address that nothing holds at the
// moment of asking, for a test that must name a port before the socket that
// takes it exists (a host in a forked child, a game whose port the test
// gives its panel, a port where nobody may answer). The system picks it as
// it picks any port asked for as 0, so tests that run side by side, and the
// game's own fixed ports, never meet. Where the test makes the listening
// socket itself, it binds port 0 and reads the port back instead.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace porttest
{
// `type` is SOCK_DGRAM (the sessions) or SOCK_STREAM (the transfers); 0
// when the system gives none.
inline uint16_t FreeLoopbackPort(int type)
{
    const int socket = ::socket(AF_INET, type, 0);
    if (socket < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    uint16_t port = 0;
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(socket);
    return port;
}

inline uint16_t FreeUdpPort()
{
    return FreeLoopbackPort(SOCK_DGRAM);
}

inline uint16_t FreeTcpPort()
{
    return FreeLoopbackPort(SOCK_STREAM);
}
} // namespace porttest

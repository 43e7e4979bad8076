/*
 * Closes and hands over socket descriptors, supplies the steps both ends of a connection share,
 * and converts the wire format's integers byte by byte, so the machine's own byte order does not
 * matter.
 */
#include "engine/session/tcpsocket.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/exception.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

CSocketHandle& CSocketHandle::operator=(CSocketHandle&& other) noexcept
{
    // Without this check a self-move would close the descriptor and leave the handle at -1.
    if (this != &other) {
        Close();
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

void CSocketHandle::Close()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    // A second Close, or the destructor after it, then does nothing; the number may by then belong
    // to another open file.
    m_descriptor = -1;
}

CTcpSocket::CTcpSocket(uint16_t port) : m_port(port), m_socket(CreateStreamSocket())
{
}

bool CTcpSocket::Send(std::unique_ptr<CByteBuffer>&, int32_t)
{
    return false;
}

CSocketHandle CTcpSocket::CreateStreamSocket()
{
    return CSocketHandle(::socket(AF_INET, SOCK_STREAM, 0));
}

bool CTcpSocket::SetNonBlocking(int descriptor)
{
    const int flags = ::fcntl(descriptor, F_GETFL, 0);
    return flags != -1 && ::fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) != -1;
}

bool CTcpSocket::WouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

void CTcpSocket::ThrowError(int error, std::string_view suffix, int32_t line, const char* sourceFile)
{
    throw CTcpException(line, sourceFile,
                        "TCP Error: " + std::to_string(error) + std::string(suffix), error);
}

void StoreLittleEndian32(uint8_t* target, uint32_t value)
{
    // 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        target[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t LoadLittleEndian32(const uint8_t* source)
{
    // Each cast precedes its shift: 0x80 shifted by 24 as an int would reach the sign bit.
    return static_cast<uint32_t>(source[0]) | static_cast<uint32_t>(source[1]) << 8 |
           static_cast<uint32_t>(source[2]) << 16 | static_cast<uint32_t>(source[3]) << 24;
}

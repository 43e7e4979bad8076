/*
 * Appends to the end of one byte vector and converts it to and from base64 with the shared
 * routines. Counts and positions arrive as signed integers, so negative ones are dealt with here
 * before they become sizes.
 */
#include "engine/platform/bytebuffer.h"

#include "engine/platform/base64.h"

#include <algorithm>

CByteBuffer::CByteBuffer(int capacity)
{
    m_bytes.reserve(static_cast<size_t>(std::max(capacity, 0)));
}

CByteBuffer::CByteBuffer(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

// Declaring this leaves the class without an implicit move constructor, so std::move on a buffer
// copies its bytes and drops its text too.
CByteBuffer::CByteBuffer(const CByteBuffer& other) : m_bytes(other.m_bytes) {}

CByteBuffer& CByteBuffer::operator=(const CByteBuffer& other)
{
    m_bytes = other.m_bytes;
    m_text = other.m_text;
    return *this;
}

void CByteBuffer::AppendData(const void* data, int count)
{
    if (count <= 0)
        return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // `data` must not point into this buffer, since growing may move the vector's storage.
    m_bytes.insert(m_bytes.end(), bytes, bytes + count);
}

void CByteBuffer::Append(const CByteBuffer& other)
{
    // Copy first: `other` may be this buffer.
    const std::vector<uint8_t> bytes = other.m_bytes;
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

void CByteBuffer::AppendByte(char value)
{
    m_bytes.push_back(static_cast<uint8_t>(value));
}

void CByteBuffer::AppendLong(int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        m_bytes.push_back(static_cast<uint8_t>(bits >> shift));
}

void CByteBuffer::AppendString(const std::string& text)
{
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    m_bytes.push_back(0);
}

void CByteBuffer::AppendBase64(const std::string& text)
{
    // Decoded aside, so a throw leaves m_bytes alone; "QQ==" gets room for 3 bytes but yields a
    // count of 1.
    std::vector<uint8_t> decoded(text.size() / 4 * 3);
    const size_t count = Base64Decode(decoded.data(), text.data(), text.size());
    m_bytes.insert(m_bytes.end(), decoded.begin(), decoded.begin() + static_cast<std::ptrdiff_t>(count));
}

std::string CByteBuffer::ToBase64() const
{
    std::string text(Base64EncodedLength(m_bytes.size()), '\0');
    Base64Encode(text.data(), m_bytes.data(), m_bytes.size());
    return text;
}

void CByteBuffer::Resize(int count)
{
    m_bytes.resize(static_cast<size_t>(std::max(count, 0)));
}

CByteBuffer CByteBuffer::GetRange(int first, int end) const
{
    const int stop = std::min(end, GetSize());
    // Also catches a negative `end`. With 10 bytes held, the range 7 to 20 gives bytes 7 to 9.
    if (first < 0 || first >= stop)
        return CByteBuffer();
    return CByteBuffer(std::vector<uint8_t>(m_bytes.begin() + first, m_bytes.begin() + stop));
}

/*
 * Serves reads and writes from a byte buffer held by pointer, with one position counting progress
 * for both. Reads take bytes at the position and move it on; writes append to the buffer and add
 * the written length. Character reads can push the position one past the end, which is what IsGood
 * detects, so the block reads must cope with a remainder of -1.
 */
#include "engine/platform/memoryfile.h"

#include "engine/platform/bytebuffer.h"
#include "engine/platform/exception.h"

#include <algorithm>
#include <cstring>

CMemoryFile::CMemoryFile(CByteBuffer* buffer, bool write, int kind) : CFile(kind, std::string()), m_buffer(buffer)
{
    SetBinary(kind == FILE_KIND_BINARY);
    if (kind != FILE_KIND_WIDE_TEXT)
        return;
    if (m_buffer == nullptr)
        TARN_THROW(CFileException, "Could not open file Memfile");
    SetWide(true);
    if (write) {
        m_buffer->AppendByte(static_cast<char>(0xFE));
        m_buffer->AppendByte(static_cast<char>(0xFF));
        m_position = 2;
        return;
    }
    const uint8_t* data = m_buffer->GetData();
    // The first byte goes into the low half, so FE FF gives 0xFFFE and FF FE gives 0xFEFF. A
    // buffer under two bytes gives 0, which matches neither.
    const int marker = m_buffer->GetSize() >= 2 ? data[0] | (data[1] << 8) : 0;
    if (marker == 0xFFFE || marker == 0xFEFF)
        m_position = 2;
    else
        SetWide(false);
}

char CMemoryFile::ReadChar()
{
    if (BeginReadChar())
        return GetLastChar();
    // GetSize answers 0 without a buffer, so the pointer is not followed below.
    const int size = GetSize();
    char c = FILE_END_CHAR;
    if (m_position < size)
        c = static_cast<char>(m_buffer->GetData()[m_position]);
    // Past the end the position stays one beyond it: IsGood answers false,
    // and reading on forever cannot overflow it.
    if (m_position <= size)
        ++m_position;
    return SetLastChar(c);
}

bool CMemoryFile::ReadAll(CByteBuffer& buffer)
{
    if (m_buffer == nullptr)
        return false;
    buffer = CByteBuffer(m_buffer->GetBytes());
    m_position += buffer.GetSize();
    return true;
}

bool CMemoryFile::Read(void* destination, int count)
{
    // All or nothing: a short remainder fails and leaves the position alone. After an overrun the
    // remainder is -1, so even a count of 0 fails.
    if (m_buffer == nullptr || count < 0 || m_buffer->GetSize() - m_position < count)
        return false;
    if (count > 0)
        std::memcpy(destination, m_buffer->GetData() + m_position, static_cast<size_t>(count));
    m_position += count;
    return true;
}

bool CMemoryFile::ReadText(CByteBuffer& /*buffer*/)
{
    return true;
}

void CMemoryFile::WriteString(const std::string& text)
{
    if (!IsWide()) {
        m_buffer->AppendData(text.data(), static_cast<int>(text.size()));
        m_position += static_cast<int32_t>(text.size());
        return;
    }
    for (const char c : text) {
        // Sign extension: bytes 0x80 to 0xFF become 0xFF80 to 0xFFFF.
        m_buffer->AppendByte(c);
        // The low byte goes first: 'A' is stored as 41 00, and a negative char E9 as E9 FF.
        m_buffer->AppendByte(c < 0 ? static_cast<char>(0xFF) : 0);
    }
    m_position += 2 * static_cast<int32_t>(text.size());
}

void CMemoryFile::WriteLong(int32_t value)
{
    m_buffer->AppendLong(value);
    m_position += 4;
}

void CMemoryFile::WriteByte(char value)
{
    m_buffer->AppendByte(value);
    m_position += 1;
}

void CMemoryFile::WriteData(const void* data, int count)
{
    m_buffer->AppendData(data, count);
    // A negative count must not move the position back.
    m_position += std::max(count, 0);
}

bool CMemoryFile::IsGood()
{
    return m_buffer != nullptr && m_position <= m_buffer->GetSize();
}

bool CMemoryFile::Rewind()
{
    m_position = 0;
    return true;
}

int CMemoryFile::GetSize()
{
    return m_buffer != nullptr ? m_buffer->GetSize() : 0;
}

int CMemoryFile::ReadBytes(char* destination, int capacity)
{
    int delivered = TakePushedBackInto(destination, capacity);
    if (m_buffer == nullptr)
        return delivered;
    // The inner max turns the -1 left by an overrun into 0; a short remainder gives a partial
    // read.
    const int count = std::min(capacity - delivered, std::max(m_buffer->GetSize() - m_position, 0));
    if (count > 0) {
        std::memcpy(destination + delivered, m_buffer->GetData() + m_position, static_cast<size_t>(count));
        m_position += count;
        delivered += count;
    }
    return delivered;
}

std::string_view CMemoryFile::TakeBytesInPlace()
{
    if (m_buffer == nullptr || HasPushedBack() || m_position >= m_buffer->GetSize())
        return {};
    const std::string_view rest(reinterpret_cast<const char*>(m_buffer->GetData()) + m_position,
                                static_cast<size_t>(m_buffer->GetSize() - m_position));
    // The view points into the buffer, so it holds only while those bytes stay in place. The
    // position stops at the end, not beyond, and IsGood stays true.
    m_position = m_buffer->GetSize();
    return rest;
}

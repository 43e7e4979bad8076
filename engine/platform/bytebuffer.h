// The engine's growable array of bytes: network messages, compressed game
// state, whole files read into memory and opaque values carried in scripts as
// base64 text. It knows nothing of what its bytes mean; reading positions
// belong to whoever reads (a memory file keeps its own), so several readers
// can share one buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CByteBuffer
{
public:
    CByteBuffer() = default;
    // An empty buffer with room reserved for `capacity` bytes.
    explicit CByteBuffer(int capacity);
    explicit CByteBuffer(std::vector<uint8_t> bytes);
    // Copies the bytes only; the text stays empty.
    CByteBuffer(const CByteBuffer& other);
    // Copies the bytes and the text.
    CByteBuffer& operator=(const CByteBuffer& other);
    ~CByteBuffer() = default;

    int GetSize() const { return static_cast<int>(m_bytes.size()); }
    // The first byte; null for an empty buffer, whose size callers test first.
    uint8_t* GetData() { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    const uint8_t* GetData() const { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    const std::vector<uint8_t>& GetBytes() const { return m_bytes; }

    void AppendData(const void* data, int count);
    void Append(const CByteBuffer& other);
    void AppendByte(char value);
    // Four bytes, least significant first.
    void AppendLong(int32_t value);
    // The string's bytes followed by one 0 byte.
    void AppendString(const std::string& text);
    // Decodes base64 text and appends the bytes. Throws std::runtime_error and
    // leaves the buffer unchanged when the text's length is not a multiple of
    // 4 ("Invalid source, size is not a multiple of 4") or it holds a
    // character outside the alphabet or a misplaced "=".
    void AppendBase64(const std::string& text);
    std::string ToBase64() const;

    // Sets the size; new bytes are 0.
    void Resize(int count);
    // The bytes from `first` up to but not including the smaller of `end` and
    // the size; empty when `first` is at or beyond either. The text is empty.
    CByteBuffer GetRange(int first, int end) const;

    // A text that travels with the buffer (the wide-text file reader sets it).
    void SetText(std::string text) { m_text = std::move(text); }
    const std::string& GetText() const { return m_text; }

private:
    std::vector<uint8_t> m_bytes;
    std::string m_text;
};

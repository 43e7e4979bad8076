// The engine's one file interface. Everything that reads or writes scripts,
// logs, settings, caches and network messages works on a CFile and never sees
// whether the bytes live on disc (CDiscFile, CBufferedFile, CSafeFile) or in
// memory (CMemoryFile).
//
// Character reads keep a line counter and a one-character push-back for the
// script lexer. The end of the data reads as the character 0xFF; a caller that
// must tell a real 0xFF byte from the end asks IsGood after the read.
//
// A file is used by one thread at a time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

class CByteBuffer;

// The kind given to every file constructor.
constexpr int FILE_KIND_BINARY = 0;
constexpr int FILE_KIND_TEXT = 1;
// Text written as 16-bit characters after the marker bytes FE FF.
constexpr int FILE_KIND_WIDE_TEXT = 2;

// The character ReadChar answers at the end of the data.
constexpr char FILE_END_CHAR = static_cast<char>(0xFF);

class CFile
{
public:
    CFile(int kind, std::string name) : m_kind(kind), m_name(std::move(name)) {}
    virtual ~CFile() = default;

    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // The next byte, or FILE_END_CHAR at the end of the data. The line counter
    // counts a "\n" when the character after it is read.
    virtual char ReadChar() = 0;
    // Replaces the buffer's bytes with the file's bytes.
    virtual bool ReadAll(CByteBuffer& buffer) = 0;
    // Reads exactly `count` bytes; false (and nothing consumed, where the kind
    // can tell) when fewer remain.
    virtual bool Read(void* destination, int count) = 0;
    virtual bool ReadText(CByteBuffer& buffer) = 0;
    // Writes the string's bytes without terminator or length; a wide file
    // writes each byte as a sign-extended 16-bit character.
    virtual void WriteString(const std::string& text) = 0;
    // Four bytes, least significant first.
    virtual void WriteLong(int32_t value) = 0;
    virtual void WriteByte(char value) = 0;
    virtual void WriteData(const void* data, int count) = 0;
    // Did the last read deliver data.
    virtual bool IsGood() = 0;
    virtual bool Seek(int /*position*/) { return false; }
    virtual bool Rewind() { return false; }
    virtual bool Flush() { return false; }
    virtual int GetSize() = 0;
    virtual FILE* GetHandle() const { return nullptr; }

    // Block read for readers that keep their own buffer (the script lexer):
    // up to `capacity` bytes that follow the ones already read, answering how
    // many were delivered, 0 at the end of the data. A character pushed back
    // with UngetChar comes first. The line counter and the last character are
    // left alone: a reader of blocks counts its own lines.
    virtual int ReadBytes(char* destination, int capacity) = 0;
    // For block readers that can read a file held in memory where it lies:
    // all the bytes ReadBytes would deliver next, consumed as if read. They
    // stay valid while the file and its buffer are unchanged. Empty when the
    // file holds no such bytes (a disc file, or a character pushed back):
    // ReadBytes then delivers them.
    virtual std::string_view TakeBytesInPlace() { return {}; }

    // The next ReadChar answers the last character again; ungetting a "\n"
    // takes back its count.
    void UngetChar()
    {
        m_pushedBack = true;
        if (m_lastChar == '\n')
            --m_line;
    }
    bool IsBinary() const { return m_binary; }
    bool IsWide() const { return m_wide; }
    int GetKind() const { return m_kind; }
    int GetLine() const { return m_line; }
    const std::string& GetName() const { return m_name; }

protected:
    // Line counting and push-back shared by every ReadChar: counts a "\n"
    // read last, and answers true when the pushed-back character is to be
    // returned again (GetLastChar).
    bool BeginReadChar()
    {
        if (m_lastChar == '\n')
            ++m_line;
        const bool pushedBack = m_pushedBack;
        m_pushedBack = false;
        return pushedBack;
    }
    char GetLastChar() const { return m_lastChar; }
    // Records `c` as the last character and answers it.
    char SetLastChar(char c) { return m_lastChar = c; }
    // Delivers a pending pushed-back character into a block read; answers the
    // number of bytes delivered (0 or 1).
    int TakePushedBackInto(char* destination, int capacity)
    {
        if (!m_pushedBack || capacity <= 0)
            return 0;
        m_pushedBack = false;
        destination[0] = m_lastChar;
        return 1;
    }

    bool HasPushedBack() const { return m_pushedBack; }
    void SetBinary(bool binary) { m_binary = binary; }
    void SetWide(bool wide) { m_wide = wide; }

private:
    int32_t m_kind;
    int32_t m_line = 1;
    bool m_wide = false;
    char m_lastChar = 0;
    bool m_pushedBack = false;
    bool m_binary = false;
    std::string m_name;
};

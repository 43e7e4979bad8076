// Files on disc. Paths keep the engine's backslashes; they become system paths
// (ToSystemPath: '/' separators, case-insensitive fallback) only at the
// system call.
//
// Text files are written with LF line ends: "\n" is written as it is, since
// Linux streams do no line-end translation. Every reader treats CR as white
// space, so files written with CR LF elsewhere read the same. Files are always
// read byte for byte.
//
// Failures to open, write or read throw CFileException. End of file is not a
// failure: ReadChar answers FILE_END_CHAR, Read false and IsGood false.
#pragma once

#include "engine/platform/file.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

// The path given to the most recent CDiscFile or CBufferedFile; the text
// lookup reads it to decide whether a missing text key is reported.
const std::string& LastOpenedFileName();

// The sum of the bytes as unsigned values, in 32-bit wrap-around.
uint32_t SumBytes(std::span<const unsigned char> bytes);
// The sum of all bytes of the file as unsigned values, in 32-bit wrap-around;
// 0 when the file cannot be opened.
int32_t ChecksumFile(const std::string& path);

// An unbuffered file on disc that can read or write. Kind 2 (wide text) is
// only written: opened for reading it holds no stream and reads as empty.
class CDiscFile : public CFile
{
public:
    // `suffix` is appended to the open mode of kinds 0 and 1. Writing creates
    // the folders of the path first.
    CDiscFile(const std::string& path, int kind, bool write, std::string suffix = {});
    // A text file; the log files use it.
    CDiscFile(const std::string& path, bool write);
    ~CDiscFile() override;

    char ReadChar() override;
    bool ReadAll(CByteBuffer& buffer) override;
    bool Read(void* destination, int count) override;
    // Reads the file as 16-bit text, line by line up to the first empty line,
    // into the buffer's text.
    bool ReadText(CByteBuffer& buffer) override;
    void WriteString(const std::string& text) override;
    void WriteLong(int32_t value) override;
    void WriteByte(char value) override;
    void WriteData(const void* data, int count) override;
    bool IsGood() override;
    bool Seek(int position) override;
    bool Rewind() override;
    bool Flush() override;
    int GetSize() override;
    FILE* GetHandle() const override { return m_handle; }
    int ReadBytes(char* destination, int capacity) override;

    // Creates every folder named before a separator of `path`, scanning for
    // '/' first and for '\' only where no '/' remains; failures are ignored.
    static void MakeDirectories(const std::string& path);

protected:
    // Opens `systemPath` for writing while the file is named `path` (CSafeFile
    // writes to a temporary file beside its target).
    CDiscFile(const std::string& path, int kind, const std::string& systemPath);

    // Closes the stream; false when buffered data could not be written.
    bool CloseHandle();
    // True once a write has thrown.
    bool HasWriteFailed() const { return m_writeFailed; }

private:
    void Open(bool write, const std::string& systemPath, const std::string& suffix);
    [[noreturn]] void ThrowWriteError(const std::string& description);

    FILE* m_handle = nullptr;
    std::string m_path;
    bool m_writeFailed = false;
};

// A read-only file on disc that serves characters from a 20480-byte buffer;
// the script lexer reads every data file through it. It is always opened for
// reading byte for byte, whatever kind is given.
class CBufferedFile final : public CFile
{
public:
    static constexpr int BUFFER_SIZE = 20480;

    CBufferedFile(const std::string& path, int kind, bool write, std::string suffix = {});
    CBufferedFile(const std::string& path, bool write);
    ~CBufferedFile() override;

    char ReadChar() override;
    bool ReadAll(CByteBuffer& buffer) override;
    bool Read(void* destination, int count) override;
    bool ReadText(CByteBuffer& buffer) override;
    void WriteString(const std::string& text) override;
    void WriteLong(int32_t value) override;
    void WriteByte(char value) override;
    void WriteData(const void* data, int count) override;
    // True while every read so far has delivered data.
    bool IsGood() override;
    // Moves the stream and drops the buffered bytes.
    bool Seek(int position) override;
    bool Rewind() override;
    bool Flush() override;
    int GetSize() override;
    int ReadBytes(char* destination, int capacity) override;

private:
    void Fill();

    FILE* m_handle = nullptr;
    std::string m_path;
    std::array<char, BUFFER_SIZE> m_buffer;
    int32_t m_count = 0;
    // BUFFER_SIZE until the first read fills the buffer.
    int32_t m_index = BUFFER_SIZE;
    bool m_exhausted = false;
};

// The file interface over a byte buffer, so that scripts are read from and
// written to memory exactly as on disc: network messages in the binary kind,
// a transferred save game in the text kind.
//
// Writes always append at the end of the buffer; reads take bytes from the
// read position onward. A memory file is used either for writing or for
// reading. The buffer is not owned: its creator keeps it alive for the file's
// lifetime.
#pragma once

#include "engine/platform/file.h"

class CMemoryFile final : public CFile
{
public:
    // A binary or text file for reading may go without a buffer: it reads as
    // empty. Writing needs one. A wide-text file (kind 2) always needs one,
    // else CFileException "Could not open file Memfile": for writing it
    // appends the marker bytes FE FF; for reading it skips a leading FE FF or
    // FF FE marker and reads plain text when there is none.
    CMemoryFile(CByteBuffer* buffer, bool write, int kind);

    char ReadChar() override;
    // Copies the whole buffer from its start, whatever the position.
    bool ReadAll(CByteBuffer& buffer) override;
    bool Read(void* destination, int count) override;
    bool ReadText(CByteBuffer& buffer) override;
    void WriteString(const std::string& text) override;
    void WriteLong(int32_t value) override;
    void WriteByte(char value) override;
    void WriteData(const void* data, int count) override;
    // True while the position has not gone beyond the end.
    bool IsGood() override;
    bool Rewind() override;
    int GetSize() override;
    int ReadBytes(char* destination, int capacity) override;
    std::string_view TakeBytesInPlace() override;

    int GetPosition() const { return m_position; }

private:
    CByteBuffer* m_buffer;
    int32_t m_position = 0;
};

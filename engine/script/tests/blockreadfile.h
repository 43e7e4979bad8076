// Test helper: a file over bytes in memory that, like a disc file, offers them
// only through block reads, so that a token source copies them into its buffer
// block by block instead of reading them where they lie.
#pragma once

#include "engine/platform/bytebuffer.h"
#include "engine/platform/file.h"
#include "engine/platform/memoryfile.h"

namespace scripttest
{
class CBlockReadFile final : public CFile
{
public:
    // The buffer outlives the file.
    CBlockReadFile(CByteBuffer* buffer, int kind) : CFile(kind, std::string()), m_file(buffer, false, kind)
    {
        SetBinary(m_file.IsBinary());
    }

    char ReadChar() override { return m_file.ReadChar(); }
    bool ReadAll(CByteBuffer& buffer) override { return m_file.ReadAll(buffer); }
    bool Read(void* destination, int count) override { return m_file.Read(destination, count); }
    bool ReadText(CByteBuffer& buffer) override { return m_file.ReadText(buffer); }
    void WriteString(const std::string& text) override { m_file.WriteString(text); }
    void WriteLong(int32_t value) override { m_file.WriteLong(value); }
    void WriteByte(char value) override { m_file.WriteByte(value); }
    void WriteData(const void* data, int count) override { m_file.WriteData(data, count); }
    bool IsGood() override { return m_file.IsGood(); }
    int GetSize() override { return m_file.GetSize(); }
    int ReadBytes(char* destination, int capacity) override { return m_file.ReadBytes(destination, capacity); }

private:
    CMemoryFile m_file;
};
} // namespace scripttest

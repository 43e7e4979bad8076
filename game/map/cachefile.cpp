/*
 * Reads and writes cache files as a run of 32-bit little-endian words behind a header of magic and
 * version. The reader loads the whole file at once and hands out words in sequence, so values must
 * be read in the order they were written. The writer gathers its bytes in memory and passes them
 * on only at a commit.
 */
#include "game/map/cachefile.h"

#include "engine/platform/discfile.h"

#include <cstring>

CCacheReader::CCacheReader(const std::string& path, uint32_t magic, uint32_t version)
{
    CDiscFile file(path, FILE_KIND_BINARY, false);
    file.ReadAll(m_buffer);
    uint32_t fileMagic = 0;
    uint32_t fileVersion = 0;
    // Set first because ReadWord refuses to read while the flag is false. A file too short for the
    // header ends up invalid too.
    m_valid = true;
    m_valid = ReadWord(fileMagic) && ReadWord(fileVersion) && fileMagic == magic && fileVersion == version;
}

// A failed read leaves both the value and the position unchanged.
bool CCacheReader::ReadWord(uint32_t& value)
{
    if (!m_valid || GetRemaining() < 4)
        return false;
    const uint8_t* bytes = m_buffer.GetData() + m_position;
    // The bytes 1, 2, 0, 0 give 1 + 2 * 256 = 513 on any machine.
    value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
            static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    m_position += 4;
    return true;
}

bool CCacheReader::ReadInt(int32_t& value)
{
    uint32_t word = 0;
    if (!ReadWord(word))
        return false;
    value = static_cast<int32_t>(word);
    return true;
}

bool CCacheReader::ReadFloat(float& value)
{
    uint32_t word = 0;
    if (!ReadWord(word))
        return false;
    std::memcpy(&value, &word, sizeof(value));
    return true;
}

CCacheWriter::CCacheWriter(const std::string& path, uint32_t magic, uint32_t version)
    : m_file(std::make_unique<CSafeFile>(path, FILE_KIND_BINARY))
{
    WriteInt(static_cast<int32_t>(magic));
    WriteInt(static_cast<int32_t>(version));
}

// Without a path there is no m_file, so a writer made this way is finished with CommitTo; Commit
// needs the other constructor.
CCacheWriter::CCacheWriter(uint32_t magic, uint32_t version)
{
    WriteInt(static_cast<int32_t>(magic));
    WriteInt(static_cast<int32_t>(version));
}

void CCacheWriter::WriteInt(int32_t value)
{
    const uint32_t word = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                              static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24)};
    m_bytes.insert(m_bytes.end(), bytes, bytes + 4);
}

void CCacheWriter::WriteFloat(float value)
{
    int32_t word = 0;
    std::memcpy(&word, &value, sizeof(word));
    WriteInt(word);
}

void CCacheWriter::Commit()
{
    m_file->WriteData(m_bytes.data(), static_cast<int>(m_bytes.size()));
    m_file->Commit();
}

void CCacheWriter::CommitTo(CSafeFileBatch& batch, const std::string& systemTarget) const
{
    batch.Add(systemTarget, m_bytes.data(), m_bytes.size());
}

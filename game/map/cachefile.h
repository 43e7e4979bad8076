// The map's cache files: a little-endian header of a four-byte magic number
// and a format version, then 32-bit integers and floats. A reader takes the
// whole file at once and refuses a wrong magic or version; every read is
// checked against the bytes that remain, so a short or damaged file is
// answered with false, never read past. A writer writes through the safe
// file writer, so that an interrupted write leaves the old cache in place.
//
// Thread use: one thread at a time.
#pragma once

#include "engine/platform/bytebuffer.h"
#include "engine/platform/safefile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCacheReader
{
public:
    // Reads the file; throws CFileException when it cannot be opened or read.
    CCacheReader(const std::string& path, uint32_t magic, uint32_t version);

    // False when the header did not match.
    bool IsValid() const { return m_valid; }
    bool ReadInt(int32_t& value);
    bool ReadFloat(float& value);
    // The bytes not yet read.
    int64_t GetRemaining() const { return static_cast<int64_t>(m_buffer.GetSize()) - m_position; }
    bool AtEnd() const { return m_valid && GetRemaining() == 0; }

private:
    bool ReadWord(uint32_t& value);

    CByteBuffer m_buffer;
    int64_t m_position = 0;
    bool m_valid = false;
};

class CCacheWriter
{
public:
    // Opens the temporary file and writes the header; throws CFileException.
    CCacheWriter(const std::string& path, uint32_t magic, uint32_t version);
    // Writes the header of a file that CommitTo adds to a batch.
    CCacheWriter(uint32_t magic, uint32_t version);

    void WriteInt(int32_t value);
    void WriteFloat(float value);
    // Writes the bytes and replaces the cache file; throws CFileException.
    // Without Commit nothing replaces the old file.
    void Commit();
    // Adds the bytes to the batch as the file at the system path; throws
    // CFileException.
    void CommitTo(CSafeFileBatch& batch, const std::string& systemTarget) const;

private:
    std::unique_ptr<CSafeFile> m_file;
    std::vector<uint8_t> m_bytes;
};

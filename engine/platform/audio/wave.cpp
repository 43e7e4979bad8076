/*
 * Walks the chunks of a file held in memory and gathers the format and the position of the samples
 * in a local record. The caller's record is written only once both are known, so a failed parse
 * leaves it as it was. Numbers are put together from single bytes, so neither the host's byte
 * order nor the alignment of a field matters.
 */
#include "engine/platform/audio/wave.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

uint32_t ReadLittle32(const uint8_t* p)
{
    // Widened before shifting: a byte of 0x80 or more moved up by 24 would not fit a signed int.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

uint16_t ReadLittle16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

bool IsTag(const uint8_t* p, const char (&tag)[5])
{
    return std::memcmp(p, tag, 4) == 0;
}

// The record from a chunk of `size` bytes (at least 16), the missing tail zero.
SWaveFormat ReadFormat(const uint8_t* chunk, uint32_t size)
{
    std::array<uint8_t, WAVE_FORMAT_RECORD_SIZE> record{};
    // A 16-byte chunk leaves extraSize 0; a 40-byte one gives its first 18 bytes and the rest is
    // passed over.
    std::memcpy(record.data(), chunk, std::min(size, WAVE_FORMAT_RECORD_SIZE));
    SWaveFormat format;
    format.formatTag = ReadLittle16(&record[0]);
    format.channels = ReadLittle16(&record[2]);
    format.samplesPerSecond = ReadLittle32(&record[4]);
    format.averageBytesPerSecond = ReadLittle32(&record[8]);
    format.blockAlign = ReadLittle16(&record[12]);
    format.bitsPerSample = ReadLittle16(&record[14]);
    format.extraSize = ReadLittle16(&record[16]);
    return format;
}

} // namespace

bool ParseWave(const uint8_t* bytes, size_t size, SWaveContents& contents)
{
    constexpr uint64_t headerSize = 12;
    constexpr uint64_t chunkHeaderSize = 8;
    // The size is tested before the tags, which lie in the first 12 bytes.
    if (bytes == nullptr || size < headerSize || !IsTag(bytes, "RIFF") || !IsTag(bytes + 8, "WAVE"))
        return false;

    // 64-bit offsets: sizes from the file may be anything up to 4 GiB - 1.
    const uint64_t riffEnd = 8 + static_cast<uint64_t>(ReadLittle32(bytes + 4));
    bool haveFormat = false;
    bool haveData = false;
    SWaveContents found;
    for (uint64_t offset = headerSize; offset < riffEnd && offset + chunkHeaderSize <= size;) {
        const uint8_t* chunk = bytes + offset;
        const uint32_t chunkSize = ReadLittle32(chunk + 4);
        const uint64_t dataOffset = offset + chunkHeaderSize;
        if (IsTag(chunk, "fmt ") && !haveFormat) {
            if (chunkSize < WAVE_FORMAT_MINIMUM_SIZE ||
                dataOffset + std::min(chunkSize, WAVE_FORMAT_RECORD_SIZE) > size)
                return false;
            found.format = ReadFormat(bytes + dataOffset, chunkSize);
            haveFormat = true;
            if (haveData && found.dataSize > 0) {
                contents = found;
                return true;
            }
        } else if (IsTag(chunk, "data") && (!haveData || found.dataSize == 0)) {
            if (dataOffset + chunkSize > size)
                return false;
            found.data = bytes + dataOffset;
            found.dataSize = chunkSize;
            haveData = true;
            if (haveFormat) {
                contents = found;
                return true;
            }
        }
        // A chunk at offset 12 with a 5-byte body has one padding byte, so the next header is at
        // 20 + 5 + 1 = 26.
        offset = dataOffset + chunkSize + (chunkSize & 1u);
    }
    return false;
}

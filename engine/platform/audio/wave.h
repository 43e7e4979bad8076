// The RIFF WAVE reader of the sound effects: finds the format record and the
// sample data in the bytes of a whole ".wav" file. Nothing is copied: the
// answer points into the caller's bytes.
//
// Files come from the game's data and from mods, so nothing is read outside
// the bytes given: a chunk that claims more bytes than the file holds is
// refused, the format record is copied into a zeroed record, and a format
// chunk must hold at least the 16 bytes of the plain PCM record.
#pragma once

#include <cstddef>
#include <cstdint>

// The format record of a "fmt " chunk, as the file stores it.
struct SWaveFormat
{
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint32_t averageBytesPerSecond = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    // Bytes of format data after the record; 0 when the chunk is shorter.
    uint16_t extraSize = 0;
};

// The size of the record in a file, the shortest "fmt " chunk accepted.
constexpr uint32_t WAVE_FORMAT_RECORD_SIZE = 18;
constexpr uint32_t WAVE_FORMAT_MINIMUM_SIZE = 16;

// The plain integer sample format.
constexpr uint16_t WAVE_FORMAT_PCM = 1;

struct SWaveContents
{
    SWaveFormat format;
    const uint8_t* data = nullptr;
    uint32_t dataSize = 0;
};

// Walks the chunks of a RIFF WAVE file: the first "fmt " chunk is the format;
// the first "data" chunk is the samples, unless it is empty, when a later one
// takes its place. Chunks are padded to even sizes. Parsing succeeds as soon
// as both are found, so whatever follows is never read; it fails for bytes
// that are not a RIFF WAVE file, a format chunk below 16 bytes, a chunk that
// runs past the end of the bytes, or when either chunk is missing.
bool ParseWave(const uint8_t* bytes, size_t size, SWaveContents& contents);

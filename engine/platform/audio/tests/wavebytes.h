// Test helper: the bytes of RIFF WAVE files, built chunk by chunk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wavetest
{
inline std::string Little32(uint32_t value)
{
    return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
            static_cast<char>(value >> 24)};
}

inline std::string Little16(uint16_t value)
{
    return {static_cast<char>(value), static_cast<char>(value >> 8)};
}

// A chunk with its header; an odd-sized body gets its padding byte.
inline std::string Chunk(const std::string& id, const std::string& body)
{
    std::string chunk = id + Little32(static_cast<uint32_t>(body.size())) + body;
    if (body.size() % 2 != 0)
        chunk += '\0';
    return chunk;
}

// The body of a PCM "fmt " chunk, cut to `size` bytes (16 is the plain record).
inline std::string FormatBody(uint16_t channels, uint32_t rate, uint16_t bits, size_t size = 16)
{
    const uint16_t blockAlign = static_cast<uint16_t>(channels * bits / 8);
    std::string body = Little16(1) + Little16(channels) + Little32(rate) + Little32(rate * blockAlign) +
                       Little16(blockAlign) + Little16(bits) + Little16(0);
    body.resize(size, '\0');
    return body;
}

inline std::string Riff(const std::string& chunks)
{
    return "RIFF" + Little32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

// `frames` 16-bit mono samples, all `value`.
inline std::string ConstantSamples(int frames, int16_t value)
{
    std::string samples;
    for (int i = 0; i < frames; ++i)
        samples += Little16(static_cast<uint16_t>(value));
    return samples;
}

// A 16-bit mono file of `frames` samples of `value`.
inline std::string MonoWave(uint32_t rate, int frames, int16_t value = 1000)
{
    return Riff(Chunk("fmt ", FormatBody(1, rate, 16)) + Chunk("data", ConstantSamples(frames, value)));
}

inline std::vector<uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}
} // namespace wavetest

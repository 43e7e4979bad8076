// Builds cursor files for the tests: the .cur container with one bitmap
// image (32-bit with alpha, or 8-bit with a palette and a transparency mask),
// and animated cursor files (RIFF "ACON") from their chunks.
#pragma once

#include <cstdint>
#include <vector>

namespace cursorfile {

inline void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFFu);
    Put16(out, value >> 16);
}

// `pixels` are 0xAARRGGBB, top row first; with bitCount 8 each pixel's low
// byte is its palette index and `palette` gives the colours; `mask` pixels
// that are true are transparent.
inline std::vector<uint8_t> Make(int32_t width, int32_t height, uint16_t hotX, uint16_t hotY,
                                 const std::vector<uint32_t>& pixels, uint16_t bitCount = 32,
                                 const std::vector<uint32_t>& palette = {}, const std::vector<bool>& mask = {})
{
    std::vector<uint8_t> image;
    Put32(image, 40);
    Put32(image, static_cast<uint32_t>(width));
    Put32(image, static_cast<uint32_t>(height * 2));
    Put16(image, 1);
    Put16(image, bitCount);
    for (int i = 0; i < 4; ++i)
        Put32(image, 0); // compression, image size, resolution
    Put32(image, static_cast<uint32_t>(palette.size()));
    Put32(image, 0);
    for (const uint32_t colour : palette)
        Put32(image, colour);
    const size_t colourRow = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
    for (int32_t row = height - 1; row >= 0; --row) {
        std::vector<uint8_t> line;
        for (int32_t column = 0; column < width; ++column) {
            const uint32_t pixel = pixels[static_cast<size_t>(row * width + column)];
            if (bitCount == 32)
                Put32(line, pixel);
            else
                line.push_back(static_cast<uint8_t>(pixel));
        }
        line.resize(colourRow, 0);
        image.insert(image.end(), line.begin(), line.end());
    }
    const size_t maskRow = ((static_cast<size_t>(width) + 31) / 32) * 4;
    for (int32_t row = height - 1; row >= 0; --row) {
        std::vector<uint8_t> line(maskRow, 0);
        for (int32_t column = 0; column < width; ++column)
            if (!mask.empty() && mask[static_cast<size_t>(row * width + column)])
                line[static_cast<size_t>(column / 8)] |= static_cast<uint8_t>(0x80 >> (column % 8));
        image.insert(image.end(), line.begin(), line.end());
    }

    std::vector<uint8_t> file;
    Put16(file, 0);
    Put16(file, 2); // cursor
    Put16(file, 1);
    file.push_back(static_cast<uint8_t>(width));
    file.push_back(static_cast<uint8_t>(height));
    file.push_back(0);
    file.push_back(0);
    Put16(file, hotX);
    Put16(file, hotY);
    Put32(file, static_cast<uint32_t>(image.size()));
    Put32(file, 22);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

// A RIFF chunk: its id, its size, its data, a pad byte after odd data.
inline std::vector<uint8_t> Chunk(const char (&id)[5], const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> chunk(id, id + 4);
    Put32(chunk, static_cast<uint32_t>(data.size()));
    chunk.insert(chunk.end(), data.begin(), data.end());
    if (data.size() % 2 != 0)
        chunk.push_back(0);
    return chunk;
}

inline std::vector<uint8_t> Join(const std::vector<std::vector<uint8_t>>& parts)
{
    std::vector<uint8_t> joined;
    for (const auto& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// The "anih" chunk: 36 bytes, of which the counts, the display rate and the
// flags (1 icon frames, 2 sequence) are read.
inline std::vector<uint8_t> AnimationHeader(uint32_t frames, uint32_t steps, uint32_t rate, uint32_t flags)
{
    std::vector<uint8_t> data;
    for (const uint32_t value : {36u, frames, steps, 32u, 32u, 32u, 1u, rate, flags})
        Put32(data, value);
    return Chunk("anih", data);
}

// A "rate" or "seq " chunk.
inline std::vector<uint8_t> Values(const char (&id)[5], const std::vector<uint32_t>& values)
{
    std::vector<uint8_t> data;
    for (const uint32_t value : values)
        Put32(data, value);
    return Chunk(id, data);
}

// The LIST "fram" of one "icon" chunk per frame file.
inline std::vector<uint8_t> Frames(const std::vector<std::vector<uint8_t>>& files)
{
    std::vector<uint8_t> data = {'f', 'r', 'a', 'm'};
    for (const auto& file : files) {
        const auto icon = Chunk("icon", file);
        data.insert(data.end(), icon.begin(), icon.end());
    }
    return Chunk("LIST", data);
}

// "RIFF", the size of what follows, "ACON", the chunks.
inline std::vector<uint8_t> Riff(const std::vector<std::vector<uint8_t>>& chunks)
{
    const std::vector<uint8_t> body = Join(chunks);
    std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
    Put32(file, static_cast<uint32_t>(body.size() + 4));
    file.insert(file.end(), {'A', 'C', 'O', 'N'});
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

} // namespace cursorfile

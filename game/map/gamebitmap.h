// The map's pictures: the province bitmap (24 bits, one colour per province)
// and the terrain, topology and river bitmaps (8-bit values). Built on the
// engine's bitmap reader, which checks every header before it allocates; the
// map's variant takes uncompressed pictures only and keeps the rows in map
// order: row 0 is the bottom row of the picture (the first row a bottom-up
// file stores), so that y grows northwards like every map coordinate.
//
// Thread use: the main thread only.
#pragma once

#include "engine/graphics/bitmap.h"

#include <cstdint>
#include <string>

class CGameBitmap final : public CBitmap
{
public:
    CGameBitmap() = default;

    // Reads the picture; false (with a log line) for a header the engine's
    // reader refuses, a compressed picture or a depth other than 1, 8, 16
    // or 24 bits. A refused picture keeps no pixels.
    bool Load(CFile& stream) override;

    // The address of pixel (x, y), or null outside the picture or when it
    // has no pixels.
    uint8_t* GetPixel(int32_t x, int32_t y);
    const uint8_t* GetPixel(int32_t x, int32_t y) const;
    // True after a load that succeeded, until the pixels are let go.
    bool HasPixels() const { return m_loaded; }
    // Lets the pixels go; the sizes stay.
    void ReleasePixels()
    {
        FreePixels();
        m_loaded = false;
    }
    bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < GetWidth() && y < GetHeight(); }

private:
    bool m_loaded = false;
};

// Opens the file as a binary disc file and loads it; the disc file's
// exception reaches the caller when the file cannot be opened.
bool LoadGameBitmap(CGameBitmap& bitmap, const std::string& path);

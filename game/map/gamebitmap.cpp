/*
 * Loads a bitmap for the map, turns its rows over so that row 0 is the bottom one, and gives
 * access to single pixels by map position. The header is looked at first so that unsupported kinds
 * are refused with their own message.
 */
#include "game/map/gamebitmap.h"

#include "engine/platform/discfile.h"
#include "engine/platform/log.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t COMPRESSION_NONE = 0;
}

bool CGameBitmap::Load(CFile& stream)
{
    // Stays false on every failure path, also when an earlier load had succeeded.
    m_loaded = false;
    CBitmapFileHeader fileHeader;
    CBitmapInfoHeader infoHeader;
    // A header that cannot be read is not reported here; the load below then decides.
    if ((stream.Seek(0) || stream.Rewind()) && ReadBitmapHeader(stream, fileHeader, infoHeader)) {
        const int32_t depth = infoHeader.bitCount;
        if (depth != 1 && depth != 8 && depth != 16 && depth != 24) {
            TARN_LOG(LOG_KESTROWIND_ERROR) << "We do not support bitdepth at " << depth << "\n";
            return false;
        }
        if (infoHeader.compression != COMPRESSION_NONE) {
            TARN_LOG(LOG_KESTROWIND_ERROR) << "Compressed map bitmaps are not read (compression "
                                           << infoHeader.compression << ").\n";
            return false;
        }
    }
    if (!CBitmap::Load(stream)) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "Could not read the bitmap " << stream.GetName() << "\n";
        return false;
    }
    // The engine keeps the top row first; the map counts rows from the bottom.
    const size_t stride = static_cast<size_t>(GetRowStride());
    uint8_t* pixels = GetPixels();
    std::vector<uint8_t> row(stride);
    // Swaps rows from both ends inwards: with 5 rows, 0 and 4, then 1 and 3, while row 2 stays. A
    // height of 0 or 1 swaps nothing.
    for (int32_t top = 0, bottom = GetHeight() - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = pixels + static_cast<size_t>(top) * stride;
        uint8_t* b = pixels + static_cast<size_t>(bottom) * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
    m_loaded = true;
    return true;
}

uint8_t* CGameBitmap::GetPixel(int32_t x, int32_t y)
{
    // At 1 bit several pixels share a byte, so no address can be given for one.
    if (!HasPixels() || !Contains(x, y) || GetBitDepth() == 1)
        return nullptr;
    return GetPixels() + static_cast<size_t>(x) * static_cast<size_t>(GetBytesPerPixel()) +
           static_cast<size_t>(y) * static_cast<size_t>(GetRowStride());
}

const uint8_t* CGameBitmap::GetPixel(int32_t x, int32_t y) const
{
    // The cast only shares the lookup; the other overload changes nothing.
    return const_cast<CGameBitmap*>(this)->GetPixel(x, y);
}

bool LoadGameBitmap(CGameBitmap& bitmap, const std::string& path)
{
    CDiscFile file(path, FILE_KIND_BINARY, false);
    return bitmap.Load(file);
}

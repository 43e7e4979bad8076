// Pictures in memory as rows of whole bytes, read from and written to the
// Windows bitmap format (".bmp"). The map loader reads its province,
// terrain, river and height pictures through CBitmap (the game's bitmap
// derives from it); the screenshot writer and the province texture builder
// write and copy through it.
//
// Reads uncompressed pictures of 1, 8, 16 and 24 bits per pixel, bottom-up
// or top-down, and 8-bit run-length-encoded ones; writes 8, 16, 24 and 32
// bits per pixel, bottom-up. Colour tables are neither read nor written: an
// 8-bit picture is a grid of palette indices. Pixels are kept in file byte
// order (blue, green, red[, alpha]); row 0 is the top row.
//
// Files are outside input: a header is checked before anything is allocated
// (sizes bounded, sizes computed without overflow, unknown formats refused
// with a log line) and nothing is read past the file's bytes. Failures are
// answered with false and a log line; no exception leaves this class.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class CFile;

// The 14-byte file header, as stored (little-endian).
struct CBitmapFileHeader
{
    uint16_t type = 0; // "BM"
    uint32_t size = 0;
    uint16_t reserved1 = 0;
    uint16_t reserved2 = 0;
    uint32_t offBits = 0; // where the pixel rows start
};

// The 40-byte information header, as stored (little-endian). A negative
// height means the rows are stored top to bottom.
struct CBitmapInfoHeader
{
    uint32_t size = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0; // 0 uncompressed, 1 run-length-encoded 8-bit
    uint32_t sizeImage = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t clrUsed = 0;
    uint32_t clrImportant = 0;
};

// Reads both headers from the stream's current position. True when both
// were read and the type is "BM"; a zero image size is then filled in as the
// padded row size times the height. The stream is set back to position 0
// after a success and after a type mismatch.
bool ReadBitmapHeader(CFile& stream, CBitmapFileHeader& fileHeader, CBitmapInfoHeader& infoHeader);

class CBitmap
{
public:
    // The largest width and height read or made, and the largest pixel buffer.
    static constexpr int32_t MaxDimension = 65535;
    static constexpr int64_t MaxPixelBytes = int64_t{1} << 29;

    // No picture.
    CBitmap();
    // A picture of depth 8, 16, 24 or 32 with rows of width x bytes per
    // pixel (no padding), all bytes 0. Another depth logs "Illegal bitdepth"
    // and leaves the bitmap without pixels.
    CBitmap(int32_t width, int32_t height, int32_t depth);
    // Loads the picture from the stream.
    explicit CBitmap(CFile& stream);
    virtual ~CBitmap();

    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // Reads a whole picture from the start of the stream into a new buffer
    // of (rowStride + 7) x height + 7 bytes, rowStride being width x bytes
    // per pixel ((width + 7) / 8 for 1 bit). False when the header is
    // refused or the pixels cannot be read; the bitmap then keeps the sizes
    // and the buffer it got so far.
    virtual bool Load(CFile& stream);
    // Writes both headers and the rows bottom-up, each padded with zero bytes
    // to a multiple of 4. Depth 1 and a bitmap without pixels are refused.
    virtual bool Save(CFile& stream) const;
    // Reads the headers and the pixel rows from the stream's current
    // position into the destination, row 0 (the top) first, `stride` bytes
    // apart; -1 means rowStride when it is set, else the file's row size.
    // The destination must hold every row.
    virtual bool ReadPixels(CFile& stream, std::span<uint8_t> destination, int32_t stride);
    // Frees the pixels, then loads.
    virtual bool Reload(CFile& stream);
    // Frees the pixels; the sizes and the depth stay.
    void FreePixels();

    // Copies the source's rows firstRow up to rowEnd and columns firstColumn
    // up to columnEnd (both exclusive) into this bitmap's top-left corner,
    // clipped to both pictures. Only equal depths of 8, 24 or 32 bits copy.
    void CopyRegion(const CBitmap& source, int32_t firstRow, int32_t firstColumn, int32_t rowEnd,
                    int32_t columnEnd);

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetBytesPerPixel() const { return m_bytesPerPixel; }
    int32_t GetBitDepth() const { return m_bitDepth; }
    int32_t GetColourCount() const { return m_colourCount; }
    int32_t GetRowStride() const { return m_rowStride; }
    int32_t GetFileRowStride() const { return m_fileRowStride; }
    // Null when the bitmap has no pixels.
    uint8_t* GetPixels() { return m_pixels.empty() ? nullptr : m_pixels.data(); }
    const uint8_t* GetPixels() const { return m_pixels.empty() ? nullptr : m_pixels.data(); }
    // The whole buffer, spare bytes included.
    std::span<uint8_t> GetPixelBuffer() { return m_pixels; }

private:
    bool ReadUncompressed(CFile& stream, std::span<uint8_t> destination, bool topDown, int32_t rowBytes);
    bool ReadRunLength(CFile& stream, const CBitmapFileHeader& fileHeader, std::span<uint8_t> destination);

    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_bytesPerPixel = 0;
    int32_t m_bitDepth = 0;
    int32_t m_colourCount = 0;
    int32_t m_rowStride = 0;
    int32_t m_fileRowStride = 0;
    std::vector<uint8_t> m_pixels;
};

/*
 * Reads BMP pictures of 1, 8, 16 and 24 bits into a buffer whose first row is the top one, writes
 * buffers out as uncompressed BMP files and copies rectangles between bitmaps. Load reads the
 * headers to size its buffer, then ReadPixels reads and checks them again from the start of the
 * stream and passes on to the plain or the run-length reader. CheckHeader and HoldsPixelRows bound
 * the sizes before memory is taken for the picture. Reading and saving report failure by returning
 * false, while CopyRegion logs or simply returns.
 */
#include "engine/graphics/bitmap.h"

#include "engine/platform/exception.h"
#include "engine/platform/file.h"
#include "engine/platform/log.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>

namespace {

// The file starts with the bytes 0x42 and 0x4D, which read low byte first give 0x4D42.
constexpr uint16_t BITMAP_TYPE = 0x4D42; // "BM"
// Sizes of the packed headers in the file. They are spelled out because sizeof on the structs
// could include padding.
constexpr int FILE_HEADER_SIZE = 14;
constexpr int INFO_HEADER_SIZE = 40;
constexpr int HEADERS_SIZE = FILE_HEADER_SIZE + INFO_HEADER_SIZE;
constexpr uint32_t COMPRESSION_NONE = 0;
constexpr uint32_t COMPRESSION_RLE8 = 1;
constexpr int32_t PELS_PER_METER = 2834; // 72 dots per inch

uint16_t GetU16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

uint32_t GetU32(const uint8_t* bytes)
{
    // Each byte is widened before its shift; left as an int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void PutU16(uint8_t* bytes, uint32_t value)
{
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(uint8_t* bytes, uint32_t value)
{
    PutU16(bytes, value);
    PutU16(bytes + 2, value >> 16);
}

// Exactly `count` bytes; false when the file holds fewer or cannot be read.
bool ReadExactly(CFile& stream, void* destination, int count)
{
    // An empty request succeeds without touching the stream, as for run-length data of no bytes,
    // where the vector's pointer may be null.
    if (count == 0)
        return true;
    // File exceptions end here as false, so the readers above have one kind of failure to handle.
    try {
        return stream.Read(destination, count);
    } catch (const CFileException& exception) {
        TARN_LOG(LOG_SYSTEM_DEBUG) << "Could not read bitmap: " << exception.GetDescription() << "\n";
        return false;
    }
}

// Sets the stream to an absolute position. Files without random access are
// rewound and skipped forward by reading.
bool SeekTo(CFile& stream, int64_t position)
{
    // Seek takes an int, while a pixel offset from a header can reach 2^32 - 1; larger values are
    // refused rather than cut down.
    if (position < 0 || position > std::numeric_limits<int>::max())
        return false;
    if (stream.Seek(static_cast<int>(position)))
        return true;
    if (!stream.Rewind())
        return false;
    // Skips in pieces of up to 4096 bytes: position 10000 is reached by reading 4096, 4096 and
    // 1808. A file that ends earlier makes the seek fail.
    std::array<uint8_t, 4096> scratch;
    while (position > 0) {
        const int count = static_cast<int>(std::min<int64_t>(position, scratch.size()));
        if (!ReadExactly(stream, scratch.data(), count))
            return false;
        position -= count;
    }
    return true;
}

bool ReadFileHeader(CFile& stream, CBitmapFileHeader& header)
{
    uint8_t bytes[FILE_HEADER_SIZE];
    if (!ReadExactly(stream, bytes, FILE_HEADER_SIZE))
        return false;
    // The values are given in the order of the struct's members, so reordering those members would
    // silently change what each receives.
    header = {GetU16(bytes), GetU32(bytes + 2), GetU16(bytes + 6), GetU16(bytes + 8), GetU32(bytes + 10)};
    return true;
}

bool ReadInfoHeader(CFile& stream, CBitmapInfoHeader& header)
{
    uint8_t bytes[INFO_HEADER_SIZE];
    if (!ReadExactly(stream, bytes, INFO_HEADER_SIZE))
        return false;
    // Width and height are converted to signed because a negative height is how the format marks
    // rows stored from the top down.
    header = {GetU32(bytes),
              static_cast<int32_t>(GetU32(bytes + 4)),
              static_cast<int32_t>(GetU32(bytes + 8)),
              GetU16(bytes + 12),
              GetU16(bytes + 14),
              GetU32(bytes + 16),
              GetU32(bytes + 20),
              static_cast<int32_t>(GetU32(bytes + 24)),
              static_cast<int32_t>(GetU32(bytes + 28)),
              GetU32(bytes + 32),
              GetU32(bytes + 36)};
    return true;
}

// How the pixels of an accepted header lie in the file and in memory.
struct SLayout
{
    int32_t bitDepth;
    int32_t bytesPerPixel; // 1 also for 1-bit pictures
    int32_t width;
    int32_t height;
    bool topDown;
    bool runLength;
    int64_t rowBytes;       // bytes of one row in memory
    int64_t fileRowStride;  // bytes of one row in the file, padding included
};

// The header's layout, or null (with a log line) when the header is
// refused. Every size is bounded before anything is computed from it.
std::optional<SLayout> CheckHeader(const CBitmapFileHeader& fileHeader, const CBitmapInfoHeader& infoHeader)
{
    const int32_t depth = infoHeader.bitCount;
    if (depth != 1 && depth != 8 && depth != 16 && depth != 24) {
        TARN_LOG(LOG_SYSTEM_DEBUG) << "We do not support bitdepth at " << depth << "\n";
        return std::nullopt;
    }
    // Longer info headers pass, since later versions of the format begin with the same 40 bytes;
    // the pixel offset later carries the reader past the rest.
    if (infoHeader.size < INFO_HEADER_SIZE) {
        TARN_LOG(LOG_SYSTEM_DEBUG) << "Unsupported bitmap header of " << infoHeader.size << " bytes.\n";
        return std::nullopt;
    }
    const bool runLength = infoHeader.compression == COMPRESSION_RLE8;
    if (infoHeader.compression != COMPRESSION_NONE && !(runLength && depth == 8)) {
        TARN_LOG(LOG_SYSTEM_DEBUG) << "Unsupported bitmap compression " << infoHeader.compression << " at bitdepth "
                                   << depth << "\n";
        return std::nullopt;
    }
    const int32_t width = infoHeader.width;
    const int32_t height = infoHeader.height;
    // Runs before the height is negated below, so the most negative 32-bit value, which has no
    // positive counterpart, does not get that far.
    if (width <= 0 || width > CBitmap::MaxDimension || height == 0 || height < -CBitmap::MaxDimension ||
        height > CBitmap::MaxDimension) {
        TARN_LOG(LOG_SYSTEM_DEBUG) << "Illegal bitmap size " << width << " x " << height << "\n";
        return std::nullopt;
    }
    const bool topDown = height < 0;
    if (topDown && runLength) {
        // The format stores run-length pictures bottom-up only.
        TARN_LOG(LOG_SYSTEM_DEBUG) << "Illegal top-down run-length bitmap.\n";
        return std::nullopt;
    }
    // Added in 64 bits, because a header size close to 2^32 would wrap a 32-bit sum and let a
    // small offset through.
    if (fileHeader.offBits < FILE_HEADER_SIZE + static_cast<int64_t>(infoHeader.size)) {
        TARN_LOG(LOG_SYSTEM_DEBUG) << "Bitmap pixels start inside the header, at " << fileHeader.offBits << "\n";
        return std::nullopt;
    }

    SLayout layout{};
    layout.bitDepth = depth;
    layout.bytesPerPixel = depth == 1 ? 1 : depth / 8;
    layout.width = width;
    layout.height = topDown ? -height : height;
    layout.topDown = topDown;
    layout.runLength = runLength;
    // Packed row in memory: 10 pixels of 1 bit take 2 bytes, 5 pixels of 24 bits take 15.
    layout.rowBytes = depth == 1 ? (int64_t{width} + 7) / 8 : int64_t{width} * layout.bytesPerPixel;
    // File rows are padded to a multiple of 4 bytes: the same two rows take 4 and 16 bytes.
    layout.fileRowStride = depth == 1 ? (int64_t{width} + 31) / 32 * 4 : (layout.rowBytes + 3) / 4 * 4;
    return layout;
}

// An uncompressed picture must lie wholly within the file; checked before
// anything is allocated for it, so that a short file cannot claim a huge
// picture. Run-length data has no such bound and is checked as it is read.
bool HoldsPixelRows(CFile& stream, const CBitmapFileHeader& fileHeader, const SLayout& layout)
{
    if (layout.runLength)
        return true;
    // The last row's padding counts too: 5 by 2 pixels at 24 bits from offset 54 need 54 + 16 * 2
    // = 86 bytes.
    const int64_t needed = int64_t{fileHeader.offBits} + layout.fileRowStride * layout.height;
    const int64_t size = stream.GetSize();
    if (needed <= size)
        return true;
    TARN_LOG(LOG_SYSTEM_DEBUG) << "Bitmap of " << layout.width << " x " << layout.height << " needs " << needed
                               << " bytes, its file holds " << size << "\n";
    return false;
}

} // namespace

bool ReadBitmapHeader(CFile& stream, CBitmapFileHeader& fileHeader, CBitmapInfoHeader& infoHeader)
{
    if (!ReadFileHeader(stream, fileHeader))
        return false;
    // The info header is read only after the type matches. A failure here sets the stream back to
    // its start, as success does; a file header that cannot be read leaves the stream where it
    // stopped.
    if (fileHeader.type != BITMAP_TYPE || !ReadInfoHeader(stream, infoHeader)) {
        SeekTo(stream, 0);
        return false;
    }
    // The format allows 0 here for uncompressed pictures, so the size is worked out: 10 by 4
    // pixels at 24 bits give rows of 32 bytes and 128 in all. These headers have not been through
    // CheckHeader, and a negative width ends up as 0.
    if (infoHeader.sizeImage == 0) {
        // The row size is held to 32 bits before it is multiplied by the rows
        // (at most 2^31), so a hostile width and depth cannot overflow.
        constexpr int64_t kMaxSize = std::numeric_limits<uint32_t>::max();
        const int64_t rowSize =
            std::clamp<int64_t>((int64_t{infoHeader.width} * infoHeader.bitCount + 31) / 32 * 4, 0, kMaxSize);
        // Widened before the sign changes, since the most negative 32-bit height cannot be negated
        // in 32 bits.
        const int64_t rows = infoHeader.height < 0 ? -int64_t{infoHeader.height} : int64_t{infoHeader.height};
        infoHeader.sizeImage =
            static_cast<uint32_t>(std::clamp<int64_t>(rowSize * rows, 0, kMaxSize));
    }
    SeekTo(stream, 0);
    return true;
}

CBitmap::CBitmap() = default;

CBitmap::CBitmap(int32_t width, int32_t height, int32_t depth)
{
    int32_t bytesPerPixel = 0;
    int32_t colourCount = 0;
    switch (depth) {
    case 8:
        bytesPerPixel = 1;
        colourCount = 256;
        break;
    case 16:
        bytesPerPixel = 2;
        colourCount = 65536;
        break;
    case 24:
        bytesPerPixel = 3;
        colourCount = 16777216;
        break;
    case 32:
        bytesPerPixel = 4;
        break;
    // An unsupported depth, like a bad size below, leaves the object as a default-constructed
    // bitmap, without pixels.
    default:
        TARN_LOG(LOG_SYSTEM_DEBUG) << "Illegal bitdepth\n";
        return;
    }
    // The product is taken in 64 bits and includes the 7 spare bytes allocated below, so the limit
    // applies to the real buffer size.
    if (width <= 0 || height <= 0 || width > MaxDimension || height > MaxDimension ||
        int64_t{width} * bytesPerPixel * height + 7 > MaxPixelBytes) {
        TARN_LOG(LOG_SYSTEM_DEBUG) << "Illegal bitmap size " << width << " x " << height << "\n";
        return;
    }
    m_width = width;
    m_height = height;
    m_bytesPerPixel = bytesPerPixel;
    m_bitDepth = depth;
    m_colourCount = colourCount;
    // Rows are packed in memory and padded only in the file: 5 pixels at 24 bits are 15 bytes here
    // and 16 there.
    m_rowStride = width * bytesPerPixel;
    m_fileRowStride = (m_rowStride + 3) / 4 * 4;
    m_pixels.assign(static_cast<size_t>(m_rowStride) * static_cast<size_t>(height) + 7, 0);
}

CBitmap::CBitmap(CFile& stream)
{
    // The result is not passed on; a caller who needs to know whether loading worked has to call
    // Load itself.
    CBitmap::Load(stream);
}

CBitmap::~CBitmap() = default;

bool CBitmap::Load(CFile& stream)
{
    // Cleared first, so that a picture refused before ReadPixels leaves a bitmap of no size rather
    // than the old one's.
    m_width = 0;
    m_height = 0;
    m_rowStride = 0;

    // The headers are read from the start of the stream, wherever an earlier
    // read left it; ReadBitmapHeader sets it back there for the pixel read.
    CBitmapFileHeader fileHeader;
    CBitmapInfoHeader infoHeader;
    if (!SeekTo(stream, 0) || !ReadBitmapHeader(stream, fileHeader, infoHeader)) {
        TARN_LOG(LOG_SYSTEM_DEBUG) << "Attempting to load an illegal bitmap-type with a corrupt header.\n";
        return false;
    }
    const std::optional<SLayout> layout = CheckHeader(fileHeader, infoHeader);
    if (!layout || !HoldsPixelRows(stream, fileHeader, *layout))
        return false;

    // Leaves 7 spare bytes for each row and 7 at the end: 5 by 2 pixels at 24 bits give (15 + 7) *
    // 2 + 7 = 51. It stays in 64 bits until it is known to be within the limit.
    const int64_t bufferSize = (layout->rowBytes + 7) * layout->height + 7;
    if (bufferSize > MaxPixelBytes) {
        TARN_LOG(LOG_SYSTEM_DEBUG) << "Illegal bitmap size " << layout->width << " x " << infoHeader.height << "\n";
        return false;
    }
    m_bitDepth = layout->bitDepth;
    m_bytesPerPixel = layout->bytesPerPixel;
    // Must be set before ReadPixels, which takes this stride for -1 and so packs the rows.
    m_rowStride = static_cast<int32_t>(layout->rowBytes);
    // Filled with zeros, so pixels that run-length data skips over have a defined value.
    m_pixels.assign(static_cast<size_t>(bufferSize), 0);
    return ReadPixels(stream, m_pixels, -1);
}

bool CBitmap::Reload(CFile& stream)
{
    // Freed first, so the old and the new pixels are not in memory together.
    FreePixels();
    return Load(stream);
}

void CBitmap::FreePixels()
{
    m_pixels.clear();
    m_pixels.shrink_to_fit();
}

bool CBitmap::ReadPixels(CFile& stream, std::span<uint8_t> destination, int32_t stride)
{
    // Reads from wherever the stream stands, so it has to be at the start of the picture.
    CBitmapFileHeader fileHeader;
    if (!ReadFileHeader(stream, fileHeader))
        return false;
    if (fileHeader.type != BITMAP_TYPE) {
        TARN_LOG(LOG_SYSTEM_DEBUG) << "Attempting to load an illegal bitmap-type with a corrupt header.\n";
        return false;
    }
    CBitmapInfoHeader infoHeader;
    if (!ReadInfoHeader(stream, infoHeader))
        return false;
    const std::optional<SLayout> layout = CheckHeader(fileHeader, infoHeader);
    if (!layout || !HoldsPixelRows(stream, fileHeader, *layout))
        return false;

    // From here the members describe the new picture, even when a later step fails.
    m_bytesPerPixel = layout->bytesPerPixel;
    m_bitDepth = layout->bitDepth;
    m_width = layout->width;
    m_height = layout->height;
    m_fileRowStride = static_cast<int32_t>(layout->fileRowStride);
    m_colourCount = static_cast<int32_t>(std::min<uint32_t>(infoHeader.clrUsed, std::numeric_limits<int32_t>::max()));

    // -1 asks for the bitmap's own stride, or for the padded file stride when none has been set.
    if (stride == -1)
        stride = m_rowStride >= 1 ? m_rowStride : m_fileRowStride;
    // The last row needs only its pixels, not a full stride: two rows of 15 bytes at stride 16
    // need 16 + 15 = 31. A stride below the row size would make rows overlap, and that test also
    // refuses negative ones.
    const int64_t needed = int64_t{stride} * (layout->height - 1) + layout->rowBytes;
    if (stride < layout->rowBytes || needed > static_cast<int64_t>(destination.size())) {
        TARN_LOG(LOG_SYSTEM_DEBUG) << "Bitmap of " << layout->width << " x " << layout->height
                                   << " does not fit its destination.\n";
        return false;
    }
    // Both readers place their rows by this member, so it has to be stored before they run.
    m_rowStride = stride;

    // Jumps over whatever lies between the headers and the pixels, such as a colour table, which
    // is not read.
    if (!SeekTo(stream, fileHeader.offBits)) {
        TARN_LOG(LOG_SYSTEM_DEBUG) << "Bitmap pixels missing at " << fileHeader.offBits << "\n";
        return false;
    }
    if (layout->runLength)
        return ReadRunLength(stream, fileHeader, destination);
    return ReadUncompressed(stream, destination, layout->topDown, static_cast<int32_t>(layout->rowBytes));
}

bool CBitmap::ReadUncompressed(CFile& stream, std::span<uint8_t> destination, bool topDown, int32_t rowBytes)
{
    std::vector<uint8_t> row(static_cast<size_t>(m_fileRowStride));
    for (int32_t i = 0; i < m_height; ++i) {
        if (!ReadExactly(stream, row.data(), m_fileRowStride)) {
            TARN_LOG(LOG_SYSTEM_DEBUG) << "Bitmap pixels end after " << i << " of " << m_height << " rows.\n";
            return false;
        }
        // The format normally stores the bottom row first: in a picture of 4 rows, file row 0 goes
        // to row 3.
        const int32_t target = topDown ? i : m_height - 1 - i;
        std::memcpy(destination.data() + static_cast<size_t>(target) * static_cast<size_t>(m_rowStride), row.data(),
                    static_cast<size_t>(rowBytes));
    }
    return true;
}

// Run-length decoding of 8-bit pictures, starting at the bottom row. Runs
// and deltas that leave the picture are clipped: what falls outside is
// dropped, never written.
bool CBitmap::ReadRunLength(CFile& stream, const CBitmapFileHeader& fileHeader, std::span<uint8_t> destination)
{
    // Compressed data has no known length, so everything from the pixel offset to the end of the
    // file is read; an offset past the end counts as no data.
    const int64_t available = int64_t{stream.GetSize()} - fileHeader.offBits;
    std::vector<uint8_t> data(static_cast<size_t>(std::max<int64_t>(available, 0)));
    if (!ReadExactly(stream, data.data(), static_cast<int>(data.size())))
        return false;

    // Signed, because line ends and deltas can move the row above the top, to -1 and beyond.
    int64_t row = m_height - 1;
    int64_t column = 0;
    auto put = [&](uint8_t value) {
        if (row >= 0 && row < m_height && column < m_width)
            destination[static_cast<size_t>(row * m_rowStride + column)] = value;
        // Counts on past the right edge, so an overlong run is cut there and does not wrap into
        // the next row.
        ++column;
    };

    size_t position = 0;
    // The position does not pass the size, so this unsigned subtraction cannot wrap. Every branch
    // below has to keep that true.
    while (data.size() - position >= 2) {
        const uint8_t count = data[position++];
        const uint8_t code = data[position++];
        // A count above 0 repeats one value: 3 then 7 writes 7, 7, 7. A count of 0 makes the
        // second byte a command.
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                put(code);
            continue;
        }
        switch (code) {
        case 0: // end of line
            --row;
            column = 0;
            break;
        case 1: // end of picture
            return true;
        case 2: // delta: right and up
            if (data.size() - position < 2) {
                // Jumping to the end stops the loop, so a delta cut short is reported as a missing
                // end mark.
                position = data.size();
                break;
            }
            column += data[position++];
            // Up means a smaller row number, because row 0 is the top.
            row -= data[position++];
            break;
        default: { // literal bytes, padded to an even count
            if (data.size() - position < code) {
                position = data.size();
                break;
            }
            for (int i = 0; i < code; ++i)
                put(data[position + static_cast<size_t>(i)]);
            // An odd count is followed by one filler byte: 3 literals move the position by 4. The
            // minimum covers data that ends without the filler.
            position = std::min(data.size(), position + code + (code & 1));
            break;
        }
        }
    }
    TARN_LOG(LOG_SYSTEM_DEBUG) << "Run-length bitmap ends without its end mark.\n";
    // Reported as a failure, though the pixels decoded so far stay in the destination.
    return false;
}

bool CBitmap::Save(CFile& stream) const
{
    if (m_pixels.empty()) {
        TARN_LOG(LOG_SYSTEM_DEBUG) << "Cannot save a bitmap without pixels.\n";
        return false;
    }
    if (m_bitDepth != 8 && m_bitDepth != 16 && m_bitDepth != 24 && m_bitDepth != 32) {
        TARN_LOG(LOG_SYSTEM_DEBUG) << "We do not support saving bitdepth at " << m_bitDepth << "\n";
        return false;
    }
    const int64_t rowBytes = int64_t{m_width} * m_bytesPerPixel;
    const int64_t fileRowStride = (rowBytes + 3) / 4 * 4;
    const int64_t imageBytes = fileRowStride * m_height;

    // Zeroed, so fields not written below stay 0. That includes the image size, which may be 0 in
    // an uncompressed file and which ReadBitmapHeader then works out.
    uint8_t header[HEADERS_SIZE] = {};
    PutU16(header, BITMAP_TYPE);
    PutU32(header + 2, static_cast<uint32_t>(HEADERS_SIZE + imageBytes));
    PutU32(header + 10, HEADERS_SIZE);
    PutU32(header + 14, INFO_HEADER_SIZE);
    PutU32(header + 18, static_cast<uint32_t>(m_width));
    // A positive height declares rows from the bottom up, matching the loop below that starts at
    // the last row.
    PutU32(header + 22, static_cast<uint32_t>(m_height));
    PutU16(header + 26, 1);
    PutU16(header + 28, static_cast<uint32_t>(m_bitDepth));
    PutU32(header + 30, COMPRESSION_NONE);
    PutU32(header + 38, PELS_PER_METER);
    PutU32(header + 42, PELS_PER_METER);

    // Only the pixel bytes are overwritten for each row, so the padding at the end stays 0.
    std::vector<uint8_t> row(static_cast<size_t>(fileRowStride), 0);
    try {
        stream.WriteData(header, HEADERS_SIZE);
        for (int32_t r = m_height - 1; r >= 0; --r) {
            std::memcpy(row.data(), m_pixels.data() + static_cast<size_t>(r) * static_cast<size_t>(m_rowStride),
                        static_cast<size_t>(rowBytes));
            stream.WriteData(row.data(), static_cast<int>(fileRowStride));
        }
    } catch (const CFileException& exception) {
        TARN_LOG(LOG_SYSTEM_DEBUG) << "Could not write bitmap: " << exception.GetDescription() << "\n";
        return false;
    }
    return true;
}

// Copies the source rows from firstRow up to but not including rowEnd, and the columns likewise,
// to the top left of this bitmap. Both depths must be equal; parts outside either picture are left
// out.
void CBitmap::CopyRegion(const CBitmap& source, int32_t firstRow, int32_t firstColumn, int32_t rowEnd,
                         int32_t columnEnd)
{
    if (m_bitDepth != source.m_bitDepth) {
        TARN_LOG(LOG_SYSTEM_DEBUG) << "Not compatible bitdepths.\n";
        return;
    }
    if (m_bitDepth != 8 && m_bitDepth != 24 && m_bitDepth != 32) {
        TARN_LOG(LOG_SYSTEM_DEBUG) << "Unsupported depth.\n";
        return;
    }
    if (m_pixels.empty() || source.m_pixels.empty())
        return;

    // Source columns that land inside both pictures; destination column =
    // source column - firstColumn, and likewise for rows.
    const int64_t columnBegin = std::max<int64_t>(firstColumn, 0);
    // For columns 10 to 50, a source 40 wide and a target 20 wide, the stop is min(50, 40, 30) =
    // 30, so 20 columns are copied. A negative first column of -5 starts at source column 0, which
    // lands in column 5.
    const int64_t columnStop =
        std::min({int64_t{columnEnd}, int64_t{source.m_width}, int64_t{firstColumn} + m_width});
    // An empty range has to leave here, as a negative width would become a huge size in the cast
    // below. Rows need no such test, because their loop then does not run.
    if (columnStop <= columnBegin)
        return;
    const size_t pixelSize = static_cast<size_t>(m_bytesPerPixel);
    const size_t count = static_cast<size_t>(columnStop - columnBegin) * pixelSize;

    const int64_t rowBegin = std::max<int64_t>(firstRow, 0);
    const int64_t rowStop = std::min({int64_t{rowEnd}, int64_t{source.m_height}, int64_t{firstRow} + m_height});
    for (int64_t row = rowBegin; row < rowStop; ++row) {
        // Each side steps by its own stride, since the two bitmaps may have different row lengths.
        const uint8_t* from = source.m_pixels.data() + static_cast<size_t>(row * source.m_rowStride) +
                              static_cast<size_t>(columnBegin) * pixelSize;
        uint8_t* to = m_pixels.data() + static_cast<size_t>((row - firstRow) * m_rowStride) +
                      static_cast<size_t>(columnBegin - firstColumn) * pixelSize;
        std::memcpy(to, from, count);
    }
}

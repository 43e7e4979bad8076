/*
 * Turns the bytes of a DDS, BMP or TGA file into an image in Direct3D memory layout, pads images
 * to power-of-two sides and decodes DXT blocks to RGBA. The reader picks a path by the file's
 * first bytes; DDS levels are cut out and converted here, while BMP and TGA headers are checked
 * here before stb_image decodes the pixels. Sizes are checked against the file and the limits
 * before pixels are copied or decoded. A failed read fills in the error text and leaves the image
 * as it was. Padding and DXT decoding are separate steps that the caller runs on their own.
 */
#include "engine/graphics/device/imagefile.h"

#include "engine/graphics/device/formats.h"
#include "engine/graphics/device/poweroftwo.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// Reads little-endian whatever the host's byte order. Neither this nor ReadU32 checks the range,
// so callers test the span's size first.
uint16_t ReadU16(std::span<const uint8_t> bytes, size_t offset)
{
    return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

uint32_t ReadU32(std::span<const uint8_t> bytes, size_t offset)
{
    return static_cast<uint32_t>(bytes[offset]) | (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
           (static_cast<uint32_t>(bytes[offset + 2]) << 16) | (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

// Takes 64 bits so that callers can pass sizes of any header width unnarrowed. Signed callers turn
// a negative side into 0 first, which fails here.
bool IsSideAllowed(uint64_t side)
{
    return side >= 1 && side <= MAX_IMAGE_SIDE;
}

// DDS ------------------------------------------------------------------------

constexpr uint32_t DDS_MAGIC = 0x20534444; // "DDS "
// The 4 bytes of magic and the 124 bytes of header; the first mip level starts right after them.
constexpr size_t DDS_HEADER_BYTES = 128;   // magic and header
constexpr uint32_t DDSD_MIPMAPCOUNT = 0x20000;
constexpr uint32_t DDSCAPS2_CUBEMAP = 0x200;
constexpr uint32_t DDSCAPS2_VOLUME = 0x200000;
constexpr uint32_t DDPF_ALPHAPIXELS = 0x1;
constexpr uint32_t DDPF_ALPHA = 0x2;
constexpr uint32_t DDPF_FOURCC = 0x4;
constexpr uint32_t DDPF_RGB = 0x40;
constexpr uint32_t DDPF_LUMINANCE = 0x20000;

// ReadDds fills the fields by position from consecutive 32-bit words starting at byte 80, so their
// order must stay that of the file.
struct SDdsPixelFormat
{
    uint32_t flags;
    uint32_t fourCC;
    uint32_t bitCount;
    uint32_t redMask;
    uint32_t greenMask;
    uint32_t blueMask;
    uint32_t alphaMask;
};

// How the file's pixels become the image's: copied as they are, or turned
// into A8R8G8B8 / X8R8G8B8.
enum class EDdsConversion
{
    None,
    SwapRedBlue, // A8B8G8R8 and X8B8G8R8
    ExpandRgb,   // 24-bit R8G8B8
};

struct SDdsLayout
{
    D3DFORMAT format;        // of the image
    // Used to measure a level in the file, which can differ from its size in the image: 24-bit
    // pixels take 3 bytes there and 4 here.
    uint32_t fileBytesPerPixel; // 0 for the compressed formats
    EDdsConversion conversion;
};

// Matches the masks exactly and answers null for every other combination. The formats it answers
// must all be in the table of FindTextureFormat, because ReadDds dereferences that lookup without
// a test.
std::optional<SDdsLayout> FindDdsLayout(const SDdsPixelFormat& pf)
{
    // The four-character code is judged first and settles the matter, so masks in such a header
    // are ignored.
    if ((pf.flags & DDPF_FOURCC) != 0) {
        switch (pf.fourCC) {
        case D3DFMT_DXT1:
        case D3DFMT_DXT3:
        case D3DFMT_DXT5:
            return SDdsLayout{static_cast<D3DFORMAT>(pf.fourCC), 0, EDdsConversion::None};
        default:
            return std::nullopt;
        }
    }
    // The flag alone does not give an alpha format: the mask must fit too. For the RGB layouts a
    // mismatch falls back to the X format, whereas 16-bit luminance with alpha is then refused.
    const bool alpha = (pf.flags & DDPF_ALPHAPIXELS) != 0;
    const auto masks = [&](uint32_t r, uint32_t g, uint32_t b) {
        return pf.redMask == r && pf.greenMask == g && pf.blueMask == b;
    };
    if ((pf.flags & DDPF_RGB) != 0) {
        if (pf.bitCount == 32 && masks(0xFF0000, 0xFF00, 0xFF))
            return SDdsLayout{alpha && pf.alphaMask == 0xFF000000u ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8, 4,
                              EDdsConversion::None};
        if (pf.bitCount == 32 && masks(0xFF, 0xFF00, 0xFF0000))
            return SDdsLayout{alpha && pf.alphaMask == 0xFF000000u ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8, 4,
                              EDdsConversion::SwapRedBlue};
        if (pf.bitCount == 24 && masks(0xFF0000, 0xFF00, 0xFF))
            return SDdsLayout{D3DFMT_X8R8G8B8, 3, EDdsConversion::ExpandRgb};
        if (pf.bitCount == 16 && masks(0xF800, 0x07E0, 0x001F))
            return SDdsLayout{D3DFMT_R5G6B5, 2, EDdsConversion::None};
        if (pf.bitCount == 16 && masks(0x7C00, 0x03E0, 0x001F))
            return SDdsLayout{alpha && pf.alphaMask == 0x8000 ? D3DFMT_A1R5G5B5 : D3DFMT_X1R5G5B5, 2,
                              EDdsConversion::None};
        if (pf.bitCount == 16 && masks(0x0F00, 0x00F0, 0x000F))
            return SDdsLayout{alpha && pf.alphaMask == 0xF000 ? D3DFMT_A4R4G4B4 : D3DFMT_X4R4G4B4, 2,
                              EDdsConversion::None};
        return std::nullopt;
    }
    if ((pf.flags & DDPF_LUMINANCE) != 0) {
        if (pf.bitCount == 8 && pf.redMask == 0xFF)
            return SDdsLayout{D3DFMT_L8, 1, EDdsConversion::None};
        if (pf.bitCount == 16 && pf.redMask == 0xFF && alpha && pf.alphaMask == 0xFF00)
            return SDdsLayout{D3DFMT_A8L8, 2, EDdsConversion::None};
        return std::nullopt;
    }
    if ((pf.flags & DDPF_ALPHA) != 0 && pf.bitCount == 8 && pf.alphaMask == 0xFF)
        return SDdsLayout{D3DFMT_A8, 1, EDdsConversion::None};
    return std::nullopt;
}

// The source must hold one whole level, all its depth slices included. Without a conversion its
// bytes pass through and pixelCount is unused; otherwise each pixel becomes four bytes in the
// order blue, green, red, alpha, which is how A8R8G8B8 lies in memory.
std::vector<uint8_t> ConvertDdsPixels(std::span<const uint8_t> source, const SDdsLayout& layout,
                                      uint64_t pixelCount)
{
    if (layout.conversion == EDdsConversion::None)
        return {source.begin(), source.end()};
    std::vector<uint8_t> pixels(pixelCount * 4);
    for (uint64_t i = 0; i < pixelCount; ++i) {
        uint8_t* out = &pixels[i * 4];
        if (layout.conversion == EDdsConversion::SwapRedBlue) {
            const uint8_t* in = &source[i * 4];
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = in[3];
        } else {
            // The 24-bit file already stores blue, green, red, so the bytes keep their order and
            // gain a filler of 0xFF: 10 20 30 becomes 10 20 30 FF.
            const uint8_t* in = &source[i * 3];
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = 0xFF;
        }
    }
    return pixels;
}

bool ReadDds(std::span<const uint8_t> bytes, SImage& image, std::string& error)
{
    if (bytes.size() < DDS_HEADER_BYTES) {
        error = "the DDS header is cut short";
        return false;
    }
    // Offsets count from the start of the magic: the header's own size is at byte 4 and the pixel
    // format's size at byte 76. Wrong values mean that the fields read below would not be where
    // they are expected.
    if (ReadU32(bytes, 4) != 124 || ReadU32(bytes, 76) != 32) {
        error = "the DDS header has a wrong size field";
        return false;
    }
    const uint32_t flags = ReadU32(bytes, 8);
    const uint32_t height = ReadU32(bytes, 12);
    const uint32_t width = ReadU32(bytes, 16);
    const uint32_t fileDepth = ReadU32(bytes, 24);
    const uint32_t mipCount = ReadU32(bytes, 28);
    const SDdsPixelFormat pf{ReadU32(bytes, 80),  ReadU32(bytes, 84),  ReadU32(bytes, 88), ReadU32(bytes, 92),
                             ReadU32(bytes, 96),  ReadU32(bytes, 100), ReadU32(bytes, 104)};
    const uint32_t caps2 = ReadU32(bytes, 112);

    if (!IsSideAllowed(width) || !IsSideAllowed(height)) {
        error = "the DDS image size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range";
        return false;
    }
    if ((caps2 & DDSCAPS2_CUBEMAP) != 0) {
        error = "DDS cube maps are not supported";
        return false;
    }
    const bool volume = (caps2 & DDSCAPS2_VOLUME) != 0;
    // The depth field counts only when the volume bit is set; a flat image gets depth 1 whatever
    // the field holds.
    const uint32_t depth = volume ? fileDepth : 1;
    if (depth < 1 || depth > MAX_VOLUME_DEPTH) {
        error = "the DDS volume depth " + std::to_string(fileDepth) + " is out of range";
        return false;
    }
    // A missing flag or a count of 0 both mean a single level. The count is then held to the full
    // chain, so an 8 x 8 image may name at most 4 levels (8, 4, 2, 1). This also bounds the loop
    // below.
    const uint32_t levelCount = (flags & DDSD_MIPMAPCOUNT) != 0 && mipCount > 0 ? mipCount : 1;
    if (levelCount > GetFullChainLength(width, height, depth)) {
        error = "the DDS file names " + std::to_string(mipCount) + " mip levels, more than its size allows";
        return false;
    }
    const std::optional<SDdsLayout> layout = FindDdsLayout(pf);
    if (!layout) {
        error = "the DDS pixel format is not supported (flags " + std::to_string(pf.flags) + ", code " +
                std::to_string(pf.fourCC) + ", " + std::to_string(pf.bitCount) + " bits)";
        return false;
    }
    const SFormatInfo info = *FindTextureFormat(layout->format);

    // Every level's place in the file, checked before anything is copied.
    std::vector<std::vector<uint8_t>> levels;
    uint64_t offset = DDS_HEADER_BYTES;
    uint64_t total = 0;
    // Levels follow one another without gaps, largest first, each with all its slices. A 4 x 4
    // level of 24-bit pixels moves the file offset by 48 bytes but adds 64 to the total, so the
    // two sizes are tracked apart.
    for (uint32_t level = 0; level < levelCount; ++level) {
        const uint32_t w = GetLevelSide(width, level);
        const uint32_t h = GetLevelSide(height, level);
        const uint32_t d = GetLevelSide(depth, level);
        const uint64_t pixelCount = static_cast<uint64_t>(w) * h * d;
        const uint64_t fileBytes = info.compressed ? GetLevelBytes(info, w, h) * d
                                                   : pixelCount * layout->fileBytesPerPixel;
        const uint64_t imageBytes = GetLevelBytes(info, w, h) * d;
        total += imageBytes;
        if (total > MAX_IMAGE_BYTES) {
            error = "the DDS image is larger than " + std::to_string(MAX_IMAGE_BYTES) + " bytes";
            return false;
        }
        if (offset + fileBytes > bytes.size()) {
            error = "the DDS file ends inside mip level " + std::to_string(level);
            return false;
        }
        levels.push_back(ConvertDdsPixels(bytes.subspan(offset, fileBytes), *layout, pixelCount));
        offset += fileBytes;
    }

    // The image is written only after every level has passed, so a failure above cannot leave it
    // half filled.
    image.format = layout->format;
    image.width = width;
    image.height = height;
    image.depth = depth;
    image.volume = volume;
    image.fileFormat = D3DXIFF_DDS;
    image.levels = std::move(levels);
    return true;
}

// TGA and BMP -------------------------------------------------------------

constexpr size_t TGA_HEADER_BYTES = 18;

// TGA files have no signature at the front, so the file is recognised by whether its header fields
// make sense together. This is why ReadImageFile tries it last.
bool CheckTgaHeader(std::span<const uint8_t> bytes, std::string& error)
{
    if (bytes.size() < TGA_HEADER_BYTES) {
        error = "the file is too short for an image";
        return false;
    }
    const uint32_t idLength = bytes[0];
    const uint32_t mapType = bytes[1];
    const uint32_t imageType = bytes[2];
    const uint32_t mapLength = ReadU16(bytes, 5);
    const uint32_t mapEntryBits = bytes[7];
    const uint32_t width = ReadU16(bytes, 12);
    const uint32_t height = ReadU16(bytes, 14);
    const uint32_t bits = bytes[16];

    const bool mapped = imageType == 1 || imageType == 9;
    const bool trueColour = imageType == 2 || imageType == 10;
    const bool grey = imageType == 3 || imageType == 11;
    // A colour-map type other than 0 and 1 also tells every other image file
    // (their first bytes are a signature) from a TGA file.
    if (mapType > 1 || (!mapped && !trueColour && !grey)) {
        error = "the file is not a DDS, TGA or BMP image";
        return false;
    }
    const bool bitsValid = (mapped && bits == 8 && mapType == 1 &&
                            (mapEntryBits == 15 || mapEntryBits == 16 || mapEntryBits == 24 || mapEntryBits == 32)) ||
                           (trueColour && (bits == 15 || bits == 16 || bits == 24 || bits == 32)) ||
                           (grey && (bits == 8 || bits == 16));
    if (!bitsValid) {
        error = "the TGA file has an unsupported pixel depth of " + std::to_string(bits) + " bits";
        return false;
    }
    if (!IsSideAllowed(width) || !IsSideAllowed(height)) {
        error = "the TGA image size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range";
        return false;
    }
    // A colour map may be present even in a true-colour file, and its bytes then still have to be
    // skipped. Entries round up to whole bytes: 256 entries of 24 bits take 768 bytes, so with no
    // identification field the pixels start at 18 + 768 = 786.
    const uint64_t mapBytes = mapType == 1 ? static_cast<uint64_t>(mapLength) * ((mapEntryBits + 7) / 8) : 0;
    const uint64_t dataStart = TGA_HEADER_BYTES + idLength + mapBytes;
    const uint64_t pixelBytes = static_cast<uint64_t>(width) * height * ((bits + 7) / 8);
    const bool runLength = imageType >= 9;
    // Run-length data has no size of its own; its decoder stops at the
    // file's end.
    if (dataStart > bytes.size() || (!runLength && dataStart + pixelBytes > bytes.size())) {
        error = "the TGA file ends inside its image data";
        return false;
    }
    return true;
}

// Handles the 12-byte header with its 16-bit fields and the longer ones with 32-bit sides. The
// first test for 26 bytes covers the 14-byte file header and the shortest of them; the longer
// headers are measured again once their size is known.
bool CheckBmpHeader(std::span<const uint8_t> bytes, std::string& error)
{
    if (bytes.size() < 26) {
        error = "the BMP header is cut short";
        return false;
    }
    const uint32_t dataOffset = ReadU32(bytes, 10);
    const uint32_t headerSize = ReadU32(bytes, 14);
    // Wider than the file's 32-bit field, so that negating the lowest possible height below does
    // not overflow.
    int64_t width = 0;
    int64_t height = 0;
    uint32_t planes = 0;
    uint32_t bits = 0;
    uint32_t compression = 0;
    if (headerSize == 12) {
        width = ReadU16(bytes, 18);
        height = ReadU16(bytes, 20);
        planes = ReadU16(bytes, 22);
        bits = ReadU16(bytes, 24);
    } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 || headerSize == 124) {
        if (bytes.size() < 14 + static_cast<size_t>(headerSize)) {
            error = "the BMP header is cut short";
            return false;
        }
        width = static_cast<int32_t>(ReadU32(bytes, 18));
        height = static_cast<int32_t>(ReadU32(bytes, 22));
        planes = ReadU16(bytes, 26);
        bits = ReadU16(bytes, 28);
        compression = ReadU32(bytes, 30);
    } else {
        error = "the BMP header size " + std::to_string(headerSize) + " is not supported";
        return false;
    }
    // A negative height marks rows stored top first.
    const uint64_t rows = static_cast<uint64_t>(height < 0 ? -height : height);
    if (!IsSideAllowed(static_cast<uint64_t>(width < 0 ? 0 : width)) || !IsSideAllowed(rows)) {
        error = "the BMP image size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range";
        return false;
    }
    if (planes != 1 || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
        error = "the BMP file has an unsupported pixel depth of " + std::to_string(bits) + " bits";
        return false;
    }
    // Uncompressed rows and bit-field masks only.
    if (compression != 0 && compression != 3) {
        error = "the BMP compression " + std::to_string(compression) + " is not supported";
        return false;
    }
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
    // = 4 words, so 16 bytes. The width is known to be positive here, which makes the cast sound.
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
    if (static_cast<uint64_t>(dataOffset) + rowBytes * rows > bytes.size()) {
        error = "the BMP file ends inside its image data";
        return false;
    }
    return true;
}

// Lets a unique_ptr own the decoder's buffer, so that it goes back through stb's own free function
// on every way out.
struct SStbFree
{
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// Decodes a TGA or BMP file whose header has been checked.
bool DecodeWithStb(std::span<const uint8_t> bytes, D3DXIMAGE_FILEFORMAT fileFormat, SImage& image,
                   std::string& error)
{
    // The decoder takes the length as an int, so a longer file could not be passed on without
    // losing bits.
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        error = "the image file is too large";
        return false;
    }
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    // Reads only the sides and the channel count, so that the size limit below is applied before
    // the decoder allocates the picture.
    if (stbi_info_from_memory(bytes.data(), length, &width, &height, &channels) == 0 ||
        !IsSideAllowed(static_cast<uint64_t>(width < 0 ? 0 : width)) ||
        !IsSideAllowed(static_cast<uint64_t>(height < 0 ? 0 : height))) {
        error = std::string("the image cannot be read: ") + (stbi_failure_reason() ? stbi_failure_reason() : "");
        return false;
    }
    // Run-length pixels say nothing of the file's size: a few bytes may
    // describe the largest image the sides allow.
    const uint64_t decodedBytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4;
    if (decodedBytes > MAX_IMAGE_BYTES) {
        error = "the image of " + std::to_string(width) + "x" + std::to_string(height) + " pixels would decode to " +
                std::to_string(decodedBytes) + " bytes, more than " + std::to_string(MAX_IMAGE_BYTES);
        return false;
    }
    int decodedChannels = 0;
    // The final 4 asks for four bytes a pixel whatever the file holds, so the copy loop has one
    // stride. Whether the file itself had alpha must therefore come from the channel count of the
    // earlier query.
    const std::unique_ptr<stbi_uc, SStbFree> rgba(
        stbi_load_from_memory(bytes.data(), length, &width, &height, &decodedChannels, 4));
    if (!rgba) {
        error = std::string("the image cannot be decoded: ") + (stbi_failure_reason() ? stbi_failure_reason() : "");
        return false;
    }
    // Grey with alpha and colour with alpha keep their alpha; the others are
    // opaque.
    const bool alpha = channels == 2 || channels == 4;
    const uint64_t pixelCount = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    std::vector<uint8_t> pixels(pixelCount * 4);
    for (uint64_t i = 0; i < pixelCount; ++i) {
        const stbi_uc* in = rgba.get() + i * 4;
        uint8_t* out = &pixels[i * 4];
        // The decoder gives red, green, blue, alpha; the image keeps blue first, so the outer two
        // colours change places.
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = alpha ? in[3] : 0xFF;
    }
    image.format = alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    image.width = static_cast<uint32_t>(width);
    image.height = static_cast<uint32_t>(height);
    image.depth = 1;
    image.volume = false;
    image.fileFormat = fileFormat;
    image.levels.clear();
    image.levels.push_back(std::move(pixels));
    return true;
}

} // namespace

// A BMP file cannot pass for TGA: its second byte, 'M' (77), would be a colour-map type above 1.
// Each header check runs before its decode, and the && skips the decode when the check fails.
bool ReadImageFile(std::span<const uint8_t> bytes, SImage& image, std::string& error)
{
    if (bytes.size() >= 4 && ReadU32(bytes, 0) == DDS_MAGIC)
        return ReadDds(bytes, image, error);
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
        return CheckBmpHeader(bytes, error) && DecodeWithStb(bytes, D3DXIFF_BMP, image, error);
    return CheckTgaHeader(bytes, error) && DecodeWithStb(bytes, D3DXIFF_TGA, image, error);
}

// Keeps the picture at the top left and fills the added right and bottom parts. The number of
// levels stays the same. The image changes only after the last failure test, so false leaves it as
// it was.
bool PadToPowerOfTwo(SImage& image)
{
    const uint32_t paddedWidth = NextPowerOfTwo(image.width);
    const uint32_t paddedHeight = NextPowerOfTwo(image.height);
    if (paddedWidth == 0 || paddedHeight == 0)
        return false;
    // Volumes are left unpadded but still count as success, so true does not promise power-of-two
    // sides for them.
    if (image.volume || (paddedWidth == image.width && paddedHeight == image.height))
        return true;
    const SFormatInfo info = *FindTextureFormat(image.format);

    uint64_t total = 0;
    // The padded chain is measured in full first, since an image within the limit can pass it once
    // its sides grow: 1025 x 1025 becomes 2048 x 2048, nearly four times the pixels.
    for (uint32_t level = 0; level < image.levels.size(); ++level)
        total += GetLevelBytes(info, GetLevelSide(paddedWidth, level), GetLevelSide(paddedHeight, level));
    if (total > MAX_IMAGE_BYTES)
        return false;

    for (uint32_t level = 0; level < image.levels.size(); ++level) {
        const uint32_t w = GetLevelSide(image.width, level);
        const uint32_t h = GetLevelSide(image.height, level);
        const uint32_t pw = GetLevelSide(paddedWidth, level);
        const uint32_t ph = GetLevelSide(paddedHeight, level);
        const uint64_t sourcePitch = GetRowPitch(info, w);
        const uint64_t targetPitch = GetRowPitch(info, pw);
        std::vector<uint8_t> padded(GetLevelBytes(info, pw, ph), 0);
        // Zero-filled DXT3 and DXT5 blocks already decode to alpha 0. A zero DXT1 block would
        // select colour 0, which is opaque black, so its four index bytes are set as well.
        if (image.format == D3DFMT_DXT1) {
            // Colours 0 and 0 with every index 3: transparent black.
            for (size_t block = 0; block + 8 <= padded.size(); block += 8)
                std::memset(&padded[block + 4], 0xFF, 4);
        }
        const std::vector<uint8_t>& source = image.levels[level];
        // Rows are copied one by one because the pitches differ: a 5-pixel row of 4-byte pixels
        // has 20 bytes and goes into a row of 32. For compressed formats a row here is a row of
        // blocks.
        for (uint64_t row = 0; row < GetRowCount(info, h); ++row)
            std::memcpy(&padded[row * targetPitch], &source[row * sourcePitch], sourcePitch);
        image.levels[level] = std::move(padded);
    }
    image.width = paddedWidth;
    image.height = paddedHeight;
    return true;
}

namespace {

// One DXT block's 16 pixels, rows top first, as red, green, blue, alpha.
// The arithmetic is libsquish's, byte for byte, which decoded the pictures
// that the tests keep.
using SBlockPixels = std::array<uint8_t, 16 * 4>;

// A 5:6:5 colour widened to 8 bits a channel by repeating its top bits.
uint16_t UnpackColour565(const uint8_t* packed, uint8_t* colour)
{
    const uint16_t value = static_cast<uint16_t>(packed[0] | (packed[1] << 8));
    const uint8_t red = static_cast<uint8_t>((value >> 11) & 0x1F);
    const uint8_t green = static_cast<uint8_t>((value >> 5) & 0x3F);
    const uint8_t blue = static_cast<uint8_t>(value & 0x1F);
    // The repeated bits let the full range be reached: red 31 gives 248 | 7 = 255, and 16 gives
    // 128 | 4 = 132. The packed value is returned because the block's mode depends on comparing
    // the two colours unwidened.
    colour[0] = static_cast<uint8_t>((red << 3) | (red >> 2));
    colour[1] = static_cast<uint8_t>((green << 2) | (green >> 4));
    colour[2] = static_cast<uint8_t>((blue << 3) | (blue >> 2));
    colour[3] = 255;
    return value;
}

// The colour half of a block. A DXT1 block whose first colour is not above
// the second has three colours and transparent black; every other block four
// opaque colours.
void DecodeColourBlock(const uint8_t* block, bool dxt1, SBlockPixels& pixels)
{
    // Four colours of four bytes each: the two stored ones at 0 and 4, the two derived ones at 8
    // and 12. With channel values 255 and 0 the derived ones are 170 and 85, or 127 and 0 in the
    // three-colour mode.
    uint8_t codes[16];
    const uint16_t first = UnpackColour565(block, codes);
    const uint16_t second = UnpackColour565(block + 2, codes + 4);
    const bool threeColours = dxt1 && first <= second;
    for (int channel = 0; channel < 3; ++channel) {
        const int c = codes[channel];
        const int d = codes[4 + channel];
        if (threeColours) {
            codes[8 + channel] = static_cast<uint8_t>((c + d) / 2);
            codes[12 + channel] = 0;
        } else {
            codes[8 + channel] = static_cast<uint8_t>((2 * c + d) / 3);
            codes[12 + channel] = static_cast<uint8_t>((c + 2 * d) / 3);
        }
    }
    codes[11] = 255;
    codes[15] = threeColours ? 0 : 255;
    for (int pixel = 0; pixel < 16; ++pixel) {
        // Each of the four index bytes is one row, with the leftmost pixel in the lowest bits:
        // pixel 6 is in byte 5 of the block, shifted by 4.
        const int index = (block[4 + pixel / 4] >> (2 * (pixel % 4))) & 0x3;
        std::memcpy(&pixels[static_cast<size_t>(pixel) * 4], &codes[index * 4], 4);
    }
}

// DXT3: sixteen alphas of 4 bits, each widened by repeating it.
void DecodeExplicitAlpha(const uint8_t* block, SBlockPixels& pixels)
{
    for (int pair = 0; pair < 8; ++pair) {
        const uint8_t low = block[pair] & 0x0F;
        const uint8_t high = block[pair] & 0xF0;
        // The low half of a byte is the left pixel: 0xCA gives alpha 0xAA to the first of the pair
        // and 0xCC to the second. Only every fourth byte is written, so the colours stay.
        pixels[static_cast<size_t>(pair) * 8 + 3] = static_cast<uint8_t>(low | (low << 4));
        pixels[static_cast<size_t>(pair) * 8 + 7] = static_cast<uint8_t>(high | (high >> 4));
    }
}

// DXT5: two alphas and 3-bit indices into them and the values between
// (five and the extremes 0 and 255 when the first is not above the second,
// else seven).
void DecodeInterpolatedAlpha(const uint8_t* block, SBlockPixels& pixels)
{
    const int first = block[0];
    const int second = block[1];
    uint8_t codes[8] = {static_cast<uint8_t>(first), static_cast<uint8_t>(second)};
    // The order of the two stored alphas selects the table. 0 and 255 give 51, 102, 153 and 204
    // between them, then the fixed 0 and 255; 255 and 0 give six steps from 218 down to 36.
    if (first <= second) {
        for (int i = 1; i < 5; ++i)
            codes[1 + i] = static_cast<uint8_t>(((5 - i) * first + i * second) / 5);
        codes[6] = 0;
        codes[7] = 255;
    } else {
        for (int i = 1; i < 7; ++i)
            codes[1 + i] = static_cast<uint8_t>(((7 - i) * first + i * second) / 7);
    }
    // The 48 index bits are read as two groups of 24, each covering eight pixels or two rows, so
    // that a group fits in 32 bits.
    for (int half = 0; half < 2; ++half) {
        const uint8_t* bytes = block + 2 + half * 3;
        const uint32_t indices = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                                 (static_cast<uint32_t>(bytes[2]) << 16);
        for (int pixel = 0; pixel < 8; ++pixel)
            pixels[static_cast<size_t>(half * 8 + pixel) * 4 + 3] = codes[(indices >> (3 * pixel)) & 0x7];
    }
}

} // namespace

// Answers rows top first, four bytes a pixel in the order red, green, blue, alpha, unlike the
// blue-first images the readers make. Any format other than DXT1 and DXT3 is decoded as DXT5, so
// callers must pass a DXT format.
std::vector<uint8_t> DecompressDxt(D3DFORMAT format, uint32_t width, uint32_t height,
                                   std::span<const uint8_t> blocks)
{
    // Decoded here, on the calling thread: libsquish's decoder starts a team
    // of OpenMP threads for every image, whose idle members then spin, and a
    // start-up decodes thousands of images.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    const size_t blockBytes = format == D3DFMT_DXT1 ? 8 : 16;
    const size_t blocksAcross = (static_cast<size_t>(width) + 3) / 4;
    const size_t blocksDown = (static_cast<size_t>(height) + 3) / 4;
    // Too few blocks give an image of the full size with every byte 0, transparent black, rather
    // than an error. Extra bytes are ignored.
    if (blocks.size() < blocksAcross * blocksDown * blockBytes)
        return rgba;
    SBlockPixels pixels{};
    const uint8_t* block = blocks.data();
    for (size_t by = 0; by < blocksDown; ++by) {
        for (size_t bx = 0; bx < blocksAcross; ++bx, block += blockBytes) {
            if (format == D3DFMT_DXT1) {
                DecodeColourBlock(block, true, pixels);
            } else {
                // In these formats the alpha half comes first and the colours start at byte 8.
                // Colours must be decoded before alpha, because the colour step writes 255 into
                // every alpha byte.
                DecodeColourBlock(block + 8, false, pixels);
                if (format == D3DFMT_DXT3)
                    DecodeExplicitAlpha(block, pixels);
                else
                    DecodeInterpolatedAlpha(block, pixels);
            }
            // The pixels of a block that hangs over the image's edge are dropped.
            const size_t columns = std::min<size_t>(4, width - bx * 4);
            const size_t rows = std::min<size_t>(4, height - by * 4);
            // For a width of 6 the second block has 6 - 4 = 2 columns left, so only 8 of the 16
            // bytes in each of its rows are copied.
            for (size_t row = 0; row < rows; ++row)
                std::memcpy(&rgba[((by * 4 + row) * width + bx * 4) * 4], &pixels[row * 16], columns * 4);
        }
    }
    return rgba;
}

/*
 * Decodes still and animated cursor files from memory and turns the images into SDL cursors. The
 * decoders read numbers through a reader that answers nothing past the end, and return an empty
 * result when a file breaks a rule. An animated file is split into RIFF chunks, its tables are
 * checked against its header, and its frames then go through the still-file decoder. The finished
 * cursor object relies on those checks when it maps elapsed time to a step and a step to a frame.
 * Separate functions keep the display count and find the pointer on the screen.
 */
#include "engine/platform/os/cursor.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr uint16_t RESOURCE_ICON = 1;
constexpr uint16_t RESOURCE_CURSOR = 2;
constexpr size_t DIRECTORY_SIZE = 6;
constexpr size_t ENTRY_SIZE = 16;
constexpr uint32_t BITMAP_HEADER_SIZE = 40;

// Little-endian reads that answer nothing past the end of the data.
class CByteReader
{
public:
    explicit CByteReader(std::span<const uint8_t> data) : m_data(data) {}

    std::optional<uint32_t> U16(size_t at) const { return Read(at, 2); }
    std::optional<uint32_t> U32(size_t at) const { return Read(at, 4); }
    std::optional<int32_t> S32(size_t at) const
    {
        const auto value = Read(at, 4);
        return value ? std::optional<int32_t>(static_cast<int32_t>(*value)) : std::nullopt;
    }

private:
    std::optional<uint32_t> Read(size_t at, size_t count) const
    {
        // Testing the offset first keeps the subtraction from wrapping, and at + count is never
        // formed, so a huge offset cannot overflow into range.
        if (at > m_data.size() || m_data.size() - at < count)
            return std::nullopt;
        uint32_t value = 0;
        for (size_t i = 0; i < count; ++i)
            value |= static_cast<uint32_t>(m_data[at + i]) << (8 * i);
        return value;
    }

    std::span<const uint8_t> m_data;
};

size_t RowBytes(int32_t width, uint32_t bitCount)
{
    // Rows are padded to whole 32-bit units. A 1-bit row of 33 pixels rounds up to 2 units, or 8
    // bytes; a 24-bit row of 5 pixels has 120 bits and takes 16 bytes.
    return ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
}

// One bitmap image: the header, the palette, the colour rows bottom-up, then
// the 1-bit transparency mask rows bottom-up.
std::optional<SCursorImage> DecodeBitmap(std::span<const uint8_t> data)
{
    const CByteReader reader(data);
    const auto headerSize = reader.U32(0);
    const auto width = reader.S32(4);
    const auto doubleHeight = reader.S32(8);
    const auto bitCount = reader.U16(14);
    const auto compression = reader.U32(16);
    const auto coloursUsed = reader.U32(32);
    if (!headerSize || !width || !doubleHeight || !bitCount || !compression || !coloursUsed)
        return std::nullopt;
    // The height counts the colour rows and the mask rows.
    const int32_t height = *doubleHeight / 2;
    // These limits come before any size arithmetic: with both sides between 1 and 256, the
    // products below stay small. A stored height of 64 means 32 rows, and a negative height is
    // refused.
    if (*headerSize < BITMAP_HEADER_SIZE || *headerSize > data.size() || *compression != 0 || *width <= 0 ||
        *width > MAX_CURSOR_SIDE || height <= 0 || height > MAX_CURSOR_SIDE)
        return std::nullopt;
    const uint32_t bits = *bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return std::nullopt;

    // A palette of 2^bits colours, or of the count the header gives.
    size_t paletteSize = 0;
    // The count is capped at what the bit depth can address: at 8 bits, 0 means 256 entries, 16
    // means 16, and 1000 is cut to 256. Deeper images keep a palette size of 0, so their colour
    // rows follow the header directly.
    if (bits <= 8)
        paletteSize = *coloursUsed != 0 ? std::min<uint32_t>(*coloursUsed, 1u << bits) : 1u << bits;
    const size_t paletteAt = *headerSize;
    const size_t colourAt = paletteAt + paletteSize * 4;
    const size_t colourRow = RowBytes(*width, bits);
    const size_t maskAt = colourAt + colourRow * static_cast<size_t>(height);
    const size_t maskRow = RowBytes(*width, 1);
    // The mask comes last, so this one comparison covers the palette and colour rows too. For 32 x
    // 32 at 4 bits with a 40-byte header: palette at 40, colours at 104, mask at 616, end at 744.
    // The mask must be present even when alpha later makes it unneeded.
    if (maskAt + maskRow * static_cast<size_t>(height) > data.size())
        return std::nullopt;

    // Every row below lies inside the data (checked above).
    const auto byteAt = [&data](size_t at) { return static_cast<uint32_t>(data[at]); };
    const auto paletteColour = [&](uint32_t index) {
        // An index outside a short palette is black.
        if (index >= paletteSize)
            return 0u;
        // Entries take four bytes, blue first. The fourth is left out, so palette colours carry no
        // alpha and the mask decides their transparency.
        const size_t at = paletteAt + index * 4;
        return byteAt(at) | (byteAt(at + 1) << 8) | (byteAt(at + 2) << 16);
    };

    SCursorImage image;
    image.width = *width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(*width) * static_cast<size_t>(height));
    bool anyAlpha = false;
    for (int32_t row = 0; row < height; ++row) {
        // Bitmaps store their bottom row first.
        const size_t rowAt = colourAt + colourRow * static_cast<size_t>(height - 1 - row);
        for (int32_t column = 0; column < *width; ++column) {
            const size_t bit = static_cast<size_t>(column) * bits;
            const size_t at = rowAt + bit / 8;
            uint32_t argb = 0;
            // Pixels are packed from the high bits down. At 4 bits, column 2 starts at bit 8, so
            // it reads byte 1 with a shift of 4; column 3 reads the same byte with a shift of 0.
            if (bits <= 8)
                argb = paletteColour((byteAt(at) >> (8 - bits - bit % 8)) & ((1u << bits) - 1));
            else if (bits == 24)
                argb = byteAt(at) | (byteAt(at + 1) << 8) | (byteAt(at + 2) << 16);
            else
                argb = byteAt(at) | (byteAt(at + 1) << 8) | (byteAt(at + 2) << 16) | (byteAt(at + 3) << 24);
            // Only 32-bit pixels can set this, since the other depths leave the top byte 0.
            anyAlpha = anyAlpha || (argb >> 24) != 0;
            image.pixels[static_cast<size_t>(row) * static_cast<size_t>(*width) + static_cast<size_t>(column)] = argb;
        }
    }
    // Images without alpha take their transparency from the mask.
    if (!anyAlpha) {
        for (int32_t row = 0; row < height; ++row) {
            const size_t rowAt = maskAt + maskRow * static_cast<size_t>(height - 1 - row);
            for (int32_t column = 0; column < *width; ++column) {
                // The leftmost pixel is the highest bit: column 10 is in byte 1, shifted down by
                // 5. A set bit means transparent.
                const bool transparent = ((byteAt(rowAt + static_cast<size_t>(column) / 8) >> (7 - column % 8)) & 1) != 0;
                uint32_t& argb =
                    image.pixels[static_cast<size_t>(row) * static_cast<size_t>(*width) + static_cast<size_t>(column)];
                // Opaque pixels need full alpha written in, because theirs is still 0 here and
                // they would otherwise be invisible.
                argb = transparent ? 0 : (argb | 0xFF000000u);
            }
        }
    }
    return image;
}

} // namespace

std::optional<SCursorImage> DecodeCursorFile(std::span<const uint8_t> file)
{
    const CByteReader reader(file);
    const auto reserved = reader.U16(0);
    const auto type = reader.U16(2);
    const auto count = reader.U16(4);
    if (!reserved || !type || !count || *reserved != 0 || (*type != RESOURCE_CURSOR && *type != RESOURCE_ICON))
        return std::nullopt;
    for (uint32_t entry = 0; entry < *count; ++entry) {
        const size_t at = DIRECTORY_SIZE + entry * ENTRY_SIZE;
        const auto hotX = reader.U16(at + 4);
        const auto hotY = reader.U16(at + 6);
        const auto size = reader.U32(at + 8);
        const auto offset = reader.U32(at + 12);
        // A directory cut short ends the search, as later entries would lie still further out. An
        // entry whose image is bad is only skipped, so a later one may still serve.
        if (!hotX || !hotY || !size || !offset)
            return std::nullopt;
        // The offset is tested first so that the subtraction cannot wrap.
        if (*offset > file.size() || *size > file.size() - *offset)
            continue;
        auto image = DecodeBitmap(file.subspan(*offset, *size));
        if (!image)
            continue;
        // Icons have no hot spot: their centre takes the click.
        if (*type == RESOURCE_CURSOR) {
            // The hot spot is kept inside the image: 40 in an image 32 wide becomes 31. The file's
            // values are unsigned 16-bit, so there is no lower bound to check.
            image->hotX = std::min<int32_t>(static_cast<int32_t>(*hotX), image->width - 1);
            image->hotY = std::min<int32_t>(static_cast<int32_t>(*hotY), image->height - 1);
        } else {
            image->hotX = image->width / 2;
            image->hotY = image->height / 2;
        }
        return image;
    }
    return std::nullopt;
}

namespace {

constexpr uint32_t RIFF_HEADER_SIZE = 12;
constexpr uint32_t CHUNK_HEADER_SIZE = 8;
constexpr uint32_t ANIMATION_HEADER_SIZE = 36;
// Header flags: the frames are cursor or icon files; a "seq " chunk orders
// the steps.
constexpr uint32_t ANIMATION_ICON_FRAMES = 1;
constexpr uint32_t ANIMATION_SEQUENCE = 2;

constexpr uint32_t FourCc(const char (&id)[5])
{
    // Builds the value from the last character down, so the first ends up in the low byte, as in a
    // little-endian read of the file. "RIFF" gives 0x46464952.
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(id[i]);
    return value;
}

// The data is a view into the file's bytes, not a copy, so a chunk must not outlive them.
struct SChunk
{
    uint32_t id;
    std::span<const uint8_t> data;
};

// The chunks of a RIFF body, each padded to an even size; nothing when a
// chunk claims more bytes than the body holds.
std::optional<std::vector<SChunk>> ReadChunks(std::span<const uint8_t> body, size_t limit)
{
    const CByteReader reader(body);
    std::vector<SChunk> chunks;
    size_t at = 0;
    while (at < body.size()) {
        const auto id = reader.U32(at);
        const auto size = reader.U32(at + 4);
        // Once both reads have succeeded, at least 8 bytes remain and the subtraction cannot wrap.
        // The limit is tested before the chunk is added: with a limit of 64, the 65th chunk
        // refuses the whole body.
        if (!id || !size || *size > body.size() - at - CHUNK_HEADER_SIZE || chunks.size() >= limit)
            return std::nullopt;
        chunks.push_back({*id, body.subspan(at + CHUNK_HEADER_SIZE, *size)});
        // The pad byte of an odd chunk at the very end may be missing.
        at += CHUNK_HEADER_SIZE + *size + (*size & 1);
    }
    return chunks;
}

// Step values (frame indexes or display times): exactly one 32-bit value
// per step.
std::optional<std::vector<uint32_t>> ReadStepValues(std::span<const uint8_t> data, uint32_t steps)
{
    // With the exact size established, each read below succeeds and can be dereferenced without a
    // test.
    if (data.size() != static_cast<size_t>(steps) * 4)
        return std::nullopt;
    const CByteReader reader(data);
    std::vector<uint32_t> values(steps);
    for (uint32_t step = 0; step < steps; ++step)
        values[step] = *reader.U32(static_cast<size_t>(step) * 4);
    return values;
}

SDL_Cursor* MakeSdlCursor(const SCursorImage& image)
{
    // SDL takes a non-const pointer and does not copy the pixels into the surface, so this copy
    // has to live until the surface is freed.
    std::vector<uint32_t> pixels = image.pixels;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), image.width, image.height, 32,
                                                              image.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr)
        return nullptr;
    // Without a display there is no cursor to make; the object then shows nothing.
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, image.hotX, image.hotY);
    // The cursor no longer needs the surface once it has been created, whether or not that
    // succeeded.
    SDL_FreeSurface(surface);
    return cursor;
}

} // namespace

bool IsAnimatedCursorFile(std::span<const uint8_t> file)
{
    // Looks at the first four bytes only; shorter data answers false. The form and the contents
    // are checked by DecodeAnimatedCursorFile.
    const auto id = CByteReader(file).U32(0);
    return id && *id == FourCc("RIFF");
}

std::optional<SAnimatedCursor> DecodeAnimatedCursorFile(std::span<const uint8_t> file)
{
    const CByteReader reader(file);
    const auto riff = reader.U32(0);
    const auto riffSize = reader.U32(4);
    const auto form = reader.U32(8);
    // The three reads prove that the file has 12 bytes, so taking 8 from its size cannot wrap. The
    // RIFF size counts the form id, hence the minimum of 4.
    if (!riff || !riffSize || !form || *riff != FourCc("RIFF") || *form != FourCc("ACON") || *riffSize < 4 ||
        *riffSize > file.size() - CHUNK_HEADER_SIZE)
        return std::nullopt;
    // Chunks beyond the frames and the step tables are few; a file of more
    // is not an animated cursor.
    constexpr size_t MAX_CHUNKS = 64;
    // The body starts after the form id, which the RIFF size includes: a size of 100 leaves 96
    // bytes of chunks from offset 12.
    const auto chunks = ReadChunks(file.subspan(RIFF_HEADER_SIZE, *riffSize - 4), MAX_CHUNKS);
    if (!chunks)
        return std::nullopt;

    std::optional<std::span<const uint8_t>> header;
    std::optional<std::span<const uint8_t>> rates;
    std::optional<std::span<const uint8_t>> sequence;
    std::optional<std::vector<std::span<const uint8_t>>> icons;
    for (const SChunk& chunk : *chunks) {
        // A second header, table or frame list would leave the file's
        // meaning open.
        const auto takeOnce = [&chunk](std::optional<std::span<const uint8_t>>& slot) {
            if (slot)
                return false;
            slot = chunk.data;
            return true;
        };
        if (chunk.id == FourCc("anih")) {
            if (!takeOnce(header))
                return std::nullopt;
        } else if (chunk.id == FourCc("rate")) {
            if (!takeOnce(rates))
                return std::nullopt;
        } else if (chunk.id == FourCc("seq ")) {
            if (!takeOnce(sequence))
                return std::nullopt;
        } else if (chunk.id == FourCc("LIST")) {
            const auto listType = CByteReader(chunk.data).U32(0);
            if (!listType)
                return std::nullopt;
            // Lists of other types are passed over and do not count as a second frame list.
            if (*listType != FourCc("fram"))
                continue;
            if (icons)
                return std::nullopt;
            // The chunks follow the 4-byte list type. The limit counts every chunk in the list,
            // not just the icons.
            const auto frames = ReadChunks(chunk.data.subspan(4), MAX_CURSOR_FRAMES);
            if (!frames)
                return std::nullopt;
            icons.emplace();
            for (const SChunk& frame : *frames)
                if (frame.id == FourCc("icon"))
                    icons->push_back(frame.data);
        }
    }
    // The minimum header size lets the field reads below be dereferenced unchecked; the last one
    // ends at byte 36.
    if (!header || !icons || header->size() < ANIMATION_HEADER_SIZE)
        return std::nullopt;

    const CByteReader fields(*header);
    const uint32_t frameCount = *fields.U32(4);
    const uint32_t stepCount = *fields.U32(8);
    const uint32_t displayRate = *fields.U32(28);
    const uint32_t flags = *fields.U32(32);
    if ((flags & ANIMATION_ICON_FRAMES) == 0 || frameCount == 0 || frameCount > MAX_CURSOR_FRAMES || stepCount == 0 ||
        stepCount > MAX_CURSOR_STEPS || icons->size() != frameCount)
        return std::nullopt;

    SAnimatedCursor animation;
    if ((flags & ANIMATION_SEQUENCE) != 0) {
        if (!sequence)
            return std::nullopt;
        auto order = ReadStepValues(*sequence, stepCount);
        if (!order)
            return std::nullopt;
        // Activate uses these values as indexes into the frames, so a single one out of range
        // refuses the file.
        for (const uint32_t frame : *order)
            if (frame >= frameCount)
                return std::nullopt;
        animation.sequence = std::move(*order);
    } else {
        // Without an order the steps are the frames, one each.
        if (stepCount != frameCount)
            return std::nullopt;
        for (uint32_t frame = 0; frame < frameCount; ++frame)
            animation.sequence.push_back(frame);
    }
    if (rates) {
        auto times = ReadStepValues(*rates, stepCount);
        if (!times)
            return std::nullopt;
        animation.rates = std::move(*times);
    } else {
        // Without a table each step gets the header's time, which keeps the rates as long as the
        // sequence.
        animation.rates.assign(stepCount, displayRate);
    }
    // One undecodable frame refuses the file, because dropping it would shift the indexes that the
    // sequence refers to.
    for (const std::span<const uint8_t> icon : *icons) {
        auto image = DecodeCursorFile(icon);
        if (!image)
            return std::nullopt;
        animation.frames.push_back(std::move(*image));
    }
    return animation;
}

COsCursor::COsCursor(std::vector<SDL_Cursor*> frames, std::vector<uint32_t> sequence, std::vector<uint32_t> rates,
                     bool arrow)
    : m_frames(std::move(frames)), m_sequence(std::move(sequence)), m_rates(std::move(rates)), m_arrow(arrow)
{
}

std::unique_ptr<COsCursor> COsCursor::FromImage(const SCursorImage& image)
{
    // A still cursor is one step showing frame 0. The constructor is private, so make_unique could
    // not call it.
    return std::unique_ptr<COsCursor>(new COsCursor({MakeSdlCursor(image)}, {0}, {0}, false));
}

std::unique_ptr<COsCursor> COsCursor::FromAnimation(const SAnimatedCursor& animation)
{
    // The animation may have been built by hand, so the rules that StepAt and Activate rely on are
    // checked here again: equally long tables, and no index beyond the frames.
    if (animation.frames.empty() || animation.sequence.empty() || animation.rates.size() != animation.sequence.size())
        return nullptr;
    for (const uint32_t frame : animation.sequence)
        if (frame >= animation.frames.size())
            return nullptr;
    std::vector<SDL_Cursor*> frames;
    // A frame that SDL could not make stays in the list as null, so the indexes of the others
    // still fit.
    for (const SCursorImage& image : animation.frames)
        frames.push_back(MakeSdlCursor(image));
    return std::unique_ptr<COsCursor>(new COsCursor(std::move(frames), animation.sequence, animation.rates, false));
}

std::unique_ptr<COsCursor> COsCursor::Arrow()
{
    return std::unique_ptr<COsCursor>(
        new COsCursor({SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW)}, {0}, {0}, true));
}

COsCursor::~COsCursor()
{
    for (SDL_Cursor* frame : m_frames)
        if (frame != nullptr)
            SDL_FreeCursor(frame);
}

size_t COsCursor::StepAt(double seconds) const
{
    const double jiffies = seconds * 60.0;
    // The negated comparison also catches NaN, which would pass a plain test for 0 or less.
    // Infinity has no remainder and is sent to step 0 too.
    if (m_sequence.size() < 2 || !(jiffies > 0.0) || !std::isfinite(jiffies))
        return 0;
    // The sum is 64-bit because a few 32-bit times could already overflow 32 bits.
    uint64_t total = 0;
    for (const uint32_t rate : m_rates)
        total += rate;
    if (total == 0)
        return 0;
    // At most 256 steps of 2^32 jiffies: the remainder is exact in a double.
    uint64_t jiffy = static_cast<uint64_t>(std::fmod(jiffies, static_cast<double>(total)));
    // Takes off each step's time until the rest falls within one. With times 10, 5 and 10, 0.25 s
    // is jiffy 15: less 10 leaves 5, less 5 leaves 0, so step 2 shows. At 0.5 s, jiffy 30 wraps to
    // 5 and step 0 shows again. A step with time 0 is never chosen.
    for (size_t step = 0; step < m_rates.size(); ++step) {
        if (jiffy < m_rates[step])
            return step;
        jiffy -= m_rates[step];
    }
    return 0;
}

void COsCursor::Activate(size_t step) const
{
    if (step >= m_sequence.size())
        step = 0;
    // The factories guarantee a non-empty sequence with valid indexes, so step 0 exists. A null
    // frame leaves the current cursor as it is.
    SDL_Cursor* frame = m_frames[m_sequence[step]];
    if (frame != nullptr)
        SDL_SetCursor(frame);
}

int32_t ShowOsCursor(bool show)
{
    // The count persists between calls, so hides nest: after two hides it is -2, one show brings
    // it to -1 and the cursor stays hidden, and the second show brings it to 0.
    static int32_t displayCount = 0;
    displayCount += show ? 1 : -1;
    SDL_ShowCursor(displayCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return displayCount;
}

void GetCursorScreenPosition(int32_t& x, int32_t& y)
{
    x = y = 0;
    // Over one of the game's windows, the position that the window's own
    // events brought, which is in step with the button events read in the
    // same frame; the system's position can lag behind them (on X11 it is
    // refreshed only by raw input events, which some servers never send).
    if (SDL_Window* window = SDL_GetMouseFocus()) {
        int32_t left = 0;
        int32_t top = 0;
        // The mouse state is relative to the window, so the window's position is added: a window
        // at 100, 50 with the pointer at 20, 10 gives 120, 60.
        SDL_GetWindowPosition(window, &left, &top);
        SDL_GetMouseState(&x, &y);
        x += left;
        y += top;
        return;
    }
    // With no window of this program under the pointer, SDL is asked for the desktop position,
    // which needs no offset.
    SDL_GetGlobalMouseState(&x, &y);
}

// Mouse cursors: cursor files (the .cur/.ico container with uncompressed
// bitmap images) decoded into desktop cursors, the desktop's arrow, and the
// show/hide count of the cursor over the window.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

struct SDL_Cursor;

// A decoded cursor image: width x height pixels, top row first, each
// 0xAARRGGBB, and the hot spot.
struct SCursorImage
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t hotX = 0;
    int32_t hotY = 0;
    std::vector<uint32_t> pixels;
};

// Cursor files come from data folders and mods: every size and offset is
// checked against the file, images above this size are refused.
constexpr int32_t MAX_CURSOR_SIDE = 256;

// The first image of the file that decodes: 1-, 4-, 8-, 24- or 32-bit
// uncompressed bitmaps with their transparency mask (32-bit images use their
// alpha when any pixel has one). Nothing for anything else.
std::optional<SCursorImage> DecodeCursorFile(std::span<const uint8_t> file);

class COsCursor
{
public:
    // A cursor of the image, or the desktop's arrow. Without a display (no
    // window open yet) the cursor exists but shows nothing.
    static std::unique_ptr<COsCursor> FromImage(const SCursorImage& image);
    static std::unique_ptr<COsCursor> Arrow();
    ~COsCursor();

    COsCursor(const COsCursor&) = delete;
    COsCursor& operator=(const COsCursor&) = delete;

    bool IsArrow() const { return m_arrow; }
    // Makes this the cursor shown over the window.
    void Activate() const;

private:
    COsCursor(SDL_Cursor* cursor, bool arrow) : m_cursor(cursor), m_arrow(arrow) {}

    SDL_Cursor* m_cursor;
    bool m_arrow;
};

// Raises (true) or lowers (false) the cursor's display count and answers the
// new count; the cursor shows over the window while the count is 0 or more.
// The count starts at 0.
int32_t ShowOsCursor(bool show);

// The desktop's cursor position in screen coordinates.
void GetCursorScreenPosition(int32_t& x, int32_t& y);

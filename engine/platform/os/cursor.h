// Mouse cursors: cursor files (the .cur/.ico container with uncompressed
// bitmap images) and animated cursor files (.ani: a RIFF "ACON" file whose
// frames are such images) decoded into desktop cursors, the desktop's arrow,
// and the show/hide count of the cursor over the window.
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

// A decoded animated cursor: its frames and the steps that show them, each
// step a frame index and a display time in jiffies (1/60 s).
struct SAnimatedCursor
{
    std::vector<SCursorImage> frames;
    std::vector<uint32_t> sequence;
    std::vector<uint32_t> rates;
};

// Animated cursors hold a few frames; files announcing more are refused.
constexpr uint32_t MAX_CURSOR_FRAMES = 64;
constexpr uint32_t MAX_CURSOR_STEPS = 256;

// True for data that begins as a RIFF file (an animated cursor file).
bool IsAnimatedCursorFile(std::span<const uint8_t> file);

// The "anih" header (frame and step counts, the default display time, the
// flags: frames are icon images, a "seq " chunk gives the order), the
// optional "rate" and "seq " chunks of one entry per step, and the "icon"
// chunks of the LIST "fram", each a cursor or icon file. Every chunk must lie
// inside the file and every count must agree with the header; nothing for a
// file that breaks either, or whose frames do not all decode.
std::optional<SAnimatedCursor> DecodeAnimatedCursorFile(std::span<const uint8_t> file);

class COsCursor
{
public:
    // A cursor of the image, or the desktop's arrow. Without a display (no
    // window open yet) the cursor exists but shows nothing.
    static std::unique_ptr<COsCursor> FromImage(const SCursorImage& image);
    // A cursor of every frame, shown step by step.
    static std::unique_ptr<COsCursor> FromAnimation(const SAnimatedCursor& animation);
    static std::unique_ptr<COsCursor> Arrow();
    ~COsCursor();

    COsCursor(const COsCursor&) = delete;
    COsCursor& operator=(const COsCursor&) = delete;

    bool IsArrow() const { return m_arrow; }
    // One step for a still cursor.
    size_t GetStepCount() const { return m_sequence.size(); }
    // The step shown `seconds` after the animation began: the steps follow
    // each other for their display times and start again after the last.
    // Step 0 for a still cursor, for times before the start and for an
    // animation whose times are all 0.
    size_t StepAt(double seconds) const;
    // Makes the step's frame the cursor shown over the window (step 0 for
    // steps beyond the last).
    void Activate(size_t step = 0) const;

private:
    COsCursor(std::vector<SDL_Cursor*> frames, std::vector<uint32_t> sequence, std::vector<uint32_t> rates,
              bool arrow);

    std::vector<SDL_Cursor*> m_frames;
    std::vector<uint32_t> m_sequence;
    std::vector<uint32_t> m_rates;
    bool m_arrow;
};

// Raises (true) or lowers (false) the cursor's display count and answers the
// new count; the cursor shows over the window while the count is 0 or more.
// The count starts at 0.
int32_t ShowOsCursor(bool show);

// The desktop's cursor position in screen coordinates.
void GetCursorScreenPosition(int32_t& x, int32_t& y);

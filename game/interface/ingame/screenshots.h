// Pictures the in-game screen writes into "Screenshots\": a screenshot of
// the last frame (F11) as "tarn_<n>.bmp" and a map look (F12), one pixel
// per province-bitmap pixel coloured by ownership, as "tarn_map_<n>.bmp";
// n is the first free number of its series from 1 to 9999. After an
// attempt a series waits PICTURE_COOLDOWN_CALLS calls, in which requests
// are dropped. Both are written safely (temporary file, then renamed); a
// file that cannot be written is logged and the request dropped.
//
// Thread use: the main thread only.
#pragma once

#include "engine/graphics/color.h"

#include <cstdint>
#include <functional>
#include <string>

class CBitmap;
class CGameState;
class CMap;

constexpr int32_t PICTURE_COOLDOWN_CALLS = 10;
constexpr int32_t MAX_PICTURE_NUMBER = 9999;
constexpr const char* SCREENSHOT_PREFIX = "Screenshots\\tarn_";
constexpr const char* MAP_LOOK_PREFIX = "Screenshots\\tarn_map_";

// The first n of 1 to 9999 whose file prefix + n + ".bmp" does not exist;
// 0 when all do.
int32_t FindFreePictureNumber(const std::string& prefix);

// One series' request and cooldown (kept for the whole program run).
struct SPictureSeries
{
    bool request = false;
    int32_t cooldown = 0;
};

// A call of the series' step: with a request and no cooldown, `attempt`
// runs and answers whether it found a number (then the cooldown starts and
// true is answered); the request is dropped either way, and a running
// cooldown counts down.
bool RunPictureStep(SPictureSeries& series, const std::function<bool()>& attempt);

// What a map-look pixel shows.
struct SMapLookPixel
{
    // No province there (or an id of 0 or less).
    bool none = false;
    bool water = false;
    // Land without an owner (empty or "XXX").
    bool unowned = false;
    bool ownerHuman = false;
    // A computer-run subject of a human player's overlord.
    bool subjectOfHuman = false;
    CColor ownerColour;
    CColor overlordColour;
};

// Black, white, grey 0.66, the owner's colour, or with Shift the overlord's
// colour at 0.75 for subjects of humans and grey for other computer players.
CColor MapLookColour(const SMapLookPixel& pixel, bool shift);
// A colour component as a stored byte: 255 times it, rounded down.
uint8_t ColourByte(float component);

// The 24-bit map look of the province bitmap; map row y is the bitmap's
// row y from the top (the file stores the bottom row first).
void PaintMapLook(const CGameState& game, const CMap& map, bool shift, CBitmap& bitmap);

// Writes the bitmap as a BMP file safely. False, after the line "Could not
// write picture <path>: <text>" on the error log, when it fails.
bool WritePicture(const std::string& path, const CBitmap& bitmap);

/*
 * Numbers, paces, paints and writes the pictures. RunPictureStep decides whether a series' attempt
 * may run, FindFreePictureNumber finds a number for the file and WritePicture stores the bitmap.
 * For a map look, PaintMapLook sorts each pixel into an SMapLookPixel, MapLookColour picks its
 * colour and ColourByte makes the stored bytes. No state is kept here: request and cooldown live
 * in the caller's SPictureSeries.
 */
#include "game/interface/ingame/screenshots.h"

#include "engine/graphics/bitmap.h"
#include "engine/platform/exception.h"
#include "engine/platform/filesystem.h"
#include "engine/platform/log.h"
#include "engine/platform/safefile.h"
#include "game/country/country.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/state/gamestate.h"

#include <cmath>

namespace
{
// Stored as byte 168, since 255 * 0.66 is 168.3.
const CColor GREY(0.66f, 0.66f, 0.66f, 1.0f);
} // namespace

int32_t FindFreePictureNumber(const std::string& prefix)
{
    // Gaps are filled: with 1 and 3 on disc the answer is 2. The number is not reserved, so it
    // stays free until a file is written.
    for (int32_t n = 1; n <= MAX_PICTURE_NUMBER; ++n)
        if (!FileSystem::FileExists(prefix + std::to_string(n) + ".bmp"))
            return n;
    return 0;
}

bool RunPictureStep(SPictureSeries& series, const std::function<bool()>& attempt)
{
    bool attempted = false;
    // The order matters: attempt has effects, so it must run only after the other two tests pass.
    // If it answers false, no cooldown starts.
    if (series.request && series.cooldown == 0 && attempt()) {
        series.cooldown = PICTURE_COOLDOWN_CALLS;
        attempted = true;
    }
    // The fresh cooldown loses one in this same call: 10 is set and 9 is left, so the next nine
    // calls drop their requests and the tenth can attempt again.
    series.request = false;
    if (series.cooldown > 0)
        --series.cooldown;
    return attempted;
}

// The first test that fits wins, so the colours in the pixel are read only for owned land. Without
// Shift the subject flag has no effect.
CColor MapLookColour(const SMapLookPixel& pixel, bool shift)
{
    if (pixel.none)
        return CColor(0.0f, 0.0f, 0.0f, 1.0f);
    if (pixel.water)
        return CColor(1.0f, 1.0f, 1.0f, 1.0f);
    if (pixel.unowned)
        return GREY;
    if (!shift || pixel.ownerHuman)
        return pixel.ownerColour;
    if (pixel.subjectOfHuman) {
        // Only red, green and blue are darkened; alpha stays 1. A full component of 1.0 becomes
        // 0.75, stored as 191.
        const auto rgba = pixel.overlordColour.GetRGBA();
        return CColor(rgba[0] * 0.75f, rgba[1] * 0.75f, rgba[2] * 0.75f, 1.0f);
    }
    return GREY;
}

uint8_t ColourByte(float component)
{
    // The value is clamped before the cast, because converting a float outside the byte's range is
    // undefined. 0.5 gives 127, 1.2 gives 306 and so 255, and -0.1 gives -26 and so 0.
    const float scaled = std::floor(255.0f * component);
    return static_cast<uint8_t>(scaled < 0.0f ? 0.0f : (scaled > 255.0f ? 255.0f : scaled));
}

void PaintMapLook(const CGameState& game, const CMap& map, bool shift, CBitmap& bitmap)
{
    // Only the area that map and bitmap share is painted; the rest of a larger bitmap keeps its
    // content.
    const int32_t width = std::min(map.GetWidth(), bitmap.GetWidth());
    const int32_t height = std::min(map.GetHeight(), bitmap.GetHeight());
    uint8_t* pixels = bitmap.GetPixels();
    // The loop writes three bytes a pixel, so any other format is left untouched.
    if (pixels == nullptr || bitmap.GetBytesPerPixel() != 3)
        return;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            SMapLookPixel pixel;
            const CProvinceTemplate* place =
                map.GetProvinceTemplateAt({static_cast<int16_t>(x), static_cast<int16_t>(y)});
            const CProvince* province = place != nullptr && place->GetId() > 0 ? game.GetProvince(place->GetId())
                                                                              : nullptr;
            if (place == nullptr || place->GetId() <= 0) {
                pixel.none = true;
            } else if (!place->IsLand()) {
                pixel.water = true;
            } else {
                // Land whose province is not found gets an empty tag and so counts as unowned, as
                // does a tag without a country.
                const CCountryTag owner = province != nullptr ? province->GetOwner() : CCountryTag();
                const CCountry* country = owner.IsValid() ? owner.GetCountry() : nullptr;
                if (country == nullptr || owner.GetLetters() == "XXX") {
                    pixel.unowned = true;
                } else {
                    pixel.ownerColour = country->GetColor();
                    pixel.ownerHuman = !game.IsAIControlled(owner);
                    const CCountryTag& overlord = country->GetOverlord();
                    // A subject run by a human is left out, as it keeps its own colour. The
                    // overlord's country is tested here because its colour is read just below.
                    if (!pixel.ownerHuman && country->IsSubject() && overlord.IsValid() &&
                        !game.IsAIControlled(overlord) && overlord.GetCountry() != nullptr) {
                        pixel.subjectOfHuman = true;
                        pixel.overlordColour = overlord.GetCountry()->GetColor();
                    }
                }
            }
            const auto rgba = MapLookColour(pixel, shift).GetRGBA();
            // Rows are stepped by the stride, which may exceed three bytes a pixel: with stride
            // 16, pixel x 2, y 3 starts at 48 + 6 = 54.
            uint8_t* out = pixels + static_cast<size_t>(y) * static_cast<size_t>(bitmap.GetRowStride()) +
                           static_cast<size_t>(x) * 3;
            // 24-bit BMP pixels are stored blue, green, red.
            out[0] = ColourByte(rgba[2]);
            out[1] = ColourByte(rgba[1]);
            out[2] = ColourByte(rgba[0]);
        }
}

bool WritePicture(const std::string& path, const CBitmap& bitmap)
{
    try {
        CSafeFile file(path, FILE_KIND_BINARY);
        // A false from Save becomes an exception, which skips the commit, so the unfinished
        // picture never takes the final name, and the failure is logged in one place.
        if (!bitmap.Save(file))
            throw CFileException(__LINE__, __FILE__, "Error while writing data");
        file.Commit();
        return true;
    } catch (const CFileException& exception) {
        TARN_LOG(LOG_ERROR) << "Could not write picture " << path << ": " << exception.GetDescription() << std::endl;
        return false;
    }
}

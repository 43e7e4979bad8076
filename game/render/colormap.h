// The colour map of the world: the bitmap that the province textures are cut
// from ("colormap.txt" of the map folder names it and its multiplier, the
// bitmap's pixels per map pixel along each side), and the time stamp that
// tells when the cut textures are out of date.
#pragma once

#include "engine/script/persistent.h"

#include <cstdint>
#include <memory>
#include <string>

class CBitmap;

class CColormapDefinition final : public CPersistent
{
public:
    CColormapDefinition();
    ~CColormapDefinition() override;

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // Loads the named bitmap. Throws CFileException "Could not open file: "
    // when it cannot be opened.
    void OnReadEnd() override;

    const std::string& GetName() const { return m_name; }
    int32_t GetMultiplier() const { return m_multiplier; }
    // Null until read, and when the file held no picture.
    const CBitmap* GetBitmap() const { return m_bitmap.get(); }
    // For the tests and the tools: a picture made in memory.
    void SetBitmap(std::unique_ptr<CBitmap> bitmap, int32_t multiplier);
    // Lets go of the picture once the textures are cut from it.
    void ReleaseBitmap();

private:
    std::string m_name;
    int32_t m_multiplier = 1;
    std::unique_ptr<CBitmap> m_bitmap;
};

// The time stamp and the bitmap it is compared with.
constexpr const char* COLORMAP_TIME_FILE = "map/colormap_time";
constexpr const char* COLORMAP_BITMAP_FILE = "map/terrain/colormap_hires.bmp";

// True when the time stamp is missing or older than the colour bitmap; false
// otherwise, also when the bitmap is missing.
bool IsColormapOutOfDate();
// Writes the time stamp anew (one 32-bit word, 3): only its time counts.
void TouchColormapTime();

// Textures made from image files (DDS, TGA, BMP; imagefile.h), the way the
// texture handler loads them: a managed texture with the file's format and
// its mip chain as stored; a side that is not a power of two is padded, not
// scaled (poweroftwo.h). The source information gives the file's own sizes.
//
// A file that is refused gets one line on the error log with the reason, and
// the result D3DXERR_INVALIDDATA.
#pragma once

#include "engine/graphics/device/devicetypes.h"

#include <memory>
#include <string>

class CDevice;
class CTexture;
class CVolumeTexture;

// Files above this size are refused before they are read.
constexpr uint64_t MAX_IMAGE_FILE_BYTES = 512ull * 1024 * 1024;

HRESULT CreateTextureFromFile(CDevice& device, const std::string& path, SImageInfo* info,
                              std::shared_ptr<CTexture>& texture);
// A 2D image becomes a volume of depth 1.
HRESULT CreateVolumeTextureFromFile(CDevice& device, const std::string& path, SImageInfo* info,
                                    std::shared_ptr<CVolumeTexture>& texture);

// The province textures: the part of the colour map under a province's box,
// compressed to DXT3 and kept as one DDS file per province in
// "map/cache/province_textures/", so that later starts only open them.
// Files are written to a temporary file and renamed; a file that does not
// read back as a DXT3 texture of the expected size is rebuilt.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBitmap;
class CColormapDefinition;
class CDevice;
class CTexture;
class IMapGraphics;

// The texture of an area of map pixels: power-of-two sides at least the
// area times the multiplier, and the share of each side the area uses.
struct SProvinceTextureSize
{
    int32_t width = 1;
    int32_t height = 1;
    float u = 1.0f;
    float v = 1.0f;
};
SProvinceTextureSize GetProvinceTextureSize(int32_t areaWidth, int32_t areaHeight, int32_t multiplier);

constexpr const char* PROVINCE_TEXTURE_FOLDER = "map/cache/province_textures/";
std::string GetProvinceTexturePath(int32_t provinceId);

// The texture's pixels as red, green, blue, alpha: the colour map's pixels
// from (x0, y0) times the multiplier, black where the colour map ends, alpha
// 255. Empty, with an error line, unless the colour map has 24 bits a pixel.
std::vector<uint8_t> CutProvinceImage(const CBitmap& colormap, int32_t x0, int32_t y0, int32_t multiplier,
                                      const SProvinceTextureSize& size);

// The DXT3 blocks of an RGBA image (width x height pixels, 4 bytes each), in
// the layout and with the bytes of squish::CompressImage, compressed block
// by block on the calling thread: the library's own loop may start a team of
// threads for each image, which on images of a province's size costs far
// more than it saves, and on a busy machine its waiting threads spin.
std::vector<uint8_t> CompressDxt3(const std::vector<uint8_t>& rgba, int32_t width, int32_t height);
// The bytes of a DDS file of one DXT3 level.
std::vector<uint8_t> Dxt3FileBytes(int32_t width, int32_t height, const std::vector<uint8_t>& blocks);
// A DDS file of one DXT3 level; false when it could not be written.
bool WriteDxt3File(const std::string& path, int32_t width, int32_t height, const std::vector<uint8_t>& blocks);
// Whether the file reads as a DXT3 image of the size.
bool IsProvinceTextureFileValid(const std::string& path, int32_t width, int32_t height);

// Builds the province's cache file when `rebuild` is set or the file is
// missing or does not read back as a DXT3 texture of the size (the last with
// an error line). True when a file was written; false also when the colour
// map cannot give the texture (an error line).
bool PrepareProvinceTextureFile(int32_t provinceId, const SProvinceTextureSize& size, int32_t x0, int32_t y0,
                                bool rebuild, const CColormapDefinition& colormap, IMapGraphics* loadingScreen);
// What PrepareProvinceTextureFile takes for one province.
struct SProvinceTextureJob
{
    int32_t provinceId = 0;
    SProvinceTextureSize size;
    int32_t x0 = 0;
    int32_t y0 = 0;
};
// Prepares the cache files of many provinces as PrepareProvinceTextureFile
// prepares one, in linear time and on GetBuildWorkers threads (a texture
// depends on the colour map alone, so the order does not matter): the
// folder is listed once, the files written are flushed to disc together,
// and the loading screen names the first province built. The number of
// files written; -1, with nothing done, when the colour map cannot give
// textures (PrepareProvinceTextureFile then says why, province by province).
int32_t PrepareProvinceTextureFiles(const std::vector<SProvinceTextureJob>& jobs, bool rebuild,
                                    const CColormapDefinition& colormap, IMapGraphics* loadingScreen);
// Prepares the province's cache file as above, then opens it. Writes the
// scales whatever happens; the texture is null when none could be opened.
// The loading screen, when given, shows the province being built.
std::shared_ptr<CTexture> CreateProvinceTexture(CDevice& device, int32_t provinceId, int32_t areaHeight,
                                                int32_t areaWidth, int32_t x0, int32_t y0, float& u, float& v,
                                                bool rebuild, const CColormapDefinition& colormap,
                                                IMapGraphics* loadingScreen);
// The texels of the province's cache file as red, green, blue, alpha, rows
// top first; empty when it does not read as a DXT3 image of the size.
std::vector<uint8_t> ReadProvinceTexels(int32_t provinceId, int32_t width, int32_t height);
// Opens the province's cache file; an error line when it is no DXT3 file.
std::shared_ptr<CTexture> OpenProvinceTexture(CDevice& device, int32_t provinceId);

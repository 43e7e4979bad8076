// The far form of the land: what the terrain draws of a province whose map
// pixels come to less than two screen pixels, without the province's own
// surface mesh and texture. Each quad keeps one mesh of its home land
// provinces' coarse surfaces (those the terrain draws at that distance, the
// same triangles), and the whole map shares one texture of the colour map's
// texels as the province textures hold them, so that the far form draws the
// same picture as the provinces' surfaces would. Both are made once, the
// mesh of a quad when a frame first draws it far, and stay: the texture
// within a fixed size, the meshes as large as the map's coarse surfaces.
#pragma once

#include "game/render/worldvertices.h"

#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

// The far texture of a map, when the provinces' atlas does not fit: every
// step-th texel of the colour map (the map's
// pixels times the colour map's multiplier) in each direction, the step the
// smallest power of two that keeps the texture within FAR_TEXTURE_SIDE
// texels a side and FAR_TEXTURE_TEXELS in all.
constexpr int32_t FAR_TEXTURE_SIDE = 4096;
constexpr int64_t FAR_TEXTURE_TEXELS = int64_t{4096} * 2048;
struct SFarTextureSize
{
    int32_t width = 1;
    int32_t height = 1;
    int32_t step = 1;
};
SFarTextureSize GetFarTextureSize(int32_t mapWidth, int32_t mapHeight, int32_t multiplier);

// The far texture as an atlas of the provinces' own textures, when it fits
// FAR_TEXTURE_TEXELS: each province's texels of its area in a cell of its
// own, with a rim of one texel that repeats the area's edge (as the province
// texture's clamped edge does), so that a province's surface sampled at its
// own texture coordinates carried into its cell gets the colours its own
// texture gives, also where its texture and a neighbour's hold the same
// pixel differently. The cells lie in rows from the top left, the tallest
// first, in an atlas FAR_ATLAS_WIDTH texels wide, or as wide as its widest
// cell (a province across the whole map) up to FAR_TEXTURE_SIDE; the inner
// top-left corner of each cell, in the order given, and the atlas's width
// and the rows it takes. Empty when a cell is wider than that.
constexpr int32_t FAR_ATLAS_WIDTH = 2048;
struct SFarCell
{
    int32_t x = 0;
    int32_t y = 0;
};
std::vector<SFarCell> PlaceFarCells(const std::vector<std::pair<int32_t, int32_t>>& areas, int32_t& width,
                                    int32_t& height);
// Copies an area of `width` x `height` texels of a texture (RGBA,
// `textureWidth` texels a row, from its top-left) into the atlas image
// (A8R8G8B8, blue first, `atlasWidth` texels a row) at the cell's inner
// corner, and its edge texels into the rim around it.
void PasteFarCell(std::vector<uint8_t>& atlas, int32_t atlasWidth, const SFarCell& cell,
                  const std::vector<uint8_t>& rgba, int32_t textureWidth, int32_t width, int32_t height);

// When the atlas does not fit: the far texture (A8R8G8B8, blue in the
// first byte), rows top first, black until a province's texels are pasted.
class CFarImage
{
public:
    CFarImage(const SFarTextureSize& size, int32_t multiplier);

    // Pastes the texels of a province's texture (RGBA, `textureWidth` texels
    // a row) that cover its area: `areaWidth` x `areaHeight` map pixels from
    // map pixel (x0, y0). A texel whose map pixel `owns` names as the
    // province's takes the province's colour; any other one takes it unless
    // the province owning its pixel has pasted it already.
    void Paste(const std::vector<uint8_t>& rgba, int32_t textureWidth, int32_t x0, int32_t y0, int32_t areaWidth,
               int32_t areaHeight, const std::function<bool(int32_t x, int32_t y)>& owns);

    const SFarTextureSize& GetSize() const { return m_size; }
    const std::vector<uint8_t>& GetTexels() const { return m_texels; }
    std::vector<uint8_t> TakeTexels() { return std::move(m_texels); }

private:
    SFarTextureSize m_size;
    int32_t m_multiplier;
    std::vector<uint8_t> m_texels;
    // Per texel: pasted by the province that owns its pixel.
    std::vector<uint8_t> m_owned;
};

// Appends the triangles of `surface` (indices into `source`) to a far mesh:
// each vertex of `source` they use once, its texture coordinates carried
// into the far texture (u times `uScale` plus `uOffset`, v alike); `numbers`
// maps a source vertex to its new number (-1 while not appended), kept
// across the calls for one province so that its surfaces share vertices.
struct SFarTextureMapping
{
    float uScale = 1.0f;
    float uOffset = 0.0f;
    float vScale = 1.0f;
    float vOffset = 0.0f;
};
void AppendFarSurface(std::vector<SProvinceVertex>& vertices, std::vector<uint32_t>& indices,
                      std::vector<int64_t>& numbers, const std::vector<SProvinceVertex>& source,
                      std::span<const uint32_t> surface, const SFarTextureMapping& mapping);

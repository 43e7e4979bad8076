/*
 * Builds the pictures and meshes of the far land in memory, without touching the device. There are
 * two ways to a texture: PlaceFarCells lays out an atlas that PasteFarCell fills, or
 * GetFarTextureSize chooses a thinning step and CFarImage collects the remaining texels.
 * AppendFarSurface then gathers province triangles into one mesh, its mapping carrying their
 * texture coordinates into the chosen texture. Both ways of pasting turn RGBA into blue-first
 * bytes.
 */
#include "game/render/farterrain.h"

#include <algorithm>
#include <numeric>

SFarTextureSize GetFarTextureSize(int32_t mapWidth, int32_t mapHeight, int32_t multiplier)
{
    // Reckoned in 64 bits, as the products may not fit 32; a multiplier or side below 1 counts as
    // 1.
    const int64_t width = std::max(int64_t{mapWidth} * std::max(multiplier, 1), int64_t{1});
    const int64_t height = std::max(int64_t{mapHeight} * std::max(multiplier, 1), int64_t{1});
    SFarTextureSize size;
    for (int64_t step = 1;; step *= 2) {
        // Rounded up, so that a last partial step keeps its texel. A map of 4096 x 4096 at
        // multiplier 1 passes the side limit at step 1 but has 16777216 texels, above the limit of
        // 8388608; step 2 gives 2048 x 2048 and is taken.
        const int64_t across = (width + step - 1) / step;
        const int64_t down = (height + step - 1) / step;
        if ((across <= FAR_TEXTURE_SIDE && down <= FAR_TEXTURE_SIDE && across * down <= FAR_TEXTURE_TEXELS) ||
            (across == 1 && down == 1)) {
            size.width = static_cast<int32_t>(across);
            size.height = static_cast<int32_t>(down);
            size.step = static_cast<int32_t>(step);
            return size;
        }
    }
}

CFarImage::CFarImage(const SFarTextureSize& size, int32_t multiplier)
    : m_size(size), m_multiplier(std::max(multiplier, 1)),
      m_texels(static_cast<size_t>(size.width) * static_cast<size_t>(size.height) * 4, 0),
      m_owned(static_cast<size_t>(size.width) * static_cast<size_t>(size.height), 0)
{
    // Byte 3 of a texel is its alpha: the unpasted image is opaque black.
    for (size_t texel = 3; texel < m_texels.size(); texel += 4)
        m_texels[texel] = 255;
}

void CFarImage::Paste(const std::vector<uint8_t>& rgba, int32_t textureWidth, int32_t x0, int32_t y0,
                      int32_t areaWidth, int32_t areaHeight, const std::function<bool(int32_t x, int32_t y)>& owns)
{
    const int64_t m = m_multiplier;
    const int64_t step = m_size.step;
    if (textureWidth <= 0 || areaWidth <= 0 || areaHeight <= 0)
        return;
    // Whole rows only; the area is cut to them below, so a texture smaller than its area is not
    // read past its end.
    const int64_t textureHeight = static_cast<int64_t>(rgba.size() / 4) / textureWidth;
    // The colour texels of the area, within the texture.
    const int64_t left = int64_t{x0} * m;
    const int64_t top = int64_t{y0} * m;
    const int64_t right = left + std::min(int64_t{areaWidth} * m, int64_t{textureWidth});
    const int64_t bottom = top + std::min(int64_t{areaHeight} * m, textureHeight);
    // The first and the end column are both rounded up to the step, because column c stands for
    // colour texel c * step. With step 4 and an area from 10 to 20, the columns are 3 and 4,
    // reading texels 12 and 16. The rows work alike, and the image's own bounds cut both.
    const int64_t firstColumn = std::max<int64_t>((std::max<int64_t>(left, 0) + step - 1) / step, 0);
    const int64_t firstRow = std::max<int64_t>((std::max<int64_t>(top, 0) + step - 1) / step, 0);
    const int64_t endColumn = std::min<int64_t>((right + step - 1) / step, m_size.width);
    const int64_t endRow = std::min<int64_t>((bottom + step - 1) / step, m_size.height);
    for (int64_t row = firstRow; row < endRow; ++row) {
        const int64_t y = row * step;
        for (int64_t column = firstColumn; column < endColumn; ++column) {
            const int64_t x = column * step;
            const size_t at = static_cast<size_t>(row * m_size.width + column);
            // An owner's texel replaces whatever is there, while another province's gives way once
            // the mark is set. So the order in which provinces are pasted does not matter for a
            // texel its owner covers; among provinces that do not own it, the last one pasted
            // stays.
            const bool own = owns(static_cast<int32_t>(x / m), static_cast<int32_t>(y / m));
            if (!own && m_owned[at] != 0)
                continue;
            const uint8_t* in = &rgba[static_cast<size_t>(((y - top) * textureWidth + (x - left)) * 4)];
            uint8_t* out = &m_texels[at * 4];
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = in[3];
            if (own)
                m_owned[at] = 1;
        }
    }
}

void AppendFarSurface(std::vector<SProvinceVertex>& vertices, std::vector<uint32_t>& indices,
                      std::vector<int64_t>& numbers, const std::vector<SProvinceVertex>& source,
                      std::span<const uint32_t> surface, const SFarTextureMapping& mapping)
{
    if (numbers.size() < source.size())
        numbers.resize(source.size(), -1);
    for (const uint32_t index : surface) {
        // The vertex's place in the far mesh, given at its first use. If the mesh holds 100
        // vertices, the first new one becomes 100, and later triangles using the same source
        // vertex push 100 again. The numbers fit one source only, so another province needs a
        // fresh list.
        int64_t& number = numbers[index];
        if (number < 0) {
            number = static_cast<int64_t>(vertices.size());
            SProvinceVertex vertex = source[index];
            vertex.u = vertex.u * mapping.uScale + mapping.uOffset;
            vertex.v = vertex.v * mapping.vScale + mapping.vOffset;
            vertices.push_back(vertex);
        }
        indices.push_back(static_cast<uint32_t>(number));
    }
}

std::vector<SFarCell> PlaceFarCells(const std::vector<std::pair<int32_t, int32_t>>& areas, int32_t& atlasWidth,
                                    int32_t& height)
{
    height = 0;
    atlasWidth = FAR_ATLAS_WIDTH;
    for (const auto& [areaWidth, areaHeight] : areas)
        atlasWidth = std::max(atlasWidth, std::min(areaWidth + 2, FAR_TEXTURE_SIDE));
    // The indices are sorted, not the areas, so that the cells can be returned in the order given.
    std::vector<size_t> order(areas.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // The tallest first; equal heights keep their order.
    std::stable_sort(order.begin(), order.end(),
                     [&areas](size_t a, size_t b) { return areas[a].second > areas[b].second; });
    std::vector<SFarCell> cells(areas.size());
    int32_t x = 0;
    int32_t rowTop = 0;
    int32_t rowHeight = 0;
    for (const size_t index : order) {
        // Two more than the area each way for the rim, which is why the inner corner lies one
        // texel in from the cell's edge.
        const int32_t width = std::max(areas[index].first, 0) + 2;
        const int32_t cellHeight = std::max(areas[index].second, 0) + 2;
        if (width > atlasWidth)
            return {};
        // Starts a new row below the tallest cell of this one. Areas of 1000 x 50, 1200 x 80 and
        // 600 x 80 in a width of 2048 are taken as second, third, first: their corners are (1, 1),
        // (1203, 1) and (1, 83), and the height comes to 82 + 52 = 134.
        if (x + width > atlasWidth) {
            rowTop += rowHeight;
            x = 0;
            rowHeight = 0;
        }
        cells[index] = {x + 1, rowTop + 1};
        x += width;
        rowHeight = std::max(rowHeight, cellHeight);
    }
    // Not limited here: the caller has to compare it with what a texture may hold. It stays 0 when
    // a cell was too wide.
    height = rowTop + rowHeight;
    return cells;
}

void PasteFarCell(std::vector<uint8_t>& atlas, int32_t atlasWidth, const SFarCell& cell,
                  const std::vector<uint8_t>& rgba, int32_t textureWidth, int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0 || atlasWidth <= 0 || textureWidth < width ||
        rgba.size() < static_cast<size_t>(textureWidth) * static_cast<size_t>(height) * 4)
        return;
    const size_t rows = atlas.size() / (static_cast<size_t>(atlasWidth) * 4);
    // Runs one row and one column past the area on each side, and the clamps below turn those into
    // the nearest edge texel. An area of 3 x 2 thus writes 5 x 4 texels, the outer corner at (-1,
    // -1) repeating texel (0, 0). Without the rim, filtering at the edge would mix in the
    // neighbouring cell.
    for (int32_t row = -1; row <= height; ++row) {
        const int32_t y = cell.y + row;
        if (y < 0 || static_cast<size_t>(y) >= rows)
            continue;
        const int32_t sourceRow = std::clamp(row, 0, height - 1);
        for (int32_t column = -1; column <= width; ++column) {
            const int32_t x = cell.x + column;
            if (x < 0 || x >= atlasWidth)
                continue;
            const int32_t sourceColumn = std::clamp(column, 0, width - 1);
            const uint8_t* in = &rgba[(static_cast<size_t>(sourceRow) * static_cast<size_t>(textureWidth) +
                                       static_cast<size_t>(sourceColumn)) *
                                      4];
            uint8_t* out = &atlas[(static_cast<size_t>(y) * static_cast<size_t>(atlasWidth) + static_cast<size_t>(x)) * 4];
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = in[3];
        }
    }
}

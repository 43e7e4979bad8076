// The coast wave meshes: per block a flat mesh of the sea near the coast
// whose corners carry a shore value, 255 at the coastline falling to 1 at the
// band's outer edge, four or five pixels out to sea.
#include "engine/platform/log.h"
#include "game/map/map.h"
#include "game/render/mapcache.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t SpreadCount = 4;
constexpr float FalloffStep = 256.0f / SpreadCount;
constexpr float CoastStart = 255.0f - FalloffStep;
constexpr float WaterHeight = 0.301f;
constexpr int32_t WindowMargin = 10;
constexpr int32_t MaxVertices = 65536;

float ShoreAt(int32_t k, int32_t i)
{
    const float value = 255.0f - FalloffStep * std::sqrt(static_cast<float>(k * k + i * i));
    return value <= 0.0f ? 1.0f : value;
}

void Raise(float& corner, float value)
{
    corner = std::max(corner, value);
}
} // namespace

void CMapCache::SpreadShoreDistance(int32_t x, int32_t y, int32_t dx, int32_t dy)
{
    const size_t wp = static_cast<size_t>(m_paddedWidth);
    const auto pixel = [wp](int32_t px, int32_t py) {
        return static_cast<size_t>(py + 1) * wp + static_cast<size_t>(px + 1);
    };
    const auto corner = [this, wp](int32_t cx, int32_t cy) -> float& {
        return m_shoreValues[static_cast<size_t>(cy) * wp + static_cast<size_t>(cx)];
    };
    m_waveState[pixel(x, y)] = 1;
    for (const auto& [cx, cy] : {std::pair{x, y}, std::pair{x + 1, y}, std::pair{x, y + 1}, std::pair{x + 1, y + 1}})
        Raise(corner(cx, cy), CoastStart);
    if (dx == 1) {
        corner(x, y) = 255.0f;
        corner(x, y + 1) = 255.0f;
    } else if (dx == -1) {
        corner(x + 1, y) = 255.0f;
        corner(x + 1, y + 1) = 255.0f;
    } else if (dy == 1) {
        corner(x, y) = 255.0f;
        corner(x + 1, y) = 255.0f;
    } else if (dy == -1) {
        corner(x, y + 1) = 255.0f;
        corner(x + 1, y + 1) = 255.0f;
    }
    if (dx != 0) {
        for (int32_t i = -SpreadCount; i <= SpreadCount; ++i) {
            const int32_t a = y + i;
            for (int32_t k = 0; k <= SpreadCount; ++k) {
                const int32_t column = x + k * dx;
                if (column < 0 || column > m_width || a < 0 || a >= m_height || m_seaMask[pixel(column, a)] == 0)
                    continue;
                const int32_t nearColumn = dx == 1 ? column : column + 1;
                const float value = ShoreAt(k, i);
                Raise(corner(nearColumn, a), value);
                Raise(corner(nearColumn, a + 1), value);
                Raise(corner(nearColumn + dx, a), 1.0f);
                Raise(corner(nearColumn + dx, a + 1), 1.0f);
                m_waveState[pixel(column, a)] = 1;
            }
        }
    } else {
        for (int32_t i = -SpreadCount; i <= SpreadCount; ++i) {
            const int32_t c = x + i;
            for (int32_t k = 0; k < SpreadCount; ++k) {
                const int32_t row = y + k * dy;
                if (c < 0 || c >= m_width || row < 0 || row >= m_height || m_seaMask[pixel(c, row)] == 0)
                    continue;
                const int32_t nearRow = dy == 1 ? row : row + 1;
                const float value = ShoreAt(k, i);
                Raise(corner(c, nearRow), value);
                Raise(corner(c + 1, nearRow), value);
                Raise(corner(c, nearRow + dy), 1.0f);
                Raise(corner(c + 1, nearRow + dy), 1.0f);
                m_waveState[pixel(c, row)] = 1;
            }
        }
    }
}

void CMapCache::BuildWaveMesh(int32_t block)
{
    CMeshData& mesh = m_waveMeshes[static_cast<size_t>(block)];
    mesh = CMeshData();
    const int32_t bx = block % m_blocksAcross;
    const int32_t by = block / m_blocksAcross;
    const int32_t x0 = bx * m_blockWidth;
    const int32_t x1 = std::min(x0 + m_blockWidth, m_width);
    const int32_t y0 = by * m_blockHeight;
    const int32_t y1 = std::min(y0 + m_blockHeight, m_height);
    const int32_t wx0 = std::max(x0 - WindowMargin, 0);
    const int32_t wy0 = std::max(y0 - WindowMargin, 0);
    const int32_t wx1 = std::min(x1 + WindowMargin, m_width);
    const int32_t wy1 = std::min(y1 + WindowMargin, m_height);

    if (x0 >= x1 || y0 >= y1)
        return;

    // The grids start clear and a block writes only near its window (the
    // band reaches five pixels, its outer corners one more): clearing that
    // part clears them all.
    const size_t wp = static_cast<size_t>(m_paddedWidth);
    const int32_t clearX0 = std::max(wx0 - 8, 0);
    const int32_t clearX1 = std::min(wx1 + 8, m_paddedWidth);
    for (int32_t row = std::max(wy0 - 8, 0); row < std::min(wy1 + 8, m_paddedHeight); ++row) {
        const size_t begin = static_cast<size_t>(row) * wp + static_cast<size_t>(clearX0);
        const size_t end = static_cast<size_t>(row) * wp + static_cast<size_t>(clearX1);
        std::fill(m_seaMask.begin() + begin, m_seaMask.begin() + end, 0);
        std::fill(m_waveState.begin() + begin, m_waveState.begin() + end, 0);
        std::fill(m_shoreValues.begin() + begin, m_shoreValues.begin() + end, 0.0f);
        std::fill(m_vertexNumbers.begin() + begin, m_vertexNumbers.begin() + end, 0);
    }
    const auto pixel = [wp](int32_t px, int32_t py) {
        return static_cast<size_t>(py + 1) * wp + static_cast<size_t>(px + 1);
    };
    const uint32_t seaStart = static_cast<uint32_t>(m_seaStart);
    for (int32_t y = wy0 - 1; y <= wy1; ++y)
        for (int32_t x = wx0 - 1; x <= wx1; ++x)
            if (x < 0 || x >= wx1 || y < 0 || y >= wy1 ||
                static_cast<uint32_t>(m_map->GetProvinceIndexAt(x, y)) >= seaStart)
                m_seaMask[pixel(x, y)] = 1;
    const auto land = [this, &pixel](int32_t x, int32_t y) { return m_seaMask[pixel(x, y)] == 0; };
    for (int32_t y = wy0; y < wy1; ++y) {
        for (int32_t x = wx0; x < wx1; ++x) {
            if (land(x, y))
                continue;
            if (land(x + 1, y))
                SpreadShoreDistance(x, y, -1, 0);
            if (land(x - 1, y))
                SpreadShoreDistance(x, y, 1, 0);
            if (land(x, y - 1))
                SpreadShoreDistance(x, y, 0, 1);
            if (land(x, y + 1))
                SpreadShoreDistance(x, y, 0, -1);
        }
    }

    const auto corner = [wp](int32_t cx, int32_t cy) {
        return static_cast<size_t>(cy) * wp + static_cast<size_t>(cx);
    };
    int32_t triangles = 0;
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            if (m_waveState[pixel(x, y)] != 1)
                continue;
            for (const auto& [cx, cy] : {std::pair{x, y}, std::pair{x + 1, y}, std::pair{x, y + 1}, std::pair{x + 1, y + 1}})
                m_vertexNumbers[corner(cx, cy)] = 1;
            triangles += 2;
        }
    }
    // Only the corners of the block's own pixels are marked: numbering them
    // in row-major order of the whole grid needs only the block's corners.
    std::vector<CWaveVertex> vertices;
    for (int32_t cy = y0; cy <= y1; ++cy) {
        for (int32_t cx = x0; cx <= x1; ++cx) {
            int32_t& number = m_vertexNumbers[corner(cx, cy)];
            if (number == 0)
                continue;
            if (vertices.size() >= static_cast<size_t>(MaxVertices)) {
                // Beyond what 16-bit indices reach: a block this large keeps no waves.
                TARN_LOG(LOG_ERROR) << "The wave mesh of block " << block << " needs more than " << MaxVertices
                                    << " vertices and is left out\n";
                return;
            }
            vertices.push_back({});
            number = static_cast<int32_t>(vertices.size());
            CWaveVertex& vertex = vertices.back();
            vertex.x = static_cast<float>(cx);
            vertex.y = WaterHeight;
            vertex.z = static_cast<float>(cy);
            const float shore = (m_shoreValues[corner(cx, cy)] - 1.0f) * 128.0f;
            vertex.shore = static_cast<int16_t>(std::clamp(static_cast<int32_t>(shore), 0, 32767));
            vertex.one = 1;
        }
    }
    if (vertices.empty() || triangles == 0)
        return;
    std::vector<uint16_t> indices;
    indices.reserve(static_cast<size_t>(triangles) * 3);
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            if (m_waveState[pixel(x, y)] != 1)
                continue;
            const auto number = [&](int32_t cx, int32_t cy) {
                return static_cast<uint16_t>(m_vertexNumbers[corner(cx, cy)] - 1);
            };
            const uint16_t c00 = number(x, y);
            const uint16_t c10 = number(x + 1, y);
            const uint16_t c01 = number(x, y + 1);
            const uint16_t c11 = number(x + 1, y + 1);
            indices.insert(indices.end(), {c00, c10, c11, c11, c01, c00});
        }
    }
    mesh.Assign(vertices.data(), static_cast<int32_t>(vertices.size() * sizeof(CWaveVertex)), indices.data(),
                static_cast<int32_t>(indices.size() * sizeof(uint16_t)));
}

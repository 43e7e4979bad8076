// The map cache's computation: the corner tables of map.bin from the map's
// bitmaps, then block by block the wave meshes, the border strips and, once
// every block has its strips, the junction caps.
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/render/mapcache.h"

#include <algorithm>

void CMapCache::Compute(bool bordersOnly)
{
    const size_t padded = static_cast<size_t>(m_paddedWidth) * static_cast<size_t>(m_paddedHeight);
    m_seaMask.assign(padded, 0);
    m_waveState.assign(padded, 0);
    m_shoreValues.assign(padded, 0.0f);
    m_vertexNumbers.assign(padded, 0);

    if (!bordersOnly) {
        ComputeHeights();
        ComputeNormals();
        ComputeRiverMarks();
        ComputeCornerMarks();
    }
    for (std::vector<CBorderJunction>& list : m_landJunctions)
        list.clear();
    for (std::vector<CBorderJunction>& list : m_seaJunctions)
        list.clear();

    const int32_t blocks = GetBlockCount();
    for (int32_t block = 0; block < blocks; ++block) {
        BuildWaveMesh(block);
        BuildBlockSeaStrips(block);
        BuildBlockLandStrips(block);
    }
    // A junction's three strips may lie in different blocks.
    for (int32_t block = 0; block < blocks; ++block) {
        BuildBlockLandCaps(block);
        BuildBlockSeaCaps(block);
    }

    for (std::vector<int32_t>* grid : {&m_seaMask, &m_waveState, &m_vertexNumbers}) {
        grid->clear();
        grid->shrink_to_fit();
    }
    m_shoreValues.clear();
    m_shoreValues.shrink_to_fit();
}

void CMapCache::ComputeHeights()
{
    const int32_t w = m_width;
    const int32_t h = m_height;
    m_heights.assign(static_cast<size_t>(m_cornersAcross) * static_cast<size_t>(m_cornersDown), 0.0f);
    if (w <= 0 || h <= 0)
        return;
    const auto e = [this](int32_t x, int32_t y) { return m_map->GetHeightAt(CPoint(x, y)); };
    const auto at = [this](int32_t c, int32_t r) -> float& {
        return m_heights[static_cast<size_t>(r) * static_cast<size_t>(m_cornersAcross) + static_cast<size_t>(c)];
    };
    for (const auto& [row, pixelRow] : {std::pair{0, 0}, std::pair{h, h - 1}}) {
        at(0, row) = e(0, pixelRow);
        at(w, row) = e(w - 1, pixelRow);
        for (int32_t i = 1; i < w; ++i)
            at(i, row) = (e(i - 1, pixelRow) + e(i, pixelRow)) * 0.5f;
    }
    for (int32_t r = 1; r < h; ++r) {
        at(0, r) = e(0, r);
        at(w, r) = at(0, r);
    }
    for (int32_t c = 1; c < w; ++c) {
        for (int32_t r = 1; r < h; ++r) {
            float v = e(c, r);
            if (v < 0.001f)
                v = (v + e(c + 1, r) + e(c - 1, r) + e(c, r + 1) + e(c, r - 1)) * 0.25f;
            at(c, r) = v;
        }
    }
}

void CMapCache::ComputeNormals()
{
    const int32_t w = m_width;
    const int32_t h = m_height;
    const CVector3 up{0.0f, 1.0f, 0.0f};
    m_normals.assign(static_cast<size_t>(m_cornersAcross) * static_cast<size_t>(m_cornersDown), up);
    const size_t rowLength = static_cast<size_t>(w) + 2;
    std::vector<CVector3> faces(rowLength * (static_cast<size_t>(h) + 2), up);
    const auto face = [&faces, rowLength](int32_t c, int32_t r) -> CVector3& {
        return faces[static_cast<size_t>(r) * rowLength + static_cast<size_t>(c)];
    };
    for (int32_t c = 1; c <= w; ++c) {
        for (int32_t r = 1; r <= h; ++r) {
            const float a = CornerHeight(c - 1, r - 1);
            const float b = CornerHeight(c - 1, r);
            const float cc = CornerHeight(c, r);
            const CVector3 e1 = Vec3Normalize({0.0f, a - b, -1.0f});
            const CVector3 e2 = Vec3Normalize({-1.0f, b - cc, 0.0f});
            face(c, r) = Vec3Normalize(Cross(e1, e2));
        }
    }
    for (int32_t c = 1; c < w; ++c) {
        for (int32_t r = 1; r < h; ++r) {
            CVector3 sum;
            sum += face(c, r + 1);
            sum += face(c + 1, r + 1);
            sum += face(c, r);
            sum += face(c + 1, r);
            m_normals[static_cast<size_t>(r) * static_cast<size_t>(m_cornersAcross) + static_cast<size_t>(c)] =
                Vec3Normalize(sum);
        }
    }
}

void CMapCache::ComputeRiverMarks()
{
    // A river bitmap smaller than the map has no river outside it.
    m_riverMarks.clear();
    for (int32_t y = 0; y < m_height; ++y)
        for (int32_t x = 0; x < m_width; ++x)
            if (m_map->GetRiverAt(CPoint(x, y)) == 0)
                m_riverMarks.emplace_back(x, y);
}

void CMapCache::ComputeCornerMarks()
{
    m_cornerMarks.assign(static_cast<size_t>(m_cornersAcross) * static_cast<size_t>(m_cornersDown), 0);
    const auto m = [this](int32_t x, int32_t y) -> uint8_t& {
        return m_cornerMarks[static_cast<size_t>(y) * static_cast<size_t>(m_cornersAcross) + static_cast<size_t>(x)];
    };
    const auto p = [this](int32_t x, int32_t y) { return m_map->GetProvinceIndexAt(x, y); };
    const auto sameKind = [this](int32_t a, int32_t b) { return (a < m_seaStart) == (b < m_seaStart); };
    const auto setCode = [&m](int32_t x, int32_t y, uint8_t code) {
        m(x, y) = static_cast<uint8_t>((m(x, y) & 0xF0) | code);
    };
    for (int32_t y = 1; y <= m_height - 2; ++y) {
        for (int32_t x = 1; x <= m_width - 2; ++x) {
            const int32_t p0 = p(x, y);
            const int32_t p1 = p(x - 1, y);
            const int32_t p2 = p(x - 1, y - 1);
            const int32_t p3 = p(x, y - 1);
            const int32_t p4 = p(x + 1, y - 1);
            const int32_t p5 = p(x + 1, y);
            if (p3 <= 0)
                continue;
            if (p0 != p1 && p1 == p2 && p2 == p3 && sameKind(p3, p0)) {
                setCode(x, y, 2);
                m(x - 1, y) |= 0x20;
            }
            if (p3 != p0 && p3 == p4 && p4 == p5 && sameKind(p3, p0)) {
                setCode(x, y, 8);
                m(x + 1, y) |= 0x10;
            }
        }
    }
    const auto isLand = [this](int32_t id) { return id > 0 && id < m_seaStart; };
    for (int32_t y = 1; y <= m_height - 2; ++y) {
        for (int32_t x = 1; x <= m_width - 2; ++x) {
            const int32_t here = p(x, y);
            if (!isLand(here))
                continue;
            const int32_t l = p(x - 1, y);
            const int32_t u = p(x, y - 1);
            const int32_t r = p(x + 1, y);
            const int32_t dl = p(x - 1, y + 1);
            const int32_t d = p(x, y + 1);
            const int32_t dr = p(x + 1, y + 1);
            if ((m(x, y) & 0x0F) == 0 && here != l && l == dl && dl == d && isLand(l) && u == here && r == here &&
                (m(x, y + 1) & 0x0A) == 0 && (m(x - 1, y) & 0x0A) == 0) {
                setCode(x, y, 4);
                m(x - 1, y) |= 0x20;
            }
            if ((m(x, y) & 0x0F) == 0 && here != r && r == dr && dr == d && isLand(r) && u == here && l == here &&
                (m(x, y + 1) & 0x0A) == 0 && (m(x + 1, y) & 0x0A) == 0) {
                setCode(x, y, 1);
                m(x + 1, y) |= 0x10;
            }
        }
    }
}

namespace
{
// The corner rules of a province's padded grid: some own and neighbour cells
// get the codes 2 to 5, which the tracer accepts like own cells.
void ApplyCornerRules(std::vector<int32_t>& marks, const std::vector<int32_t>& ids, int32_t width, int32_t height,
                      int32_t own)
{
    const auto M = [&marks, width](int32_t x, int32_t y) -> int32_t& {
        return marks[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    };
    const auto I = [&ids, width](int32_t x, int32_t y) {
        return ids[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    };
    const auto isOwn = [&M](int32_t x, int32_t y) { return M(x, y) == 1; };
    const auto untouched = [&M](int32_t x, int32_t y) { return (M(x, y) & 0x20) != 0; };
    const auto other = [own](int32_t v) { return v != own && v != 0; };
    for (int32_t y = 1; y <= height - 2; ++y) {
        for (int32_t x = 1; x <= width - 2; ++x) {
            if (M(x, y) != 1)
                continue;
            const int32_t u = I(x, y - 1);
            const int32_t d = I(x, y + 1);
            const int32_t lf = I(x - 1, y);
            const int32_t rt = I(x + 1, y);
            if (other(u) && isOwn(x - 1, y) && isOwn(x, y + 1) && I(x + 1, y - 1) == u && rt == u)
                M(x, y) = 4;
            if (untouched(x - 1, y) && other(lf) && I(x - 1, y + 1) == lf && isOwn(x - 1, y - 1) && isOwn(x, y - 1))
                M(x - 1, y) = 3;
            if (other(u) && isOwn(x, y) && isOwn(x + 1, y) && isOwn(x, y + 1) && I(x - 1, y - 1) == u && lf == u)
                M(x, y) = 5;
            if (untouched(x + 1, y) && other(rt) && I(x + 1, y + 1) == rt && isOwn(x + 1, y - 1) && isOwn(x, y - 1))
                M(x + 1, y) = 2;
            if (other(d) && untouched(x, y + 1) && isOwn(x, y) && isOwn(x - 1, y) && isOwn(x, y - 1) &&
                I(x + 1, y + 1) == d && rt == d && I(x - 1, y + 1) == d && untouched(x + 1, y))
                M(x, y) = 2;
            if (untouched(x, y - 1) && other(u) && I(x - 1, y - 1) == u && (M(x - 1, y) == 1 || M(x - 1, y) == 5) &&
                isOwn(x + 1, y) && isOwn(x + 1, y - 1))
                M(x, y - 1) = 5;
            if (other(d) && untouched(x, y + 1) && isOwn(x, y) && isOwn(x + 1, y) && isOwn(x, y - 1) &&
                I(x + 1, y + 1) != own && lf == d && I(x - 1, y + 1) == d && untouched(x - 1, y))
                M(x, y) = 3;
            if (untouched(x, y - 1) && other(u) && I(x + 1, y - 1) == u && isOwn(x - 1, y) && rt != u &&
                isOwn(x - 1, y - 1))
                M(x, y - 1) = 4;
        }
    }
}
} // namespace

void CMapCache::BuildBlockStrips(int32_t block, bool land)
{
    const std::vector<int32_t>& provinces = m_blockProvinces[static_cast<size_t>(block)];
    std::vector<CMeshData>& records = m_borders[land ? GROUP_LAND_STRIPS : GROUP_SEA_STRIPS][static_cast<size_t>(block)];
    records.assign(provinces.size(), CMeshData());
    JunctionLists& junctions = land ? m_landJunctions : m_seaJunctions;
    for (size_t k = 0; k < provinces.size(); ++k) {
        const int32_t own = provinces[k];
        const CProvinceTemplate* province = m_map->GetProvinceTemplate(own);
        if (province->IsLand() != land)
            continue;
        const int32_t width = province->GetBoxWidth() + 2;
        const int32_t height = province->GetBoxHeight() + 2;
        const CPoint origin = province->GetOrigin();
        const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
        std::vector<int32_t> marks(cells, 0);
        std::vector<int32_t> ids(cells, 0);
        for (const CPoint& pixel : province->GetPixels()) {
            if (pixel.x < 0 || pixel.y < 0 || pixel.x + 2 > width || pixel.y + 2 > height)
                continue;
            const size_t cell = static_cast<size_t>(pixel.y + 1) * static_cast<size_t>(width) +
                                static_cast<size_t>(pixel.x + 1);
            marks[cell] = 1;
            ids[cell] = own;
        }
        std::vector<int32_t> neighbours;
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const size_t cell = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
                if (marks[cell] != 0)
                    continue;
                const CProvinceTemplate* next =
                    m_map->GetProvinceTemplateAt(CPoint(origin.x - 1 + x, origin.y - 1 + y));
                if (next == nullptr || next->IsLand() != land)
                    continue;
                marks[cell] = 33;
                ids[cell] = next->GetId();
                if (next->GetId() != 0 && std::find(neighbours.begin(), neighbours.end(), next->GetId()) == neighbours.end())
                    neighbours.push_back(next->GetId());
            }
        }
        ApplyCornerRules(marks, ids, width, height, own);
        std::vector<CBorderChain> chains;
        const int32_t traced =
            TraceProvinceBorders(neighbours, ids, marks, width, height, width - 1, height - 1, own, junctions, chains);
        if (traced == 0)
            continue;
        std::vector<CBorderVertex> vertices;
        std::vector<uint16_t> indices;
        int32_t indexCount = 0;
        const int32_t vertexCount =
            BuildBorderStrips(chains, vertices, origin.x, origin.y, own, indices, junctions, indexCount);
        if (vertexCount > 0)
            records[k].Assign(vertices.data(), vertexCount * static_cast<int32_t>(sizeof(CBorderVertex)),
                              indices.data(), indexCount * 2);
    }
}

void CMapCache::BuildBlockCaps(int32_t block, bool land)
{
    const std::vector<int32_t>& provinces = m_blockProvinces[static_cast<size_t>(block)];
    std::vector<CMeshData>& records = m_borders[land ? GROUP_LAND_CAPS : GROUP_SEA_CAPS][static_cast<size_t>(block)];
    records.clear();
    if (provinces.empty())
        return;
    std::vector<std::vector<CBorderVertex>> vertices(provinces.size());
    std::vector<std::vector<uint16_t>> indices(provinces.size());
    std::vector<int32_t> vertexCounts(provinces.size(), 0);
    std::vector<int32_t> indexCounts(provinces.size(), 0);
    BuildJunctionCaps(land ? m_landJunctions : m_seaJunctions, vertices, indices, block, vertexCounts, indexCounts,
                      provinces);
    records.assign(provinces.size(), CMeshData());
    for (size_t k = 0; k < provinces.size(); ++k)
        if (vertexCounts[k] > 0)
            records[k].Assign(vertices[k].data(), vertexCounts[k] * static_cast<int32_t>(sizeof(CBorderVertex)),
                              indices[k].data(), indexCounts[k] * 2);
}

// The map cache's computation: the corner tables of map.bin from the map's
// bitmaps, then block by block the wave meshes, the border strips and, once
// every block has its strips, the junction caps.
#include "engine/platform/thread.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/render/mapcache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Fills the cache in an order that the later steps depend on: heights and marks, then the strips
// of all blocks, then the caps, which take the strip ends from the junction records. With
// bordersOnly the heights, river marks and corner marks stay as they were.
void CMapCache::Compute(bool bordersOnly)
{
    const size_t padded = static_cast<size_t>(m_paddedWidth) * static_cast<size_t>(m_paddedHeight);
    m_seaMask.assign(padded, 0);
    m_waveState.assign(padded, 0);
    m_shoreValues.assign(padded, 0.0f);
    m_vertexNumbers.assign(padded, 0);

    if (!bordersOnly) {
        ComputeHeights();
        ComputeRiverMarks();
        ComputeCornerMarks();
    }
    // Strip building appends to these lists. Left-over records would join the new ones in
    // BuildJunctionCaps, which makes a cap from exactly three.
    for (std::vector<CBorderJunction>& list : m_landJunctions)
        list.clear();
    for (std::vector<CBorderJunction>& list : m_seaJunctions)
        list.clear();

    m_seamCopies.clear();
    const int32_t blocks = GetBlockCount();
    for (int32_t block = 0; block < blocks; ++block) {
        BuildWaveMesh(block);
        BuildBlockSeaStrips(block);
        BuildBlockLandStrips(block);
    }
    // Copies wait until all blocks have their strips: a copy may belong to a province of another
    // block, and BuildBlockStrips starts its block's records afresh, which would wipe out a copy
    // added before. The same holds for the caps below.
    ApplySeamCopies();
    // A junction's three strips may lie in different blocks.
    for (int32_t block = 0; block < blocks; ++block) {
        BuildBlockLandCaps(block);
        BuildBlockSeaCaps(block);
    }
    ApplySeamCopies();

    for (std::vector<int32_t>* grid : {&m_seaMask, &m_waveState, &m_vertexNumbers}) {
        grid->clear();
        grid->shrink_to_fit();
    }
    m_shoreValues.clear();
    m_shoreValues.shrink_to_fit();
}

// Sets the heights at the pixel corners, on a grid with one column and one row more than the map.
// The outer rows come from the nearest pixel row, then follow the outer columns and last the inner
// corners.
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
        // Between two pixels the corner takes their mean, so heights 2 and 4 give 3; the map's own
        // four corners take one pixel each.
        for (int32_t i = 1; i < w; ++i)
            at(i, row) = (e(i - 1, pixelRow) + e(i, pixelRow)) * 0.5f;
    }
    for (int32_t r = 1; r < h; ++r) {
        at(0, r) = e(0, r);
        // Repeats column 0, so these rows have no step where the east edge meets the west edge.
        at(w, r) = at(0, r);
    }
    // Each inner corner reads the map alone: the rows run on the build's
    // threads.
    RunInParallel(h - 1, GetBuildWorkers(), [&](int32_t index, int32_t) {
        const int32_t r = index + 1;
        for (int32_t c = 1; c < w; ++c) {
            // A height near zero is replaced from its surroundings: 0 with neighbours of 0, 0, 0
            // and 4 gives 1. As v adds next to nothing to the sum, a quarter of it is in effect
            // the mean of the four neighbours.
            float v = e(c, r);
            if (v < 0.001f)
                v = (v + e(c + 1, r) + e(c - 1, r) + e(c, r + 1) + e(c, r - 1)) * 0.25f;
            at(c, r) = v;
        }
    });
}

// Gives the normals of corner row r, with the same values as ComputeNormal. Corners side by side
// share faces, so working by rows computes each face once per call. normals must have room for
// m_cornersAcross entries; the outermost rows and columns point straight up.
void CMapCache::GetNormalRow(int32_t r, CVector3* normals) const
{
    const CVector3 up{0.0f, 1.0f, 0.0f};
    std::fill_n(normals, m_cornersAcross, up);
    if (r < 1 || r >= m_height || m_heights.empty())
        return;
    // The faces of the rows the corners lie between.
    std::vector<CVector3> below(static_cast<size_t>(m_width) + 2, up);
    std::vector<CVector3> above(static_cast<size_t>(m_width) + 2, up);
    // Runs up to m_width, since the last inner corner, m_width - 1, also reads the face to its
    // right.
    for (int32_t c = 1; c <= m_width; ++c) {
        below[static_cast<size_t>(c)] = FaceNormal(c, r);
        above[static_cast<size_t>(c)] = FaceNormal(c, r + 1);
    }
    for (int32_t c = 1; c < m_width; ++c) {
        const size_t i = static_cast<size_t>(c);
        normals[i] = CornerNormal(above[i], above[i + 1], below[i], below[i + 1]);
    }
}

// Face (c, r) lies between the corners (c - 1, r - 1) and (c, r). Its normal comes from three of
// its four corners, with the edges in the order that makes a flat face point up: (0, 0, -1) cross
// (-1, 0, 0) is (0, 1, 0).
CVector3 CMapCache::FaceNormal(int32_t c, int32_t r) const
{
    const float a = CornerHeight(c - 1, r - 1);
    const float b = CornerHeight(c - 1, r);
    const float cc = CornerHeight(c, r);
    const CVector3 e1 = Vec3Normalize({0.0f, a - b, -1.0f});
    const CVector3 e2 = Vec3Normalize({-1.0f, b - cc, 0.0f});
    return Vec3Normalize(Cross(e1, e2));
}

CVector3 CMapCache::CornerNormal(const CVector3& a, const CVector3& b, const CVector3& c, const CVector3& d)
{
    CVector3 sum;
    sum += a;
    sum += b;
    sum += c;
    sum += d;
    return Vec3Normalize(sum);
}

CVector3 CMapCache::ComputeNormal(int32_t c, int32_t r) const
{
    if (c < 1 || r < 1 || c >= m_width || r >= m_height || m_heights.empty())
        return {0.0f, 1.0f, 0.0f};
    return CornerNormal(FaceNormal(c, r + 1), FaceNormal(c + 1, r + 1), FaceNormal(c, r), FaceNormal(c + 1, r));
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

// Marks the pixels where a border turns. The low four bits hold one code for the corner that
// another province wraps round: 2 upper left, 8 upper right, 4 lower left, 1 lower right. The
// pixel beside that corner gets a flag in the high bits, 0x20 when it lies to the left and 0x10
// when it lies to the right.
void CMapCache::ComputeCornerMarks()
{
    m_cornerMarks.assign(static_cast<size_t>(m_cornersAcross) * static_cast<size_t>(m_cornersDown), 0);
    const auto m = [this](int32_t x, int32_t y) -> uint8_t& {
        return m_cornerMarks[static_cast<size_t>(y) * static_cast<size_t>(m_cornersAcross) + static_cast<size_t>(x)];
    };
    const auto p = [this](int32_t x, int32_t y) { return m_map->GetProvinceIndexAt(x, y); };
    // Ids below m_seaStart are land, so a coast makes no corner.
    const auto sameKind = [this](int32_t a, int32_t b) { return (a < m_seaStart) == (b < m_seaStart); };
    const auto setCode = [&m](int32_t x, int32_t y, uint8_t code) {
        // Replaces the code and keeps the flags: 0x22 with code 8 becomes 0x28. A pixel that meets
        // both upper conditions therefore ends with 8.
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
    // This needs a pass of its own, since it asks for the codes 2 and 8 (mask 0x0A) of the pixel
    // beside and of the one below, and the first pass reaches the row below later. Lower corners
    // are set on land alone, and just where the pixel has no code yet.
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
    // Other provinces' cells come in as 33, which is 0x21, and the codes 2 to 5 lack the 0x20. As
    // each rule asks for a 1 or for that bit before it writes, a cell is recoded at most once.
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
            // An own cell with one other province above, to the right and on the diagonal between,
            // and own cells on the other two sides: 4 stands for that upper right corner. Three
            // more rules treat own cells in this way, with 5 for upper left, 2 for lower right and
            // 3 for lower left; the other four recode cells of the other province.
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
            // The cell to the left was visited just before in this row and may have become 5 by
            // then, so 5 counts as own here.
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

namespace
{
// Where a province's padded grid starts in x and how wide its pixels spread:
// the province's pixels in one piece, also when they reach over the map's
// east-west seam.
void FindWrappedSpan(const CProvinceTemplate& province, int32_t mapWidth, int32_t& start, int32_t& span)
{
    start = province.GetOrigin().x;
    span = province.GetBoxWidth();
    // A province that reaches over the seam has pixels in column 0, so its box starts there; with
    // another start the box is in one piece already.
    if (start == 0)
        province.FindWrappedSpan(mapWidth, start, span);
}
} // namespace

// Makes the strips of one kind for a block. Each province gets a padded grid of marks and ids,
// from which its borders are traced and built; copies for the other edge are put aside before the
// mesh is stored. records runs parallel to the block's province list, so skipped provinces keep
// their place in it.
void CMapCache::BuildBlockStrips(int32_t block, bool land)
{
    const std::vector<int32_t>& provinces = m_blockProvinces[static_cast<size_t>(block)];
    const int32_t group = land ? GROUP_LAND_STRIPS : GROUP_SEA_STRIPS;
    std::vector<CMeshData>& records = m_borders[group][static_cast<size_t>(block)];
    records.assign(provinces.size(), CMeshData());
    JunctionLists& junctions = land ? m_landJunctions : m_seaJunctions;
    const int32_t mapWidth = m_width;
    // The remainder keeps the sign of x, so the width is added and the remainder taken again: with
    // 1000 columns, -1 becomes 999.
    const auto wrapped = [mapWidth](int32_t x) { return mapWidth <= 0 ? x : ((x % mapWidth) + mapWidth) % mapWidth; };
    for (size_t k = 0; k < provinces.size(); ++k) {
        const int32_t own = provinces[k];
        const CProvinceTemplate* province = m_map->GetProvinceTemplate(own);
        if (province->IsLand() != land)
            continue;
        int32_t startX = 0;
        int32_t span = 0;
        FindWrappedSpan(*province, mapWidth, startX, span);
        const int32_t width = span + 2;
        const int32_t height = province->GetBoxHeight() + 2;
        const CPoint origin = province->GetOrigin();
        const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
        std::vector<int32_t> marks(cells, 0);
        std::vector<int32_t> ids(cells, 0);
        for (const CPoint& pixel : province->GetPixels()) {
            // Pixels are stored relative to the box's origin. With startX at 990 on a map 1000
            // wide, a pixel at map x 995 gets 5 and one at 3 gets 13, so the two parts join up.
            const int32_t x = startX == origin.x ? pixel.x : wrapped(origin.x + pixel.x - startX);
            if (x < 0 || pixel.y < 0 || x + 2 > width || pixel.y + 2 > height)
                continue;
            const size_t cell = static_cast<size_t>(pixel.y + 1) * static_cast<size_t>(width) +
                                static_cast<size_t>(x + 1);
            marks[cell] = 1;
            ids[cell] = own;
        }
        // The cells around the province's own, across the seam too: a
        // province at the east edge borders those at the west edge.
        std::vector<int32_t> neighbours;
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const size_t cell = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
                if (marks[cell] != 0)
                    continue;
                const CProvinceTemplate* next =
                    m_map->GetProvinceTemplateAt(CPoint(wrapped(startX - 1 + x), origin.y - 1 + y));
                // Provinces of the other kind stay 0 in both grids, so a coast gets no strip and
                // its far side does not count in a junction.
                if (next == nullptr || next->IsLand() != land || next->GetId() == own)
                    continue;
                // 33 is 0x21: outside the 1 to 5 that the tracer takes, and with the 0x20 bit that
                // the corner rules look for.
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
        // startX and not origin.x, as the grid starts there. A province over the seam thus gets
        // points beyond the east edge, which the steps below deal with.
        const int32_t vertexCount =
            BuildBorderStrips(chains, vertices, startX, origin.y, own, indices, junctions, indexCount);
        if (vertexCount <= 0)
            continue;
        vertices.resize(static_cast<size_t>(vertexCount));
        indices.resize(static_cast<size_t>(indexCount));
        // A strip is one chain's run of vertex pairs, all towards one
        // neighbour; one that reaches over the seam is drawn at the other
        // edge too.
        for (size_t first = 0; first < vertices.size();) {
            size_t end = first;
            while (end < vertices.size() && vertices[end].neighbour == vertices[first].neighbour)
                ++end;
            AddSeamCopy(group, vertices, indices, first, end, own);
            first = end;
        }
        // This has to follow the copying: the copies need the triangles beyond the edge, which are
        // collapsed here.
        FlattenBeyondEdges(vertices, indices, indices.size());
        records[k].Assign(vertices.data(), vertexCount * static_cast<int32_t>(sizeof(CBorderVertex)), indices.data(),
                          indexCount * 2);
    }
}

// Makes the caps of one kind for a block. BuildJunctionCaps also reads records of provinces in
// other blocks, so the strips of all blocks have to exist before the first call.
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
        if (vertexCounts[k] > 0) {
            AddCapSeamCopies(land ? GROUP_LAND_CAPS : GROUP_SEA_CAPS, vertices[k], indices[k], vertexCounts[k], land);
            FlattenBeyondEdges(vertices[k], indices[k], static_cast<size_t>(indexCounts[k]));
            records[k].Assign(vertices[k].data(), vertexCounts[k] * static_cast<int32_t>(sizeof(CBorderVertex)),
                              indices[k].data(), indexCounts[k] * 2);
        }
}

// ---- The seam ----

namespace
{
// Points this close to an edge of the map count as on it.
constexpr float SeamSlack = 0.01f;
} // namespace

// A point beyond the map's range, 0.5 to width + 0.5, takes the height of the same place at the
// other edge: with a width of 1000, -0.75 reads 999.25 and 1001 reads 1.
float CMapCache::SeamHeight(float x, float z) const
{
    const float width = static_cast<float>(m_width);
    if (x < 0.5f)
        x += width;
    else if (x > width + 0.5f)
        x -= width;
    return GetHighestCornerHeight(x, z);
}

// How far a copy has to move to show at the other edge: by +width when a point lies beyond the
// west edge, by -width for the east, and 0 when nothing reaches over. The west is asked first.
float CMapCache::SeamShift(const CBorderVertex* begin, const CBorderVertex* end) const
{
    const float width = static_cast<float>(m_width);
    for (const CBorderVertex* vertex = begin; vertex != end; ++vertex)
        if (vertex->x < 0.5f - SeamSlack)
            return width;
    for (const CBorderVertex* vertex = begin; vertex != end; ++vertex)
        if (vertex->x > width + 0.5f + SeamSlack)
            return -width;
    return 0.0f;
}

// Puts aside a copy of one strip, the vertices from first to end - 1 with their triangles, moved
// by one map width. The strip itself stays unchanged, and ApplySeamCopies adds the copy to a mesh
// later.
void CMapCache::AddSeamCopy(int32_t group, const std::vector<CBorderVertex>& vertices,
                            const std::vector<uint16_t>& indices, size_t first, size_t end, int32_t own)
{
    if (first >= end || end > vertices.size())
        return;
    const float shift = SeamShift(vertices.data() + first, vertices.data() + end);
    if (shift == 0.0f)
        return;
    // The strip's other province takes the copy when it reaches that edge,
    // as its own strip; else the province itself when it does.
    const auto reaches = [this, shift](int32_t id) {
        const CProvinceTemplate* province = m_map->GetProvinceTemplate(id);
        if (province == nullptr)
            return false;
        // A negative shift brings the copy to the west edge, so the province has to touch column
        // 0; otherwise it has to reach the last column.
        return shift < 0.0f ? province->GetOrigin().x == 0
                            : province->GetOrigin().x + province->GetBoxWidth() >= m_width;
    };
    // Takes the id back out of the code, so it has to stay the inverse of ProvinceCode. With a
    // scale of 4, code 30 gives (30 - 2) / 4 = 7.
    const int32_t neighbour = (static_cast<int32_t>(vertices[first].neighbour) - m_codeScale / 2) / m_codeScale;
    const bool toNeighbour = reaches(neighbour);
    if (!toNeighbour && !reaches(own))
        return;
    SSeamCopy copy;
    copy.group = group;
    copy.province = toNeighbour ? neighbour : own;
    for (size_t i = first; i < end; ++i) {
        CBorderVertex vertex = vertices[i];
        vertex.x += shift;
        if (toNeighbour) {
            // Seen from the neighbour, the two provinces change places, and so do the strip's two
            // edges: across 0 becomes 8191.
            std::swap(vertex.province, vertex.neighbour);
            vertex.across = static_cast<int16_t>(8191 - vertex.across);
        }
        copy.vertices.push_back(vertex);
    }
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        // The list holds the triangles of all the province's strips. Those of this strip are kept
        // and counted from its first vertex: with first at 12, index 14 becomes 2.
        const bool inside = std::all_of(indices.begin() + static_cast<std::ptrdiff_t>(i),
                                        indices.begin() + static_cast<std::ptrdiff_t>(i + 3),
                                        [first, end](uint16_t index) { return index >= first && index < end; });
        if (inside)
            for (size_t k = i; k < i + 3; ++k)
                copy.indices.push_back(static_cast<uint16_t>(indices[k] - first));
    }
    FlattenBeyondEdges(copy.vertices, copy.indices, copy.indices.size());
    m_seamCopies.push_back(std::move(copy));
}

void CMapCache::AddCapSeamCopies(int32_t group, const std::vector<CBorderVertex>& vertices,
                                 const std::vector<uint16_t>& indices, int32_t vertexCount, bool land)
{
    const float width = static_cast<float>(m_width);
    // BuildJunctionCaps writes the caps one after another, so cap n has its vertices from 16 * n
    // and its indices from 30 * n.
    for (int32_t cap = 0; (cap + 1) * 16 <= vertexCount && (cap + 1) * 30 <= static_cast<int32_t>(indices.size());
         ++cap) {
        const CBorderVertex* begin = vertices.data() + cap * 16;
        const float shift = SeamShift(begin, begin + 16);
        if (shift == 0.0f)
            continue;
        // The province under the copy's first point inside the map holds it.
        const CProvinceTemplate* host = nullptr;
        for (const CBorderVertex* vertex = begin; vertex != begin + 16 && host == nullptr; ++vertex) {
            const float x = vertex->x + shift;
            if (x < 0.5f || x > width + 0.5f)
                continue;
            // The reverse of CellPoint: pixel 4 has its centre at x = 5, and x = 5.2 gives
            // floor(4.7) = 4. The clamp catches a point right on the far edge, width + 0.5, which
            // would give a column past the last.
            const int32_t column = std::clamp(static_cast<int32_t>(std::floor(x - 0.5f)), 0, m_width - 1);
            const int32_t row = std::clamp(static_cast<int32_t>(std::floor(vertex->z - 0.5f)), 0, m_height - 1);
            const CProvinceTemplate* under = m_map->GetProvinceTemplateAt(CPoint(column, row));
            if (under != nullptr && under->GetId() > 0 && under->IsLand() == land)
                host = under;
        }
        if (host == nullptr)
            continue;
        SSeamCopy copy;
        copy.group = group;
        copy.province = host->GetId();
        copy.vertices.assign(begin, begin + 16);
        for (CBorderVertex& vertex : copy.vertices)
            vertex.x += shift;
        for (int32_t i = 0; i < 30; ++i)
            copy.indices.push_back(static_cast<uint16_t>(indices[static_cast<size_t>(cap * 30 + i)] - cap * 16));
        FlattenBeyondEdges(copy.vertices, copy.indices, copy.indices.size());
        m_seamCopies.push_back(std::move(copy));
    }
}

// Collapses triangles that lie wholly beyond an edge into one point, so that they draw nothing.
// The number of indices stays the same, so the counts passed to Assign still hold. A triangle that
// crosses the edge is kept.
void CMapCache::FlattenBeyondEdges(const std::vector<CBorderVertex>& vertices, std::vector<uint16_t>& indices,
                                   size_t indexCount) const
{
    const float width = static_cast<float>(m_width);
    const auto beyond = [&vertices, width](uint16_t index) {
        if (index >= vertices.size())
            return false;
        const float x = vertices[index].x;
        return x < 0.5f - SeamSlack || x > width + 0.5f + SeamSlack;
    };
    for (size_t i = 0; i + 2 < indexCount && i + 2 < indices.size(); i += 3)
        if (beyond(indices[i]) && beyond(indices[i + 1]) && beyond(indices[i + 2])) {
            indices[i + 1] = indices[i];
            indices[i + 2] = indices[i];
        }
}

// Appends the waiting copies to the meshes of the provinces chosen for them. A mesh is read back,
// extended and assigned as a whole, with the copy's indices raised by the number of vertices
// already there.
void CMapCache::ApplySeamCopies()
{
    for (const SSeamCopy& copy : m_seamCopies) {
        const CProvinceTemplate* province = m_map->GetProvinceTemplate(copy.province);
        if (province == nullptr)
            continue;
        // The province's block, as the block lists were made.
        int32_t block = -1;
        int32_t entry = -1;
        for (size_t b = 0; b < m_blockProvinces.size() && block < 0; ++b) {
            const auto at = std::find(m_blockProvinces[b].begin(), m_blockProvinces[b].end(), copy.province);
            if (at != m_blockProvinces[b].end()) {
                block = static_cast<int32_t>(b);
                entry = static_cast<int32_t>(at - m_blockProvinces[b].begin());
            }
        }
        if (block < 0)
            continue;
        std::vector<CMeshData>& records = m_borders[copy.group][static_cast<size_t>(block)];
        if (static_cast<size_t>(entry) >= records.size())
            records.resize(m_blockProvinces[static_cast<size_t>(block)].size());
        CMeshData& record = records[static_cast<size_t>(entry)];
        const size_t base = record.vertices.size() / sizeof(CBorderVertex);
        // Indices have 16 bits. A copy that would take the mesh over 65535 vertices is left out
        // whole, as its indices could wrap round to other vertices.
        if (base + copy.vertices.size() > 0xFFFFu)
            continue;
        std::vector<CBorderVertex> vertices(base);
        if (base > 0)
            std::memcpy(vertices.data(), record.vertices.data(), base * sizeof(CBorderVertex));
        vertices.insert(vertices.end(), copy.vertices.begin(), copy.vertices.end());
        std::vector<uint16_t> indices(record.indices.size() / 2);
        if (!indices.empty())
            std::memcpy(indices.data(), record.indices.data(), indices.size() * 2);
        for (const uint16_t index : copy.indices)
            indices.push_back(static_cast<uint16_t>(index + base));
        record.Assign(vertices.data(), static_cast<int32_t>(vertices.size() * sizeof(CBorderVertex)), indices.data(),
                      static_cast<int32_t>(indices.size() * 2));
    }
    // Compute calls this twice; without the clearing, the strip copies would be added again
    // together with those of the caps.
    m_seamCopies.clear();
}

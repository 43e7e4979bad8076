/*
 * Turns the pixels of one land province into a ground mesh with a wall along its coast. Prepare
 * fills a grid of cells, cuts the steps of the outline into half squares, numbers the corners in
 * use and decides which of them merge. Emit then writes the vertices in that numbering and the
 * indices cell by cell, and EmitCoarse makes a shorter index list for the same vertices. Counting,
 * marking and emitting must agree on the corners of each cell, or indices point at wrong vertices.
 * The calls must come in the order Prepare, Emit, EmitCoarse.
 */
#include "game/render/provincesurface.h"

#include "game/render/mapheights.h"

#include <algorithm>
#include <array>
#include <utility>

namespace
{

// Set in CELL_OTHER_LAND (33 = 32 + 1) and in no other cell value, so the bit is gone once such a
// pixel is cut to a half (2 to 5).
constexpr int32_t OTHER_LAND_BIT = 32;
// Stretches a component of -1 to 1 over int16_t; 0.5 becomes 16383, since the cast drops the
// fraction. A component beyond 1 would not fit.
constexpr float NORMAL_SCALE = 32767.0f;
constexpr int16_t SURFACE_W = 32767;

// Among cell values the even ones are sea (0) and the left halves (2 and 4); whole pixels, right
// halves and other land (1, 3, 5 and 33) are odd. CutCoast depends on these numbers, so the enum
// cannot be renumbered freely.
bool IsEven(int32_t value)
{
    return value % 2 == 0;
}

bool HasOtherLandBit(int32_t value)
{
    return (value & OTHER_LAND_BIT) != 0;
}

// The corners of a cell: top-left, top-right, bottom-left, bottom-right.
enum ECorner : int32_t { TL, TR, BL, BR };

} // namespace

// Keeps a reference to the pixel list, not a copy, so the caller's vector must live until Prepare
// has read it. A negative width or height becomes 0, which keeps the grid sizes computed from them
// positive.
CProvinceSurfaceBuilder::CProvinceSurfaceBuilder(int32_t id, const CPoint& corner, int32_t width, int32_t height,
                                                 const std::vector<CPoint>& pixels, LandAt landAt)
    : m_id(id), m_corner(corner), m_width(std::max(width, 0)), m_height(std::max(height, 0)), m_pixels(pixels),
      m_landAt(std::move(landAt))
{
}

void CProvinceSurfaceBuilder::Prepare()
{
    // The margin of one cell on every side lets the cuts read all eight neighbours of a pixel
    // without bounds checks. A box of 3 by 2 pixels gets 5 by 4 = 20 cells, with its pixel (0, 0)
    // at cell (1, 1).
    const size_t cells = static_cast<size_t>(m_width + 2) * static_cast<size_t>(m_height + 2);
    m_cells.assign(cells, CELL_NONE);
    m_ids.assign(cells, 0);
    m_coast.assign(cells, false);

    for (const CPoint& pixel : m_pixels) {
        // A pixel outside the box would land in the margin or in another row of the flat array, so
        // it is left out.
        if (pixel.x < 0 || pixel.y < 0 || pixel.x >= m_width || pixel.y >= m_height)
            continue;
        F(pixel.x + 1, pixel.y + 1) = CELL_OWN;
        m_ids[Index(pixel.x + 1, pixel.y + 1)] = m_id;
    }
    // The own pixels are already in, so the map is asked only about the other cells, the margin
    // included.
    for (int32_t row = 0; row < m_height + 2; ++row) {
        for (int32_t column = 0; column < m_width + 2; ++column) {
            if (F(column, row) != CELL_NONE)
                continue;
            const int32_t other = m_landAt(m_corner.x - 1 + column, m_corner.y - 1 + row);
            if (other != 0) {
                F(column, row) = CELL_OTHER_LAND;
                m_ids[Index(column, row)] = other;
            }
        }
    }
    // The order matters. The coast flags below need the sea cuts in the grid, because a sea cell
    // that has become a half is no longer open sea for its neighbours. The cuts against other
    // provinces follow the flags and receive none, so no wall is built along them.
    CutCoast();
    for (int32_t row = 1; row <= m_height; ++row) {
        for (int32_t column = 1; column <= m_width; ++column) {
            if (F(column, row) != CELL_OWN)
                continue;
            if (F(column - 1, row) == CELL_NONE || F(column + 1, row) == CELL_NONE ||
                F(column, row - 1) == CELL_NONE || F(column, row + 1) == CELL_NONE)
                m_coast[Index(column, row)] = true;
        }
    }
    CutBetweenProvinces();
    // Numbering waits for the last cut, since a cut changes which corners are used, and the merges
    // are stored by these numbers.
    MarkAndCount();
    FindMerges();
}

void CProvinceSurfaceBuilder::CutCoast()
{
    // The grid is changed during the scan: cells above and to the left already show their cuts,
    // those below and to the right do not. Another scan order could give another outline. The
    // margin is read here but never cut.
    for (int32_t r = 1; r <= m_height; ++r) {
        for (int32_t c = 1; c <= m_width; ++c) {
            const int32_t l = F(c - 1, r);
            const int32_t rt = F(c + 1, r);
            const int32_t u = F(c, r - 1);
            const int32_t d = F(c, r + 1);
            const int32_t ul = F(c - 1, r - 1);
            const int32_t ur = F(c + 1, r - 1);
            const int32_t dl = F(c - 1, r + 1);
            const int32_t dr = F(c + 1, r + 1);
            int32_t& x = F(c, r);
            int32_t cut = CELL_NONE;
            if (x == CELL_NONE) {
                // A sea cell in an inner bend is half filled. With whole own pixels below and to
                // the right it becomes the lower-right half, provided the cells above and to the
                // left are even: sea or a left half, but no whole pixel, right half or other land.
                if (d == CELL_OWN && rt == CELL_OWN && IsEven(u) && IsEven(l))
                    cut = CELL_LOWER_RIGHT;
                else if (d == CELL_OWN && l == CELL_OWN && IsEven(u) && IsEven(rt))
                    cut = CELL_LOWER_LEFT;
                else if (u == CELL_OWN && rt == CELL_OWN && IsEven(d) && IsEven(l))
                    cut = CELL_UPPER_RIGHT;
                else if (u == CELL_OWN && l == CELL_OWN && IsEven(d) && IsEven(rt))
                    cut = CELL_UPPER_LEFT;
            } else if (x == CELL_OWN) {
                // An own pixel on an outer bend loses the half towards the sea: open sea above and
                // to the left leaves the lower-right half. A whole own pixel at ur or dl, where
                // the diagonal ends, prevents the cut. A lone pixel in the sea passes this first
                // test and ends as a lower-right half.
                if (u == CELL_NONE && l == CELL_NONE && ur != CELL_OWN && dl != CELL_OWN)
                    cut = CELL_LOWER_RIGHT;
                else if (u == CELL_NONE && rt == CELL_NONE && ul != CELL_OWN && dr != CELL_OWN)
                    cut = CELL_LOWER_LEFT;
                else if (d == CELL_NONE && l == CELL_NONE && ul != CELL_OWN && dr != CELL_OWN)
                    cut = CELL_UPPER_RIGHT;
                else if (d == CELL_NONE && rt == CELL_NONE && ur != CELL_OWN && dl != CELL_OWN)
                    cut = CELL_UPPER_LEFT;
            }
            if (cut != CELL_NONE) {
                // x refers to the grid cell itself, so later cells of the scan see the cut. The
                // flag gives the half a wall along its diagonal.
                x = cut;
                m_coast[Index(c, r)] = true;
            }
        }
    }
}

void CProvinceSurfaceBuilder::CutBetweenProvinces()
{
    for (int32_t r = 1; r <= m_height; ++r)
        for (int32_t c = 1; c <= m_width; ++c)
            if (F(c, r) == CELL_OWN)
                CutBetweenProvinces(c, r);
}

// Looks round one whole pixel and cuts either that pixel or an other-land pixel to its left, right
// or top. The ids stay as Prepare filled them while the cells change: an id tells whose pixel it
// was, a cell value whether it is still uncut. No pixel is cut twice, since a half has neither the
// value CELL_OWN nor the other-land bit.
void CProvinceSurfaceBuilder::CutBetweenProvinces(int32_t c, int32_t r)
{
    const auto other = [this](int32_t id) { return id != 0 && id != m_id; };
    const int32_t iu = Id(c, r - 1);
    const int32_t il = Id(c - 1, r);
    const int32_t ir = Id(c + 1, r);
    const int32_t id = Id(c, r + 1);
    const int32_t iul = Id(c - 1, r - 1);
    const int32_t iur = Id(c + 1, r - 1);
    const int32_t idl = Id(c - 1, r + 1);
    const int32_t idr = Id(c + 1, r + 1);
    int32_t& x = F(c, r);
    // These are references, so a cut made by one test below is seen by the next ones; the order of
    // the tests is part of the result.
    int32_t& l = F(c - 1, r);
    int32_t& rt = F(c + 1, r);
    int32_t& u = F(c, r - 1);
    int32_t& d = F(c, r + 1);
    const int32_t& ul = F(c - 1, r - 1);
    const int32_t& ur = F(c + 1, r - 1);

    // An outer corner of this province: own pixels to the left and below, and one and the same
    // province above, to the right and between them. The pixel keeps its lower-left half. The
    // other three tests that set x handle the remaining directions, each with conditions of its
    // own.
    if (other(iu) && l == CELL_OWN && d == CELL_OWN && iur == iu && ir == iu)
        x = CELL_LOWER_LEFT;
    // Here the neighbour's pixel is the corner, with own pixels above and to the right of it, so
    // this mesh reaches out over its upper-right half. If that pixel lies in the margin the half
    // is stored but not drawn, as the later loops stop at the box.
    if (HasOtherLandBit(l) && other(il) && idl == il && ul == CELL_OWN && u == CELL_OWN)
        l = CELL_UPPER_RIGHT;
    if (other(iu) && x == CELL_OWN && rt == CELL_OWN && d == CELL_OWN && iul == iu && il == iu)
        x = CELL_LOWER_RIGHT;
    if (HasOtherLandBit(rt) && other(ir) && idr == ir && ur == CELL_OWN && u == CELL_OWN)
        rt = CELL_UPPER_LEFT;
    if (other(id) && HasOtherLandBit(d) && x == CELL_OWN && l == CELL_OWN && u == CELL_OWN && idr == id &&
        ir == id && idl == id && HasOtherLandBit(rt))
        x = CELL_UPPER_LEFT;
    if (HasOtherLandBit(u) && other(iu) && iul == iu && (l == CELL_OWN || l == CELL_LOWER_RIGHT) &&
        rt == CELL_OWN && ur == CELL_OWN)
        u = CELL_LOWER_RIGHT;
    if (other(id) && HasOtherLandBit(d) && x == CELL_OWN && rt == CELL_OWN && u == CELL_OWN && idr != m_id &&
        il == id && idl == id && HasOtherLandBit(l))
        x = CELL_UPPER_RIGHT;
    if (HasOtherLandBit(u) && other(iu) && iur == iu && l == CELL_OWN && ir != iu && ul == CELL_OWN)
        u = CELL_LOWER_LEFT;
}

int32_t CProvinceSurfaceBuilder::WallEdge(int32_t c, int32_t r) const
{
    // The first open side wins, so a cell yields one edge at most. MarkAndCount and EmitWall both
    // ask here, which keeps the numbered feet and the written triangles on the same edge.
    if (m_cells[Index(c - 1, r)] == CELL_NONE)
        return 0;
    if (m_cells[Index(c + 1, r)] == CELL_NONE)
        return 1;
    if (m_cells[Index(c, r - 1)] == CELL_NONE)
        return 2;
    if (m_cells[Index(c, r + 1)] == CELL_NONE)
        return 3;
    return -1;
}

void CProvinceSurfaceBuilder::MarkAndCount()
{
    // One corner more than pixels each way: cell (c, r) touches the corners c - 1 and c across, r
    // - 1 and r down.
    const size_t corners = static_cast<size_t>(m_width + 1) * static_cast<size_t>(m_height + 1);
    m_surface.assign(corners, 0);
    m_wall.assign(corners, 0);
    m_triangleCount = 0;
    for (int32_t r = 1; r <= m_height; ++r) {
        for (int32_t c = 1; c <= m_width; ++c) {
            const size_t at[4] = {CornerIndex(c - 1, r - 1), CornerIndex(c, r - 1), CornerIndex(c - 1, r),
                                  CornerIndex(c, r)};
            const int32_t value = m_cells[Index(c, r)];
            const bool coast = m_coast[Index(c, r)];
            if (value == CELL_OWN) {
                for (const size_t corner : at)
                    m_surface[corner] = 1;
                m_triangleCount += 2;
                // Indexed by the result of WallEdge: left, right, top, bottom.
                static constexpr ECorner EDGES[4][2] = {{TL, BL}, {TR, BR}, {TL, TR}, {BL, BR}};
                const int32_t edge = coast ? WallEdge(c, r) : -1;
                if (edge >= 0) {
                    m_triangleCount += 2;
                    m_wall[at[EDGES[edge][0]]] = 1;
                    m_wall[at[EDGES[edge][1]]] = 1;
                }
            } else if (value >= CELL_UPPER_LEFT && value <= CELL_LOWER_RIGHT) {
                // Both tables are indexed by the cell value less 2, so they depend on the order of
                // the enum. A lower-right half, 5, takes the last entries: triangle BL, TR, BR and
                // a diagonal from TR to BL. EmitCell and EmitWall must use the same corners.
                static constexpr ECorner TRIANGLES[4][3] = {{TL, BL, TR}, {TL, TR, BR}, {TL, BR, BL}, {BL, TR, BR}};
                static constexpr ECorner DIAGONALS[4][2] = {{TR, BL}, {TL, BR}, {TL, BR}, {TR, BL}};
                for (const ECorner corner : TRIANGLES[value - CELL_UPPER_LEFT])
                    m_surface[at[corner]] = 1;
                m_triangleCount += 1;
                if (coast) {
                    m_triangleCount += 2;
                    m_wall[at[DIAGONALS[value - CELL_UPPER_LEFT][0]]] = 1;
                    m_wall[at[DIAGONALS[value - CELL_UPPER_LEFT][1]]] = 1;
                }
            }
        }
    }
    // The marks become numbers from 1, all surface corners first and then the wall's feet, row by
    // row. A province of one pixel in open sea is cut to a lower-right half: its surface corners
    // get 1 to 3, its two feet 4 and 5, with one surface and two wall triangles. Emit must push
    // its vertices in exactly this order.
    int32_t number = 0;
    for (int32_t& mark : m_surface)
        if (mark != 0)
            mark = ++number;
    for (int32_t& mark : m_wall)
        if (mark != 0)
            mark = ++number;
    m_vertexCount = number;
}

bool CProvinceSurfaceBuilder::IsStraightBorder(int32_t x, int32_t y, bool across) const
{
    // The map pixel at a step along the border (0 and -1 beside the corner)
    // and a side of it (0 below or right of the border, -1 above or left).
    const auto at = [&](int32_t along, int32_t side) {
        return across ? m_landAt(x + along, y + side) : m_landAt(x + side, y + along);
    };
    // Two rows of four pixels along the border, one of this province, the
    // other of one other province or of the sea: there no pixel beside the
    // corner is cut, at the coast or towards the other province, whatever
    // lies beyond the rows, so the neighbour reads the border the same.
    const int32_t before = at(-1, -1);
    const int32_t after = at(-1, 0);
    // Equal sides mean that no border passes here, and a pair without this province is a border
    // between others.
    if (before == after || (before != m_id && after != m_id))
        return false;
    // For a corner at x = 7 on a run across the map this compares the pixels 5 to 8 on both sides.
    for (int32_t along = -2; along <= 1; ++along)
        if (at(along, -1) != before || at(along, 0) != after)
            return false;
    // And the two pixels of this province beside the corner are its whole
    // cells.
    const int32_t side = before == m_id ? -1 : 0;
    for (int32_t along = -1; along <= 0; ++along) {
        const int32_t column = (across ? x + along : x + side) - m_corner.x + 1;
        const int32_t row = (across ? y + side : y + along) - m_corner.y + 1;
        // The box test comes before GetCell, which does not check its arguments. A cut cell fails
        // here, so corners beside a diagonal are not merged.
        if (column < 1 || row < 1 || column > m_width || row > m_height || GetCell(column, row) != CELL_OWN)
            return false;
    }
    return true;
}

void CProvinceSurfaceBuilder::FindMerges()
{
    // A corner at an odd map column inside a straight run of the outline
    // (against one other province or the sea) goes into the corner before
    // it on the run, an odd row likewise on an upright run: the outline
    // keeps its shape with half its corners there. The rule reads only the
    // map's pixels round the corner, so the neighbour merges the same
    // corners, and the corner one goes into, even, is never merged itself.
    // A triangle that had both falls flat and goes; the others keep their
    // turn, since every other corner of theirs lies off the run.
    m_merged.assign(static_cast<size_t>(m_vertexCount), 0);
    // Each vertex starts as its own target, so those not merged pass through Merge unchanged.
    for (size_t k = 0; k < m_merged.size(); ++k)
        m_merged[k] = static_cast<uint32_t>(k);
    for (int32_t j = 0; j <= m_height; ++j) {
        for (int32_t i = 0; i <= m_width; ++i) {
            const int32_t number = m_surface[CornerIndex(i, j)];
            if (number == 0)
                continue;
            const int32_t x = m_corner.x + i;
            const int32_t y = m_corner.y + j;
            size_t into = 0;
            // The corner before must lie in the box to have a number here. An odd column that
            // fails the first test can still go up an upright run if its row is odd too.
            if (!IsEven(x) && i > 0 && IsStraightBorder(x, y, true))
                into = CornerIndex(i - 1, j);
            else if (!IsEven(y) && j > 0 && IsStraightBorder(x, y, false))
                into = CornerIndex(i, j - 1);
            else
                continue;
            // The coast's wall goes with it, foot into foot.
            const size_t at = CornerIndex(i, j);
            // A target without a vertex or, for a corner on the coast, without a foot leaves the
            // corner where it is. A number of 0 less 1 would become the index 4294967295.
            if (m_surface[into] == 0 || (m_wall[at] != 0 && m_wall[into] == 0))
                continue;
            m_merged[static_cast<size_t>(number - 1)] = static_cast<uint32_t>(m_surface[into] - 1);
            if (m_wall[at] != 0)
                m_merged[static_cast<size_t>(m_wall[at] - 1)] = static_cast<uint32_t>(m_wall[into] - 1);
        }
    }
}

void CProvinceSurfaceBuilder::Merge(std::vector<uint32_t>& indices) const
{
    // Compacts the list in place: kept never passes k, so no triangle is overwritten before it is
    // read. One lookup per index is enough because no target is itself merged. The vertices merged
    // away stay in m_vertices, unused, so the other indices need no shift.
    size_t kept = 0;
    for (size_t k = 0; k + 2 < indices.size(); k += 3) {
        std::array<uint32_t, 3> triangle{};
        for (size_t corner = 0; corner < 3; ++corner) {
            const uint32_t index = indices[k + corner];
            triangle[corner] = index < m_merged.size() ? m_merged[index] : index;
        }
        if (triangle[0] == triangle[1] || triangle[1] == triangle[2] || triangle[0] == triangle[2])
            continue;
        for (size_t corner = 0; corner < 3; ++corner)
            indices[kept++] = triangle[corner];
    }
    indices.resize(kept);
}

void CProvinceSurfaceBuilder::Emit(const IMapHeights& heights, float u, float v)
{
    m_vertices.clear();
    m_indices.clear();
    m_vertices.reserve(static_cast<size_t>(m_vertexCount));
    m_indices.reserve(static_cast<size_t>(GetIndexCount()));
    // The divisor is one more than the side, so the last corner stops short of the full scale:
    // with a width of 3 and u = 1 the corners get 0, 0.25, 0.5 and 0.75.
    const float uStep = u / static_cast<float>(m_width + 1);
    const float vStep = v / static_cast<float>(m_height + 1);
    // Surface first and then feet, in the same row order as MarkAndCount, so that the vertex
    // numbered n lands at index n - 1.
    for (const bool wall : {false, true}) {
        for (int32_t j = 0; j <= m_height; ++j) {
            for (int32_t i = 0; i <= m_width; ++i) {
                if ((wall ? m_wall : m_surface)[CornerIndex(i, j)] == 0)
                    continue;
                const int32_t column = m_corner.x + i;
                const int32_t row = m_corner.y + j;
                SProvinceVertex vertex;
                vertex.x = static_cast<float>(column);
                vertex.z = static_cast<float>(row);
                vertex.u = static_cast<float>(i) * uStep;
                vertex.v = static_cast<float>(j) * vStep;
                // Only surface vertices receive a height and a normal here; a foot keeps what
                // SProvinceVertex starts with.
                if (!wall) {
                    vertex.y = heights.GetGridHeight(column, row);
                    const CVector3 normal = heights.GetNormalAt(column, row);
                    vertex.normal[0] = static_cast<int16_t>(normal.x * NORMAL_SCALE);
                    vertex.normal[1] = static_cast<int16_t>(normal.y * NORMAL_SCALE);
                    vertex.normal[2] = static_cast<int16_t>(normal.z * NORMAL_SCALE);
                    vertex.normal[3] = SURFACE_W;
                }
                m_vertices.push_back(vertex);
            }
        }
    }

    for (int32_t r = 1; r <= m_height; ++r)
        for (int32_t c = 1; c <= m_width; ++c)
            EmitCell(m_indices, c, r);
    for (int32_t r = 1; r <= m_height; ++r)
        for (int32_t c = 1; c <= m_width; ++c)
            EmitWall(m_indices, c, r);
    // The count from MarkAndCount still includes the triangles dropped here, so it is set again
    // from the list that remains.
    Merge(m_indices);
    m_triangleCount = static_cast<int32_t>(m_indices.size() / 3);
}

void CProvinceSurfaceBuilder::EmitCell(std::vector<uint32_t>& out, int32_t c, int32_t r) const
{
    const size_t at[4] = {CornerIndex(c - 1, r - 1), CornerIndex(c, r - 1), CornerIndex(c - 1, r), CornerIndex(c, r)};
    // Numbers start at 1 and indices at 0. The corners used for each cell value must be among
    // those MarkAndCount marked, or the subtraction wraps round. Sea and other land write nothing.
    const auto s = [&](ECorner corner) { out.push_back(static_cast<uint32_t>(m_surface[at[corner]] - 1)); };
    const int32_t value = m_cells[Index(c, r)];
    if (value == CELL_OWN) {
        s(TL), s(TR), s(BR), s(BR), s(BL), s(TL);
    } else if (value == CELL_UPPER_LEFT) {
        s(TL), s(TR), s(BL);
    } else if (value == CELL_UPPER_RIGHT) {
        s(TL), s(TR), s(BR);
    } else if (value == CELL_LOWER_LEFT) {
        s(TL), s(BR), s(BL);
    } else if (value == CELL_LOWER_RIGHT) {
        s(BL), s(TR), s(BR);
    }
}

void CProvinceSurfaceBuilder::EmitWall(std::vector<uint32_t>& out, int32_t c, int32_t r) const
{
    if (!m_coast[Index(c, r)])
        return;
    const size_t at[4] = {CornerIndex(c - 1, r - 1), CornerIndex(c, r - 1), CornerIndex(c - 1, r), CornerIndex(c, r)};
    // s takes a corner on the surface and w its foot below. Each case writes the two triangles of
    // one upright quad, and the order of the corners changes with the side the sea is on, so that
    // the wall faces outwards.
    const auto s = [&](ECorner corner) { out.push_back(static_cast<uint32_t>(m_surface[at[corner]] - 1)); };
    const auto w = [&](ECorner corner) { out.push_back(static_cast<uint32_t>(m_wall[at[corner]] - 1)); };
    switch (m_cells[Index(c, r)]) {
    case CELL_OWN:
        switch (WallEdge(c, r)) {
        case 0: s(BL), w(TL), s(TL), w(TL), s(BL), w(BL); break;
        case 1: w(TR), s(BR), s(TR), s(BR), w(TR), w(BR); break;
        case 2: s(TR), s(TL), w(TL), w(TL), w(TR), s(TR); break;
        case 3: w(BL), s(BL), s(BR), s(BR), w(BR), w(BL); break;
        default: break;
        }
        break;
    case CELL_UPPER_LEFT: w(TR), s(BL), s(TR), s(BL), w(TR), w(BL); break;
    case CELL_UPPER_RIGHT: w(BR), s(TL), s(BR), s(TL), w(BR), w(TL); break;
    case CELL_LOWER_LEFT: s(TL), w(BR), s(BR), w(BR), s(TL), w(TL); break;
    case CELL_LOWER_RIGHT: s(BL), w(TR), s(TR), w(TR), s(BL), w(BL); break;
    default: break;
    }
}


bool CProvinceSurfaceBuilder::IsBlockCorner(int32_t i, int32_t j) const
{
    // A corner that another mesh, a fine cell or a cut meets: one with a
    // cell round it that is no whole inland pixel of the province.
    for (int32_t r = j; r <= j + 1; ++r)
        for (int32_t c = i; c <= i + 1; ++c)
            if (m_cells[Index(c, r)] != CELL_OWN || m_coast[Index(c, r)])
                return m_surface[CornerIndex(i, j)] != 0;
    return false;
}

void CProvinceSurfaceBuilder::SplitBlock(std::vector<SBlock>& blocks, int32_t c, int32_t r, int32_t size) const
{
    // Blocks follow the map's grid and can stick out of the box, even start before cell 1. One
    // wholly outside is dropped, one partly inside is split until its pieces lie in or out.
    if (c > m_width || r > m_height || c + size <= 1 || r + size <= 1)
        return;
    // A single cell is taken whatever it holds; EmitCell writes nothing for sea or other land.
    if (size == 1) {
        blocks.push_back({c, r, 1});
        return;
    }
    bool whole = c >= 1 && r >= 1 && c + size - 1 <= m_width && r + size - 1 <= m_height;
    for (int32_t j = r; whole && j < r + size; ++j)
        for (int32_t i = c; whole && i < c + size; ++i)
            whole = m_cells[Index(i, j)] == CELL_OWN && !m_coast[Index(i, j)];
    if (whole) {
        blocks.push_back({c, r, size});
        return;
    }
    const int32_t half = size / 2;
    for (const auto& [dc, dr] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}})
        SplitBlock(blocks, c + dc * half, r + dr * half, half);
}

std::vector<uint32_t> CProvinceSurfaceBuilder::EmitCoarse(int32_t size) const
{
    // Quarters tile their block only for a power of two.
    size = std::max(size, 2);
    // Each step clears the lowest set bit, rounding down to a power of two: 12 becomes 8, and 7
    // becomes 6 and then 4.
    while ((size & (size - 1)) != 0)
        size &= size - 1;
    // The blocks: each square of `size` pixels that is whole inland pixels,
    // else its four quarters the same way, down to single cells.
    // The blocks stand on the map's grid of their side, so that their
    // corners on a border are at even map columns and rows: those a merge
    // keeps.
    std::vector<SBlock> blocks;
    // The second remainder keeps the result positive for a negative corner. With the corner at 5
    // and size 4 the first block starts at cell 0, which is map pixel 4.
    const auto first = [size](int32_t corner) { return 1 - ((corner % size) + size) % size; };
    for (int32_t r = first(m_corner.y); r <= m_height; r += size)
        for (int32_t c = first(m_corner.x); c <= m_width; c += size)
            SplitBlock(blocks, c, r, size);
    // The corners a block's side must keep: those of the blocks and cells
    // round it, and every one where the province meets another mesh.
    const size_t corners = static_cast<size_t>(m_width + 1) * static_cast<size_t>(m_height + 1);
    std::vector<bool> kept(corners, false);
    for (int32_t j = 0; j <= m_height; ++j)
        for (int32_t i = 0; i <= m_width; ++i)
            kept[CornerIndex(i, j)] = IsBlockCorner(i, j);
    for (const SBlock& block : blocks) {
        const int32_t x = block.column - 1;
        const int32_t y = block.row - 1;
        for (const auto& [dx, dy] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
            const size_t at = CornerIndex(x + dx * block.size, y + dy * block.size);
            // Sides of a large block must include the corners of smaller blocks beside it, or
            // cracks open where the heights differ. Corners without a vertex stay out.
            kept[at] = kept[at] || m_surface[at] != 0;
        }
    }

    std::vector<uint32_t> out;
    out.reserve(m_indices.size() / 2);
    const auto corner = [this](int32_t i, int32_t j) { return static_cast<uint32_t>(m_surface[CornerIndex(i, j)] - 1); };
    std::vector<uint32_t> ring;
    ring.reserve(static_cast<size_t>(4 * size));
    for (const SBlock& block : blocks) {
        if (block.size == 1) {
            EmitCell(out, block.column, block.row);
            continue;
        }
        // Round the block clockwise on the map, from its top-left corner,
        // through every kept corner of its sides (side s from block corner
        // s to corner s + 1: top, right, bottom, left).
        const int32_t x = block.column - 1;
        const int32_t y = block.row - 1;
        const int32_t n = block.size;
        ring.clear();
        std::array<size_t, 4> at{};
        std::array<bool, 4> busy{};
        const auto side = [&](int32_t s, int32_t i, int32_t j, int32_t di, int32_t dj) {
            // at remembers where the block corner sits in the ring, and busy that the side has a
            // kept corner between its ends.
            at[static_cast<size_t>(s)] = ring.size();
            ring.push_back(corner(i, j));
            for (int32_t k = 1; k < n; ++k)
                if (kept[CornerIndex(i + k * di, j + k * dj)]) {
                    ring.push_back(corner(i + k * di, j + k * dj));
                    busy[static_cast<size_t>(s)] = true;
                }
        };
        side(0, x, y, 1, 0);
        side(1, x + n, y, 0, 1);
        side(2, x + n, y + n, -1, 0);
        side(3, x, y + n, 0, -1);
        // A fan from a block corner whose two sides keep no corner between
        // their ends, else round the block's middle corner.
        size_t apex = ring.size();
        // Block corner c joins side c and the side before it. A kept corner on one of these would
        // lie in line with the apex and give a triangle without area.
        for (size_t c = 0; c < 4 && apex == ring.size(); ++c)
            if (!busy[c] && !busy[(c + 3) % 4])
                apex = at[c];
        const size_t count = ring.size();
        if (apex < count) {
            // With only the top side busy, by one corner, the ring has 5 entries, the apex is the
            // bottom-right corner and 3 triangles follow. An undisturbed block has 4 entries and 2
            // triangles, whatever its size.
            for (size_t k = 1; k + 1 < count; ++k)
                out.insert(out.end(), {ring[apex], ring[(apex + k) % count], ring[(apex + k + 1) % count]});
            continue;
        }
        // The middle always has a vertex, since a block of side 2 or more consists of whole own
        // pixels.
        const uint32_t middle = corner(x + n / 2, y + n / 2);
        for (size_t k = 0; k < count; ++k)
            out.insert(out.end(), {middle, ring[k], ring[(k + 1) % count]});
    }
    for (int32_t r = 1; r <= m_height; ++r)
        for (int32_t c = 1; c <= m_width; ++c)
            EmitWall(out, c, r);
    // The rings may contain border corners that the fine mesh merges, so the same merge runs here
    // to keep both outlines equal.
    Merge(out);
    return out;
}

// The surface mesh of one land province: every pixel a square of two
// triangles on the terrain heights, the staircase of its outline cut along
// 45-degree diagonals where it meets the sea or another land province, and a
// wall from the surface down to height 0 along the coast so that no gap shows
// above the water. Inside a straight run of the outline only every other
// corner is drawn, on both sides of it alike (see FindMerges). Every
// triangle, the surface's and the wall's, the fine and the coarse, turns the
// same way as seen from above and from the sea, so that the ground is drawn
// with its back faces culled.
#pragma once

#include "engine/platform/point.h"
#include "game/render/worldvertices.h"

#include <cstdint>
#include <functional>
#include <vector>

class IMapHeights;

// Values of the cell grid.
enum EProvinceCell : int32_t
{
    CELL_NONE = 0,         // sea, or outside the map
    CELL_OWN = 1,          // a whole pixel of the province
    CELL_UPPER_LEFT = 2,   // half squares: the covered half
    CELL_UPPER_RIGHT = 3,
    CELL_LOWER_LEFT = 4,
    CELL_LOWER_RIGHT = 5,
    CELL_OTHER_LAND = 33,  // a pixel of another land province
};

class CProvinceSurfaceBuilder
{
public:
    // The id of the land province at a map pixel; 0 for sea and for pixels
    // outside the map.
    using LandAt = std::function<int32_t(int32_t x, int32_t y)>;

    // The province's box (top-left corner, width and height in pixels) and
    // its pixels relative to the corner.
    CProvinceSurfaceBuilder(int32_t id, const CPoint& corner, int32_t width, int32_t height,
                            const std::vector<CPoint>& pixels, LandAt landAt);

    // Fills the cell grid with the province, its land neighbours and the
    // cuts, then marks and numbers the corners the mesh uses and finds the
    // ones its straight runs of outline leave out.
    void Prepare();
    // Writes the vertices and indices; u and v are the province texture's
    // scales. Prepare must have run.
    void Emit(const IMapHeights& heights, float u, float v);
    // The coarse indices of blocks of up to `size` by `size` pixels (a
    // power of two from 2), into Emit's vertices: the surface for a distant
    // eye. Each square of `size` pixels of whole inland pixels is one block,
    // any other its four quarters the same way, down to single pixels; a
    // block is a fan through every corner its sides meet (of the blocks and
    // cells beside it, and every one where the province meets another),
    // from one of its own corners whose two sides meet none between their
    // ends, or else from its middle corner; two triangles where its sides
    // meet only its own corners. Every other pixel (the coast's among
    // them, where the waves and the shore lie on its heights), and the
    // coast's wall, stay as Emit wrote them. The outline is the same, corner
    // for corner, so no gap opens beside a neighbour drawn fine or with
    // blocks of any size. Emit must have run.
    std::vector<uint32_t> EmitCoarse(int32_t size) const;

    // The grid's cell of map pixel (corner.x - 1 + column, corner.y - 1 + row).
    int32_t GetCell(int32_t column, int32_t row) const { return m_cells[Index(column, row)]; }
    bool IsCoast(int32_t column, int32_t row) const { return m_coast[Index(column, row)]; }
    int32_t GetVertexCount() const { return m_vertexCount; }
    int32_t GetIndexCount() const { return 3 * m_triangleCount; }
    const std::vector<SProvinceVertex>& GetVertices() const { return m_vertices; }
    const std::vector<uint32_t>& GetIndices() const { return m_indices; }

private:
    size_t Index(int32_t column, int32_t row) const
    {
        return static_cast<size_t>(row) * static_cast<size_t>(m_width + 2) + static_cast<size_t>(column);
    }
    size_t CornerIndex(int32_t i, int32_t j) const
    {
        return static_cast<size_t>(j) * static_cast<size_t>(m_width + 1) + static_cast<size_t>(i);
    }
    int32_t& F(int32_t column, int32_t row) { return m_cells[Index(column, row)]; }
    int32_t Id(int32_t column, int32_t row) const { return m_ids[Index(column, row)]; }
    void CutCoast();
    void CutBetweenProvinces();
    void CutBetweenProvinces(int32_t column, int32_t row);
    // The edge of a whole coastal cell that gets the wall: 0 left, 1 right,
    // 2 top, 3 bottom, -1 none.
    int32_t WallEdge(int32_t column, int32_t row) const;
    void MarkAndCount();
    // Whether the map corner (x, y) lies inside a straight run of the
    // outline between this province and one other or the sea, running
    // across the map (else up and down it), that both sides read alike.
    bool IsStraightBorder(int32_t x, int32_t y, bool across) const;
    // Finds which corners of straight borders go into a neighbour corner.
    void FindMerges();
    // Takes every merged corner of the indices into the one it goes into and
    // drops the triangles that fall flat.
    void Merge(std::vector<uint32_t>& indices) const;
    // A square of the coarse surface: its top-left cell and its side in
    // pixels; of side 1 a cell as Emit writes it.
    struct SBlock
    {
        int32_t column;
        int32_t row;
        int32_t size;
    };
    // The block of that side at the cell when it is whole inland pixels,
    // else its quarters the same way.
    void SplitBlock(std::vector<SBlock>& blocks, int32_t column, int32_t row, int32_t size) const;
    // Whether a coarse block's side keeps the corner for what lies beyond
    // the province's whole inland pixels.
    bool IsBlockCorner(int32_t i, int32_t j) const;
    // The surface or wall indices of one cell, as Emit writes them.
    void EmitCell(std::vector<uint32_t>& out, int32_t column, int32_t row) const;
    void EmitWall(std::vector<uint32_t>& out, int32_t column, int32_t row) const;

    int32_t m_id;
    CPoint m_corner;
    int32_t m_width;
    int32_t m_height;
    const std::vector<CPoint>& m_pixels;
    LandAt m_landAt;
    std::vector<int32_t> m_cells;
    std::vector<int32_t> m_ids;
    std::vector<bool> m_coast;
    // Corner numbers from 1 (0: unused) of the surface and the wall vertices.
    std::vector<int32_t> m_surface;
    std::vector<int32_t> m_wall;
    // Of each vertex the one it is drawn as: itself, or inside a straight
    // run of the outline the corner before it (a wall's foot that one's).
    std::vector<uint32_t> m_merged;
    int32_t m_vertexCount = 0;
    int32_t m_triangleCount = 0;
    std::vector<SProvinceVertex> m_vertices;
    std::vector<uint32_t> m_indices;
};

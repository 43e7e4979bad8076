// The mesh over a quad's pixels of terrain value 255: every pixel a square
// on the terrain heights, with flat areas merged into squares and rectangles
// of up to 32 x 32 pixels so that large flat stretches stay a handful of
// triangles.
#pragma once

#include "engine/graphics/device/vector3.h"
#include "engine/platform/point.h"

#include <cstdint>
#include <vector>

class IMapHeights;

// One pixel with the heights of its four corners: h[0] top-left, h[1]
// bottom-left, h[2] bottom-right, h[3] top-right.
struct SPtiSample
{
    int32_t x = 0;
    int32_t y = 0;
    float h[4] = {};
};

// The samples of the pixels, heights taken from the grid at the pixel's
// corners (a height below 0.1 counts as 1.0).
std::vector<SPtiSample> MakePtiSamples(const std::vector<CPoint>& pixels, const IMapHeights& heights);

class CPtiMeshBuilder
{
public:
    explicit CPtiMeshBuilder(std::vector<SPtiSample> samples);

    // Fills the vertices (x, height, y) and the triangle list's indices:
    // first the pixels that are not flat, one square each, then the merged
    // flat areas row by row.
    void Build();

    const std::vector<CVector3>& GetVertices() const { return m_vertices; }
    const std::vector<uint32_t>& GetIndices() const { return m_indices; }

private:
    struct SCell
    {
        const SPtiSample* sample = nullptr;
        bool joinsRight = false;
        bool joinedFromLeft = false;
        bool joinedFromAbove = false;
        bool joinsBelow = false;
        int32_t levelAcross = 0;
        int32_t levelDown = 0;
    };

    SCell& Cell(int32_t row, int32_t column);
    void Merge(int32_t step);
    void AddQuad(const CVector3& topLeft, const CVector3& bottomLeft, const CVector3& bottomRight,
                 const CVector3& topRight);

    std::vector<SPtiSample> m_samples;
    std::vector<CVector3> m_vertices;
    std::vector<uint32_t> m_indices;
    std::vector<SCell> m_grid;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

// Joins the vertices that lie within `epsilon` of an earlier one in each
// coordinate (the first one stays) and renumbers the indices; the order of
// the kept vertices is their first appearance.
void WeldVertices(std::vector<CVector3>& vertices, std::vector<uint32_t>& indices, float epsilon);

/*
 * Turns a set of map pixels into a triangle mesh that follows the terrain but spends few triangles
 * on level ground. MakePtiSamples reads the corner heights, and CPtiMeshBuilder keeps the
 * resulting samples. Build emits sloping pixels at once, puts the flat ones into a grid over the
 * bounding box, has Merge join them into ever larger blocks and then sweeps the grid for the
 * rectangles. The grid's cells point into the samples, so the grid is filled and emptied within
 * Build. WeldVertices is a separate pass over a vertex and index list.
 */
#include "game/render/ptimesh.h"

#include "game/render/mapheights.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <utility>

namespace
{

// Heights this low are taken for unset corners of the grid.
constexpr float LOWEST_HEIGHT = 0.1f;
constexpr float UNSET_HEIGHT = 1.0f;
// Corners that differ by no more than this leave a pixel flat.
constexpr float FLAT_TOLERANCE = 0.05f;
// Squares of 2, 4, 8, 16 and 32 pixels.
constexpr int32_t MERGE_STEPS = 5;

// Grid point (column, row) is the bottom-right corner of the pixel with the same coordinates, so
// pixels at the map's left or top edge ask for -1. They get the heights of index 0 instead.
float CornerHeight(const IMapHeights& heights, int32_t column, int32_t row)
{
    const float height = heights.GetGridHeight(std::max(column, 0), std::max(row, 0));
    return height < LOWEST_HEIGHT ? UNSET_HEIGHT : height;
}

// The corners are compared with the top-left one only, so two others may lie almost 0.1 apart:
// 1.0, 1.04, 0.96, 1.0 is still flat.
bool IsFlat(const SPtiSample& sample)
{
    for (int32_t corner = 1; corner < 4; ++corner)
        if (std::fabs(sample.h[corner] - sample.h[0]) > FLAT_TOLERANCE)
            return false;
    return true;
}

} // namespace

std::vector<SPtiSample> MakePtiSamples(const std::vector<CPoint>& pixels, const IMapHeights& heights)
{
    std::vector<SPtiSample> samples;
    samples.reserve(pixels.size());
    for (const CPoint& pixel : pixels) {
        SPtiSample sample;
        sample.x = pixel.x;
        sample.y = pixel.y;
        // Pixel (5, 3) reads the grid points (4, 2), (4, 3), (5, 3) and (5, 2). Neighbouring
        // pixels read the same points, so their shared edges meet.
        sample.h[0] = CornerHeight(heights, pixel.x - 1, pixel.y - 1);
        sample.h[1] = CornerHeight(heights, pixel.x - 1, pixel.y);
        sample.h[2] = CornerHeight(heights, pixel.x, pixel.y);
        sample.h[3] = CornerHeight(heights, pixel.x, pixel.y - 1);
        samples.push_back(sample);
    }
    return samples;
}

CPtiMeshBuilder::CPtiMeshBuilder(std::vector<SPtiSample> samples) : m_samples(std::move(samples)) {}

CPtiMeshBuilder::SCell& CPtiMeshBuilder::Cell(int32_t row, int32_t column)
{
    return m_grid[static_cast<size_t>(row) * static_cast<size_t>(m_width) + static_cast<size_t>(column)];
}

void CPtiMeshBuilder::AddQuad(const CVector3& topLeft, const CVector3& bottomLeft, const CVector3& bottomRight,
                              const CVector3& topRight)
{
    // A quad brings four vertices of its own even where it touches another. The second quad has
    // base 4 and the indices 4, 5, 6, 6, 7, 4.
    const uint32_t base = static_cast<uint32_t>(m_vertices.size());
    m_vertices.push_back(topLeft);
    m_vertices.push_back(bottomLeft);
    m_vertices.push_back(bottomRight);
    m_vertices.push_back(topRight);
    for (const uint32_t offset : {0u, 1u, 2u, 2u, 3u, 0u})
        m_indices.push_back(base + offset);
}

void CPtiMeshBuilder::Build()
{
    m_vertices.clear();
    m_indices.clear();
    m_grid.clear();
    if (m_samples.empty())
        return;

    int32_t left = INT32_MAX;
    int32_t top = INT32_MAX;
    int32_t right = INT32_MIN;
    int32_t bottom = INT32_MIN;
    for (const SPtiSample& sample : m_samples) {
        left = std::min(left, sample.x);
        top = std::min(top, sample.y);
        right = std::max(right, sample.x);
        bottom = std::max(bottom, sample.y);
    }
    // Both ends count: pixels from x 10 to 14 give a width of 5. Cells without a flat pixel keep a
    // null sample, which Merge and the sweep pass over.
    m_width = right - left + 1;
    m_height = bottom - top + 1;
    m_grid.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), SCell{});

    for (const SPtiSample& sample : m_samples) {
        const float x = static_cast<float>(sample.x);
        const float y = static_cast<float>(sample.y);
        // A sloping pixel gets its square here and no cell, so Merge cannot join across it.
        if (!IsFlat(sample)) {
            AddQuad({x - 0.5f, sample.h[0], y - 0.5f}, {x - 0.5f, sample.h[1], y + 0.5f},
                    {x + 0.5f, sample.h[2], y + 0.5f}, {x + 0.5f, sample.h[3], y - 0.5f});
            continue;
        }
        Cell(sample.y - top, sample.x - left).sample = &sample;
    }

    // The steps must run from small to large, since each joins only squares that the step before
    // completed.
    for (int32_t step = 0; step < MERGE_STEPS; ++step)
        Merge(step);

    // Row order meets a joined rectangle at its top-left cell first, so following joinsBelow down
    // the first column and joinsRight along the top row gives its extent.
    for (int32_t row = 0; row < m_height; ++row) {
        for (int32_t column = 0; column < m_width; ++column) {
            if (Cell(row, column).sample == nullptr)
                continue;
            int32_t lastRow = row;
            while (lastRow < m_height - 1 && Cell(lastRow, column).joinsBelow)
                ++lastRow;
            int32_t lastColumn = column;
            while (lastColumn < m_width - 1 && Cell(row, lastColumn).joinsRight)
                ++lastColumn;
            const SPtiSample* corners[4] = {Cell(row, column).sample, Cell(lastRow, column).sample,
                                            Cell(lastRow, lastColumn).sample, Cell(row, lastColumn).sample};
            // A rectangle whose corner cell was already taken falls back on
            // the starting pixel's heights.
            for (const SPtiSample*& corner : corners)
                if (corner == nullptr)
                    corner = Cell(row, column).sample;
            const float x0 = static_cast<float>(corners[0]->x);
            const float y0 = static_cast<float>(corners[0]->y);
            const float x1 = static_cast<float>(left + lastColumn);
            const float y1 = static_cast<float>(top + lastRow);
            // Each corner takes its height from the pixel at that corner, so a gentle slope spread
            // over many flat pixels is still followed.
            AddQuad({x0 - 0.5f, corners[0]->h[0], y0 - 0.5f}, {x0 - 0.5f, corners[1]->h[1], y1 + 0.5f},
                    {x1 + 0.5f, corners[2]->h[2], y1 + 0.5f}, {x1 + 0.5f, corners[3]->h[3], y0 - 0.5f});
            // Clearing the covered cells keeps the sweep from starting another rectangle inside
            // this one.
            for (int32_t r = row; r <= lastRow; ++r)
                for (int32_t c = column; c <= lastColumn; ++c)
                    Cell(r, c).sample = nullptr;
        }
    }
    m_grid.clear();
}

// Joins squares of half x half pixels into blocks of up to size x size: 1 into 2 at step 0, 16
// into 32 at step 4. The top-left cell speaks for its block, and both levels equal to step mean a
// complete square. Blocks start at multiples of size from the grid's corner; one that would reach
// past the edge is left out.
void CPtiMeshBuilder::Merge(int32_t step)
{
    const int32_t size = 2 << step;
    const int32_t half = size / 2;
    const auto atLevel = [&](int32_t row, int32_t column, int32_t across, int32_t down) {
        const SCell& cell = Cell(row, column);
        return cell.sample != nullptr && cell.levelAcross == across && cell.levelDown == down;
    };
    for (int32_t r = 0; r <= m_height - size; r += size) {
        for (int32_t c = 0; c <= m_width - size; c += size) {
            // The raised levelAcross also keeps these two squares from joining downward on their
            // own further below.
            if (atLevel(r, c, step, step) && atLevel(r, c + half, step, step)) {
                ++Cell(r, c).levelAcross;
                ++Cell(r, c + half).levelAcross;
                Cell(r, c + half - 1).joinsRight = true;
                Cell(r, c + half).joinedFromLeft = true;
            }
            if (atLevel(r + half, c, step, step) && atLevel(r + half, c + half, step, step)) {
                ++Cell(r + half, c).levelAcross;
                ++Cell(r + half, c + half).levelAcross;
                Cell(r + half, c + half - 1).joinsRight = true;
                Cell(r + half, c + half).joinedFromLeft = true;
            }
            // With both rows joined across, the halves form one complete square, and its top-left
            // cell reaches step + 1 in both levels, as the next step demands.
            if (atLevel(r, c, step + 1, step) && atLevel(r + half, c, step + 1, step)) {
                ++Cell(r, c).levelDown;
                for (int32_t k = 0; k < size; ++k) {
                    Cell(r + half - 1, c + k).joinsBelow = true;
                    ++Cell(r + half, c + k).levelDown;
                    Cell(r + half, c + k).joinedFromAbove = true;
                }
            }
            // Applies where a row could not join, for example with the top-right square missing:
            // the left column then becomes a rectangle half wide and size high.
            if (atLevel(r, c, step, step) && atLevel(r + half, c, step, step)) {
                ++Cell(r, c).levelDown;
                Cell(r + half - 1, c).joinsBelow = true;
                Cell(r + half, c).joinedFromAbove = true;
            }
            if (atLevel(r, c + half, step, step) && atLevel(r + half, c + half, step, step)) {
                ++Cell(r, c + half).levelDown;
                Cell(r + half - 1, c + half).joinsBelow = true;
                Cell(r + half, c + half).joinedFromAbove = true;
            }
        }
    }
}

// Vertices are compared with kept ones only, so chains do not drift: with x at 0, 0.8 and 1.6 and
// an epsilon of 1, the second joins the first, but the third is 1.6 away from it and stays.
void WeldVertices(std::vector<CVector3>& vertices, std::vector<uint32_t>& indices, float epsilon)
{
    // Candidates are found by their position rounded to the epsilon's grid;
    // the neighbouring grid cells are searched too.
    const float cellSize = epsilon > 0.0f ? epsilon : 1.0f;
    // A cast without floor would round towards zero and make the cell around zero twice as wide as
    // the others.
    const auto key = [cellSize](float value) { return static_cast<int64_t>(std::floor(value / cellSize)); };
    std::map<std::pair<int64_t, int64_t>, std::vector<uint32_t>> kept;
    std::vector<CVector3> welded;
    std::vector<uint32_t> remap(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const CVector3& vertex = vertices[i];
        const int64_t kx = key(vertex.x);
        const int64_t kz = key(vertex.z);
        uint32_t found = UINT32_MAX;
        // A match lies at most one cell away in x and z, so nine cells are enough. The height is
        // not part of the key and is compared below.
        for (int64_t dx = -1; dx <= 1 && found == UINT32_MAX; ++dx) {
            for (int64_t dz = -1; dz <= 1 && found == UINT32_MAX; ++dz) {
                const auto cell = kept.find({kx + dx, kz + dz});
                if (cell == kept.end())
                    continue;
                for (const uint32_t candidate : cell->second) {
                    const CVector3& other = welded[candidate];
                    if (std::fabs(other.x - vertex.x) <= epsilon && std::fabs(other.y - vertex.y) <= epsilon &&
                        std::fabs(other.z - vertex.z) <= epsilon && (found == UINT32_MAX || candidate < found))
                        found = candidate;
                }
            }
        }
        if (found == UINT32_MAX) {
            found = static_cast<uint32_t>(welded.size());
            welded.push_back(vertex);
            kept[{kx, kz}].push_back(found);
        }
        remap[i] = found;
    }
    for (uint32_t& index : indices)
        if (index < remap.size())
            index = remap[index];
    vertices = std::move(welded);
}

// The coast wave meshes: per block a flat mesh of the sea near the coast
// whose corners carry a shore value, 255 at the coastline falling to 1 at the
// band's outer edge, four or five pixels out to sea.
#include "engine/platform/log.h"
#include "game/map/map.h"
#include "game/render/mapcache.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace
{
// The bands below take offsets from -4 to 4 along the coast and count outwards from 0. One pixel
// of distance costs 256 / 4 = 64, so a corner one pixel out from a straight coast holds 255 - 64 =
// 191, which is CoastStart.
constexpr int32_t SpreadCount = 4;
constexpr float FalloffStep = 256.0f / SpreadCount;
constexpr float CoastStart = 255.0f - FalloffStep;
constexpr float WaterHeight = 0.301f;
// Coast pixels this far outside a block still take part. The margin must stay larger than the
// band's reach of five pixels: then two blocks that share a border compute the same shore values
// along it, and the cut edge of the window cannot influence the block.
constexpr int32_t WindowMargin = 10;
// Indices are 16 bits wide, so 0 to 65535 can be addressed.
constexpr int32_t MaxVertices = 65536;

// k counts pixels away from the coast and i pixels along it, so the value falls with the
// straight-line distance: (0, 0) gives 255, (1, 1) about 164.5, (3, 0) gives 63. (4, 0) would be
// -1 and becomes 1, the lowest value inside the band; 0 is left to corners that nothing has
// reached.
float ShoreAt(int32_t k, int32_t i)
{
    const float value = 255.0f - FalloffStep * std::sqrt(static_cast<float>(k * k + i * i));
    return value <= 0.0f ? 1.0f : value;
}

// Values only ever grow here, so where the bands of several coast pixels overlap the nearest coast
// wins, whatever order the pixels are visited in.
void Raise(float& corner, float value)
{
    corner = std::max(corner, value);
}
} // namespace

// Spreads the band from one sea pixel whose neighbour opposite to (dx, dy) is land; the direction
// points out to sea and exactly one of the two is nonzero. It reads m_seaMask, which must be
// filled first, and adds to m_shoreValues and m_waveState, so a pixel with land on several sides
// is simply spread once for each side.
void CMapCache::SpreadShoreDistance(int32_t x, int32_t y, int32_t dx, int32_t dy)
{
    const size_t wp = static_cast<size_t>(m_paddedWidth);
    // Pixels are stored one column and one row further on, which makes room for positions -1 at
    // the left and top border. Corners are not shifted: corner (x, y) is the top-left corner of
    // pixel (x, y), yet the two have different places in their grids.
    const auto pixel = [wp](int32_t px, int32_t py) {
        return static_cast<size_t>(py + 1) * wp + static_cast<size_t>(px + 1);
    };
    const auto corner = [this, wp](int32_t cx, int32_t cy) -> float& {
        return m_shoreValues[static_cast<size_t>(cy) * wp + static_cast<size_t>(cx)];
    };
    m_waveState[pixel(x, y)] = 1;
    for (const auto& [cx, cy] : {std::pair{x, y}, std::pair{x + 1, y}, std::pair{x, y + 1}, std::pair{x + 1, y + 1}})
        Raise(corner(cx, cy), CoastStart);
    // The two corners on the land side lie on the coastline itself. With dx == 1 the land is to
    // the left, so these are the left corners. 255 is the highest value there is, so a plain
    // assignment cannot lower anything and no later Raise changes it.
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
            // k includes 4 here, so sideways the band is five columns wide, and the corners of the
            // last one are offered only 1. The vertical branch stops before 4 and is four rows
            // deep.
            for (int32_t k = 0; k <= SpreadCount; ++k) {
                const int32_t column = x + k * dx;
                // Land is skipped rather than ending the walk, so the band continues in sea that
                // lies behind a narrow strip of land.
                if (column < 0 || column > m_width || a < 0 || a >= m_height || m_seaMask[pixel(column, a)] == 0)
                    continue;
                // The column's side that faces the coast: its left corners when going right, its
                // right corners when going left. For dx == 1 on a straight coast, corners x to x +
                // 4 end up at 255, 191, 127, 63 and 1.
                const int32_t nearColumn = dx == 1 ? column : column + 1;
                const float value = ShoreAt(k, i);
                Raise(corner(nearColumn, a), value);
                Raise(corner(nearColumn, a + 1), value);
                // The outer side is offered only the minimum. If the next column is sea as well,
                // its own step raises the same corners to their proper value.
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

// Works in stages that depend on each other: clear the shared grids, mark the sea, spread the band
// from each coast pixel in the window, number the used corners, then emit two triangles per band
// pixel. The grids are members reused by every block, so two calls on one object must not overlap.
void CMapCache::BuildWaveMesh(int32_t block)
{
    CMeshData& mesh = m_waveMeshes[static_cast<size_t>(block)];
    // The old mesh is dropped first, so each early return below leaves the block with an empty
    // mesh.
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
    // Provinces from this index upwards count as sea. The comparison is unsigned, so a negative
    // index would also count as sea.
    const uint32_t seaStart = static_cast<uint32_t>(m_seaStart);
    // The window is marked with a ring of one pixel around it, because the coast test looks at all
    // four neighbours. Positions off the map count as sea; left at 0 they would read as land and
    // raise waves along the map's edge. The position tests also come first to keep the province
    // lookup inside the map.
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
            // The direction passed is away from the land: land on the right spreads to the left.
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
            // For now 1 only means that the corner is used; the real number replaces it below.
            // Corners shared by neighbouring pixels are marked once and so become a single vertex.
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
            // Taken after the push, so numbers start at 1 and 0 keeps meaning unused. The index
            // written later is this number minus one.
            number = static_cast<int32_t>(vertices.size());
            CWaveVertex& vertex = vertices.back();
            vertex.x = static_cast<float>(cx);
            vertex.y = WaterHeight;
            vertex.z = static_cast<float>(cy);
            // Maps 1..255 to 0..32512 so that it fits a signed 16-bit value: 255 gives 254 * 128 =
            // 32512, 191 gives 24320. An untouched 0 would give -128 and is clamped to 0.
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
            // Both triangles share the diagonal from top-left to bottom-right. MergeWaveCells
            // recognises pixels by exactly this order of six indices, so the two must change
            // together.
            indices.insert(indices.end(), {c00, c10, c11, c11, c01, c00});
        }
    }
    mesh.Assign(vertices.data(), static_cast<int32_t>(vertices.size() * sizeof(CWaveVertex)), indices.data(),
                static_cast<int32_t>(indices.size() * sizeof(uint16_t)));
}

// Covers the same pixels with larger rectangles wherever the shore value is linear, and returns
// new indices into the unchanged vertex list; some vertices may then be unreferenced. Input that
// is not made of whole, flat, distinct grid pixels is returned as it came.
std::vector<uint16_t> MergeWaveCells(const std::vector<CWaveVertex>& vertices, const std::vector<uint16_t>& indices)
{
    if (indices.empty() || indices.size() % 6 != 0)
        return indices;
    // The pixels: each six indices one, by its top-left corner (row first,
    // so that they are walked row by row); the corners by their place.
    using SPlace = std::pair<int32_t, int32_t>;
    // The two maps use opposite key orders: corners by (x, z), cells by (z, x). The second makes
    // iteration run row by row. A cell's flag tells whether a rectangle has already taken it.
    std::map<SPlace, uint16_t> corners;
    std::map<SPlace, bool> cells;
    if (indices[0] >= vertices.size())
        return indices;
    const float height = vertices[indices[0]].y;
    const auto placeOf = [&vertices, height](uint16_t index, SPlace& place) {
        if (index >= vertices.size())
            return false;
        const CWaveVertex& vertex = vertices[index];
        place = {static_cast<int32_t>(std::lround(vertex.x)), static_cast<int32_t>(std::lround(vertex.z))};
        // The comparison is exact on purpose: a vertex off the whole-number grid or at another
        // height cannot be merged, and the whole input is then left alone.
        return static_cast<float>(place.first) == vertex.x && static_cast<float>(place.second) == vertex.z &&
               vertex.y == height;
    };
    for (size_t k = 0; k < indices.size(); k += 6) {
        // Picks top-left, top-right, bottom-left and bottom-right out of the six indices; the
        // other two must repeat the ends of the diagonal.
        const std::array<uint16_t, 4> at = {indices[k], indices[k + 1], indices[k + 4], indices[k + 2]};
        if (indices[k + 3] != indices[k + 2] || indices[k + 5] != indices[k])
            return indices;
        std::array<SPlace, 4> places;
        for (size_t c = 0; c < 4; ++c)
            if (!placeOf(at[c], places[c]))
                return indices;
        const auto [x, z] = places[0];
        if (places[1] != SPlace{x + 1, z} || places[2] != SPlace{x, z + 1} || places[3] != SPlace{x + 1, z + 1} ||
            cells.count({z, x}) != 0)
            return indices;
        cells[{z, x}] = false;
        for (size_t c = 0; c < 4; ++c) {
            // One place must belong to one vertex. Two different vertices at the same place could
            // carry different values, and the lookup by place would lose one of them.
            const auto [found, inserted] = corners.emplace(places[c], at[c]);
            if (!inserted && found->second != at[c])
                return indices;
        }
    }
    const auto value = [&](int32_t x, int32_t z) { return int32_t{vertices[corners.at({x, z})].shore}; };
    const auto isFree = [&](int32_t x, int32_t z) {
        const auto found = cells.find({z, x});
        return found != cells.end() && !found->second;
    };

    // Rectangles, row by row: each as wide, then as deep, as its pixels are
    // free and their corners on the plane of its first pixel's.
    struct SRectangle
    {
        int32_t x, z, across, down;
    };
    std::vector<SRectangle> rectangles;
    for (auto& [place, taken] : cells) {
        if (taken)
            continue;
        const int32_t z0 = place.first;
        const int32_t x0 = place.second;
        const int32_t a = value(x0, z0);
        const int32_t dx = value(x0 + 1, z0) - a;
        const int32_t dz = value(x0, z0 + 1) - a;
        // The plane is fixed by three corners of the first pixel, in whole numbers, so the test is
        // exact. Away from a straight coast the values run 32512, 24320, 16128, 7936, 0: the first
        // three steps are -8192 and the last is -7936, so three pixels join and the fourth starts
        // a new rectangle.
        const auto onPlane = [&](int32_t x, int32_t z) { return value(x, z) == a + dx * (x - x0) + dz * (z - z0); };
        SRectangle rectangle{x0, z0, 1, 1};
        // If the first pixel's own fourth corner is off the plane, the pixel is bent along its
        // diagonal and stays alone, keeping its two original triangles.
        if (onPlane(x0 + 1, z0 + 1)) {
            // isFree has to come first: it proves that the pixel exists, and with it the corners
            // that onPlane looks up, since a missing corner would throw. The loop downwards keeps
            // the same order through fits.
            while (isFree(x0 + rectangle.across, z0) && onPlane(x0 + rectangle.across + 1, z0) &&
                   onPlane(x0 + rectangle.across + 1, z0 + 1))
                ++rectangle.across;
            for (;;) {
                const int32_t z = z0 + rectangle.down;
                bool fits = true;
                for (int32_t i = 0; fits && i < rectangle.across; ++i)
                    fits = isFree(x0 + i, z);
                for (int32_t i = 0; fits && i <= rectangle.across; ++i)
                    fits = onPlane(x0 + i, z + 1);
                if (!fits)
                    break;
                ++rectangle.down;
            }
        }
        // Each of these pixels is already a key, so the map being iterated gains no entries; the
        // outer loop meets them later and skips them as taken.
        for (int32_t j = 0; j < rectangle.down; ++j)
            for (int32_t i = 0; i < rectangle.across; ++i)
                cells[{z0 + j, x0 + i}] = true;
        rectangles.push_back(rectangle);
    }

    // The corners every rectangle's sides keep: those of all rectangles.
    std::map<SPlace, bool> kept;
    for (const SRectangle& r : rectangles)
        for (const SPlace& place : {SPlace{r.x, r.z}, SPlace{r.x + r.across, r.z}, SPlace{r.x, r.z + r.down},
                                    SPlace{r.x + r.across, r.z + r.down}})
            kept[place] = true;
    const auto isKept = [&kept](int32_t x, int32_t z) { return kept.count({x, z}) != 0; };
    const auto corner = [&corners](int32_t x, int32_t z) { return corners.at({x, z}); };

    std::vector<uint16_t> out;
    out.reserve(indices.size());
    std::vector<uint16_t> ring;
    for (const SRectangle& r : rectangles) {
        if (r.across == 1 && r.down == 1) {
            const uint16_t c00 = corner(r.x, r.z);
            const uint16_t c10 = corner(r.x + 1, r.z);
            const uint16_t c01 = corner(r.x, r.z + 1);
            const uint16_t c11 = corner(r.x + 1, r.z + 1);
            out.insert(out.end(), {c00, c10, c11, c11, c01, c00});
            continue;
        }
        // Round the rectangle from its top-left corner: top, right, bottom
        // and left side, each from its first corner, through every kept
        // corner between.
        ring.clear();
        std::array<size_t, 4> starts{};
        std::array<bool, 4> busy{};
        // Adds a side's first corner but not its last, which the next side adds, so no corner
        // appears twice in the ring. busy tells that a kept corner lies strictly between the ends.
        const auto side = [&](size_t s, int32_t x, int32_t z, int32_t stepX, int32_t stepZ, int32_t length) {
            starts[s] = ring.size();
            ring.push_back(corner(x, z));
            for (int32_t k = 1; k < length; ++k)
                if (isKept(x + k * stepX, z + k * stepZ)) {
                    ring.push_back(corner(x + k * stepX, z + k * stepZ));
                    busy[s] = true;
                }
        };
        side(0, r.x, r.z, 1, 0, r.across);
        side(1, r.x + r.across, r.z, 0, 1, r.down);
        side(2, r.x + r.across, r.z + r.down, -1, 0, r.across);
        side(3, r.x, r.z + r.down, 0, -1, r.down);
        const size_t count = ring.size();
        size_t apex = count;
        // Corner c starts side c and ends side c - 1. A fan from it needs both sides free of
        // corners in between, otherwise some triangles would lie flat on a side and have no area.
        // If only the top is busy, corners 0 and 1 drop out and the bottom-right corner is taken.
        for (size_t c = 0; c < 4 && apex == count; ++c)
            if (!busy[c] && !busy[(c + 3) % 4])
                apex = starts[c];
        if (apex < count) {
            // A ring of n corners gives n - 2 triangles: with no kept corners in between, a
            // rectangle of any size needs just two.
            for (size_t k = 1; k + 1 < count; ++k)
                out.insert(out.end(), {ring[apex], ring[(apex + k) % count], ring[(apex + k + 1) % count]});
            continue;
        }
        if (r.across >= 2 && r.down >= 2) {
            // With at least two pixels each way this corner is strictly inside, so no triangle
            // collapses. It lies on the rectangle's plane, so the interpolated shore values stay
            // the same.
            const uint16_t middle = corner(r.x + r.across / 2, r.z + r.down / 2);
            for (size_t k = 0; k < count; ++k)
                out.insert(out.end(), {middle, ring[k], ring[(k + 1) % count]});
            continue;
        }
        // One pixel deep (or wide) with kept corners on both long sides: a
        // strip between the two.
        const bool across = r.down == 1;
        const int32_t length = across ? r.across : r.down;
        // Both lists hold offsets along the strip in rising order and include both ends, so the
        // two sides start and finish level.
        std::vector<int32_t> near;
        std::vector<int32_t> far;
        for (int32_t k = 0; k <= length; ++k) {
            const int32_t x = across ? r.x + k : r.x;
            const int32_t z = across ? r.z : r.z + k;
            if (k == 0 || k == length || isKept(x, z))
                near.push_back(k);
            if (k == 0 || k == length || isKept(across ? x : x + 1, across ? z + 1 : z))
                far.push_back(k);
        }
        const auto nearCorner = [&](int32_t k) { return across ? corner(r.x + k, r.z) : corner(r.x, r.z + k); };
        const auto farCorner = [&](int32_t k) {
            return across ? corner(r.x + k, r.z + 1) : corner(r.x + 1, r.z + k);
        };
        size_t i = 0;
        size_t j = 0;
        while (i + 1 < near.size() || j + 1 < far.size()) {
            // Steps forward on the side whose next corner comes first, the near one on a tie, and
            // adds one triangle per step. With near 0, 2, 4 and far 0, 1, 4 the steps are far 1,
            // near 2, near 4, far 4: four triangles. Testing for the end of far first keeps far[j
            // + 1] in range.
            if (j + 1 == far.size() || (i + 1 < near.size() && near[i + 1] <= far[j + 1])) {
                out.insert(out.end(), {nearCorner(near[i]), nearCorner(near[i + 1]), farCorner(far[j])});
                ++i;
            } else {
                out.insert(out.end(), {nearCorner(near[i]), farCorner(far[j + 1]), farCorner(far[j])});
                ++j;
            }
        }
    }
    return out;
}

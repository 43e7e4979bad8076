// The province border meshes: tracing a province's padded grid into chains
// of boundary cells, one per neighbour, turning the chains into smoothed
// strips 2.5 units wide, and capping the holes where three strips end.
#include "engine/graphics/intersection.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/render/mapcache.h"

#include <algorithm>
#include <cmath>

// ---- Tracing ----

int32_t CMapCache::TraceProvinceBorders(const std::vector<int32_t>& neighbours, const std::vector<int32_t>& ids,
                                        const std::vector<int32_t>& marks, int32_t width, int32_t height,
                                        int32_t xEnd, int32_t yEnd, int32_t own, JunctionLists& junctions,
                                        std::vector<CBorderChain>& chains)
{
    // chains runs parallel to neighbours: chains[k] belongs to neighbours[k]. A neighbour that is
    // skipped or touches nothing leaves an empty chain, which BuildBorderStrips passes over.
    chains.assign(neighbours.size(), CBorderChain());
    const size_t cellCount = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (width <= 0 || height <= 0 || ids.size() < cellCount || marks.size() < cellCount)
        return 0;
    // Clamped so that x stays at most width - 2 and y at most height - 2; with both starting at 1,
    // the four side lookups through id() stay inside the grid.
    xEnd = std::min(xEnd, width - 1);
    yEnd = std::min(yEnd, height - 1);
    const auto id = [&ids, width](int32_t x, int32_t y) {
        return ids[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    };
    for (size_t k = 0; k < neighbours.size(); ++k) {
        const int32_t neighbour = neighbours[k];
        // Every border is traced once, from the province with the lower id.
        if (static_cast<uint32_t>(neighbour) <= static_cast<uint32_t>(own))
            continue;
        // Each neighbour gets a fresh grid, as a cell that touches two neighbours belongs to both
        // chains.
        std::vector<CBorderCell> working(cellCount);
        CBorderChain& chain = chains[k];
        int32_t qualifying = 0;
        for (int32_t y = 1; y < yEnd; ++y) {
            for (int32_t x = 1; x < xEnd; ++x) {
                const size_t index = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
                if (marks[index] < 1 || marks[index] > 5 || ids[index] != own)
                    continue;
                const bool left = id(x - 1, y) == neighbour;
                const bool right = id(x + 1, y) == neighbour;
                const bool up = id(x, y - 1) == neighbour;
                const bool down = id(x, y + 1) == neighbour;
                if (!left && !right && !up && !down)
                    continue;
                CBorderCell& cell = working[index];
                cell.x = x;
                cell.y = y;
                cell.neighbour = neighbour;
                cell.open = true;
                // The codes run round the cell from the left by way of below, right and above: odd
                // codes are sides, even ones the corners between them, in the order of CellPoint's
                // table. A cell gets one code however many sides touch; left wins over right and
                // down over up, so left, up and down together give 2.
                if (left)
                    cell.side = down ? 2 : (up ? 8 : 1);
                else if (down)
                    cell.side = right ? 4 : 3;
                else if (right)
                    cell.side = up ? 6 : 5;
                else
                    cell.side = 7;
                // The scan goes row by row, so the walk starts at the topmost qualifying cell.
                // That may be the middle of the border, which is why a second pass can be needed.
                if (qualifying == 0)
                    chain.cells.push_back(cell);
                ++qualifying;
            }
        }
        if (qualifying == 0)
            continue;
        if (qualifying > 1) {
            const std::vector<CBorderCell> pristine = working;
            const auto close = [&](const CBorderCell& cell) {
                working[static_cast<size_t>(cell.y) * static_cast<size_t>(width) + static_cast<size_t>(cell.x)].open =
                    false;
            };
            close(chain.cells.front());
            chain.cells.front().open = false;
            const int32_t limit = qualifying - 1;
            int32_t steps = 0;
            int32_t pass = 1;
            // The first open cell in this order is taken, so the order decides the path at a fork,
            // and changing it changes the shape of the strips.
            const int32_t around[8][2] = {{0, -1}, {1, 0}, {1, -1}, {-1, -1}, {1, 1}, {0, 1}, {-1, 0}, {-1, 1}};
            while (steps < limit) {
                // A copy, not a reference: push_back may move the cells, and the restart below
                // replaces the chain's content with this very cell.
                const CBorderCell tail = chain.cells.back();
                bool found = false;
                for (const auto& offset : around) {
                    const int32_t x = tail.x + offset[0];
                    const int32_t y = tail.y + offset[1];
                    // y has no test of its own: a row above or below the grid gives an index out
                    // of range. Index 0 is a padding corner that the scan from (1, 1) cannot have
                    // opened, so it may be refused too.
                    const int64_t index = static_cast<int64_t>(y) * width + x;
                    if (x < 0 || x >= width || index <= 0 || index >= static_cast<int64_t>(cellCount) ||
                        !working[static_cast<size_t>(index)].open)
                        continue;
                    CBorderCell& next = working[static_cast<size_t>(index)];
                    next.open = false;
                    chain.cells.push_back(next);
                    ++steps;
                    found = true;
                    break;
                }
                if (found)
                    continue;
                // Take a border of 7 cells shaped like an upside-down V, with the start at its
                // tip: the first pass goes 3 steps down one arm and stops, the second starts at
                // that arm's foot and makes all 6 steps. A dead end in the second pass is final;
                // cells not reached stay out of the chain.
                if (pass == 2)
                    break;
                // A dead end: walk again from here along the whole border.
                chain.cells.assign(1, tail);
                working = pristine;
                close(tail);
                pass = 2;
                steps = 0;
            }
            // The order matters: BuildBorderStrips gives the first record for this neighbour the
            // start of the strip and the second its end. Chains too short for a strip are recorded
            // as well, and their records then get no positions.
            AddBorderJunction(junctions, chain.cells.front(), ids, width, own, neighbour);
            AddBorderJunction(junctions, chain.cells.back(), ids, width, own, neighbour);
        }
    }
    // An upper bound on the strips' vertices: two for each inner cell, so a chain of 10 cells
    // counts 16. BuildBlockStrips tests it for zero.
    int32_t result = 0;
    for (const CBorderChain& chain : chains)
        if (chain.cells.size() > 2)
            result += 2 * (static_cast<int32_t>(chain.cells.size()) - 2);
    return result;
}

// Appends a record for one end of a chain to own's list, with the set of provinces around that
// end. BuildJunctionCaps joins records whose sets are equal, so the set is kept sorted and without
// duplicates: 9, 4, 9, 7 becomes 4, 7, 9. The positions follow later from the strip.
void CMapCache::AddBorderJunction(JunctionLists& junctions, const CBorderCell& end, const std::vector<int32_t>& ids,
                                  int32_t width, int32_t own, int32_t neighbour)
{
    if (own < 0 || own >= static_cast<int32_t>(junctions.size()) || width <= 0)
        return;
    const int32_t around[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    CBorderJunction junction;
    for (const auto& offset : around) {
        const int32_t x = end.x + offset[0];
        const int64_t index = static_cast<int64_t>(end.y + offset[1]) * width + x;
        if (x < 0 || x >= width || index < 0 || index >= static_cast<int64_t>(ids.size()))
            continue;
        const int32_t value = ids[static_cast<size_t>(index)];
        // Cells with no province, or one of the other kind, hold 0. A point on the coast where two
        // land provinces meet thus collects two ids, too few for a cap.
        if (value <= 0)
            continue;
        const auto at = std::lower_bound(junction.ids.begin(), junction.ids.end(), value);
        if (at == junction.ids.end() || *at != value)
            junction.ids.insert(at, value);
    }
    junction.province = own;
    junction.neighbour = neighbour;
    junctions[static_cast<size_t>(own)].push_back(std::move(junction));
}

// ---- Strips ----

namespace
{
// The tension of the cardinal spline in Weights. At t = 0.5 the weights are -0.0875, 0.5875,
// 0.5875 and -0.0875, which add up to 1, so a strip moves along with its cells.
constexpr float SplineS = 0.7f;
constexpr float HalfWidth = 1.25f;
constexpr float Lift = 0.6f;
// The far end of the across and along coordinates, whose near end is 0. AddSeamCopy mirrors across
// with the same number written out, so the two must change together.
constexpr int16_t FullCode = 8191;

// Half a pixel towards the neighbour, by side code.
CVector3 CellPoint(const CBorderCell& cell, int32_t originX, int32_t originY)
{
    static const float offsets[9][2] = {{0.0f, 0.0f},  {-0.5f, 0.0f}, {-0.5f, 0.5f}, {0.0f, 0.5f}, {0.5f, 0.5f},
                                        {0.5f, 0.0f},  {0.5f, -0.5f}, {0.0f, -0.5f}, {-0.5f, -0.5f}};
    const int32_t side = cell.side >= 1 && cell.side <= 8 ? cell.side : 0;
    // The grid has one padding cell before the first pixel, so map pixel px has its centre at
    // world x = px + 1, and the map reaches from 0.5 to its width + 0.5; the seam code relies on
    // this. Cell (4, 7) with side 2 and origin (100, 50) gives (103.5, 57.5).
    return {static_cast<float>(originX + cell.x) + offsets[side][0], 0.0f,
            static_cast<float>(originY + cell.y) + offsets[side][1]};
}

struct SSplineWeights
{
    float w0, w1, w2, w3;
};

SSplineWeights Weights(float t)
{
    const float s = SplineS;
    const float t2 = t * t;
    const float t3 = t2 * t;
    return {2.0f * s * t2 - s * t3 - s * t, (2.0f - s) * t3 + (s - 3.0f) * t2 + 1.0f,
            (s - 2.0f) * t3 + (3.0f - 2.0f * s) * t2 + s * t, s * t3 - s * t2};
}
} // namespace

// Turns each chain into a strip: an inner cell gives a centre on the spline halfway to the next
// cell, and a centre gives a pair of vertices, one to each side. The strip's two ends go into the
// records that TraceProvinceBorders added, so tracing has to come first. A chain without a strip
// leaves vertices and indices as they were.
int32_t CMapCache::BuildBorderStrips(const std::vector<CBorderChain>& chains, std::vector<CBorderVertex>& vertices,
                                     int32_t originX, int32_t originY, int32_t own, std::vector<uint16_t>& indices,
                                     JunctionLists& junctions, int32_t& indexCount) const
{
    vertices.clear();
    indices.clear();
    const SSplineWeights half = Weights(0.5f);
    const int16_t ownCode = ProvinceCode(own, m_codeScale);
    // Two past the first vertex of the next quad. Three pairs give 0, 1, 2, 2, 3, 1 and 2, 3, 4,
    // 4, 5, 3; base then stands at 8, and the next strip starts at vertex 6.
    int32_t base = 2;
    for (const CBorderChain& chain : chains) {
        const std::vector<CBorderCell>& cells = chain.cells;
        // Four cells are still too few in the end: they give two pairs, and after the last is
        // dropped one pair makes no quad. Five cells are the shortest chain with a strip.
        if (cells.size() <= 3)
            continue;
        const size_t chainStart = vertices.size();
        bool odd = false;
        std::vector<CVector3> centres;
        std::vector<CVector3> directions;
        CVector3 previous;
        int32_t neighbour = 0;
        for (size_t i = 1; i + 1 < cells.size(); ++i) {
            // The scratch holds MaxScratchVertices: a longer border ends there.
            if (vertices.size() + 2 > static_cast<size_t>(MaxScratchVertices))
                break;
            const CVector3 p0 = CellPoint(cells[i - 1], originX, originY);
            const CVector3 p1 = CellPoint(cells[i], originX, originY);
            const CVector3 p2 = CellPoint(cells[i + 1], originX, originY);
            const CVector3 p3 = i + 2 < cells.size() ? CellPoint(cells[i + 2], originX, originY) : p2;
            neighbour = cells[i].neighbour;
            const CVector3 m = p0 * half.w0 + p1 * half.w1 + p2 * half.w2 + p3 * half.w3;
            CVector3 d = p2 - m;
            // At the last step p3 repeats p2 for want of a further cell. Points can also coincide
            // earlier: cell (1, 1) with side 4 and cell (2, 2) with side 8 both lie at (1.5, 1.5).
            // The direction then comes from the previous centre.
            if (p2 == p3)
                d = centres.empty() ? p2 - p1 : m - centres.back();
            d = Vec3Normalize(d);
            // A cosine of 0.5 is a turn of 60 degrees; a sharper step leaves its pair out. The
            // comparison is with the step before, emitted or not, so once the steps keep the new
            // direction after a bend, pairs are emitted again.
            const bool emit = centres.empty() || Dot(d, previous) > 0.5f;
            previous = d;
            if (!emit)
                continue;
            centres.push_back(m);
            directions.push_back(d);
            // At right angles to d in the ground plane: for d = (1, 0, 0), a lies at z + 1.25 and
            // b at z - 1.25.
            const CVector3 n = Vec3Normalize({-d.z, 0.0f, d.x});
            CBorderVertex a;
            CBorderVertex b;
            const CVector3 pa = m + n * HalfWidth;
            const CVector3 pb = m - n * HalfWidth;
            a.x = pa.x;
            a.z = pa.z;
            a.y = SeamHeight(pa.x, pa.z) + Lift;
            b.x = pb.x;
            b.z = pb.z;
            b.y = SeamHeight(pb.x, pb.z) + Lift;
            const int16_t neighbourCode = ProvinceCode(neighbour, m_codeScale);
            for (CBorderVertex* vertex : {&a, &b}) {
                vertex->province = ownCode;
                vertex->neighbour = neighbourCode;
                // Flips from pair to pair, so along covers its full range on each quad, forwards
                // and backwards in turn. Pairs left out do not flip it, or two adjoining pairs
                // would get the same value.
                vertex->along = odd ? FullCode : 0;
            }
            a.across = 0;
            b.across = FullCode;
            odd = !odd;
            vertices.push_back(a);
            vertices.push_back(b);
        }
        // The last pair is dropped; a strip keeps at least two pairs.
        if (vertices.size() - chainStart >= 2)
            vertices.resize(vertices.size() - 2);
        const size_t kept = (vertices.size() - chainStart) / 2;
        // The chain's vertices are taken back so that base and the vertex count stay in step.
        if (vertices.size() - chainStart < 3) {
            vertices.resize(chainStart);
            continue;
        }
        if (own >= 0 && own < static_cast<int32_t>(junctions.size())) {
            int32_t found = 0;
            for (CBorderJunction& junction : junctions[static_cast<size_t>(own)]) {
                if (junction.neighbour != neighbour)
                    continue;
                if (found == 0) {
                    const CBorderVertex& a = vertices[chainStart];
                    const CBorderVertex& b = vertices[chainStart + 1];
                    junction.a = {a.x, a.y, a.z};
                    junction.b = {b.x, b.y, b.z};
                    // Both directions point out of the strip towards the junction, hence the sign
                    // at the start. BuildJunctionCaps compares them to find the two ends that face
                    // each other.
                    junction.direction = -directions.front();
                } else {
                    const CBorderVertex& a = vertices[vertices.size() - 2];
                    const CBorderVertex& b = vertices[vertices.size() - 1];
                    junction.a = {a.x, a.y, a.z};
                    junction.b = {b.x, b.y, b.z};
                    junction.direction = directions.back();
                }
                junction.filled = true;
                if (++found == 2)
                    break;
            }
        }
        for (size_t quad = 0; quad + 1 < kept; ++quad) {
            const auto index = [](int32_t value) { return static_cast<uint16_t>(value); };
            indices.insert(indices.end(), {index(base - 2), index(base - 1), index(base), index(base),
                                           index(base + 1), index(base - 1)});
            base += 2;
        }
        base += 2;
    }
    indexCount = static_cast<int32_t>(indices.size());
    return static_cast<int32_t>(vertices.size());
}

// ---- Junction caps ----

namespace
{
// One corner of a strip's end. Entries go in pairs: end e has its corners at 2 * e and 2 * e + 1,
// with the same direction.
struct SCapEntry
{
    int32_t province = 0;
    int32_t neighbour = 0;
    CVector3 position;
    CVector3 direction;
};

float SquaredDistance(const CBorderVertex& a, const CBorderVertex& b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

bool Cross2D(const CBorderVertex& a1, const CBorderVertex& a2, const CBorderVertex& b1, const CBorderVertex& b2)
{
    return SegmentsIntersect({a1.x, a1.z, a2.x, a2.z}, {b1.x, b1.z, b2.x, b2.z});
}
} // namespace

// Builds each cap from three records with the same id set, in the mesh of the province with the
// lowest id. With provinces 4, 7 and 9, the borders 4-7 and 4-9 are recorded at 4 and 7-9 at 7;
// the first record of 4 collects the other two. The strips of all blocks must be built before.
void CMapCache::BuildJunctionCaps(JunctionLists& junctions, std::vector<std::vector<CBorderVertex>>& vertices,
                                  std::vector<std::vector<uint16_t>>& indices, int32_t block,
                                  std::vector<int32_t>& vertexCounts, std::vector<int32_t>& indexCounts,
                                  const std::vector<int32_t>& provinces) const
{
    (void)block;
    const size_t count = provinces.size();
    vertices.resize(count);
    indices.resize(count);
    vertexCounts.resize(count, 0);
    indexCounts.resize(count, 0);
    std::vector<SCapEntry> entries;
    entries.reserve(MaxJunctionEntries);
    std::vector<int32_t> idList;
    for (size_t p = 0; p < count; ++p) {
        std::vector<CBorderVertex>& out = vertices[p];
        std::vector<uint16_t>& outIndices = indices[p];
        out.clear();
        outIndices.clear();
        const int32_t own = provinces[p];
        if (own < 0 || own >= static_cast<int32_t>(junctions.size()))
            continue;
        // Records are appended below only to other provinces' lists, never
        // to this one, so the reference stays valid.
        std::vector<CBorderJunction>& ownList = junctions[static_cast<size_t>(own)];
        for (CBorderJunction& m : ownList) {
            // ids is sorted, so a front below own means that the cap belongs to that province.
            if (m.ids.size() < 3 || m.done || m.ids.front() < own)
                continue;
            if (out.size() + 16 > static_cast<size_t>(MaxScratchVertices) ||
                outIndices.size() + 30 > static_cast<size_t>(MaxScratchIndices))
                break;
            entries.clear();
            idList.clear();
            bool complete = m.filled;
            // The map wraps east to west: a strip end on the other side of
            // the seam joins the cap as the end across the seam, moved by
            // the map's width, never across the whole map.
            const float width = static_cast<float>(m_width);
            const auto addEntries = [&entries, &m, width](const CBorderJunction& record) {
                if (entries.size() + 2 > static_cast<size_t>(MaxJunctionEntries))
                    return;
                CVector3 a = record.a;
                CVector3 b = record.b;
                const float apart = a.x - m.a.x;
                // On a map 1000 wide, with m at x = 999 and a record at x = 3, the difference is
                // -996, so the record's end moves to 1003. Both corners take a's shift, which
                // keeps the end in one piece.
                const float shift = apart > 0.5f * width ? -width : (apart < -0.5f * width ? width : 0.0f);
                a.x += shift;
                b.x += shift;
                entries.push_back({record.province, record.neighbour, a, record.direction});
                entries.push_back({record.province, record.neighbour, b, record.direction});
            };
            addEntries(m);
            idList.push_back(m.neighbour);
            m.done = true;
            for (const int32_t k : m.ids) {
                if (k < 0 || k >= static_cast<int32_t>(junctions.size()))
                    continue;
                for (CBorderJunction& r : junctions[static_cast<size_t>(k)]) {
                    // Leaves out m itself and the other end of m's border, which stand in this
                    // list with the same neighbour.
                    if ((k == own && r.neighbour == m.neighbour) || r.ids != m.ids)
                        continue;
                    addEntries(r);
                    const bool listed = std::find(idList.begin(), idList.end(), r.neighbour) != idList.end();
                    // For the borders 4-7, 4-9 and 7-9 the list becomes 7, 9, 7. A duplicate does
                    // not matter, as the list is just searched.
                    idList.push_back(listed ? r.province : r.neighbour);
                    r.done = true;
                    complete = complete && r.filled;
                }
            }
            // Only three strip ends make a cap, and only ends whose strips exist.
            if (entries.size() != 6 || !complete)
                continue;

            CBorderVertex cap[16];
            for (int32_t i = 0; i < 6; ++i) {
                cap[i].x = entries[static_cast<size_t>(i)].position.x;
                cap[i].y = entries[static_cast<size_t>(i)].position.y;
                cap[i].z = entries[static_cast<size_t>(i)].position.z;
            }
            // The two ends that face each other most have the smallest cosine; they become X and
            // Y, and the third, T, joins from the side. Directions (1, 0, 0), (-1, 0, 0) and (0,
            // 0, 1) give -1, 0 and 0, so ends 0 and 1 are X and Y.
            const float d01 = Dot(entries[0].direction, entries[2].direction);
            const float d02 = Dot(entries[0].direction, entries[4].direction);
            const float d12 = Dot(entries[2].direction, entries[4].direction);
            int32_t endX = 1;
            int32_t endY = 2;
            int32_t endT = 0;
            if (d01 <= d02 && d01 <= d12) {
                endX = 0;
                endY = 1;
                endT = 2;
            } else if (d02 <= d01 && d02 <= d12) {
                endX = 0;
                endY = 2;
                endT = 1;
            }
            int32_t x1 = 2 * endX;
            int32_t x2 = 2 * endX + 1;
            int32_t y1 = 2 * endY;
            int32_t y2 = 2 * endY + 1;
            int32_t t1 = 2 * endT;
            int32_t t2 = 2 * endT + 1;
            // From here on x1-y1 and x2-y2 are the cap's two long sides. If they crossed, its
            // quads would twist; the swaps below exchange points in step so that this pairing
            // holds.
            if (Cross2D(cap[x1], cap[y1], cap[x2], cap[y2]))
                std::swap(y1, y2);
            if (SquaredDistance(cap[x1], cap[t1]) > SquaredDistance(cap[x1], cap[t2])) {
                std::swap(x1, y1);
                std::swap(x2, y2);
                std::swap(endX, endY);
            }
            // Makes x1-y1 the side nearer to t1, since the T arm is joined to the gap in that
            // side.
            if (SquaredDistance(cap[x1], cap[t1]) > SquaredDistance(cap[x2], cap[t1])) {
                std::swap(x1, x2);
                std::swap(y1, y2);
            }
            if (Cross2D(cap[x1], cap[t1], cap[x2], cap[t2]))
                std::swap(t1, t2);

            cap[x1].across = FullCode;
            cap[y1].across = FullCode;
            cap[x2].across = 0;
            cap[y2].across = 0;
            cap[x1].along = 0;
            cap[x2].along = 0;
            cap[y1].along = FullCode;
            cap[y2].along = FullCode;
            // The copies take over across and along, so this has to come after the values above;
            // gap() then replaces the positions. N2 copies y1 and so closes the X arm with along
            // at 8191, while N6 copies x1 and opens the Y arm at 0.
            const int32_t copies[10] = {x1, y1, y1, y2, x1, x2, x1, x2, y1, y2};
            for (int32_t i = 0; i < 10; ++i)
                cap[6 + i] = cap[copies[i]];
            enum { N0 = 6, N1, N2, N3, N4, N5, N6, N7, N8, N9 };

            // The gap points halfway along each side, 2.5 units apart.
            const auto gap = [this, &cap](int32_t from, int32_t to, std::initializer_list<int32_t> before,
                                          std::initializer_list<int32_t> after) {
                const CVector3 p{cap[from].x, cap[from].y, cap[from].z};
                const CVector3 q{cap[to].x, cap[to].y, cap[to].z};
                const CVector3 u = Vec3Normalize(q - p);
                const float h = 0.5f * std::sqrt((q.x - p.x) * (q.x - p.x) + (q.z - p.z) * (q.z - p.z));
                const CVector3 c = p + u * h;
                CVector3 minus = c - u * HalfWidth;
                CVector3 plus = c + u * HalfWidth;
                // Points at or below 0 are not looked up and keep the height interpolated along
                // the side.
                if (minus.x > 0.0f && minus.z > 0.0f && plus.x > 0.0f && plus.z > 0.0f) {
                    minus.y = SeamHeight(minus.x, minus.z) + Lift;
                    plus.y = SeamHeight(plus.x, plus.z) + Lift;
                }
                for (const int32_t i : before) {
                    cap[i].x = minus.x;
                    cap[i].y = minus.y;
                    cap[i].z = minus.z;
                }
                for (const int32_t i : after) {
                    cap[i].x = plus.x;
                    cap[i].y = plus.y;
                    cap[i].z = plus.z;
                }
            };
            // Several vertices share each place, because the arms and the centre carry different
            // codes there.
            gap(x1, y1, {N0, N2, N4}, {N1, N6, N8});
            gap(x2, y2, {N3, N5}, {N7, N9});

            const SCapEntry& tEntry = entries[static_cast<size_t>(2 * endT)];
            const SCapEntry& xEntry = entries[static_cast<size_t>(2 * endX)];
            const SCapEntry& yEntry = entries[static_cast<size_t>(2 * endY)];
            const auto setPair = [&cap, this](std::initializer_list<int32_t> which, const SCapEntry& entry) {
                for (const int32_t i : which) {
                    cap[i].province = ProvinceCode(entry.province, m_codeScale);
                    cap[i].neighbour = ProvinceCode(entry.neighbour, m_codeScale);
                    cap[i].third = 0;
                    cap[i].ordinal = 0;
                }
            };
            setPair({N0, N1, t1, t2}, tEntry);
            cap[N0].across = 0;
            cap[t1].across = 0;
            cap[N1].across = FullCode;
            cap[t2].across = FullCode;
            cap[N0].along = 0;
            cap[N1].along = 0;
            cap[t1].along = FullCode;
            cap[t2].along = FullCode;
            setPair({x1, x2, N2, N3}, xEntry);
            setPair({N6, N7, y1, y2}, yEntry);

            // Which of the province's neighbour triangles this junction is.
            int32_t ordinal = 1;
            {
                const CProvinceTemplate* v = m_map->GetProvinceTemplate(tEntry.province);
                const int32_t l = tEntry.neighbour;
                const bool lListed = std::find(idList.begin(), idList.end(), l) != idList.end();
                int32_t counter = 1;
                bool stop = false;
                for (const CAdjacency& first : v->GetAdjacencies()) {
                    const CProvinceTemplate* x = m_map->GetProvinceTemplate(first.neighbour);
                    const bool xListed = std::find(idList.begin(), idList.end(), first.neighbour) != idList.end();
                    for (const CAdjacency& second : x->GetAdjacencies()) {
                        if (!v->IsNeighbour(second.neighbour))
                            continue;
                        // Counts, from 1, the pairs of a neighbour and one of its own neighbours
                        // that also borders v. If 5 and 7 border v and each other, l is 5 and both
                        // are listed, then 5-7 is number 1 and 7-5 is number 2, which is the
                        // result. Without a match the last number stays, or 1 when there is no
                        // pair.
                        ordinal = counter++;
                        if (second.neighbour == l && lListed && xListed) {
                            stop = true;
                            break;
                        }
                    }
                    if (stop)
                        break;
                }
            }
            // The centre quad carries the third province and the ordinal in place of a pair, the
            // reverse of setPair.
            for (const int32_t i : {N4, N5, N8, N9}) {
                cap[i].province = 0;
                cap[i].neighbour = 0;
                cap[i].third = ProvinceCode(tEntry.province, m_codeScale);
                cap[i].ordinal = ProvinceCode(ordinal, m_codeScale);
            }

            const int32_t v = static_cast<int32_t>(out.size());
            out.insert(out.end(), cap, cap + 16);
            // The X arm, the centre, the Y arm and the T arm. AddCapSeamCopies cuts the lists into
            // caps by the sizes 16 and 30, so both must stay the same for each cap.
            const int32_t triangles[30] = {x1, N2, N3, N3, x2, x1, N4, N8, N9, N9, N5, N4, N4, N8, N9,
                                           N9, N5, N4, N6, y1, y2, y2, N7, N6, t1, N0, N1, t2, N1, t1};
            for (const int32_t i : triangles)
                outIndices.push_back(static_cast<uint16_t>(v + i));
        }
        vertexCounts[p] += static_cast<int32_t>(out.size());
        indexCounts[p] += static_cast<int32_t>(outIndices.size());
    }
}

/*
 * Thins strips made of vertex pairs so that far ones draw fewer triangles. KeptPairs picks the
 * pairs to keep from their middles, CoarseBorderIndices applies it to each run of quads in an
 * index list, and FillBorderStripBuffers puts the result behind the fine indices in the same
 * buffer. Both forms share one vertex buffer, so thinning touches indices only. The number of
 * coarse triangles is not stored but read back from the filled container.
 */
#include "game/render/stripdetail.h"

#include "engine/graphics/primitivescontainer.h"
#include "game/render/mapcache.h"
#include "game/render/worldvertices.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace
{
// Whether the six indices from `at` make the quad of pairs a and a + 2,
// within the vertices.
bool IsPairQuad(const std::vector<uint16_t>& indices, size_t at, size_t vertices)
{
    // Held as int32_t so that a + 1 to a + 3 cannot wrap at 65535. The caller makes sure that six
    // indices remain from `at`.
    const int32_t a = indices[at];
    return static_cast<size_t>(a) + 4 <= vertices && indices[at + 1] == a + 1 && indices[at + 2] == a + 2 && indices[at + 3] == a + 2 &&
           indices[at + 4] == a + 3 && indices[at + 5] == a + 1;
}

void AppendQuad(std::vector<uint16_t>& out, uint16_t from, uint16_t to)
{
    // Same corner order as the fine quads, so the coarse triangles keep their winding.
    out.insert(out.end(), {from, static_cast<uint16_t>(from + 1), to, to, static_cast<uint16_t>(to + 1),
                           static_cast<uint16_t>(from + 1)});
}
} // namespace

bool DrawsCoarseStrip(float distance, float pixelsPerUnit)
{
    // The product stands in for pixelsPerUnit / distance < 1.5, so distance 0 needs no division
    // and gives the fine form. With 900 pixels per unit the coarse form starts just beyond
    // distance 600.
    return pixelsPerUnit > 0.0f && pixelsPerUnit < COARSE_STRIP_PIXELS * distance;
}

std::vector<size_t> KeptPairs(const std::vector<std::pair<float, float>>& middles)
{
    std::vector<size_t> kept;
    if (middles.empty())
        return kept;
    // Whether every pair between `from` and `to` lies near their chord.
    const auto straight = [&middles](size_t from, size_t to) {
        const auto [x0, z0] = middles[from];
        const auto [x1, z1] = middles[to];
        const float length = std::hypot(x1 - x0, z1 - z0);
        for (size_t pair = from + 1; pair < to; ++pair) {
            const auto [x, z] = middles[pair];
            // Distance of the middle from the line through both ends, by the cross product; when
            // the ends coincide there is no line and the distance to that point counts.
            const float off = length > 0.0f ? std::fabs((x - x0) * (z1 - z0) - (z - z0) * (x1 - x0)) / length
                                            : std::hypot(x - x0, z - z0);
            if (off > COARSE_STRIP_TOLERANCE)
                return false;
        }
        return true;
    };
    const size_t last = middles.size() - 1;
    size_t from = 0;
    kept.push_back(0);
    while (from < last) {
        size_t to = from + 1;
        // Grows the chord a pair at a time and stops at the first one that fails. On a straight
        // run of 20 pairs this keeps 0, 8, 16 and 19.
        while (to < last && to + 1 <= from + COARSE_STRIP_SPAN && straight(from, to + 1))
            ++to;
        // `to` is at least from + 1, so the loop ends, and the last pair is pushed exactly once.
        kept.push_back(to);
        from = to;
    }
    return kept;
}

std::vector<uint16_t> CoarseBorderIndices(const std::vector<uint16_t>& fine,
                                          const std::vector<CBorderVertex>& vertices)
{
    std::vector<uint16_t> coarse;
    coarse.reserve(fine.size() / 2);
    size_t at = 0;
    while (at < fine.size()) {
        if (at + 6 > fine.size() || !IsPairQuad(fine, at, vertices.size())) {
            // Not a strip's quad: its triangle stays whole.
            const size_t end = std::min(fine.size(), at + 3);
            coarse.insert(coarse.end(), fine.begin() + static_cast<std::ptrdiff_t>(at),
                          fine.begin() + static_cast<std::ptrdiff_t>(end));
            // Only three indices on, so a quad starting right after this triangle is still found.
            at = end;
            continue;
        }
        // One run: its pairs are first, first + 2, ... last.
        const int32_t first = fine[at];
        int32_t last = first + 2;
        at += 6;
        // A quad that does not start at the last pair belongs to another chain: after 0, 1, 2, 2,
        // 3, 1 an index of 4 ends the run.
        while (at + 6 <= fine.size() && fine[at] == last && IsPairQuad(fine, at, vertices.size())) {
            last += 2;
            at += 6;
        }
        std::vector<std::pair<float, float>> middles;
        for (int32_t pair = first; pair <= last; pair += 2) {
            const CBorderVertex& a = vertices[static_cast<size_t>(pair)];
            const CBorderVertex& b = vertices[static_cast<size_t>(pair) + 1];
            middles.emplace_back((a.x + b.x) / 2.0f, (a.z + b.z) / 2.0f);
        }
        const std::vector<size_t> kept = KeptPairs(middles);
        for (size_t k = 0; k + 1 < kept.size(); ++k)
            AppendQuad(coarse, static_cast<uint16_t>(first + 2 * static_cast<int32_t>(kept[k])),
                       static_cast<uint16_t>(first + 2 * static_cast<int32_t>(kept[k + 1])));
    }
    return coarse;
}

void FillBorderStripBuffers(const CMeshData& mesh, CDevice& device, CPrimitivesContainer& target, STriangleRuns* runs)
{
    constexpr int32_t stride = static_cast<int32_t>(sizeof(CBorderVertex));
    // Cleared before the early return, so an unusable mesh leaves no old runs with the caller.
    if (runs != nullptr)
        *runs = STriangleRuns{};
    if (mesh.IsEmpty() || mesh.vertices.size() != static_cast<size_t>(mesh.vertexBytes) ||
        mesh.indices.size() != static_cast<size_t>(mesh.indexBytes))
        return;
    std::vector<uint16_t> indices(mesh.indices.size() / 2);
    if (!indices.empty())
        std::memcpy(indices.data(), mesh.indices.data(), indices.size() * 2);
    std::vector<CBorderVertex> records(mesh.vertices.size() / sizeof(CBorderVertex));
    if (!records.empty())
        std::memcpy(records.data(), mesh.vertices.data(), records.size() * sizeof(CBorderVertex));
    // Counted before the coarse indices are appended; LimitPrimitives needs the fine count alone.
    const auto fineTriangles = static_cast<int32_t>(indices.size() / 3);
    const std::vector<uint16_t> coarse = CoarseBorderIndices(indices, records);
    // Only a coarse form that saves triangles is kept.
    if (coarse.size() < indices.size())
        indices.insert(indices.end(), coarse.begin(), coarse.end());
    if (runs != nullptr)
        *runs = MeasureTriangleRuns(mesh.vertices, stride, indices);
    target.CreateVertexBuffer(device, mesh.vertexBytes / stride, stride, 0, false, false);
    if (void* vertices = target.LockVertices()) {
        std::memcpy(vertices, mesh.vertices.data(), mesh.vertices.size());
        target.UnlockVertices();
    }
    target.CreateIndexBuffer(device, static_cast<int32_t>(indices.size()), true);
    if (void* memory = target.LockIndices()) {
        std::memcpy(memory, indices.data(), indices.size() * 2);
        target.UnlockIndices();
    }
    target.LimitPrimitives(fineTriangles);
}

int32_t CoarseBorderTriangles(const CPrimitivesContainer& strip)
{
    // All triangles less those Draw is limited to: 8 fine and 2 coarse ones give 10 - 8 = 2.
    return strip.GetIndexedPrimitives() - strip.GetPrimitiveCount();
}

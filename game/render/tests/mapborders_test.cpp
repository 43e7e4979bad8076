// The border strips and junction caps of whole worlds, the sample world and
// the playable one: every border of some length that the province bitmap
// shows has its strip, those across the map's east-west seam at both edges,
// and no strip or cap joins points farther apart than a few pixels.
#include "game/map/tests/mapsupport.h"
#include "game/map/provincetemplate.h"
#include "game/render/stripdetail.h"
#include "game/render/mapcache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
template <typename T>
std::vector<T> Records(const std::vector<uint8_t>& bytes)
{
    std::vector<T> records(bytes.size() / sizeof(T));
    if (!records.empty())
        std::memcpy(records.data(), bytes.data(), records.size() * sizeof(T));
    return records;
}

struct SWorld
{
    const char* name;
    // The map folder; empty for the sample world.
    const char* folder;
};

void PrintTo(const SWorld& world, std::ostream* out)
{
    *out << world.name;
}

// What the bitmap shows of one border between two provinces of one kind.
struct SSharedEdges
{
    int32_t edges = 0;
    // Of them, those between the map's last column and its first.
    int32_t seam = 0;
};

class MapBordersTest : public maptest::MapTest, public ::testing::WithParamInterface<SWorld>
{
protected:
    void SetUp() override
    {
        maptest::MapTest::SetUp();
        if (GetParam().folder[0] != '\0')
            UseMapOf(GetParam().folder);
        m_map = &Load();
        m_cache = std::make_unique<CMapCache>(120, 120, m_map->GetWidth() / 120 + 1, m_map->GetHeight() / 120 + 1);
    }
    void TearDown() override
    {
        m_cache.reset();
        maptest::MapTest::TearDown();
    }

    int32_t IdAt(int32_t x, int32_t y) const
    {
        const CProvinceTemplate* province = m_map->GetProvinceTemplateAt(CPoint(x, y));
        return province != nullptr ? province->GetId() : 0;
    }
    bool IsLand(int32_t id) const { return m_map->GetProvinceTemplate(id)->IsLand(); }

    // Every pair of touching provinces of one kind, lower id first, with the
    // number of pixel edges between them; the map wraps east to west.
    std::map<std::pair<int32_t, int32_t>, SSharedEdges> SharedEdges() const
    {
        std::map<std::pair<int32_t, int32_t>, SSharedEdges> pairs;
        const int32_t w = m_map->GetWidth();
        const int32_t h = m_map->GetHeight();
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                const int32_t here = IdAt(x, y);
                if (here <= 0)
                    continue;
                const int32_t right = IdAt((x + 1) % w, y);
                const int32_t below = y + 1 < h ? IdAt(x, y + 1) : 0;
                for (const int32_t other : {right, below}) {
                    if (other <= 0 || other == here || IsLand(other) != IsLand(here))
                        continue;
                    SSharedEdges& shared = pairs[{std::min(here, other), std::max(here, other)}];
                    ++shared.edges;
                    if (other == right && x == w - 1)
                        ++shared.seam;
                }
            }
        }
        return pairs;
    }

    // The strip vertices of every border, by its pair of provinces.
    std::map<std::pair<int32_t, int32_t>, std::vector<CBorderVertex>> StripVertices() const
    {
        std::map<int16_t, int32_t> ids;
        for (int32_t id = 1; id < m_map->GetProvinceCount(); ++id)
            ids[CMapCache::ProvinceCode(id, m_cache->GetProvinceCodeScale())] = id;
        std::map<std::pair<int32_t, int32_t>, std::vector<CBorderVertex>> strips;
        ForEachMesh({CMapCache::GROUP_LAND_STRIPS, CMapCache::GROUP_SEA_STRIPS}, [&](const CMeshData& mesh) {
            for (const CBorderVertex& vertex : Records<CBorderVertex>(mesh.vertices)) {
                const int32_t a = ids[vertex.province];
                const int32_t b = ids[vertex.neighbour];
                strips[{std::min(a, b), std::max(a, b)}].push_back(vertex);
            }
        });
        return strips;
    }

    template <typename Visit>
    void ForEachMesh(std::initializer_list<int32_t> groups, Visit visit) const
    {
        for (int32_t block = 0; block < m_cache->GetBlockCount(); ++block)
            for (const int32_t group : groups)
                for (size_t entry = 0; entry < m_cache->GetBlockProvinces(block).size(); ++entry) {
                    const CMeshData& mesh = m_cache->GetBorderMesh(group, block, static_cast<int32_t>(entry));
                    if (!mesh.IsEmpty())
                        visit(mesh);
                }
    }

    CMap* m_map = nullptr;
    std::unique_ptr<CMapCache> m_cache;
};

// A straight border of five pixel edges gives the shortest strip; one of
// this many edges has a strip however it winds.
constexpr int32_t LongBorder = 12;
// A border along the seam is straight: six edges give a strip of three pairs.
constexpr int32_t SeamBorder = 6;

TEST_P(MapBordersTest, EveryLongBorderHasItsStripAndOneAcrossTheSeamAtBothEdges)
{
    const auto shared = SharedEdges();
    const auto strips = StripVertices();
    const float east = static_cast<float>(m_map->GetWidth()) + 0.5f;
    int32_t long_borders = 0;
    int32_t seam_borders = 0;
    for (const auto& [pair, edges] : shared) {
        if (edges.edges < LongBorder)
            continue;
        ++long_borders;
        const auto strip = strips.find(pair);
        ASSERT_TRUE(strip != strips.end()) << "no strip between " << pair.first << " and " << pair.second << " ("
                                       << edges.edges << " edges, " << edges.seam << " across the seam)";
        if (edges.seam < SeamBorder)
            continue;
        ++seam_borders;
        // The seam runs along x = 0.5 at the west edge and along the map's
        // width + 0.5 at the east edge.
        const auto near = [&strip](float x) {
            return std::count_if(strip->second.begin(), strip->second.end(),
                                 [x](const CBorderVertex& v) { return std::fabs(v.x - x) <= 1.5f; });
        };
        EXPECT_GE(near(0.5f), 4) << pair.first << "-" << pair.second << " at the west edge";
        EXPECT_GE(near(east), 4) << pair.first << "-" << pair.second << " at the east edge";
    }
    EXPECT_GT(long_borders, 20);
    EXPECT_GT(seam_borders, 0);
}

// A strip's quads join pairs a pixel or two apart, and a cap joins three
// strip ends that meet: no triangle has a side longer than this. Past the
// map's edges there is no ground to lie on: no triangle lies wholly there.
constexpr float LongestSide = 6.0f;

TEST_P(MapBordersTest, NoStripOrCapJoinsFarPointsOrHangsBeyondTheMap)
{
    const float east = static_cast<float>(m_map->GetWidth()) + 0.5f;
    const auto inside = [east](const CBorderVertex& v) { return v.x >= 0.49f && v.x <= east + 0.01f; };
    int32_t triangles = 0;
    ForEachMesh({CMapCache::GROUP_LAND_STRIPS, CMapCache::GROUP_LAND_CAPS, CMapCache::GROUP_SEA_STRIPS,
                 CMapCache::GROUP_SEA_CAPS},
                [&](const CMeshData& mesh) {
                    const std::vector<CBorderVertex> vertices = Records<CBorderVertex>(mesh.vertices);
                    const std::vector<uint16_t> indices = Records<uint16_t>(mesh.indices);
                    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
                        const CBorderVertex& first = vertices.at(indices[i]);
                        const CBorderVertex& second = vertices.at(indices[i + 1]);
                        const CBorderVertex& third = vertices.at(indices[i + 2]);
                        // A triangle drawn as a single point shows nothing.
                        if (indices[i] == indices[i + 1] && indices[i] == indices[i + 2])
                            continue;
                        ++triangles;
                        ASSERT_TRUE(inside(first) || inside(second) || inside(third))
                            << "beyond the map's edge at (" << first.x << "," << first.z << ")";
                        for (int32_t k = 0; k < 3; ++k) {
                            const CBorderVertex& a = vertices.at(indices[i + static_cast<size_t>(k)]);
                            const CBorderVertex& b = vertices.at(indices[i + static_cast<size_t>(k + 1) % 3]);
                            const float side = std::hypot(a.x - b.x, a.z - b.z);
                            ASSERT_LE(side, LongestSide) << "from (" << a.x << "," << a.z << ") to (" << b.x << ","
                                                         << b.z << ")";
                        }
                    }
                });
    EXPECT_GT(triangles, 100);
}

// The border passes read the colour tables at one corner of a triangle (the
// one whose values the renderer hands on unchanged) and colour the whole
// triangle with it: every triangle of the strips (the fine ones and the
// coarse) and of the caps carries one province's, neighbour's and corner's
// codes on all three corners.
TEST_P(MapBordersTest, EveryBorderTriangleCarriesOneSetOfCodes)
{
    size_t triangles = 0;
    const auto check = [&triangles](const std::vector<CBorderVertex>& vertices, const std::vector<uint16_t>& indices) {
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            const CBorderVertex& first = vertices.at(indices[i]);
            for (size_t k = 1; k < 3; ++k) {
                const CBorderVertex& other = vertices.at(indices[i + k]);
                ASSERT_TRUE(other.province == first.province && other.neighbour == first.neighbour &&
                            other.third == first.third && other.ordinal == first.ordinal)
                    << "the triangle at (" << first.x << "," << first.z << ")";
            }
            ++triangles;
        }
    };
    ForEachMesh({CMapCache::GROUP_LAND_STRIPS, CMapCache::GROUP_SEA_STRIPS}, [&](const CMeshData& mesh) {
        const std::vector<CBorderVertex> vertices = Records<CBorderVertex>(mesh.vertices);
        const std::vector<uint16_t> fine = Records<uint16_t>(mesh.indices);
        check(vertices, fine);
        check(vertices, CoarseBorderIndices(fine, vertices));
    });
    ForEachMesh({CMapCache::GROUP_LAND_CAPS, CMapCache::GROUP_SEA_CAPS}, [&](const CMeshData& mesh) {
        check(Records<CBorderVertex>(mesh.vertices), Records<uint16_t>(mesh.indices));
    });
    EXPECT_GT(triangles, 1000u);
}

// The coarse strips of distant borders: each coarse quad stands for a run
// of fine quads of one strip (pairs joined one after another, none of
// another run), every fine quad is stood for by exactly one, and where the
// coarse form is drawn (a map pixel under COARSE_STRIP_PIXELS screen
// pixels) the line of the pairs it skips lies within a pixel of it on the
// screen. Together they draw far fewer triangles.
TEST_P(MapBordersTest, TheCoarseStripsCoverEveryFineQuadWithinAPixel)
{
    const float pixelsPerUnit = COARSE_STRIP_PIXELS;
    size_t fineTriangles = 0;
    size_t coarseTriangles = 0;
    float widest = 0.0f;
    ForEachMesh({CMapCache::GROUP_LAND_STRIPS, CMapCache::GROUP_SEA_STRIPS}, [&](const CMeshData& mesh) {
        const std::vector<CBorderVertex> vertices = Records<CBorderVertex>(mesh.vertices);
        const std::vector<uint16_t> fine = Records<uint16_t>(mesh.indices);
        const std::vector<uint16_t> coarse = CoarseBorderIndices(fine, vertices);
        fineTriangles += fine.size() / 3;
        coarseTriangles += coarse.size() / 3;
        // The fine quads by their first pair, and how often a coarse quad
        // stands for each.
        // A quad flattened beyond the map's edges is no pair's.
        const auto isQuad = [](const std::vector<uint16_t>& list, size_t i) {
            return list[i + 1] == list[i] + 1 && list[i + 2] > list[i] && list[i + 3] == list[i + 2] &&
                   list[i + 4] == list[i + 2] + 1 && list[i + 5] == list[i] + 1;
        };
        std::map<uint16_t, int32_t> covered;
        for (size_t i = 0; i + 5 < fine.size(); i += 6)
            if (isQuad(fine, i)) {
                ASSERT_EQ(fine[i + 2], fine[i] + 2) << "a strip's quad joins pairs a and a + 2";
                covered[fine[i]] = 0;
            }
        const auto centre = [&vertices](uint16_t pair) {
            const CBorderVertex& a = vertices.at(pair);
            const CBorderVertex& b = vertices.at(pair + 1u);
            return std::pair{(a.x + b.x) / 2.0f, (a.z + b.z) / 2.0f};
        };
        ASSERT_EQ(coarse.size() % 6, 0u);
        for (size_t i = 0; i < coarse.size(); i += 6) {
            if (!isQuad(coarse, i))
                continue;
            const uint16_t from = coarse[i];
            const uint16_t to = coarse[i + 2];
            ASSERT_GT(to, from);
            const auto [x0, z0] = centre(from);
            const auto [x1, z1] = centre(to);
            const float length = std::hypot(x1 - x0, z1 - z0);
            for (uint16_t pair = from; pair < to; pair = static_cast<uint16_t>(pair + 2)) {
                const auto quad = covered.find(pair);
                ASSERT_TRUE(quad != covered.end()) << "no fine quad from pair " << pair << " in a coarse quad " << from
                                                   << "-" << to;
                ++quad->second;
                if (pair == from || length <= 0.0f)
                    continue;
                // The skipped pair's distance from the coarse quad's line.
                const auto [x, z] = centre(pair);
                const float off = std::fabs((x - x0) * (z1 - z0) - (z - z0) * (x1 - x0)) / length;
                widest = std::max(widest, off * pixelsPerUnit);
            }
        }
        for (const auto& [pair, times] : covered)
            ASSERT_EQ(times, 1) << "the fine quad from pair " << pair;
    });
    EXPECT_LE(widest, 1.0f) << "screen pixels between a coarse quad and the line it skips";
    EXPECT_GT(fineTriangles, 500u);
    EXPECT_LT(coarseTriangles * 2, fineTriangles);
}

// A province whose pixels reach over the seam (the playable world has
// several) is centred on its own side of it: its strips lie in a block that
// holds its pixels, where the map draws them with the province, and every
// place the map puts something of it (units, city, siege, manufactory,
// name) stands within its columns, not in the middle of the map.
TEST_P(MapBordersTest, AProvinceOverTheSeamKeepsItsStripsAndPlacesOnItsOwnSide)
{
    const int32_t width = m_map->GetWidth();
    const int32_t across = width / 120 + 1;
    int32_t crossing = 0;
    for (int32_t id = 1; id < m_map->GetProvinceCount(); ++id) {
        const CProvinceTemplate& province = *m_map->GetProvinceTemplate(id);
        int32_t start = 0;
        int32_t span = 0;
        province.FindWrappedSpan(width, start, span);
        if (start == province.GetBoxX())
            continue;
        SCOPED_TRACE(province.GetName() + " #" + std::to_string(id));
        ++crossing;
        const auto within = [&](float x) {
            const int32_t column = static_cast<int32_t>(x);
            return column >= 0 && column < width && (column - start + width) % width < span;
        };
        EXPECT_TRUE(within(static_cast<float>(province.GetCentre().x))) << province.GetCentre().x;
        EXPECT_TRUE(within(static_cast<float>(province.GetUnitPosition().x))) << province.GetUnitPosition().x;
        for (const CFloatPoint& place : {province.GetCityPosition(), province.GetSiegePosition(),
                                         province.GetManufactoryPosition(), province.GetTextPosition()})
            EXPECT_TRUE(within(place.x)) << place.x << "," << place.y;
        int32_t holder = -1;
        for (int32_t block = 0; block < m_cache->GetBlockCount(); ++block) {
            const std::vector<int32_t>& ids = m_cache->GetBlockProvinces(block);
            if (std::find(ids.begin(), ids.end(), id) != ids.end())
                holder = block;
        }
        ASSERT_GE(holder, 0);
        const CPoint origin = province.GetOrigin();
        const bool holds = std::any_of(province.GetPixels().begin(), province.GetPixels().end(), [&](const CPoint& p) {
            return (origin.x + p.x) / 120 == holder % across && (origin.y + p.y) / 120 == holder / across;
        });
        EXPECT_TRUE(holds) << "block " << holder;
    }
    if (GetParam().folder[0] != '\0')
        EXPECT_GT(crossing, 0);
}

INSTANTIATE_TEST_SUITE_P(Worlds, MapBordersTest,
                         ::testing::Values(SWorld{"Sample", ""}, SWorld{"Playable", TARN_PLAYABLE_WORLD}),
                         [](const ::testing::TestParamInfo<SWorld>& info) { return std::string(info.param.name); });
} // namespace

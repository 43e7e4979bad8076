// The map cache on the sample world: its heights, normals and wave meshes,
// its two files (written, read back, judged stale, refused when damaged) and
// where a mod keeps them.
#include "game/map/tests/mapsupport.h"
#include "game/map/provincetemplate.h"
#include "game/render/mapcache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Computes the 64-bit FNV-1a hash, which takes in a byte by XOR first and multiplies afterwards.
// The product wraps modulo 2^64, as unsigned arithmetic does. Empty input gives the starting
// value.
uint64_t Fnv(const std::string& bytes)
{
    uint64_t value = 0xCBF29CE484222325ull;
    for (const char c : bytes) {
        // The cast keeps a byte of 0x80 or more from being sign-extended where char is signed,
        // which would flip the upper 56 bits too and make the digest depend on the platform.
        value ^= static_cast<uint8_t>(c);
        value *= 0x100000001B3ull;
    }
    return value;
}

// The digests of the sample world's caches with blocks of 120 pixels.
constexpr uint64_t SampleMapDigest = 7929444020635312688ull;
constexpr uint64_t SampleBorderDigest = 15664925457210153685ull;

// Reads four bytes in the machine's own byte order. It goes through memcpy because the offset may
// be unaligned. Nothing checks the range, so the caller makes sure that offset + 4 lies within the
// string.
int32_t ReadInt(const std::string& bytes, size_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return static_cast<int32_t>(value);
}

// Overwrites four bytes in place and leaves the length alone, so a file damaged this way keeps its
// size and just the field's value is wrong.
void WriteInt(std::string& bytes, size_t offset, int32_t value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

// Views the raw vertex bytes of a mesh as records of type T. T must be trivially copyable and of
// the size the mesh was written with. Bytes left over after the last whole record are dropped by
// the division.
template <typename T>
std::vector<T> Records(const CMeshData& mesh)
{
    std::vector<T> records(mesh.vertices.size() / sizeof(T));
    // An empty vector may hand out a null pointer, which memcpy must not get even for zero bytes.
    if (!records.empty())
        std::memcpy(records.data(), mesh.vertices.data(), records.size() * sizeof(T));
    return records;
}

// The index bytes hold 16-bit numbers, two bytes each, so 12 bytes give 6 indices or two
// triangles.
std::vector<uint16_t> Indices(const CMeshData& mesh)
{
    std::vector<uint16_t> indices(mesh.indices.size() / 2);
    if (!indices.empty())
        std::memcpy(indices.data(), mesh.indices.data(), indices.size() * 2);
    return indices;
}

// Holds the loaded sample map and the cache built last. The map belongs to the base fixture, m_map
// just points at it; the cache is owned here.
class MapCacheTest : public maptest::MapTest
{
protected:
    void SetUp() override
    {
        maptest::MapTest::SetUp();
        m_map = &Load();
    }
    void TearDown() override
    {
        // Takes things down in the reverse order of setting up: the cache is gone before the base
        // fixture's own teardown runs.
        m_cache.reset();
        maptest::MapTest::TearDown();
    }

    // Makes a cache of square blocks that covers the map. The sample map is 96 x 60 pixels, so
    // blocks of 120 give 1 x 1 blocks and blocks of 30 give 96 / 30 + 1 = 4 across and 60 / 30 + 1
    // = 3 down. The added one leaves an empty row or column when the size divides evenly. A
    // reference returned earlier dangles after the next call.
    CMapCache& Build(int32_t block = 120)
    {
        // Without this the old cache would live on until the new one is constructed, since the
        // assignment below destroys it last.
        m_cache.reset();
        m_cache = std::make_unique<CMapCache>(block, block, m_map->GetWidth() / block + 1,
                                              m_map->GetHeight() / block + 1);
        return *m_cache;
    }
    fs::file_time_type Time(const std::string& name) const { return fs::last_write_time(MapFile(name)); }
    float Elevation(int32_t x, int32_t y) const { return m_map->GetHeightAt(CPoint(x, y)); }
    // Province indices from GetSeaStart() upwards count as sea. The comparison is unsigned, so a
    // negative index would turn into a huge number and count as sea as well.
    bool IsSea(int32_t x, int32_t y) const
    {
        return static_cast<uint32_t>(m_map->GetProvinceIndexAt(x, y)) >= static_cast<uint32_t>(m_map->GetSeaStart());
    }

    // Everything the cache holds for the province manager, for comparing
    // two caches.
    static std::string Contents(const CMapCache& cache)
    {
        std::string text;
        // Appends raw bytes, so two texts are equal only if the values agree bit for bit; 0.0f and
        // -0.0f would differ.
        const auto add = [&text](const void* data, size_t size) {
            text.append(static_cast<const char*>(data), size);
        };
        add(cache.GetHeights().data(), cache.GetHeights().size() * sizeof(float));
        for (int32_t r = 0; r < cache.GetCornersDown(); ++r)
            for (int32_t c = 0; c < cache.GetCornersAcross(); ++c) {
                // Normals are asked for corner by corner, as GetNormal returns one at a time. The
                // loop order is the same for both caches, which is what the comparison needs.
                const CVector3 normal = cache.GetNormal(c, r);
                add(&normal, sizeof(normal));
            }
        add(cache.GetCornerMarks().data(), cache.GetCornerMarks().size());
        for (int32_t block = 0; block < cache.GetBlockCount(); ++block) {
            add(cache.GetWaveMesh(block).vertices.data(), cache.GetWaveMesh(block).vertices.size());
            add(cache.GetWaveMesh(block).indices.data(), cache.GetWaveMesh(block).indices.size());
            for (int32_t group = 0; group < CMapCache::GROUP_COUNT; ++group) {
                // The entry is a position in the block's province list, not a province id;
                // GetBorderMesh is addressed by that position.
                for (size_t entry = 0; entry < cache.GetBlockProvinces(block).size(); ++entry) {
                    const CMeshData& mesh = cache.GetBorderMesh(group, block, static_cast<int32_t>(entry));
                    // The byte counts are fields of their own beside the vectors, so they are
                    // compared too, with separators that keep neighbouring numbers apart. River
                    // marks are not part of this text; the test on river marks compares them
                    // itself.
                    text += std::to_string(mesh.vertexBytes) + "/" + std::to_string(mesh.indexBytes) + ";";
                    add(mesh.vertices.data(), mesh.vertices.size());
                    add(mesh.indices.data(), mesh.indices.size());
                }
            }
        }
        return text;
    }

    CMap* m_map = nullptr;
    std::unique_ptr<CMapCache> m_cache;
};
} // namespace

TEST_F(MapCacheTest, FirstStartWritesBothCaches)
{
    // Makes sure the build below starts from nothing; with a cache file left over, it might be
    // read instead of written.
    ASSERT_FALSE(fs::exists(MapFile("cache/map.bin")));
    const CMapCache& cache = Build();
    const std::string map = ReadMapFile("cache/map.bin");
    const std::string border = ReadMapFile("cache/border.bin");
    // The digests pin the files byte for byte. A change to the sample world, the file layout or
    // the arithmetic behind the heights, normals or borders shows up here.
    EXPECT_EQ(Fnv(map), SampleMapDigest);
    EXPECT_EQ(Fnv(border), SampleBorderDigest);
    // The header both files share.
    for (const std::string* file : {&map, &border}) {
        // Stops the test before the fixed offsets below are read from a file too short to hold
        // them.
        ASSERT_GE(file->size(), 36u);
        // The explicit length of 12 keeps the three zero bytes after the nine letters; without it
        // the string would end at the first zero.
        EXPECT_EQ(file->substr(0, 12), std::string("MAP_CACHE\0\0\0", 12));
        // Offset 12 holds the version, 20 the block width and 28 the number of blocks across,
        // which is 96 / 120 + 1 = 1 here.
        EXPECT_EQ(ReadInt(*file, 12), 5);
        EXPECT_EQ(ReadInt(*file, 16), 0);
        EXPECT_EQ(ReadInt(*file, 20), 120);
        EXPECT_EQ(ReadInt(*file, 28), 1);
    }
    // A map of 96 x 60 pixels has 97 x 61 = 5917 corners. After the 36-byte header come a byte
    // count and the heights (4 * 5917 = 23668 bytes), then at 40 + 23668 = 23708 a byte count and
    // the normals (12 * 5917 = 71004 bytes).
    const size_t corners = 97u * 61u;
    EXPECT_EQ(ReadInt(map, 36), static_cast<int32_t>(4 * corners));
    EXPECT_EQ(ReadInt(map, 40 + 4 * corners), static_cast<int32_t>(12 * corners));
    // Every land province has its strips and at least one junction is capped.
    size_t strips = 0;
    size_t caps = 0;
    for (size_t entry = 0; entry < cache.GetBlockProvinces(0).size(); ++entry) {
        strips += cache.GetBorderMesh(CMapCache::GROUP_LAND_STRIPS, 0, static_cast<int32_t>(entry)).IsEmpty() ? 0 : 1;
        caps += cache.GetBorderMesh(CMapCache::GROUP_LAND_CAPS, 0, static_cast<int32_t>(entry)).IsEmpty() ? 0 : 1;
    }
    EXPECT_GT(strips, 5u);
    EXPECT_GT(caps, 0u);
}

TEST_F(MapCacheTest, ASecondStartReadsBothCaches)
{
    const std::string computed = Contents(Build());
    // Equal contents would also come out of a fresh computation. The unchanged write times are
    // what shows that the second build read the files and did not write them again.
    const auto mapTime = Time("cache/map.bin");
    const auto borderTime = Time("cache/border.bin");
    EXPECT_EQ(Contents(Build()), computed);
    EXPECT_EQ(Time("cache/map.bin"), mapTime);
    EXPECT_EQ(Time("cache/border.bin"), borderTime);
}

TEST_F(MapCacheTest, ANewerSourceRecomputesBothCaches)
{
    const std::string computed = Contents(Build());
    const auto mapTime = Time("cache/map.bin");
    // A source of the same time as the caches is not newer.
    fs::last_write_time(MapFile("rivers.bmp"), Time("cache/map.bin"));
    // Equal times must count as up to date, so this build leaves map.bin alone.
    Build();
    EXPECT_EQ(Time("cache/map.bin"), mapTime);

    for (const char* source : {"rivers.bmp", "region.txt", "positions.txt"}) {
        // Taken anew in each round, because the round before has rewritten both files.
        const auto before = Time("cache/map.bin");
        const auto borderBefore = Time("cache/border.bin");
        // One second past the later of the two files makes the source newer than both, with a
        // margin wide enough for file systems that store times coarsely.
        fs::last_write_time(MapFile(source), std::max(before, borderBefore) + std::chrono::seconds(1));
        EXPECT_EQ(Contents(Build()), computed) << source;
        EXPECT_NE(Time("cache/map.bin"), before) << source;
        EXPECT_NE(Time("cache/border.bin"), borderBefore) << source;
    }
}

TEST_F(MapCacheTest, AMissingBorderCacheRecomputesOnlyTheBorders)
{
    const std::string computed = Contents(Build());
    const std::string border = ReadMapFile("cache/border.bin");
    const auto mapTime = Time("cache/map.bin");
    // With border.bin gone and map.bin intact, the build has to reuse the one and write the other.
    // The kept time of map.bin and the identical bytes of border.bin check the two halves.
    fs::remove(MapFile("cache/border.bin"));
    EXPECT_EQ(Contents(Build()), computed);
    EXPECT_EQ(Time("cache/map.bin"), mapTime);
    EXPECT_EQ(ReadMapFile("cache/border.bin"), border);
}

TEST_F(MapCacheTest, DamagedCachesAreComputedAgain)
{
    const std::string computed = Contents(Build());
    const std::string map = ReadMapFile("cache/map.bin");
    const std::string border = ReadMapFile("cache/border.bin");
    constexpr size_t corners = 97u * 61u;
    // The river count follows the header (36), two byte counts (8) and 4 + 12 bytes for each
    // corner: 44 + 16 * 5917 = 94716. Being constexpr, the offset can be used in the lambdas below
    // without a capture.
    constexpr size_t riversAt = 44 + 16 * corners;

    // The offset of border.bin's first record with indices, and its vertex count.
    size_t recordAt = 0;
    int32_t recordVertices = 0;
    // Walks the body of border.bin, a series of lists that each begin with a record count. A
    // record is a vertex byte count, the vertices, an index byte count and the indices. With 48
    // vertex bytes and 12 index bytes the next record starts 8 + 48 + 12 = 68 bytes further on.
    for (size_t at = 36; at + 4 <= border.size();) {
        const int32_t count = ReadInt(border, at);
        at += 4;
        bool found = false;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t v = ReadInt(border, at);
            const int32_t indices = ReadInt(border, at + 4 + static_cast<size_t>(v));
            if (indices > 0) {
                recordAt = at;
                // A border vertex takes 24 bytes, so 96 vertex bytes make 4 vertices.
                recordVertices = v / 24;
                found = true;
                break;
            }
            at += 8 + static_cast<size_t>(v) + static_cast<size_t>(indices);
        }
        // The break above leaves the inner loop alone; this one ends the walk over the lists.
        if (found)
            break;
    }
    // If no record had indices, the cases below would write into the header at offset 0 and test
    // something else.
    ASSERT_GT(recordAt, 0u);

    // One kind of damage: a name for the failure message, the file it applies to, and a function
    // that changes the file's bytes in memory.
    struct SCase
    {
        const char* name;
        const char* file;
        std::function<void(std::string&)> damage;
    };
    // Cuts and extra bytes are to be caught by the sizes, the rest by the values. The huge vertex
    // count 0x7FFFFFF8 is 2147483640 = 24 * 89478485, a whole number of vertices, so a test for
    // part of a vertex does not catch it and the comparison with the file's length must.
    // Subtracting 4 does leave part of a vertex.
    const SCase cases[] = {
        {"map.bin cut in its header", "cache/map.bin", [](std::string& b) { b.resize(10); }},
        {"map.bin cut after its header", "cache/map.bin", [](std::string& b) { b.resize(36); }},
        {"map.bin cut in its heights", "cache/map.bin", [](std::string& b) { b.resize(1000); }},
        {"map.bin one byte short", "cache/map.bin", [](std::string& b) { b.pop_back(); }},
        {"map.bin one byte long", "cache/map.bin", [](std::string& b) { b.push_back(0); }},
        {"map.bin of another version", "cache/map.bin", [](std::string& b) { WriteInt(b, 12, 3); }},
        {"map.bin of another block width", "cache/map.bin", [](std::string& b) { WriteInt(b, 20, 60); }},
        {"map.bin of another map size", "cache/map.bin", [](std::string& b) { WriteInt(b, 36, 4 * 98 * 61); }},
        {"map.bin with a huge river count", "cache/map.bin",
         [](std::string& b) { WriteInt(b, riversAt, 0x7FFFFFFF); }},
        {"map.bin with a negative river count", "cache/map.bin",
         [](std::string& b) { WriteInt(b, riversAt, -1); }},
        {"border.bin cut after its header", "cache/border.bin", [](std::string& b) { b.resize(36); }},
        {"border.bin one byte short", "cache/border.bin", [](std::string& b) { b.pop_back(); }},
        {"border.bin one byte long", "cache/border.bin", [](std::string& b) { b.push_back(0); }},
        {"border.bin with another record count", "cache/border.bin",
         [](std::string& b) { WriteInt(b, 36, ReadInt(b, 36) + 1); }},
        {"border.bin with part of a vertex", "cache/border.bin",
         [recordAt](std::string& b) { WriteInt(b, recordAt, ReadInt(b, recordAt) - 4); }},
        {"border.bin with a huge vertex count", "cache/border.bin",
         [recordAt](std::string& b) { WriteInt(b, recordAt, 0x7FFFFFF8); }},
        {"border.bin with an index past its vertices", "cache/border.bin",
         [recordAt, recordVertices](std::string& b) {
             // Skips the vertex byte count, the vertices and the index byte count to reach the
             // record's first index.
             const size_t index = recordAt + 8 + static_cast<size_t>(recordVertices) * 24;
             // Valid indices run from 0 to recordVertices - 1, so this value is the first one out
             // of range. The low byte goes first: 300 is stored as 0x2C, 0x01.
             b[index] = static_cast<char>(recordVertices & 0xFF);
             b[index + 1] = static_cast<char>(recordVertices >> 8);
         }},
    };
    // Each case damages one file and expects the build to restore both to their first bytes. That
    // also gives the next case intact files to start from.
    for (const SCase& test : cases) {
        std::string bytes = ReadMapFile(test.file);
        test.damage(bytes);
        WriteMapFile(test.file, bytes);
        // Written later than the sources, so only the damage tells.
        fs::last_write_time(MapFile(test.file), Time("rivers.bmp") + std::chrono::seconds(10));
        EXPECT_EQ(Contents(Build()), computed) << test.name;
        EXPECT_EQ(ReadMapFile("cache/map.bin"), map) << test.name;
        EXPECT_EQ(ReadMapFile("cache/border.bin"), border) << test.name;
    }
}

TEST_F(MapCacheTest, CachesOfOtherBlocksAreComputedAgain)
{
    // Leaves files for blocks of 120 on disk, so that the build with 30 finds caches that are
    // whole and recent but of another block size.
    Build(120);
    const auto mapTime = Time("cache/map.bin");
    const CMapCache& cache = Build(30);
    EXPECT_NE(Time("cache/map.bin"), mapTime);
    EXPECT_EQ(ReadInt(ReadMapFile("cache/map.bin"), 20), 30);
    EXPECT_EQ(ReadInt(ReadMapFile("cache/border.bin"), 28), 4);
    // 96 / 30 + 1 = 4 blocks across and 60 / 30 + 1 = 3 down. The third row starts at pixel 60,
    // one past the last pixel row 59.
    ASSERT_EQ(cache.GetBlockCount(), 4 * 3);
    // The third row of blocks lies below the map: no provinces, no records.
    for (int32_t block = 8; block < 12; ++block) {
        EXPECT_TRUE(cache.GetBlockProvinces(block).empty());
        EXPECT_TRUE(cache.GetWaveMesh(block).IsEmpty());
    }
    size_t provinces = 0;
    for (int32_t block = 0; block < cache.GetBlockCount(); ++block)
        provinces += cache.GetBlockProvinces(block).size();
    // The blocks' lists together hold one entry fewer than GetProvinceCount() reports.
    EXPECT_EQ(provinces, static_cast<size_t>(m_map->GetProvinceCount() - 1));
    // A wave mesh's vertices cover its own block only.
    for (int32_t block = 0; block < 8; ++block) {
        // Blocks are numbered row by row, four to a row: block 6 is column 2 of row 1 and starts
        // at (60, 30). The far bounds below are inclusive because a pixel's right and lower
        // corners lie on the block's edge.
        const int32_t x0 = (block % 4) * 30;
        const int32_t y0 = (block / 4) * 30;
        for (const CWaveVertex& vertex : Records<CWaveVertex>(cache.GetWaveMesh(block))) {
            EXPECT_GE(vertex.x, x0);
            EXPECT_LE(vertex.x, x0 + 30);
            EXPECT_GE(vertex.z, y0);
            EXPECT_LE(vertex.z, y0 + 30);
        }
    }
}

TEST_F(MapCacheTest, ProvincesOutsideTheBlocksAreLeftOut)
{
    // One block of 30 x 30 pixels covers only a corner of the map.
    m_cache = std::make_unique<CMapCache>(30, 30, 1, 1);
    const std::vector<int32_t>& provinces = m_cache->GetBlockProvinces(0);
    ASSERT_FALSE(provinces.empty());
    for (const int32_t id : provinces) {
        // A province belongs to the block that holds its centre, even when some of its pixels lie
        // outside.
        const CPoint centre = m_map->GetProvinceTemplate(id)->GetCentre();
        EXPECT_LT(centre.x, 30);
        EXPECT_LT(centre.y, 30);
    }
    EXPECT_LT(provinces.size(), static_cast<size_t>(m_map->GetProvinceCount() - 1));
    EXPECT_FALSE(ErrorLines().empty()) << "each province left out is logged";
    EXPECT_EQ(ReadInt(ReadMapFile("cache/border.bin"), 28), 1);
}

TEST_F(MapCacheTest, HeightsFollowTheTopology)
{
    const CMapCache& cache = Build();
    const int32_t w = m_map->GetWidth();
    const int32_t h = m_map->GetHeight();
    // Heights are stored row by row with width + 1 corners to a row: corner (3, 2) is entry 2 * 97
    // + 3 = 197.
    const auto corner = [&cache](int32_t c, int32_t r) {
        return cache.GetHeights()[static_cast<size_t>(r) * static_cast<size_t>(cache.GetCornersAcross()) +
                                  static_cast<size_t>(c)];
    };
    // The edges: the east column repeats the west one, the top and bottom
    // rows' east corners come from the last pixel column.
    for (int32_t r = 1; r < h; ++r)
        EXPECT_EQ(corner(w, r), corner(0, r)) << r;
    EXPECT_EQ(corner(w, 0), Elevation(w - 1, 0));
    EXPECT_EQ(corner(w, h), Elevation(w - 1, h - 1));
    // Between the ends of the top row a corner takes the mean of the pixels on its left and right,
    // here pixels 2 and 3.
    EXPECT_EQ(corner(3, 0), (Elevation(2, 0) + Elevation(3, 0)) * 0.5f);
    // An inner corner over a pixel of height 0 takes a quarter of the sum
    // of that pixel and its four neighbours.
    bool averaged = false;
    // Stops at the first averaged corner. Until then, corners over a pixel of some height are
    // checked to take that height unchanged.
    for (int32_t c = 1; c < w && !averaged; ++c) {
        for (int32_t r = 1; r < h && !averaged; ++r) {
            // The comparison below is exact, so the order of the additions matters: another order
            // could round the last bit differently. The pixel itself adds next to nothing, so the
            // quarter is in effect the mean of the four neighbours.
            const float sum = Elevation(c, r) + Elevation(c + 1, r) + Elevation(c - 1, r) + Elevation(c, r + 1) +
                              Elevation(c, r - 1);
            if (Elevation(c, r) < 0.001f && sum > 0.0f) {
                EXPECT_EQ(corner(c, r), sum * 0.25f);
                averaged = true;
            } else if (Elevation(c, r) >= 0.001f) {
                EXPECT_EQ(corner(c, r), Elevation(c, r));
            }
        }
    }
    EXPECT_TRUE(averaged) << "the sample world has a pixel of height 0 beside a higher one";

    // The lookup: corner (c, r) stands at (c + 0.5, r + 0.5), and the blend
    // is continuous across corner rows and columns.
    struct SPoint
    {
        int32_t c;
        int32_t r;
    };
    // The points include the last inner corner, (w - 1, h - 1), where the cell beyond it uses the
    // outer row and column of corners.
    for (const SPoint point : {SPoint{1, 1}, SPoint{20, 30}, SPoint{50, 12}, SPoint{w - 1, h - 1}}) {
        const float x = static_cast<float>(point.c) + 0.5f;
        const float z = static_cast<float>(point.r) + 0.5f;
        EXPECT_FLOAT_EQ(cache.GetHeightAt(x, z), corner(point.c, point.r));
        // A step of 0.001 to either side crosses from one cell into the next; a lookup that picked
        // the wrong cell would show as a jump larger than the tolerance.
        EXPECT_NEAR(cache.GetHeightAt(x, z - 0.001f), cache.GetHeightAt(x, z + 0.001f), 0.02f);
        EXPECT_NEAR(cache.GetHeightAt(x - 0.001f, z), cache.GetHeightAt(x + 0.001f, z), 0.02f);
        // The point asked for is (c + 0.25, r + 0.25). For c = 20 that is 20.25, between corner 19
        // at 19.5 and corner 20 at 20.5, so the four corners around it are c - 1 and c by r - 1
        // and r.
        const float highest = std::max(std::max(corner(point.c - 1, point.r - 1), corner(point.c, point.r - 1)),
                                       std::max(corner(point.c - 1, point.r), corner(point.c, point.r)));
        EXPECT_EQ(cache.GetHighestCornerHeight(x - 0.25f, z - 0.25f), highest);
    }
    // Outside the map the nearest corner counts; a NaN reads a corner too.
    EXPECT_EQ(cache.GetHeightAt(-50.0f, -50.0f), corner(0, 0));
    EXPECT_EQ(cache.GetHeightAt(1e9f, 1e9f), corner(w, h));
    // A NaN for x has to give the answer of x = 0.5, which is where corner column 0 stands.
    EXPECT_EQ(cache.GetHighestCornerHeight(std::nanf(""), 3.0f), cache.GetHighestCornerHeight(0.5f, 3.0f));
}

TEST_F(MapCacheTest, NormalsFaceUpWhereTheMapIsFlat)
{
    const CMapCache& cache = Build();
    const int32_t w = m_map->GetWidth();
    const int32_t h = m_map->GetHeight();
    const auto corner = [&cache](int32_t c, int32_t r) {
        return cache.GetHeights()[static_cast<size_t>(r) * static_cast<size_t>(cache.GetCornersAcross()) +
                                  static_cast<size_t>(c)];
    };
    int32_t flat = 0;
    // The range keeps all nine corners looked at between 1 and w - 1, and 1 and h - 1, away from
    // the outer corners, whose heights follow rules of their own.
    for (int32_t c = 2; c < w - 1; ++c) {
        for (int32_t r = 2; r < h - 1; ++r) {
            bool level = true;
            for (int32_t dc = -1; dc <= 1; ++dc)
                for (int32_t dr = -1; dr <= 1; ++dr)
                    level = level && corner(c + dc, r + dr) == corner(c, r);
            if (!level)
                continue;
            ++flat;
            EXPECT_EQ(cache.GetNormal(c, r), (CVector3{0.0f, 1.0f, 0.0f})) << c << "," << r;
        }
    }
    // Without a flat spot the loop above would have checked nothing and still passed.
    EXPECT_GT(flat, 0);
    // Corners on the map's four edges have a normal straight up, whatever the heights beside them.
    for (const auto& [c, r] : {std::pair{0, 5}, std::pair{w, 5}, std::pair{7, 0}, std::pair{7, h}})
        EXPECT_EQ(cache.GetNormal(c, r), (CVector3{0.0f, 1.0f, 0.0f}));
    // A slope tilts the normal away from the higher side.
    bool sloped = false;
    for (int32_t c = 1; c < w && !sloped; ++c) {
        for (int32_t r = 1; r < h && !sloped; ++r) {
            const CVector3 normal = cache.GetNormal(c, r);
            if (normal.y < 0.999f) {
                // One tilted normal is enough: it must still have length 1 and point upwards.
                EXPECT_NEAR(Length(normal), 1.0f, 1e-5f);
                EXPECT_GT(normal.y, 0.0f);
                sloped = true;
            }
        }
    }
    EXPECT_TRUE(sloped);
}

TEST_F(MapCacheTest, CornerMarksStayOffTheMapsLastRowsAndColumn)
{
    const CMapCache& cache = Build();
    const int32_t w = m_map->GetWidth();
    const int32_t h = m_map->GetHeight();
    const auto mark = [&cache](int32_t c, int32_t r) {
        return cache.GetCornerMarks()[static_cast<size_t>(r) * static_cast<size_t>(cache.GetCornersAcross()) +
                                      static_cast<size_t>(c)];
    };
    int32_t marked = 0;
    // Visits every corner, including the outer row h and column w, so that a mark there is
    // noticed. Marks may stand in rows 1 to h - 2 and columns 0 to w - 1.
    for (int32_t r = 0; r <= h; ++r) {
        for (int32_t c = 0; c <= w; ++c) {
            if (mark(c, r) == 0)
                continue;
            ++marked;
            EXPECT_GE(r, 1);
            EXPECT_LE(r, h - 2);
            EXPECT_LT(c, w);
        }
    }
    EXPECT_GT(marked, 0);
}

TEST_F(MapCacheTest, WavesRunFromTheCoastOutToSea)
{
    const CMapCache& cache = Build();
    const std::vector<CWaveVertex> vertices = Records<CWaveVertex>(cache.GetWaveMesh(0));
    const std::vector<uint16_t> indices = Indices(cache.GetWaveMesh(0));
    ASSERT_FALSE(vertices.empty());
    // A wave pixel is two triangles, hence six indices.
    ASSERT_EQ(indices.size() % 6, 0u);
    std::map<std::pair<int32_t, int32_t>, int32_t> shore;
    for (const CWaveVertex& vertex : vertices) {
        EXPECT_FLOAT_EQ(vertex.y, 0.301f);
        EXPECT_EQ(vertex.one, 1);
        // Vertices stand on whole coordinates, so the cast gives an exact key. If two vertices
        // share a position, the later value stays.
        shore[{static_cast<int32_t>(vertex.x), static_cast<int32_t>(vertex.z)}] = vertex.shore;
    }
    // Each wave pixel's first triangle starts at its own corner.
    std::set<std::pair<int32_t, int32_t>> wave;
    // Takes the first index of each group of six, whose vertex position names the pixel.
    for (size_t i = 0; i < indices.size(); i += 6) {
        ASSERT_LT(indices[i], vertices.size());
        wave.insert({static_cast<int32_t>(vertices[indices[i]].x), static_cast<int32_t>(vertices[indices[i]].z)});
    }
    const int32_t w = m_map->GetWidth();
    const int32_t h = m_map->GetHeight();
    // A position outside the map is not land, so the searches below may step past the edges
    // without a check of their own.
    const auto land = [this, w, h](int32_t x, int32_t y) {
        return x >= 0 && y >= 0 && x < w && y < h && !IsSea(x, y);
    };
    // A sea pixel with land on its left: its left corners are at the
    // coastline, its right ones 191 or more, and the sea up to four columns
    // to its right within four rows above and below is in the band.
    int32_t coasts = 0;
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 1; x < w; ++x) {
            if (!IsSea(x, y) || !land(x - 1, y))
                continue;
            ++coasts;
            // The coastline value is 254 * 128 = 32512, which still fits a signed 16-bit field;
            // 191 stands for 190 * 128 = 24320. A corner missing from the mesh is added by the
            // map's operator[] with the value 0 and so fails these checks.
            EXPECT_EQ((shore[{x, y}]), (255 - 1) * 128) << x << "," << y;
            EXPECT_EQ((shore[{x, y + 1}]), (255 - 1) * 128) << x << "," << y;
            EXPECT_GE((shore[{x + 1, y}]), (191 - 1) * 128) << x << "," << y;
            // Covers five columns, the pixel's own included, by nine rows. Positions off the map
            // or over land are passed over.
            for (int32_t k = 0; k <= 4; ++k)
                for (int32_t i = -4; i <= 4; ++i) {
                    if (x + k < w && y + i >= 0 && y + i < h && IsSea(x + k, y + i)) {
                        EXPECT_TRUE(wave.count({x + k, y + i})) << x + k << "," << y + i;
                    }
                }
        }
    }
    EXPECT_GT(coasts, 0);
    // The band reaches at most five pixels from land, and only over sea.
    for (const auto& [x, y] : wave) {
        EXPECT_TRUE(IsSea(x, y)) << x << "," << y;
        bool near = false;
        for (int32_t dy = -5; dy <= 5 && !near; ++dy)
            for (int32_t dx = -5; dx <= 5 && !near; ++dx)
                near = land(x + dx, y + dy);
        EXPECT_TRUE(near) << x << "," << y;
    }
    for (const auto& [position, value] : shore) {
        EXPECT_GE(value, 0);
        EXPECT_LE(value, (255 - 1) * 128);
    }
}

TEST_F(MapCacheTest, BorderMeshesIndexTheirOwnVertices)
{
    const CMapCache& cache = Build(30);
    int32_t meshes = 0;
    for (int32_t block = 0; block < cache.GetBlockCount(); ++block) {
        const std::vector<int32_t>& provinces = cache.GetBlockProvinces(block);
        for (int32_t group = 0; group < CMapCache::GROUP_COUNT; ++group) {
            for (size_t entry = 0; entry < provinces.size(); ++entry) {
                const CMeshData& mesh = cache.GetBorderMesh(group, block, static_cast<int32_t>(entry));
                if (mesh.IsEmpty())
                    continue;
                ++meshes;
                const bool land = m_map->GetProvinceTemplate(provinces[entry])->IsLand();
                // The land groups are numbered below GROUP_SEA_STRIPS, so one comparison tells the
                // two passes apart.
                const bool landGroup = group < CMapCache::GROUP_SEA_STRIPS;
                if (group == CMapCache::GROUP_LAND_STRIPS || group == CMapCache::GROUP_SEA_STRIPS) {
                    EXPECT_EQ(land, landGroup) << "a strip of the other pass";
                }
                const std::vector<CBorderVertex> vertices = Records<CBorderVertex>(mesh);
                const std::vector<uint16_t> indices = Indices(mesh);
                EXPECT_EQ(indices.size() % 3, 0u);
                for (const uint16_t index : indices)
                    ASSERT_LT(index, vertices.size());
                if (group == CMapCache::GROUP_LAND_CAPS || group == CMapCache::GROUP_SEA_CAPS) {
                    // A cap is 16 vertices and 30 indices, or ten triangles: 32 vertices must come
                    // with 60 indices.
                    EXPECT_EQ(vertices.size() % 16, 0u);
                    EXPECT_EQ(indices.size(), vertices.size() / 16 * 30);
                } else {
                    // A strip's vertices carry the province id times 64 plus 32, so province 5
                    // gives 352. Caps are not held to this.
                    EXPECT_EQ(vertices[0].province, provinces[entry] * 64 + 32);
                }
            }
        }
    }
    EXPECT_GT(meshes, 10);
}

// The normals are kept nowhere: each worked out from the heights is the
// bits the map file holds, on a first start and on one that reads the file.
TEST_F(MapCacheTest, NormalsFromTheHeightsAreThoseOfTheMapFile)
{
    // The first round computes the cache and writes the files, the second finds them on disk.
    for (const bool second : {false, true}) {
        SCOPED_TRACE(second);
        const CMapCache& cache = Build();
        const std::string file = ReadMapFile("cache/map.bin");
        const size_t across = static_cast<size_t>(cache.GetCornersAcross());
        const size_t corners = across * static_cast<size_t>(cache.GetCornersDown());
        // The normals start after the header, the heights and two byte counts: 44 + 4 * 5917 =
        // 23712.
        const size_t first = 44 + 4 * corners;
        ASSERT_GE(file.size(), first + 12 * corners);
        int32_t tilted = 0;
        for (size_t corner = 0; corner < corners; ++corner) {
            // Turns the running number into column and row: with 97 corners across, corner 100 is
            // column 3 of row 1.
            const CVector3 normal =
                cache.GetNormal(static_cast<int32_t>(corner % across), static_cast<int32_t>(corner / across));
            // Compares bytes, not floats, so a zero of the other sign counts as a difference.
            ASSERT_EQ(std::memcmp(&normal, file.data() + first + 12 * corner, sizeof(CVector3)), 0) << corner;
            tilted += normal.y < 0.999f ? 1 : 0;
        }
        // Makes sure some normals are not simply straight up, as those would match too easily.
        EXPECT_GT(tilted, 0);
    }
}

TEST_F(MapCacheTest, ReleasingTheBuildDataKeepsHeightsAndBorders)
{
    CMapCache& cache = Build();
    // A copy of the bytes, not a view, so that it still shows the state before the release.
    const std::string heights(reinterpret_cast<const char*>(cache.GetHeights().data()),
                              cache.GetHeights().size() * sizeof(float));
    const int32_t waveBytes = cache.GetWaveMesh(0).vertexBytes;
    const int32_t stripBytes = cache.GetBorderMesh(CMapCache::GROUP_LAND_STRIPS, 0, 0).vertexBytes;
    // Drops the river marks and the bytes of the wave meshes. The wave meshes' byte counts stay,
    // as do the heights and the border meshes with their bytes.
    cache.ReleaseBuildData();
    EXPECT_TRUE(cache.GetRiverMarks().empty());
    EXPECT_TRUE(cache.GetWaveMesh(0).vertices.empty());
    EXPECT_EQ(cache.GetWaveMesh(0).vertexBytes, waveBytes);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(cache.GetHeights().data()), heights.size()), heights);
    EXPECT_EQ(cache.GetBorderMesh(CMapCache::GROUP_LAND_STRIPS, 0, 0).vertexBytes, stripBytes);
    EXPECT_EQ(cache.GetBorderMesh(CMapCache::GROUP_LAND_STRIPS, 0, 0).vertices.size(),
              static_cast<size_t>(stripBytes));
}

TEST_F(MapCacheTest, RiverMarksListThePixelsOfValueZero)
{
    // Five pixels of one row and one of another get the value 0.
    std::string rivers = ReadMapFile("rivers.bmp");
    // A BMP file keeps the offset of its pixel data at byte 10.
    const size_t pixels = static_cast<size_t>(ReadInt(rivers, 10));
    // At one byte a pixel and 96 pixels a row, 200 to 204 are columns 8 to 12 of the data's row 2
    // (192 + 8), and 1000 is column 40 of row 10 (960 + 40).
    for (const size_t at : {200u, 201u, 202u, 203u, 204u, 1000u})
        rivers[pixels + at] = 0;
    WriteMapFile("rivers.bmp", rivers);
    // The map loaded in SetUp still has the old rivers, so it is destroyed and loaded again. m_map
    // dangles until the next line sets it.
    DestroyMap();
    m_map = &Load();

    const CMapCache& cache = Build();
    // Collected row by row and from left to right within a row. The comparison with the cache's
    // list covers this order too.
    std::vector<std::pair<int32_t, int32_t>> expected;
    for (int32_t y = 0; y < m_map->GetHeight(); ++y)
        for (int32_t x = 0; x < m_map->GetWidth(); ++x)
            if (m_map->GetRiverAt(CPoint(x, y)) == 0)
                expected.emplace_back(x, y);
    EXPECT_EQ(expected.size(), 6u);
    EXPECT_EQ(cache.GetRiverMarks(), expected);
    // They are kept in map.bin, after the normals.
    const std::string map = ReadMapFile("cache/map.bin");
    // Offset 94716 holds the number of marks, followed by x and y of each mark as 32-bit integers.
    const size_t at = 44 + 16 * 97u * 61u;
    ASSERT_EQ(ReadInt(map, at), 6);
    EXPECT_EQ(ReadInt(map, at + 4), expected[0].first);
    EXPECT_EQ(ReadInt(map, at + 8), expected[0].second);
    EXPECT_EQ(Contents(Build()), Contents(*m_cache));
    EXPECT_EQ(m_cache->GetRiverMarks(), expected) << "read back from map.bin";
}

// Runs on a copy of the map that belongs to a mod, so that the place of the cache files can be
// told from the base map's.
class MapCacheModTest : public MapCacheTest
{
protected:
    void SetUp() override
    {
        // Calls the base of the parent on purpose: MapCacheTest::SetUp would load the map at once,
        // before the mod is chosen.
        maptest::MapTest::SetUp();
        fs::create_directories(m_root / "mod" / "sample");
        fs::copy(m_root / "map", m_root / "mod" / "sample" / "map", fs::copy_options::recursive);
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // when LoadMod reads it.
        std::ofstream(m_root / "mod" / "sample.mod") << "name = \"Sample\"\nreplace = map\n";
        // Has to come before Load(), which then finds the mod's map. If it fails, GoogleTest skips
        // the test body, so m_map is not used while null.
        ASSERT_TRUE(GetDirectorySettings().LoadMod("sample"));
        m_map = &Load();
    }
};

TEST_F(MapCacheModTest, AModWithItsOwnMapKeepsBothCachesBesideIt)
{
    Build();
    EXPECT_TRUE(fs::exists(m_root / "mod" / "sample" / "map" / "cache" / "map.bin"));
    EXPECT_TRUE(fs::exists(m_root / "mod" / "sample" / "map" / "cache" / "border.bin"));
    // The files must not also appear in the base map's folder, where they would be taken for
    // caches of another map.
    EXPECT_FALSE(fs::exists(MapFile("cache/map.bin")));
    EXPECT_FALSE(fs::exists(MapFile("cache/border.bin")));
}

// The waves drawn with fewer triangles show the same shore value at every
// point of the same sea: a straight band of shore values (one plane) beside
// pixels whose values are no plane, and no corner lying inside another
// triangle's edge.
TEST(WaveCells, MergedWavesShowTheSameShoreEverywhereWithFewerTrianglesAndNoCornerInsideAnEdge)
{
    // Corners of a 12 x 5 grid of pixels; the band's shore falls row by row
    // (the same along each row), the last two columns' values vary.
    const int32_t across = 12;
    // The grid has 13 x 6 = 78 corners and 60 pixels.
    const int32_t down = 5;
    std::vector<CWaveVertex> vertices;
    std::map<std::pair<int32_t, int32_t>, uint16_t> number;
    for (int32_t z = 0; z <= down; ++z)
        for (int32_t x = 0; x <= across; ++x) {
            CWaveVertex vertex;
            // The shifts of 40 and 7 keep positions apart from vertex numbers, so the merging
            // cannot pass by mixing up the two.
            vertex.x = static_cast<float>(x + 40);
            vertex.y = 0.301f;
            vertex.z = static_cast<float>(z + 7);
            // Rows 0 to 4 get 32512, 24320, 16128, 7936 and -256, and row 5 repeats -256, so the
            // slope has a crease at row 4. Corner columns 11 and 12 get scattered values such as
            // 977 * 11 + 3331 = 14078 at (11, 1).
            vertex.shore = static_cast<int16_t>(x < across - 1 ? 32512 - 8192 * std::min(z, 4)
                                                               : (x * 977 + z * 3331) % 32000);
            // The size before the push is the number the new vertex gets.
            number[{x, z}] = static_cast<uint16_t>(vertices.size());
            vertices.push_back(vertex);
        }
    std::vector<uint16_t> indices;
    for (int32_t z = 0; z < down; ++z)
        for (int32_t x = 0; x < across; ++x) {
            // One pixel of the band left out.
            if (x == 4 && z == 2)
                continue;
            const uint16_t c00 = number[{x, z}], c10 = number[{x + 1, z}];
            const uint16_t c01 = number[{x, z + 1}], c11 = number[{x + 1, z + 1}];
            // Both triangles share the diagonal from c00 to c11, and the six indices begin and end
            // with c00.
            indices.insert(indices.end(), {c00, c10, c11, c11, c01, c00});
        }
    const std::vector<uint16_t> merged = MergeWaveCells(vertices, indices);
    ASSERT_EQ(merged.size() % 3, 0u);
    // The 59 pixels give 354 indices, so the merged list must stay below 177, less than half the
    // triangles.
    EXPECT_LT(merged.size() * 2, indices.size());

    // The shore at a point of the sea from the triangles that cover it
    // (none when none does), and how many cover it.
    const auto shoreAt = [&vertices](const std::vector<uint16_t>& list, float px, float pz, int& covering) {
        float shore = -1.0f;
        covering = 0;
        for (size_t t = 0; t + 2 < list.size(); t += 3) {
            const CWaveVertex& a = vertices[list[t]];
            const CWaveVertex& b = vertices[list[t + 1]];
            const CWaveVertex& c = vertices[list[t + 2]];
            // Twice the signed area. Dividing by it below cancels the sign, so the weights come
            // out right for either winding; a triangle of no area is skipped, as it would divide
            // by zero.
            const float area = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
            if (area == 0.0f)
                continue;
            const float wb = ((px - a.x) * (c.z - a.z) - (c.x - a.x) * (pz - a.z)) / area;
            const float wc = ((b.x - a.x) * (pz - a.z) - (px - a.x) * (b.z - a.z)) / area;
            const float wa = 1.0f - wb - wc;
            // A negative weight means the point lies beyond the edge opposite that corner. The
            // weights add up to 1, and the shore is their blend of the corner values.
            if (wa < 0.0f || wb < 0.0f || wc < 0.0f)
                continue;
            ++covering;
            shore = wa * a.shore + wb * b.shore + wc * c.shore;
        }
        return shore;
    };
    for (int32_t z = 0; z < down; ++z)
        for (int32_t x = 0; x < across; ++x)
            for (const auto& [fx, fz] : {std::pair{0.31f, 0.17f}, std::pair{0.73f, 0.52f}, std::pair{0.11f, 0.88f}}) {
                // The three offsets lie off the pixel's edges and diagonal, so one triangle of the
                // unmerged list covers the point. The first two fall on one side of the diagonal
                // (fx > fz), the third on the other.
                const float px = static_cast<float>(x + 40) + fx;
                const float pz = static_cast<float>(z + 7) + fz;
                int before = 0;
                int after = 0;
                const float expected = shoreAt(indices, px, pz, before);
                const float actual = shoreAt(merged, px, pz, after);
                EXPECT_EQ(after, before) << x << "," << z;
                // In the pixel left out nothing covers the point, and the check above demands the
                // same of the merged list. Elsewhere a difference of 1 in values up to about 32000
                // is put down to rounding.
                if (before == 1)
                    EXPECT_NEAR(actual, expected, 1.0f) << x << "," << z;
            }
    // No corner of a triangle inside another triangle's edge.
    std::set<uint16_t> used(merged.begin(), merged.end());
    for (size_t t = 0; t < merged.size(); t += 3)
        for (size_t e = 0; e < 3; ++e) {
            const CWaveVertex& a = vertices[merged[t + e]];
            const CWaveVertex& b = vertices[merged[t + (e + 1) % 3]];
            for (const uint16_t v : used) {
                const CWaveVertex& p = vertices[v];
                // The cross product is zero when the corner is on the edge's line, and along then
                // runs from 0 at a to length at b. For an edge from (40, 7) to (44, 7) and a
                // corner at (42, 7), cross is 0, along 8 and length 16, so it fails. The
                // coordinates are small whole numbers, so the test against zero is exact.
                const float cross = (b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x);
                const float along = (p.x - a.x) * (b.x - a.x) + (p.z - a.z) * (b.z - a.z);
                const float length = (b.x - a.x) * (b.x - a.x) + (b.z - a.z) * (b.z - a.z);
                EXPECT_FALSE(cross == 0.0f && along > 0.0f && along < length)
                    << "corner " << p.x << "," << p.z << " inside the edge of triangle " << t / 3;
            }
        }

    // Indices of another shape stay as they are.
    const std::vector<uint16_t> odd = {0, 1, 2};
    // A single triangle has three indices and cannot be a pixel of two triangles, so the list has
    // to come back unchanged.
    EXPECT_EQ(MergeWaveCells(vertices, odd), odd);
}

// The map cache fills the device's vertex and index buffers from its wave
// and border meshes, one copy each; an empty record leaves the container
// empty. Needs a display (skipped without one).
#include "engine/graphics/device/tests/glfixture.h"
#include "engine/graphics/primitivescontainer.h"
#include "game/map/tests/mapsupport.h"
#include "game/render/mapcache.h"
#include "game/render/stripdetail.h"
#include "game/render/worldvertices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Opens a sample world and builds a map cache sized from its map, then has the cache fill
// primitive containers on a live device and reads the buffers back. One test compares the locked
// bytes with the cache's own meshes and checks that each run's bounding box encloses the vertices
// its triangles use. The other passes entries and blocks that have no mesh and expects empty
// containers and emptied runs. The device has to be up before the sample and cache are made, and
// teardown goes the opposite way.
class MapCacheBuffersTest : public GlDeviceTest
{
protected:
    // The sample world's map and cache, in a scratch copy of its folder.
    class CSampleMap : public maptest::MapTest
    {
    public:
        // The test base class leaves its body pure virtual; this empty override lets the class be
        // created as a plain helper object, outside the test runner.
        void TestBody() override {}
        // SetUp and TearDown are normally called by the runner, so these public forwards let the
        // fixture drive them itself.
        void Open() { SetUp(); }
        void Close() { TearDown(); }
        CMap& LoadMap() { return Load(); }
    };

    void SetUp() override
    {
        GlDeviceTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here before anything uses the device.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_sample = std::make_unique<CSampleMap>();
        m_sample->Open();
        CMap& map = m_sample->LoadMap();
        // Whole blocks of 120 plus one more to take the remainder: a width of 500 gives 500 / 120
        // + 1 = 5 blocks.
        m_cache = std::make_unique<CMapCache>(120, 120, map.GetWidth() / 120 + 1, map.GetHeight() / 120 + 1);
    }
    void TearDown() override
    {
        m_cache.reset();
        // TearDown also runs after a skipped SetUp, when no sample was ever made.
        if (m_sample != nullptr)
            m_sample->Close();
        m_sample.reset();
        GlDeviceTest::TearDown();
    }

    // The container holds the mesh's bytes exactly (of its indices those
    // given, when given).
    static void ExpectHolds(CPrimitivesContainer& container, const CMeshData& mesh, int32_t stride,
                            const std::vector<uint8_t>* indexBytes = nullptr)
    {
        ASSERT_FALSE(mesh.IsEmpty());
        const std::vector<uint8_t>& expected = indexBytes != nullptr ? *indexBytes : mesh.indices;
        EXPECT_EQ(container.GetVertexCount(), mesh.vertexBytes / stride);
        EXPECT_EQ(container.GetStride(), stride);
        EXPECT_EQ(container.GetFvf(), 0u);
        EXPECT_FALSE(container.IsDynamic());
        // Three 16-bit indices make 6 bytes per triangle, so 24 bytes are 4 triangles. A mismatch
        // stops here, because the comparison below reads as many index bytes as are expected.
        ASSERT_EQ(container.GetPrimitiveCount(), static_cast<int32_t>(expected.size() / 6));
        const void* vertices = container.LockVertices();
        ASSERT_NE(vertices, nullptr);
        EXPECT_EQ(std::memcmp(vertices, mesh.vertices.data(), mesh.vertices.size()), 0);
        container.UnlockVertices();
        const void* indices = container.LockIndices();
        ASSERT_NE(indices, nullptr);
        EXPECT_EQ(std::memcmp(indices, expected.data(), expected.size()), 0);
        container.UnlockIndices();
    }

    // The runs cover the container's triangles, every one in the box of
    // its run, as its buffers hold them.
    static void ExpectRunsHold(CPrimitivesContainer& container, const STriangleRuns& runs)
    {
        const int32_t triangles = container.GetIndexedPrimitives();
        ASSERT_GT(triangles, 0);
        const int32_t size = STriangleRuns::RUN_TRIANGLES;
        // Rounds up, since the last run may be partly filled, with six floats per box. If a run
        // held 4 triangles, 9 triangles would need (9 + 3) / 4 = 3 boxes, or 18 floats. The box
        // lookup below relies on this size.
        ASSERT_EQ(runs.boxes.size(), static_cast<size_t>((triangles + size - 1) / size) * 6);
        const auto* vertices = static_cast<const uint8_t*>(container.LockVertices());
        ASSERT_NE(vertices, nullptr);
        std::vector<float> positions(static_cast<size_t>(container.GetVertexCount()) * 3);
        // Takes the three position floats at the start of each vertex and steps over the rest by
        // the stride.
        for (size_t v = 0; v < positions.size() / 3; ++v)
            std::memcpy(&positions[3 * v], vertices + v * static_cast<size_t>(container.GetStride()), 12);
        container.UnlockVertices();
        const auto* indices = static_cast<const uint16_t*>(container.LockIndices());
        ASSERT_NE(indices, nullptr);
        // Copied out so that the buffer can be unlocked before the checks.
        std::vector<uint16_t> held(indices, indices + static_cast<size_t>(triangles) * 3);
        container.UnlockIndices();
        for (size_t at = 0; at < held.size(); ++at) {
            // The division comes first and picks the run, then times 6 finds its box. With runs of
            // 4 triangles, index 13 gives 13 / 12 = 1, so the box starts at float 6.
            const float* box = &runs.boxes[at / (3 * static_cast<size_t>(size)) * 6];
            for (size_t axis = 0; axis < 3; ++axis) {
                const float value = positions[3 * held[at] + axis];
                // A box stores its three minimums first and its three maximums after them; a
                // vertex lying on a face counts as inside.
                EXPECT_LE(box[axis], value) << "index " << at;
                EXPECT_GE(box[3 + axis], value) << "index " << at;
            }
        }
    }

    std::unique_ptr<CSampleMap> m_sample;
    std::unique_ptr<CMapCache> m_cache;
};
} // namespace

TEST_F(MapCacheBuffersTest, BuffersHoldTheMeshesBytes)
{
    CPrimitivesContainer waves(true, PRIMITIVE_TRIANGLE_LIST);
    STriangleRuns waveRuns;
    m_cache->FillWaveBuffers(0, *m_device, waves, &waveRuns);
    // The waves' vertices, and their pixels' indices drawn with fewer
    // triangles.
    const CMeshData& mesh = m_cache->GetWaveMesh(0);
    // The mesh keeps raw bytes, so they are copied into typed vectors for the merge.
    std::vector<CWaveVertex> waveVertices(mesh.vertices.size() / sizeof(CWaveVertex));
    std::memcpy(waveVertices.data(), mesh.vertices.data(), mesh.vertices.size());
    std::vector<uint16_t> waveIndices(mesh.indices.size() / sizeof(uint16_t));
    std::memcpy(waveIndices.data(), mesh.indices.data(), mesh.indices.size());
    const std::vector<uint16_t> merged = MergeWaveCells(waveVertices, waveIndices);
    // Without a strict drop, the comparison below could pass with nothing merged.
    EXPECT_LT(merged.size(), waveIndices.size());
    std::vector<uint8_t> mergedBytes(merged.size() * sizeof(uint16_t));
    std::memcpy(mergedBytes.data(), merged.data(), mergedBytes.size());
    ExpectHolds(waves, mesh, 16, &mergedBytes);
    ExpectRunsHold(waves, waveRuns);

    // The first entry with a land strip and the first with a land cap.
    const size_t entries = m_cache->GetBlockProvinces(0).size();
    // Set once a mesh of each kind has been checked; the loop skips empty entries, so without
    // these flags a block lacking either kind would pass unchecked.
    bool strip = false;
    bool cap = false;
    for (size_t entry = 0; entry < entries; ++entry) {
        const int32_t k = static_cast<int32_t>(entry);
        if (!strip && !m_cache->GetBorderMesh(CMapCache::GROUP_LAND_STRIPS, 0, k).IsEmpty()) {
            CPrimitivesContainer container(true, PRIMITIVE_TRIANGLE_LIST);
            m_cache->FillLandStripBuffers(0, k, *m_device, container);
            ExpectHolds(container, m_cache->GetBorderMesh(CMapCache::GROUP_LAND_STRIPS, 0, k), 24);
            // As the map draws it, with its coarse form after the fine one.
            CPrimitivesContainer drawn(true, PRIMITIVE_TRIANGLE_LIST);
            STriangleRuns runs;
            // This fill adds further indices to the mesh's own, so the result is checked against
            // its runs and not byte for byte.
            FillBorderStripBuffers(m_cache->GetBorderMesh(CMapCache::GROUP_LAND_STRIPS, 0, k), *m_device, drawn,
                                   &runs);
            ExpectRunsHold(drawn, runs);
            strip = true;
        }
        if (!cap && !m_cache->GetBorderMesh(CMapCache::GROUP_LAND_CAPS, 0, k).IsEmpty()) {
            CPrimitivesContainer container(true, PRIMITIVE_TRIANGLE_LIST);
            STriangleRuns runs;
            m_cache->FillLandCapBuffers(0, k, *m_device, container, &runs);
            ExpectHolds(container, m_cache->GetBorderMesh(CMapCache::GROUP_LAND_CAPS, 0, k), 24);
            ExpectRunsHold(container, runs);
            cap = true;
        }
    }
    EXPECT_TRUE(strip);
    EXPECT_TRUE(cap);
}

TEST_F(MapCacheBuffersTest, EmptyRecordsLeaveTheContainerEmpty)
{
    // A sea province has no land strip; an entry past the list none at all.
    const std::vector<int32_t>& provinces = m_cache->GetBlockProvinces(0);
    int32_t sea = -1;
    // Stops at the first province numbered 31 or higher, which this test takes as sea.
    for (size_t entry = 0; entry < provinces.size() && sea < 0; ++entry)
        if (provinces[entry] >= 31)
            sea = static_cast<int32_t>(entry);
    // Otherwise -1 would be passed on as an entry.
    ASSERT_GE(sea, 0);
    struct SCase
    {
        const char* name;
        // The four fill methods share this signature, so one loop can call them all. Default
        // arguments don't apply through a member pointer, so the runs are always passed.
        void (CMapCache::*fill)(int32_t, int32_t, CDevice&, CPrimitivesContainer&, STriangleRuns*) const;
        int32_t block;
        int32_t entry;
    };
    const SCase cases[] = {
        {"land strip of a sea zone", &CMapCache::FillLandStripBuffers, 0, sea},
        {"land cap of a sea zone", &CMapCache::FillLandCapBuffers, 0, sea},
        {"entry past the list", &CMapCache::FillSeaStripBuffers, 0, static_cast<int32_t>(provinces.size())},
        {"block past the map", &CMapCache::FillSeaCapBuffers, 5, 0},
    };
    for (const SCase& test : cases) {
        CPrimitivesContainer container(true, PRIMITIVE_TRIANGLE_LIST);
        STriangleRuns runs;
        // Starts with one made-up box, so that finding none afterwards proves the fill cleared the
        // runs and did not merely leave them alone.
        runs.boxes.assign(6, 1.0f);
        (m_cache.get()->*test.fill)(test.block, test.entry, *m_device, container, &runs);
        EXPECT_EQ(container.GetVertexCount(), 0) << test.name;
        EXPECT_FALSE(container.HasIndices()) << test.name;
        EXPECT_TRUE(runs.boxes.empty()) << test.name;
    }
}

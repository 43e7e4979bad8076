// Vertex and index buffers as drawable objects keep them: creation and its
// failures, locks, draws by primitive type, and release.

#include "engine/graphics/primitivescontainer.h"

#include "engine/graphics/device/tests/glfixture.h"
#include "engine/platform/tests/logcapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using platformtest::CLogCapture;

constexpr uint32_t FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE;

struct SVertex
{
    float x, y, z;
    uint32_t colour;
};

class PrimitivesContainerTest : public GlDeviceTest
{
protected:
    void SetUp() override
    {
        GlDeviceTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_device->SetTransform(D3DTS_PROJECTION, ScreenProjection(WIDTH, HEIGHT));
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    }

    void Fill(CPrimitivesContainer& container, const std::vector<SVertex>& vertices)
    {
        void* memory = container.LockVertices();
        ASSERT_NE(memory, nullptr);
        std::memcpy(memory, vertices.data(), vertices.size() * sizeof(SVertex));
        container.UnlockVertices();
    }
};

// The corners of the pixel rectangle [left, right) x [0, HEIGHT).
std::vector<SVertex> Corners(float left, float right, uint32_t colour)
{
    const float l = left - 0.5f;
    const float r = right - 0.5f;
    const float b = GlDeviceTest::HEIGHT - 0.5f;
    return {{l, -0.5f, 0.5f, colour}, {r, -0.5f, 0.5f, colour}, {l, b, 0.5f, colour}, {r, b, 0.5f, colour}};
}

TEST_F(PrimitivesContainerTest, StripsListsAndIndexedListsDrawWholeTriangles)
{
    CPrimitivesContainer strip(true, PRIMITIVE_TRIANGLE_STRIP);
    strip.CreateVertexBuffer(*m_device, 4, sizeof(SVertex), FVF, false, false);
    Fill(strip, Corners(0, 16, 0xFFFF0000));
    strip.Draw(*m_device);

    // Seven vertices in a list: two triangles, the seventh vertex unused.
    std::vector<SVertex> list;
    for (const int index : {0, 1, 2, 1, 3, 2})
        list.push_back(Corners(16, 32, 0xFF00FF00)[index]);
    list.push_back({0, 0, 0.5f, 0xFFFFFFFF});
    CPrimitivesContainer listContainer(true, PRIMITIVE_TRIANGLE_LIST);
    listContainer.CreateVertexBuffer(*m_device, 7, sizeof(SVertex), FVF, false, false);
    Fill(listContainer, list);
    listContainer.Draw(*m_device);

    // Ten indices in a list: three triangles.
    CPrimitivesContainer indexed(true, PRIMITIVE_TRIANGLE_LIST);
    indexed.CreateVertexBuffer(*m_device, 4, sizeof(SVertex), FVF, false, false);
    Fill(indexed, Corners(32, 48, 0xFF0000FF));
    indexed.CreateIndexBuffer(*m_device, 10, true);
    EXPECT_EQ(indexed.GetPrimitiveCount(), 3);
    const uint16_t indices[10] = {0, 1, 2, 1, 3, 2, 0, 0, 0, 0};
    std::memcpy(indexed.LockIndices(), indices, sizeof(indices));
    indexed.UnlockIndices();
    indexed.Draw(*m_device);

    // A strip of two vertices draws nothing.
    CPrimitivesContainer tooShort(true, PRIMITIVE_TRIANGLE_STRIP);
    tooShort.CreateVertexBuffer(*m_device, 2, sizeof(SVertex), FVF, false, false);
    Fill(tooShort, {{48, 0, 0.5f, 0xFFFFFFFF}, {64, 48, 0.5f, 0xFFFFFFFF}});
    tooShort.Draw(*m_device);

    const std::vector<uint32_t> pixels = ReadBackBuffer();
    EXPECT_EQ(PixelAt(pixels, 8, 40), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(pixels, 24, 40), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(pixels, 40, 40), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(pixels, 56, 20), 0xFF000000u);
}

// An index buffer that holds two meshes over one vertex buffer: Draw draws
// the first, limited to its primitives, DrawRange the one after it, within
// what the indices hold.
TEST_F(PrimitivesContainerTest, LimitedDrawsTakeTheFirstMeshAndRangesTheOneAfterIt)
{
    CPrimitivesContainer both(true, PRIMITIVE_TRIANGLE_LIST);
    both.CreateVertexBuffer(*m_device, 8, sizeof(SVertex), FVF, false, false);
    std::vector<SVertex> vertices = Corners(0, 16, 0xFFFF0000);
    for (const SVertex& vertex : Corners(16, 32, 0xFF00FF00))
        vertices.push_back(vertex);
    Fill(both, vertices);
    both.CreateIndexBuffer(*m_device, 12, true);
    const uint16_t indices[12] = {0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6};
    std::memcpy(both.LockIndices(), indices, sizeof(indices));
    both.UnlockIndices();
    both.LimitPrimitives(2);
    EXPECT_EQ(both.GetPrimitiveCount(), 2);

    both.Draw(*m_device);
    std::vector<uint32_t> pixels = ReadBackBuffer();
    EXPECT_EQ(PixelAt(pixels, 8, 40), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(pixels, 24, 40), 0xFF000000u);

    m_device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    both.DrawRange(*m_device, both.GetPrimitiveCount(), 5);
    both.DrawRange(*m_device, 4, 1);
    pixels = ReadBackBuffer();
    EXPECT_EQ(PixelAt(pixels, 8, 40), 0xFF000000u);
    EXPECT_EQ(PixelAt(pixels, 24, 40), 0xFF00FF00u);

    // No limit past what the indices hold.
    both.LimitPrimitives(9);
    EXPECT_EQ(both.GetPrimitiveCount(), 4);
}

// Runs of one index buffer over the vertices of several meshes, each run's
// indices counted from its own first vertex, are drawn in one draw: the
// runs asked for and nothing between them; a run past the indices is cut at
// their end and an empty one left out. The device refuses the whole draw
// when a run reaches beyond the index buffer. A single run is drawn as
// DrawRange draws, from its base vertex.
TEST_F(PrimitivesContainerTest, RangesOverSeveralMeshesAreDrawnInOneDraw)
{
    CPrimitivesContainer meshes(true, PRIMITIVE_TRIANGLE_LIST);
    meshes.CreateVertexBuffer(*m_device, 16, sizeof(SVertex), FVF, false, false);
    std::vector<SVertex> vertices;
    const uint32_t colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    for (int32_t mesh = 0; mesh < 4; ++mesh)
        for (const SVertex& vertex : Corners(16.0f * mesh, 16.0f * (mesh + 1), colours[mesh]))
            vertices.push_back(vertex);
    Fill(meshes, vertices);
    // One quad's two triangles, as every mesh's indices are.
    meshes.CreateIndexBuffer(*m_device, 6, true);
    const uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
    std::memcpy(meshes.LockIndices(), indices, sizeof(indices));
    meshes.UnlockIndices();

    const uint64_t draws = m_device->GetDrawCount();
    meshes.DrawRanges(*m_device, {{0, 0, 2}, {4, 1, 5}, {8, 0, 0}, {12, 0, 2}});
    EXPECT_EQ(m_device->GetDrawCount(), draws + 1);
    std::vector<uint32_t> pixels = ReadBackBuffer();
    EXPECT_EQ(PixelAt(pixels, 8, 40), 0xFFFF0000u);
    // Of the second mesh its second triangle alone, the lower right half.
    EXPECT_EQ(PixelAt(pixels, 30, 44), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(pixels, 18, 3), 0xFF000000u);
    EXPECT_EQ(PixelAt(pixels, 40, 24), 0xFF000000u);
    EXPECT_EQ(PixelAt(pixels, 56, 24), 0xFFFFFFFFu);

    m_device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    m_device->SetStreamSource(0, meshes.GetVertexBuffer(), 0, sizeof(SVertex));
    m_device->SetIndices(meshes.GetIndexBuffer());
    const SIndexedRange beyond[2] = {{0, 0, 2}, {8, 3, 2}};
    EXPECT_EQ(m_device->DrawIndexedPrimitiveRanges(D3DPT_TRIANGLELIST, beyond), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->GetDrawCount(), draws + 1);
    pixels = ReadBackBuffer();
    EXPECT_EQ(PixelAt(pixels, 8, 40), 0xFF000000u);

    // One run left of several, from its own first vertex.
    meshes.DrawRanges(*m_device, {{8, 0, 0}, {8, 0, 9}});
    EXPECT_EQ(m_device->GetDrawCount(), draws + 2);
    pixels = ReadBackBuffer();
    EXPECT_EQ(PixelAt(pixels, 8, 40), 0xFF000000u);
    EXPECT_EQ(PixelAt(pixels, 40, 24), 0xFF0000FFu);
    EXPECT_EQ(PixelAt(pixels, 56, 24), 0xFF000000u);
}

TEST_F(PrimitivesContainerTest, DynamicBuffersAreRefilledByDiscardingLocks)
{
    CPrimitivesContainer container(false, PRIMITIVE_TRIANGLE_STRIP);
    container.CreateVertexBuffer(*m_device, 4, sizeof(SVertex), FVF, true, false);
    EXPECT_TRUE(container.IsDynamic());
    Fill(container, Corners(0, WIDTH, 0xFFFF0000));
    container.Draw(*m_device);
    Fill(container, Corners(0, 32, 0xFF00FF00));
    container.Draw(*m_device);
    const std::vector<uint32_t> pixels = ReadBackBuffer();
    EXPECT_EQ(PixelAt(pixels, 10, 10), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(pixels, 50, 10), 0xFFFF0000u);

    // A default-pool buffer keeps the device from being reset until it is
    // released.
    SPresentParameters parameters = m_device->GetPresentParameters();
    EXPECT_EQ(m_device->Reset(parameters), D3DERR_INVALIDCALL);
    container.Release();
    EXPECT_EQ(m_device->Reset(parameters), D3D_OK);
}

TEST_F(PrimitivesContainerTest, AReleasedContainerDrawsAndLocksNothing)
{
    CPrimitivesContainer container(true, PRIMITIVE_TRIANGLE_STRIP);
    EXPECT_EQ(container.LockVertices(), nullptr);
    EXPECT_EQ(container.LockIndices(), nullptr);
    container.CreateVertexBuffer(*m_device, 4, sizeof(SVertex), FVF, false, false);
    Fill(container, Corners(0, WIDTH, 0xFFFF0000));
    container.Release();
    EXPECT_EQ(container.GetVertexCount(), 0);
    EXPECT_EQ(container.GetFvf(), 0u);
    container.Draw(*m_device);
    container.Release();
    EXPECT_EQ(PixelAt(ReadBackBuffer(), 10, 10), 0xFF000000u);
}

TEST_F(PrimitivesContainerTest, FailedCreationsAreLoggedAndLeaveTheContainerEmpty)
{
    CLogCapture log;
    CPrimitivesContainer container(true, PRIMITIVE_TRIANGLE_LIST);
    container.CreateVertexBuffer(*m_device, 0, 20, 258, true, false);
    ASSERT_EQ(log.GetLines().size(), 3u);
    EXPECT_EQ(log.GetLines()[0].text, "Error create vertices -2005530516 520 0 20 258\n");
    EXPECT_EQ(log.GetLines()[1].text, "managed\n");
    EXPECT_EQ(log.GetLines()[2].text, "dynamic-2005530516520\n");
    EXPECT_EQ(container.GetVertexCount(), 0);
    EXPECT_EQ(container.LockVertices(), nullptr);

    // Sizes from data that overflow 32 bits are refused the same way.
    log.Clear();
    container.CreateVertexBuffer(*m_device, 0x7FFFFFFF, 64, 258, false, false);
    EXPECT_EQ(container.GetVertexCount(), 0);
    EXPECT_EQ(log.GetLines().size(), 2u);

    log.Clear();
    CPrimitivesContainer indexed(false, PRIMITIVE_TRIANGLE_LIST);
    indexed.CreateIndexBuffer(*m_device, -3, true);
    ASSERT_EQ(log.GetLines().size(), 3u);
    EXPECT_EQ(log.GetLines()[1].text, "Error create indices -3\n");
    EXPECT_EQ(log.GetLines()[2].text, "shorts\n");
    EXPECT_FALSE(indexed.HasIndices());
}

} // namespace

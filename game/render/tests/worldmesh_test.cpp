// The world's meshes in the device's buffers: the index width follows the
// vertex count, and what is drawn covers what was built.

#include "engine/graphics/device/device.h"
#include "engine/graphics/device/tests/glfixture.h"
#include "engine/graphics/primitivescontainer.h"
#include "game/render/mapheights.h"
#include "game/render/provincesurface.h"
#include "game/render/worldvertices.h"

#include <gtest/gtest.h>

namespace
{

class WorldMeshTest : public GlDeviceTest
{
protected:
    std::shared_ptr<CVertexDeclaration> ProvinceDeclaration()
    {
        std::shared_ptr<CVertexDeclaration> declaration;
        EXPECT_EQ(m_device->CreateVertexDeclaration(PROVINCE_VERTEX_DECL, declaration), D3D_OK);
        return declaration;
    }
};

std::vector<CPoint> Square(int32_t side)
{
    std::vector<CPoint> pixels;
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
            pixels.emplace_back(x, y);
    return pixels;
}

} // namespace

TEST_F(WorldMeshTest, DeclarationsAreAcceptedWithTheirStrides)
{
    struct SCase
    {
        std::span<const SVertexElement> elements;
        uint32_t size;
    };
    const SCase cases[] = {{PROVINCE_VERTEX_DECL, 28}, {PROVINCE_BORDER_VERTEX_DECL, 24}, {WAVE_VERTEX_DECL, 16}};
    for (const SCase& c : cases) {
        std::shared_ptr<CVertexDeclaration> declaration;
        ASSERT_EQ(m_device->CreateVertexDeclaration(c.elements, declaration), D3D_OK);
        EXPECT_EQ(declaration->GetLayout().GetVertexSize(), c.size);
    }
}

TEST_F(WorldMeshTest, IndexWidthFollowsTheVertexCount)
{
    struct SCase
    {
        int32_t side;
        D3DFORMAT format;
    };
    // 254 x 254 pixels use 65,025 corners at most; 256 x 256 some 66,000,
    // past what 16-bit indices reach.
    const SCase cases[] = {{254, D3DFMT_INDEX16}, {256, D3DFMT_INDEX32}};
    const std::shared_ptr<CVertexDeclaration> declaration = ProvinceDeclaration();
    for (const SCase& c : cases) {
        const std::vector<CPoint> pixels = Square(c.side);
        // Land all around, so that no cut or wall changes the count.
        CProvinceSurfaceBuilder builder(1, {1, 1}, c.side, c.side, pixels, [](int32_t, int32_t) { return 2; });
        builder.Prepare();
        const CHeightGrid heights(c.side + 2, c.side + 2, 1.0f);
        CPrimitivesContainer mesh(true, PRIMITIVE_TRIANGLE_LIST);
        BuildProvinceSurfaceMesh(mesh, builder, heights, 1.0f, 1.0f, *m_device, declaration);
        EXPECT_EQ(builder.GetVertexCount() > 65535, c.format == D3DFMT_INDEX32) << builder.GetVertexCount();
        ASSERT_NE(mesh.GetIndexBuffer(), nullptr) << c.side;
        EXPECT_EQ(mesh.GetIndexBuffer()->GetFormat(), c.format) << c.side;
        EXPECT_EQ(mesh.GetVertexCount(), builder.GetVertexCount());
        EXPECT_EQ(mesh.GetPrimitiveCount(), builder.GetIndexCount() / 3);
        // The last index names the last vertex whatever the width.
        const void* indices = mesh.LockIndices();
        ASSERT_NE(indices, nullptr);
        const size_t last = static_cast<size_t>(builder.GetIndexCount() - 1);
        const uint32_t value = c.format == D3DFMT_INDEX16 ? static_cast<const uint16_t*>(indices)[last]
                                                          : static_cast<const uint32_t*>(indices)[last];
        EXPECT_EQ(value, builder.GetIndices()[last]);
        mesh.UnlockIndices();
    }
}

TEST_F(WorldMeshTest, PtiMeshIsWeldedPositionsOnly)
{
    const CHeightGrid heights(64, 64, 2.0f);
    CPrimitivesContainer empty(true, PRIMITIVE_TRIANGLE_LIST);
    BuildPtiMesh(empty, {}, heights, *m_device);
    EXPECT_EQ(empty.GetVertexCount(), 0);

    // Two flat 2 x 2 blocks side by side: two quads sharing an edge.
    std::vector<CPoint> pixels;
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 4; ++x)
            pixels.emplace_back(x, y);
    CPrimitivesContainer mesh(true, PRIMITIVE_TRIANGLE_LIST);
    BuildPtiMesh(mesh, pixels, heights, *m_device);
    EXPECT_EQ(mesh.GetFvf(), D3DFVF_XYZ);
    EXPECT_EQ(mesh.GetStride(), 12);
    EXPECT_EQ(mesh.GetPrimitiveCount(), 4);
    EXPECT_EQ(mesh.GetVertexCount(), 6);
    EXPECT_EQ(mesh.GetIndexBuffer()->GetFormat(), D3DFMT_INDEX16);
}

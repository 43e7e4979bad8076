// The movement arrow: the path of a selected army or fleet shown as a ribbon
// that follows the path smoothly and ends in an arrow head. The path is
// simplified first (points that nearly meet and sharp turns back are
// dropped), a Catmull-Rom spline is laid through what remains, and a strip
// of constant width, 1.3 above the ground, follows it; the second texture
// coordinate rises over the last three segments, where the effect draws the
// head. The arrow type ("arrowType", named "moveArrow" by the units) gives
// the effect and the texture.
//
// Main thread only.
#pragma once

#include "engine/graphics/3dobject.h"
#include "engine/graphics/device/vector3.h"

#include <memory>
#include <vector>

class CArrowType;
class CGraphics;
class CPrimitivesContainer;
class IMapGround;

// One vertex of the strip before it is laid on the ground: the position,
// the head value (0.5 along the body, rising to 1.125 at the tip) and the
// side value (0 on the left, 0.5 on the right).
struct SArrowVertex
{
    CVector3 position;
    float head = 0.0f;
    float side = 0.0f;
};

// The path's points that the arrow keeps.
std::vector<CVector3> SimplifyArrowPath(const std::vector<CVector3>& path);
// The strip's vertices along the spline through the kept points, two a
// sample; none for fewer than four points.
std::vector<SArrowVertex> BuildArrowStrip(const std::vector<CVector3>& points);

class CMoveArrow final : public C3DObject
{
public:
    // Segments that form the head, samples a segment, half the width, the
    // smallest step of one side, the height above the ground.
    static constexpr int32_t HEAD_SEGMENTS = 3;
    static constexpr int32_t SAMPLES = 2;
    static constexpr float HALF_WIDTH = 4.0f;
    static constexpr float SMALLEST_STEP = 1.0f;
    static constexpr float HEIGHT = 1.3f;

    // Builds everything at once. The ground may be null (heights 0).
    CMoveArrow(CArrowType* type, CGraphics& graphics, CGraphicalObject* drawList, const IMapGround* ground,
               const std::vector<CVector3>& path);
    ~CMoveArrow() override;

    void Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
              CBaseTexture* textureOverride) override;
    // The same with an identity world matrix.
    void DrawUntransformed(CGraphics& graphics, CDevice& device);

    // The arrow keeps no value of its own: adding to it changes nothing.
    float GetValue() const override { return 0.0f; }
    void SetValue(float) override {}
    void AddToValue(float) override {}

    // The share of the current step already covered (0 to 1).
    void SetProgress(float progress) { m_progress = progress; }
    float GetProgress() const { return m_progress; }

    const std::vector<CVector3>& GetPoints() const { return m_points; }
    // The strip as built, before the heights of the ground.
    const std::vector<SArrowVertex>& GetStrip() const { return m_strip; }
    // The vertex count of the strip's buffer (0 when empty).
    int32_t GetVertexCount() const;

private:
    void BuildMesh();

    CArrowType* m_type;
    CGraphics& m_graphics;
    CGraphicalObject* m_drawList;
    const IMapGround* m_ground;
    std::unique_ptr<CPrimitivesContainer> m_container;
    std::vector<CVector3> m_points;
    std::vector<SArrowVertex> m_strip;
    float m_progress = 0.0f;
};

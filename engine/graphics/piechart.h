// The pie chart of the ledger's pie pages: a filled ellipse cut into coloured
// slices by whole percentages, drawn straight with the device as untextured
// triangle fans in the colour of each slice. Its type ("PieChartType") only
// gives the size: both radii take the type's "size".
//
// The chart lies around its world position (the 2D passes place it at its
// parent's); the slices run from the positive x axis toward the positive y
// axis, which on the screen is counter-clockwise.
#pragma once

#include "engine/graphics/color.h"
#include "engine/graphics/graphicalobject.h"
#include "engine/graphics/objecttype.h"

#include <cstdint>
#include <vector>

struct CPieSlice
{
    int32_t percentage = 0;
    CColor colour;
};

class CPieChartType;

class CPieChart final : public CGraphicalObject
{
public:
    // The type may be null (a chart made by code).
    CPieChart(CGraphics& graphics, CPieChartType* type);

    void SetSlices(std::vector<CPieSlice> slices) { m_slices = std::move(slices); }
    const std::vector<CPieSlice>& GetSlices() const { return m_slices; }
    // The radii: x in the low 16 bits, y in the high 16 bits.
    void SetSize(uint32_t packedSize) override;
    SObjectSize GetSize() const override { return {m_radiusX, m_radiusY}; }

    // The circle is cut into 100 steps; each slice covers as many steps as
    // its percentage, in order. A slice below 1 percent is passed over (one
    // at a time). Slices beyond 100 percent are not drawn; a sum below 100
    // is closed by one triangle from the last slice's edge to the start, in
    // its colour. Nothing without slices.
    void Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
              CBaseTexture* textureOverride) override;
    // 1.0 when the point lies nearer than the x radius to the chart's centre
    // on the screen (both taken as whole pixels), else 0.0: the test is a
    // circle even for an ellipse.
    float HitTest(float x, float y, const CMatrix4& matrix, const CVector3& ray, CVector3* hitPoint,
                  bool orthographic) override;

private:
    CGraphics& m_graphics;
    std::vector<CPieSlice> m_slices;
    int16_t m_radiusX = 0;
    int16_t m_radiusY = 0;
};

class CPieChartType final : public C2DObjectType
{
public:
    explicit CPieChartType(CGraphics& graphics) : m_graphics(graphics) {}

    // "size": the radius, an integer.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // The type holds no resources.
    void Load(CGraphics&) override {}
    void Unload(CGraphics&) override {}
    // A chart with both radii the type's size.
    std::unique_ptr<CGraphicalObject> CreateObject(uint32_t packedScreenSize) override;

    int32_t GetRadius() const { return m_size; }

private:
    CGraphics& m_graphics;
    int32_t m_size = 0;
};

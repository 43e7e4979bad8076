// The graphical objects of the provinces on the world map and their types,
// declared in the interface files with "provinceType" (the collision objects
// of the land provinces, tested against the mouse's rays) and
// "provinceWaterType" (the objects of the sea provinces, drawn as one flat
// square).
#pragma once

#include "engine/graphics/3dobject.h"
#include "engine/graphics/objecttype.h"
#include "engine/graphics/primitivescontainer.h"
#include "game/render/provincecollision.h"

#include <memory>
#include <optional>

class CProvinceObject;
class CProvinceWaterObject;

class CProvinceType final : public CObjectType
{
public:
    void Load(CGraphics&) override {}
    void Unload(CGraphics&) override {}

    // The pixels relative to `origin`; the heights one float per map point
    // with `stride` floats a row.
    std::unique_ptr<CProvinceObject> CreateProvinceObject(const std::vector<CPoint>& pixels, const CPoint& anchor,
                                                          const CPoint& origin, const float* heights,
                                                          int32_t stride, int32_t provinceId);
};

class CProvinceWaterType final : public CObjectType
{
public:
    CProvinceWaterType();
    ~CProvinceWaterType() override;

    // Builds the square (managed, so it outlives a device reset).
    void Load(CGraphics& graphics) override;
    void Unload(CGraphics& graphics) override;
    // Draws the square; the arguments besides the device play no part.
    void DrawInstance(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
                      CBaseTexture* textureOverride) override;

    std::unique_ptr<CProvinceWaterObject> CreateWaterObject(const CPoint& anchor, int32_t provinceId);
    const CPrimitivesContainer& GetQuad() const { return m_quad; }

private:
    CPrimitivesContainer m_quad;
};

class CProvinceObjectBase : public C3DObject
{
public:
    CProvinceObjectBase(CObjectType& type, const CPoint& anchor, int32_t provinceId);

    virtual void DrawMesh(CGraphics&, CDevice&) {}
    virtual bool IsLand() const = 0;
    CPoint GetPosition() const override { return m_anchor; }
    int32_t GetProvinceId() const { return m_provinceId; }

private:
    CPoint m_anchor;
    int32_t m_provinceId;
};

class CProvinceObject final : public CProvinceObjectBase
{
public:
    CProvinceObject(CProvinceType& type, const std::vector<CPoint>& pixels, const CPoint& anchor,
                    const CPoint& origin, const float* heights, int32_t stride, int32_t provinceId);

    bool IsLand() const override { return true; }
    // The distance to the mesh along the ray, or -1: always -1 while the
    // object is not visible. The ray's start is the translation of the
    // inverse of (world x `matrix`), its direction turned by that inverse.
    float IntersectRay(const CMatrix4& matrix, const CVector3& direction) const;
    // The pick's ray test: the distance of IntersectRay with the view matrix
    // and the ray in view space; the hit point on the map when asked for.
    float HitTest(float x, float y, const CMatrix4& matrix, const CVector3& ray, CVector3* hitPoint,
                  bool orthographic) override;
    const CProvinceCollisionMesh& GetMesh() const { return m_mesh; }
    // The centre of the mesh's bounding sphere on the map.
    CVector3 GetWorldCentre() const;

private:
    CProvinceCollisionMesh m_mesh;
    CMatrix4 m_worldCopy;
};

class CProvinceWaterObject final : public CProvinceObjectBase
{
public:
    CProvinceWaterObject(CProvinceWaterType& type, const CPoint& anchor, int32_t provinceId);

    bool IsLand() const override { return false; }
    void DrawMesh(CGraphics& graphics, CDevice& device) override;
};

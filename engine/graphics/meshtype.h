// The mesh type ("meshType"): a static model read from a ".x" file. The
// type owns the mesh and one render part (CMeshMaterial) per material of
// the file, in the file's order; every part draws the faces of its
// material. An effect named by the type ("effectFile", registered under
// "effect", or under the file path with '/' for '\' when that is empty)
// serves every part.
//
// Objects of the type (CMeshObject) draw through the type: culled against
// the view frustum, then every part with the fixed pipeline; the scene pass
// draws them through the parts, which the graphics manager collects when
// the type loads. The type also answers ray hits and the height of the
// mesh under a point, both in model space.
//
// "textureFile" names (at most four; further ones are ignored with a log
// line) replace texture 0, 1, 2, 3 of every part at load.
//
// The city view builds mesh types by code (the direct constructor and
// AddTextureFile) and hands them to CGraphics::AddObjectType.
//
// Main thread only.
#pragma once

#include "engine/graphics/3dobject.h"
#include "engine/graphics/device/vector3.h"
#include "engine/graphics/objecttype.h"

#include <memory>
#include <string>
#include <vector>

class CCamera;
class CEffectHandler;
class CMeshMaterial;
class CTextureHandler;
class CXMesh;

// The folder part of a path: up to and including the last '\'; without
// one, up to and including the last '/'; else empty.
std::string GetPathFolder(const std::string& path);

// The view frustum of a view and a projection as six planes facing inward
// (near, far, left, right, top, bottom), and the test of model bounds
// placed by a world matrix against them: culled when the sphere (its
// radius as in model space) lies wholly behind a plane, or when every
// corner of the box lies on or behind one.
bool IsCulledByFrustum(const CMatrix4& view, const CMatrix4& projection, const CMatrix4& world,
                       const CVector3& sphereCentre, float radius, const CVector3& boxMinimum,
                       const CVector3& boxMaximum);

class CMeshType : public C3DObjectType
{
public:
    // The type of a definition file's block.
    explicit CMeshType(CEffectHandler& effects);
    // A type made by code: the model and the effect file, which also names
    // the effect.
    CMeshType(const std::string& xFile, const std::string& effectFile, CEffectHandler& effects);
    ~CMeshType() override;

    // "xFile", "textureFile" (each appends), "effectFile", "effect".
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Load(CGraphics& graphics) override;
    // Deletes the parts (after taking them out of the manager's list) and
    // the mesh, and gives back the textureFile references.
    void Unload(CGraphics& graphics) override;
    // The frustum test with the device's view and projection, then every
    // part with the fixed pipeline; the world transform is the caller's.
    void DrawInstance(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
                      CBaseTexture* textureOverride) override;
    std::unique_ptr<CGraphicalObject> CreateObject() override;
    // Appends the parts once per load.
    void CollectRenderParts(std::vector<CRenderPart*>& parts) override;

    void AddTextureFile(const std::string& name) { m_textureFiles.push_back(name); }
    // The mesh and its parts from the file; false (with a log line) when the
    // file does not load.
    bool LoadMesh(CGraphics& graphics, const std::string& path);
    void ComputeBoundingBox();
    void ComputeBoundingSphere();

    // Not culled by the camera's frustum.
    bool IsVisibleFrom(const CMatrix4& world, const CCamera& camera) const;
    // The distance along the ray (model space) to the nearest face, -1 when
    // it misses or nothing is loaded.
    float HitTestObject(const CVector3& origin, const CVector3& direction) const;
    // The y of the vertex nearest to (x, z) (ties: the later vertex), -1
    // without parts.
    float GetHeightAt(float x, float z) const;

    CXMesh* GetMesh() const { return m_mesh.get(); }
    std::vector<CRenderPart*>& GetParts() { return m_partList; }
    const std::vector<CMeshMaterial*>& GetMaterials() const { return m_parts; }
    bool GetFlag() const { return m_flag; }
    void SetFlag(bool flag) { m_flag = flag; }
    const std::string& GetXFile() const { return m_xFile; }
    const std::string& GetEffectFile() const { return m_effectFile; }
    const std::string& GetEffectName() const { return m_effectName; }
    const CVector3& GetBoxMinimum() const { return m_boxMinimum; }
    const CVector3& GetBoxMaximum() const { return m_boxMaximum; }
    const CVector3& GetSphereCentre() const { return m_sphereCentre; }
    float GetSphereRadius() const { return m_sphereRadius; }

private:
    void DeleteParts();

    std::string m_xFile;
    std::string m_effectFile;
    std::string m_effectName;
    std::unique_ptr<CXMesh> m_mesh;
    std::vector<CMeshMaterial*> m_parts;
    // The same parts as the manager's list takes them.
    std::vector<CRenderPart*> m_partList;
    CEffectHandler& m_effects;
    CTextureHandler* m_textureHandler = nullptr;
    CGraphics* m_graphics = nullptr;
    CVector3 m_boxMinimum;
    CVector3 m_boxMaximum;
    CVector3 m_sphereCentre;
    float m_sphereRadius = 0.0f;
    bool m_flag = false;
    bool m_partsCollected = false;
};

// An object of a mesh type: drawn, culled and hit through its type, and
// drawn in parts by the scene pass.
class CMeshObject : public C3DObject
{
public:
    explicit CMeshObject(CMeshType& type);

    RenderPartList* GetParts() override;
    bool IsVisibleTo(const CCamera& camera) const override;
    // The pick ray (from the eye, or from the point for an orthographic
    // view) taken into model space through the world and view matrices.
    float HitTest(float x, float y, const CMatrix4& matrix, const CVector3& ray, CVector3* hitPoint,
                  bool orthographic) override;

private:
    CMeshType& m_meshType;
};

// Animated ".x" models ("animatedMeshType"): a frame tree with optional
// skinning and keyframe animation, and the objects that place it
// (CAnimatedMesh). The type owns the tree and a master animation
// controller; every object plays a clone of the controller of its own,
// poses the shared tree with it and its world matrix just before it is
// drawn or hit, and the type draws whatever the tree holds then.
//
// Animation sets come from the model itself and from the graphics manager's
// animation library, a registry of controllers by name: a type naming
// "xAnimationFile" adds the sets of that entry and cross-fades to them.
// Cross-fades run over one second on the controller's two tracks.
//
// Main thread only.
#pragma once

#include "engine/graphics/3dobject.h"
#include "engine/graphics/animationcontroller.h"
#include "engine/graphics/objecttype.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CAllocateHierarchy;
class CBaseTexture;
class CEffectHandler;
class CTextureHandler;
struct SFrame;
struct SMeshContainer;

// Controllers by name; the graphics manager keeps one.
class CAnimationLibrary
{
public:
    // Replaces an entry of the same name.
    void Add(const std::string& name, std::unique_ptr<CAnimationController> controller);
    // Null for a name without entry.
    CAnimationController* Find(const std::string& name) const;

private:
    std::map<std::string, std::unique_ptr<CAnimationController>> m_controllers;
};

class CAnimatedMeshType : public C3DObjectType
{
public:
    // The palette of software skinning starts with room for this many
    // bones and grows to a mesh's bone count.
    static constexpr size_t INITIAL_BONE_BUFFER = 256;
    // The events a controller keeps for its two tracks' cross-fades.
    static constexpr uint32_t MAX_EVENTS = 30;

    CAnimatedMeshType(CGraphics& graphics, CAnimationLibrary& library);
    ~CAnimatedMeshType() override;

    // "xFile", "effect", "effectFile", "xAnimationFile".
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Load(CGraphics& graphics) override;
    // The tree stays until the type goes.
    void Unload(CGraphics&) override {}
    // Draws the tree as posed.
    void DrawInstance(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
                      CBaseTexture* textureOverride) override;
    void PrepareInstance(CGraphics& graphics, bool flag) override;
    std::unique_ptr<CGraphicalObject> CreateObject() override;

    // The distance to the first mesh hit in walk order, -1 without one.
    // With the flag the ray runs along +z through the point (v.x, v.y);
    // without, from the origin along v; both taken through the inverse of
    // each frame's combined matrix times the matrix.
    float HitTest(const CMatrix4& matrix, const CVector3& v, bool flag) const;
    // Adds the sets of the library entry and cross-fades to them; false for
    // a name without entry.
    bool LoadAnimation(const std::string& name);
    // Set i on the other track, both tracks faded over a second.
    void PlayAnimation(uint32_t index);
    bool RegisterAnimationSets(const CAnimationController& source);
    // A clone of the master controller, or null without one.
    std::unique_ptr<CAnimationController> CloneAnimationController() const;
    // combined = transformation x parent, down the tree.
    void UpdateFrameMatrices(const CMatrix4& parent);
    void SetTextTexture(std::shared_ptr<CBaseTexture> texture) { m_textTexture = std::move(texture); }
    void ObjectDestroyed() { m_objectCount = m_objectCount > 0 ? m_objectCount - 1 : 0; }

    SFrame* GetRootFrame() const { return m_root.get(); }
    CAnimationController* GetController() const { return m_controller.get(); }
    CAnimationLibrary& GetLibrary() const { return m_library; }
    CTextureHandler* GetTextureHandler() const { return m_textureHandler; }
    int32_t GetObjectCount() const { return m_objectCount; }
    int32_t GetCurrentTrack() const { return m_currentTrack; }
    const std::string& GetModelFile() const { return m_modelFile; }
    const std::string& GetTextureFolder() const { return m_folder; }
    uint16_t GetTextTextureWidth() const { return m_textTextureWidth; }
    uint16_t GetTextTextureHeight() const { return m_textTextureHeight; }
    size_t GetBoneBufferSize() const { return m_boneMatrices.size(); }
    const CVector3& GetSphereCentre() const { return m_sphereCentre; }
    float GetSphereRadius() const { return m_sphereRadius; }

private:
    void ComputeBoundingSphere();
    void LinkBones(SFrame* frame);
    void DrawFrames(CDevice& device, SFrame* frame);
    void DrawMeshContainer(CDevice& device, SMeshContainer& container, const SFrame& frame);

    CGraphics& m_graphics;
    std::string m_modelFile;
    std::string m_folder;
    std::unique_ptr<SFrame> m_root;
    std::unique_ptr<CAllocateHierarchy> m_allocator;
    std::unique_ptr<CAnimationController> m_controller;
    std::shared_ptr<CBaseTexture> m_textTexture;
    uint16_t m_textTextureWidth = 0;
    uint16_t m_textTextureHeight = 0;
    CTextureHandler* m_textureHandler = nullptr;
    std::string m_effectFile;
    std::string m_effectName;
    std::string m_animationFile;
    CAnimationLibrary& m_library;
    int32_t m_registeredSources = 0;
    int32_t m_currentTrack = 0;
    const CAnimationController* m_lastSource = nullptr;
    std::vector<CMatrix4> m_boneMatrices;
    int32_t m_objectCount = 0;
    CVector3 m_sphereCentre;
    float m_sphereRadius = 0.0f;
};

// One placement of an animated mesh type with its own animation state.
class CAnimatedMesh final : public C3DObject
{
public:
    // Overlap of the two tracks when a looping animation starts again.
    static constexpr double LOOP_OVERLAP = 0.2;

    CAnimatedMesh(CAnimatedMeshType& type, CTextureHandler* textures);
    ~CAnimatedMesh() override;

    void Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
              CBaseTexture* textureOverride) override;
    void PrepareDraw(CGraphics& graphics, bool flag) override;
    // Poses the tree with the object's transform, then the type's hit test.
    float HitTest(float x, float y, const CMatrix4& matrix, const CVector3& ray, CVector3* hitPoint,
                  bool orthographic) override;
    void SetValue(float value) override;
    float GetValue() const override { return m_time; }
    // The animation time moves on by the amount (the first call starts it
    // there); the controller follows at the next pose.
    void AddToValue(float amount) override;
    // Pins the current track to a quarter of its set's period times the
    // frame (low 16 bits), less a millisecond.
    void SetFrame(int16_t frame) override;
    int16_t GetFrame() const override { return static_cast<int16_t>(m_frameIndex); }
    // Set i played once: on track 0 for i other than 0, else on the current
    // track, fading out over its period.
    void PlayAnimation(int32_t index) override;
    // Holds one reference on the texture while it replaces the type's.
    bool SetTextureName(const std::string& name) override;
    // Adds the library entry's sets and cross-fades to the newest; false
    // for a name without entry.
    bool AddAnimation(const std::string& name);

    // The steps before every draw and hit: the pinned frame, the controller
    // advanced, the texture handed over, the tree posed.
    void Pose();
    void SetLoop(bool loop) { m_loop = loop; }
    float GetDelta() const { return m_delta; }
    int32_t GetTrack() const { return m_track; }
    int32_t GetFrameIndex() const { return m_frameIndex; }
    CAnimationController* GetController() const { return m_controller.get(); }

private:
    void LoopCurrentAnimation();
    bool MergeAnimationSets(const CAnimationController& source);
    void CrossFadeToSet(uint32_t index);

    CAnimatedMeshType& m_meshType;
    std::shared_ptr<CBaseTexture> m_texture;
    int32_t m_textureSlot = -1;
    float m_time = -1.0f;
    float m_delta = 0.0f;
    int32_t m_track = 0;
    bool m_loop = false;
    CTextureHandler* m_textureHandler;
    int32_t m_frameIndex = -1;
    std::unique_ptr<CAnimationController> m_controller;
    const CAnimationController* m_addedSource = nullptr;
    int32_t m_addedCount = 0;
};

// The animated type ("animatedType"): a model animated by whole vertex
// frames (animatedmodel.h), drawn frame after frame without blending. The
// type owns the model, one vertex buffer holding every frame and one index
// buffer of the shared triangle list, and the drawing state of the moment:
// an object sets the current frame (SetTime) and the world matrix just
// before it asks the type to draw, so one type draws any number of objects
// in turn.
//
// Loading reads the binary cache beside the model file when it is there and
// sound, else the text, which is then cached. A model file that cannot be
// read leaves the type without a model (logged with its path); a model
// whose frames differ in their vertex count is refused whole.
//
// Drawn vertices mirror the model's x axis and its v coordinate: a model
// vertex (x, y, z, w, nx, ny, nz, u, v) draws at (-x, y, z) with the normal
// (-nx, ny, nz) and the texture coordinates (u, 1 - v).
//
// CAnimatedObject is one placed copy of the model: it runs the animation on
// the clock with a random phase of its own, may play it once and end, and
// carries objects attached at the model's locators.
//
// Main thread only.
#pragma once

#include "engine/graphics/3dobject.h"
#include "engine/graphics/animatedmodel.h"
#include "engine/graphics/device/vector3.h"
#include "engine/graphics/objecttype.h"
#include "engine/platform/random.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CEffectHandler;
class CIndexBuffer;
class CLight;
class CTextureHandler;
class CVertexBuffer;

// The drawn vertex: position, normal, texture coordinates (32 bytes).
struct SAnimatedVertex
{
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(SAnimatedVertex) == 32);

// The vertex a model vertex (nine floats) draws as.
SAnimatedVertex ConvertModelVertex(const float* modelVertex);

class CAnimatedType : public C3DObjectType
{
public:
    static constexpr uint32_t FVF = 0x112; // position, normal, one texture pair
    static constexpr const char* EFFECT_PATH = "gfx\\FX\\specular.fx";
    static constexpr const char* EFFECT_NAME = "spec";

    // Takes the light of the light type "MapSetLight" (a fixed light when
    // there is none) and seeds the phase generator with 42.
    explicit CAnimatedType(CGraphics& graphics);
    ~CAnimatedType() override;

    // "xFile"; the base keys otherwise.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Load(CGraphics& graphics) override;
    // Current frame and frame count 0, the frames deleted, effect frame 0;
    // the buffers stay until the last object lets go.
    void Unload(CGraphics& graphics) override;
    // The current frame with the world matrix and the texture, with the
    // "spec" effect or, without it, the fixed pipeline.
    void DrawInstance(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
                      CBaseTexture* textureOverride) override;
    // The same with the object's texture.
    void DrawFrame(CGraphics& graphics, CDevice& device, const std::shared_ptr<CBaseTexture>& texture);
    // The current frame's triangles, with no other state set.
    void PrepareInstance(CGraphics& graphics, bool flag) override;
    // The buffers exist while the count is above 0 and the device is usable.
    void AddRef() override;
    void Release() override;
    void OnDeviceLost() override;
    void OnDeviceReset() override;
    std::unique_ptr<CGraphicalObject> CreateObject() override;

    // The frame for the time: speed x time truncated, looping over the
    // frames; 0 below 1 and for negative times.
    void SetTime(float time);
    // 1.0 when the ray meets the bounds (model space), -1.0 otherwise.
    float HitTestObject(const CVector3& origin, const CVector3& direction) const;
    // The current frame's locator of the name, else the identity.
    const CMatrix4& GetLocatorMatrix(const std::string& name) const;
    bool IsLastFrame() const { return m_currentFrame == m_frameCount - 1; }
    int32_t GetCurrentFrame() const { return m_currentFrame; }
    int32_t GetFrameCount() const { return m_frameCount; }
    std::string GetTextureFileName() const { return m_model.m_textureFile; }
    // The next number of the type's own generator, in [0, 1).
    float RandomPhase() { return m_random.NextFloat(); }
    int32_t GetEffectStartFrame() const { return m_model.m_effectStartFrame; }
    bool GetFlag() const { return m_flag; }
    void SetFlag(bool flag) { m_flag = flag; }

    // Writes the model's binary cache beside the model file.
    void WriteBinaryMesh() const;

    void SetModelFile(std::string path) { m_modelFile = std::move(path); }
    const std::string& GetModelFile() const { return m_modelFile; }
    const CAnimatedModel& GetModel() const { return m_model; }
    CAnimatedModel& GetModel() { return m_model; }
    void SetWorldMatrix(const CMatrix4& world) { m_worldMatrix = world; }
    const CMatrix4& GetWorldMatrix() const { return m_worldMatrix; }
    const CVector3& GetBoundsMinimum() const { return m_boundsMinimum; }
    const CVector3& GetBoundsMaximum() const { return m_boundsMaximum; }
    bool HasBuffers() const { return m_vertexBuffer != nullptr; }
    float GetAnimationPosition() const { return m_animationPosition; }

private:
    void BuildBuffers();
    void ReleaseBuffers();
    // Reads the model file's text into the model; false when it cannot be
    // opened.
    bool ReadModelText();
    void SetGeometry(CDevice& device) const;
    void DrawTriangles(CDevice& device) const;

    CVector3 m_boundsMaximum{-10000.0f, -10000.0f, -1000.0f};
    CVector3 m_boundsMinimum{10000.0f, 10000.0f, 1000.0f};
    CMatrix4 m_defaultLocator;
    CGraphics& m_graphics;
    CDevice* m_device = nullptr;
    CEffectHandler& m_effects;
    bool m_flag = false;
    CAnimatedModel m_model;
    std::string m_modelFile;
    std::shared_ptr<CVertexBuffer> m_vertexBuffer;
    std::shared_ptr<CIndexBuffer> m_indexBuffer;
    float m_animationPosition = 0.0f;
    int32_t m_currentFrame = 0;
    float m_triangleCount = 0.0f;
    float m_verticesPerFrame = 0.0f;
    int32_t m_frameCount = 0;
    CShaderEffect* m_specEffect = nullptr;
    CMatrix4 m_worldMatrix;
    CLight* m_light = nullptr;
    CTextureHandler* m_textureHandler = nullptr;
    CRandom m_random;
};

class CAnimatedObject final : public C3DObject
{
public:
    CAnimatedObject(CGraphics& graphics, CAnimatedType& type, CTextureHandler* textures);
    // Hides the object and destroys the attached objects.
    ~CAnimatedObject() override;

    // The number of animated objects alive in the process.
    static int32_t GetLiveCount();

    // Prepares the animation, then the type draws the current frame with
    // the object's texture.
    void Draw(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value, int16_t frame,
              CBaseTexture* textureOverride) override;
    // Prepares the animation, then the type draws the geometry alone.
    void PrepareDraw(CGraphics& graphics, bool flag) override;
    // Showing holds one use of the type (its buffers) and one reference of
    // the texture, and shows the attached objects too; hiding gives them back.
    void Show() override;
    void Hide() override;
    // The animation time until the next presented frame.
    void SetValue(float value) override;
    float GetValue() const override { return m_time; }
    // False, changing nothing, for an empty name. A shown object gives back
    // the old texture's reference and takes the new one's.
    bool SetTextureName(const std::string& name) override;
    // Plays the animation once: at its last frame the object hides, leaves
    // its list and its owner, and raises its finished flag.
    void PlayAnimation(int32_t index) override;
    int32_t GetEffectStartFrame() const override { return m_animatedType.GetEffectStartFrame(); }

    // Every draw path starts here: the time (taken once per presented frame,
    // the clock plus the phase), the type's frame and world matrix, the
    // play-once end, and the attached objects placed at their locators
    // (restarted at the model's effect frame).
    void PrepareAnimation(CGraphics& graphics);

    // The object is destroyed with this one, through the graphics manager.
    void AddAttachment(const std::string& locator, CGraphicalObject* object);
    const std::vector<std::pair<std::string, CGraphicalObject*>>& GetAttachments() const { return m_attachments; }

    float GetPhase() const { return m_phase; }
    bool IsPlayingOnce() const { return m_playOnce; }
    const std::string& GetTextureName() const { return m_textureName; }
    const std::shared_ptr<CBaseTexture>& GetTexture() const { return m_texture; }

private:
    void AcquireTexture();
    void ReleaseTexture();

    CAnimatedType& m_animatedType;
    std::vector<std::pair<std::string, CGraphicalObject*>> m_attachments;
    CGraphics& m_graphics;
    float m_phase = 0.0f;
    float m_time = 0.0f;
    CTextureHandler* m_textureHandler = nullptr;
    bool m_playOnce = false;
    int32_t m_lastPresentCount = 0;
    std::shared_ptr<CBaseTexture> m_texture;
    // Whether the object holds a reference on the texture name.
    bool m_holdsTexture = false;
    std::string m_textureName;
};

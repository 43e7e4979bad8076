// The base of every type of graphical object read from the graphics
// definition files (sprite types, mesh types, fonts, banners ...). A type is
// read from its block, owns what every object of the type shares (resource
// names, loaded resources), creates the objects, and for 3D types is also the
// model that draws each object.
//
// Load types say where in the program a type's resources are loaded: 1 the
// front end ("FRONTEND"), 2 the running game ("INGAME"), 0 both. The
// graphics manager loads and unloads the types for one load type at a time;
// a type of load type 0 answers every one.
//
// Main thread only.
#pragma once

#include "engine/script/persistent.h"

#include "engine/platform/point.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CBaseTexture;
class CGraphicalObject;
class CDevice;
class CShaderEffect;
class CGraphics;
class CRenderPart;
struct CMatrix4;

constexpr int32_t LOAD_TYPE_ANY = 0;
constexpr int32_t LOAD_TYPE_FRONTEND = 1;
constexpr int32_t LOAD_TYPE_INGAME = 2;

class CObjectType : public CPersistent
{
public:
    CObjectType() = default;
    ~CObjectType() override = default;

    CObjectType(const CObjectType&) = delete;
    CObjectType& operator=(const CObjectType&) = delete;

    // "name", "loadType" ("FRONTEND" 1, "INGAME" 2, any other text 0,
    // compared exactly) and "norefcount"; other keys go to the base.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    // Loads and releases the type's resources (effects, textures, meshes).
    virtual void Load(CGraphics& graphics) = 0;
    virtual void Unload(CGraphics& graphics) = 0;
    // The model side of 3D types: draws one object of the type, or only its
    // geometry. Nothing in the base.
    virtual void DrawInstance(CGraphics& graphics, CDevice& device, const CMatrix4& world, float value,
                              int16_t frame, CBaseTexture* textureOverride);
    virtual void PrepareInstance(CGraphics& graphics, bool flag);
    // Counts the shown objects of the type; never below 0.
    virtual void AddRef();
    virtual void Release();
    // Types holding device resources of their own release them on a loss
    // and make them again after the reset.
    virtual void OnDeviceLost();
    virtual void OnDeviceReset();

    // Loads the resources when they are not loaded and the type's load type
    // is 0 or the one given; true when it did.
    bool LoadResources(CGraphics& graphics, int32_t loadType);
    // Releases them when loaded and the load type is 0 or the one given.
    bool UnloadResources(CGraphics& graphics, int32_t loadType);

    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    CShaderEffect* GetEffect() const { return m_effect; }
    int32_t GetRefCount() const { return m_refCount; }
    bool HasNoRefCount() const { return m_noRefCount; }
    int32_t GetLoadType() const { return m_loadType; }
    bool IsLoaded() const { return m_loaded; }
    const std::vector<std::string>& GetTextureFiles() const { return m_textureFiles; }
    const std::vector<int32_t>& GetTextureHandles() const { return m_textureHandles; }

protected:
    // A "noOfFrames" value: a strip of no frames has nothing to show, so one
    // frame is the least.
    static void ReadFrameCount(CScriptReader& reader, uint32_t& frameCount);

    std::string m_name;
    // Set by the types that draw with an effect; objects without an effect
    // of their own draw with it.
    CShaderEffect* m_effect = nullptr;
    std::string m_secondaryName;
    // Texture file names collected from the block, and the texture-handler
    // slots loaded from them (emptied when the resources are released).
    std::vector<std::string> m_textureFiles;
    std::vector<int32_t> m_textureHandles;
    int32_t m_refCount = 0;
    bool m_noRefCount = false;
    int32_t m_loadType = LOAD_TYPE_ANY;
    bool m_loaded = false;
};

// The types of the screen (the sprite-type table): they make screen objects
// for a screen size packed as width in the low 16 bits and height in the
// high 16 bits, and answer their objects' hit and transparency tests.
class C2DObjectType : public CObjectType
{
public:
    // Whether the point lies on an object drawn with its upper-left corner
    // at the origin and the scale. False in the base.
    virtual bool HitTest(uint16_t x, uint16_t y, int16_t originX, int16_t originY, float scale) const;
    // The texture's size in pixels; (0, 0) in the base.
    virtual std::pair<int32_t, int32_t> GetTextureSize() const;
    // Whether the object shows nothing at the pixel (relative to its corner)
    // of the frame; false in the base.
    virtual bool IsTransparentAt(const CPoint& pixel, int16_t frame) const;
    // The effect-handler index of the type's effect, -1 when it keeps none.
    virtual int32_t GetEffectIndex() const;
    virtual void SetTransparenceCheck(bool check);
    virtual std::unique_ptr<CGraphicalObject> CreateObject(uint32_t packedScreenSize) = 0;
    virtual void SetAlwaysTransparent(bool alwaysTransparent);
};

// What sprite types and text sprite types read alike: the texture of their
// frames, the number of frames, the animation time, the effect file and the
// click sound.
class CSpriteTypeBase : public C2DObjectType
{
public:
    // "textureFile", "noOfFrames", "defaultAnimationTime", "effectFile" and
    // "clicksound"; the base keys otherwise.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    const std::string& GetTextureFile() const { return m_textureFile; }
    uint32_t GetFrameCount() const { return m_frameCount; }
    const std::string& GetClickSound() const { return m_clickSound; }

protected:
    // The effect file until the block names one.
    explicit CSpriteTypeBase(std::string effectFile = {}) : m_effectFile(std::move(effectFile)) {}

    std::string m_textureFile;
    uint32_t m_frameCount = 1;
    float m_defaultAnimationTime = 1.0f;
    std::string m_effectFile;
    std::string m_clickSound;
};

// The types of the 3D scene (the object-type table): they make the objects
// of the map and of scenes, and hand the parts of their models to the
// graphics manager's render-part list when they load.
class C3DObjectType : public CObjectType
{
public:
    virtual std::unique_ptr<CGraphicalObject> CreateObject() = 0;
    // Nothing in the base, which has no parts.
    virtual void CollectRenderParts(std::vector<CRenderPart*>& parts);
};

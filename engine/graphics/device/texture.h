// Textures and surfaces.
//
// Every texture that is not a render target keeps the bytes of each level in
// memory in the Direct3D layout of its format (rows top first); LockRect
// hands them out and UnlockRect sends a written level to OpenGL. OpenGL
// receives the rows in the same order, so texture coordinate v = 0 is the
// image's top row, and render targets keep that order too (device.h).
//
// DXT levels go to OpenGL compressed when the driver takes S3TC textures;
// otherwise they are decompressed on the way (the memory copy stays DXT).
#pragma once

#include "engine/graphics/device/fixedfunction.h"
#include "engine/graphics/device/formats.h"
#include "engine/graphics/device/resource.h"
#include "engine/graphics/device/vector4.h"

#include <epoxy/gl.h>

#include <memory>
#include <optional>
#include <vector>

class CSurface;

class CBaseTexture : public CDeviceResource
{
public:
    ~CBaseTexture() override;

    D3DFORMAT GetFormat() const { return m_info.format; }
    uint32_t GetLevelCount() const { return m_levelCount; }
    uint32_t GetUsage() const { return m_usage; }
    bool IsRenderTarget() const { return (m_usage & D3DUSAGE_RENDERTARGET) != 0; }
    ETextureKind GetKind() const { return m_target == GL_TEXTURE_3D ? TEXTURE_KIND_3D : TEXTURE_KIND_2D; }

    // The device's view.
    GLenum GetGlTarget() const { return m_target; }
    GLuint GetGlName() const { return m_texture; }
    // Whether every texel of every level holds the same bytes: filtering
    // such a texture gives its one colour wherever it is sampled, so the
    // device samples it at the nearest texel, which costs the software
    // renderer a quarter of a linear sample's reads.
    bool IsOneColour() const { return m_oneColour; }
    // The colour every read of a texture of one colour gives (red, green,
    // blue and alpha from 0 to 1, as a shader reads them), so that a pass
    // can take it as a value in place of reading the texture: false when
    // the texture has more than one colour or its smallest level holds
    // more than 64 x 64 texels.
    bool GetOneColour(CVector4& colour) const;
    // The texels of a small 2D texture's first level as a shader reads them
    // (red, green, blue and alpha from 0 to 1, rows top first, the
    // texture's swizzle applied), so that a pass can work out what its
    // filtered reads give: read back once until a level is sent again.
    struct STexels
    {
        uint32_t width = 0;
        uint32_t height = 0;
        std::vector<CVector4> texels;
    };
    // Null for a render target, a volume or more than 64 x 64 texels.
    const STexels* GetSmallTexels() const;
    // Whether every texel of every level reads with an alpha of one: a
    // format without alpha, or 8-bit alphas all at 255 as the levels were
    // sent (a level sent compressed is not read, and counts as not
    // opaque). What a pass's alpha test lets through of such a texture's
    // reads does not depend on where it is read.
    bool IsOpaque() const { return m_opaque; }

protected:
    CBaseTexture(std::shared_ptr<SDeviceLife> life, D3DRESOURCETYPE type, D3DPOOL pool, uint64_t bytes,
                 GLenum target, const SFormatInfo& info, uint32_t levelCount, uint32_t usage, bool compressedUpload);

    // Sends one level (a 2D level, or all slices of a volume level) to
    // OpenGL; null bytes allocate the level without contents.
    void UploadLevel(uint32_t level, uint32_t width, uint32_t height, uint32_t depth, const uint8_t* bytes);

    const SFormatInfo& GetFormatInfo() const { return m_info; }

private:
    // Keeps the level's one texel (none when its texels differ) and
    // whether it is opaque, and so whether the whole texture has one colour
    // and is opaque.
    void NoteLevel(uint32_t level, std::vector<uint8_t> colour, bool opaque);

    GLenum m_target;
    GLuint m_texture = 0;
    SFormatInfo m_info;
    uint32_t m_levelCount;
    uint32_t m_usage;
    bool m_compressedUpload;
    // Of each level the bytes of its one texel, or none when its texels
    // differ or it holds no contents.
    std::vector<std::vector<uint8_t>> m_levelColours;
    bool m_oneColour = false;
    std::vector<bool> m_levelsOpaque;
    bool m_opaque = false;
    // The level read back as a shader reads it: none for a texture too
    // large to read back.
    std::optional<STexels> ReadLevel(uint32_t level) const;

    // The colour read back from the texture, once asked for, until a level
    // is sent again.
    mutable std::optional<CVector4> m_readColour;
    mutable bool m_colourRead = false;
    // So are the first level's texels.
    mutable std::optional<STexels> m_readTexels;
    mutable bool m_texelsRead = false;
};

// A 2D texture with its mip levels.
class CTexture final : public CBaseTexture, public std::enable_shared_from_this<CTexture>
{
public:
    // Made by CDevice::CreateTexture, which checks the arguments.
    CTexture(std::shared_ptr<SDeviceLife> life, uint32_t width, uint32_t height, uint32_t levelCount,
             uint32_t usage, const SFormatInfo& info, D3DPOOL pool, bool compressedUpload);

    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    HRESULT GetLevelDesc(uint32_t level, SSurfaceDesc& desc) const;

    // The level's memory (or, with a rectangle, the memory from its top-left
    // pixel or block on). Render targets cannot be locked.
    HRESULT LockRect(uint32_t level, SLockedRect& locked, const SRect* rect, uint32_t flags);
    HRESULT UnlockRect(uint32_t level);

    // The level as a surface (a render target when the texture is one).
    std::shared_ptr<CSurface> GetSurfaceLevel(uint32_t level);

    // Lets go of the copy of the levels' bytes that locking reads and
    // writes, for a texture filled once: OpenGL keeps its own. The texture
    // cannot be locked afterwards.
    void ReleaseLevelBytes();

private:
    uint32_t m_width;
    uint32_t m_height;
    std::vector<std::vector<uint8_t>> m_levels; // empty for render targets and once released
    std::vector<uint32_t> m_lockFlags;          // per level; 0 = not locked
    std::vector<bool> m_locked;
};

// A volume texture: slices of 2D levels, sampled with three coordinates.
class CVolumeTexture final : public CBaseTexture
{
public:
    CVolumeTexture(std::shared_ptr<SDeviceLife> life, uint32_t width, uint32_t height, uint32_t depth,
                   uint32_t levelCount, const SFormatInfo& info, D3DPOOL pool);

    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    uint32_t GetDepth() const { return m_depth; }

    // Replaces the whole level: its slices one after another, each in the
    // layout of a 2D level.
    HRESULT SetLevelData(uint32_t level, const std::vector<uint8_t>& bytes);

private:
    uint32_t m_width;
    uint32_t m_height;
    uint32_t m_depth;
};

// One of the device's own buffers (back buffer colour, depth-stencil).
class CRenderbuffer final : public CDeviceResource
{
public:
    CRenderbuffer(std::shared_ptr<SDeviceLife> life, GLenum internalFormat, D3DFORMAT format, uint32_t width,
                  uint32_t height, uint32_t samples);
    ~CRenderbuffer() override;

    GLuint GetGlName() const { return m_renderbuffer; }
    D3DFORMAT GetFormat() const { return m_format; }
    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    uint32_t GetSamples() const { return m_samples; }

private:
    GLuint m_renderbuffer = 0;
    D3DFORMAT m_format;
    uint32_t m_width;
    uint32_t m_height;
    uint32_t m_samples;
};

// A surface: a level of a texture, or one of the device's own buffers. It
// keeps what it shows alive.
class CSurface
{
public:
    CSurface(std::shared_ptr<CTexture> texture, uint32_t level);
    explicit CSurface(std::shared_ptr<CRenderbuffer> renderbuffer);

    SSurfaceDesc GetDesc() const;

    const std::shared_ptr<CTexture>& GetTexture() const { return m_texture; }
    uint32_t GetLevel() const { return m_level; }
    const std::shared_ptr<CRenderbuffer>& GetRenderbuffer() const { return m_renderbuffer; }

private:
    std::shared_ptr<CTexture> m_texture;
    uint32_t m_level = 0;
    std::shared_ptr<CRenderbuffer> m_renderbuffer;
};

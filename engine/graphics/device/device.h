// The drawing device: the engine's Direct3D 9 style device on an OpenGL 3.3
// core context. The graphics code calls it as it was written to call such a
// device: render, texture-stage and sampler states; world, view and
// projection transforms; viewports; vertex and index buffers with FVF codes
// or declarations; draws; textures and render targets; a frame of begin,
// clear, end and present; and the lost-device protocol.
//
// What it emulates, and how:
// - Coordinates. The transforms are the engine's row-vector matrices
//   (v x world x view x projection) with projections that map depth to 0..1.
//   Pixel centres lie on whole coordinates and viewports count from the top-
//   left corner of the target.
// - Rows. Every render target, the back buffer included, keeps its rows top
//   first, like textures read from files: the programs turn the picture
//   upside down in their last step, viewports and clears use the engine's
//   top-left rectangles as they are, a texture that was drawn into is
//   sampled with v = 0 at its top, and Present turns the back buffer the
//   right way up on the window. That last step is the only place where the
//   rows are flipped.
// - Winding. D3DCULL_CCW culls triangles that appear counter-clockwise on
//   the screen (the default), D3DCULL_CW clockwise ones.
// - States. Alpha blending (factors and operation), the alpha test (in the
//   programs' last step, on every program including effects), depth test,
//   depth writes and comparison, culling, fill mode, colour write mask, the
//   texture factor, linear fog, the texture-stage cascade and per-vertex
//   lighting with a material, the ambient state and up to eight lights
//   (generated programs, fixedfunction.h); sampler filters (point, linear,
//   anisotropic, mip filters), addressing, LOD bias.
// - Buffers. Static and dynamic, managed and default pool, 16- and 32-bit
//   indices, FVF codes and declarations, draws from buffers and from user
//   memory; D3DCOLOR bytes (blue first) read as colours.
// - The back buffer is a colour and depth buffer of the device's own,
//   multisampled when asked; Present copies it to the window.
// - Loss. Nothing loses an OpenGL context under this program, so the device
//   is lost only when a test says so (SimulateDeviceLoss). Reset then
//   behaves as Direct3D's: it fails while any default-pool resource lives
//   or anybody holds the back buffer or the depth surface, and it sets every
//   state back to its default.
//
// Left out: vertex blending (stored, no effect), point sprites and point sizes, texture-coordinate generation
// and texture transforms, exponential fog, stencil, scissor rectangles,
// cube textures, more than one stream.
//
// Everything runs on the thread whose context is current.
#pragma once

#include "engine/graphics/device/buffers.h"
#include "engine/graphics/device/devicetypes.h"
#include "engine/graphics/device/fixedfunction.h"
#include "engine/graphics/device/matrix4.h"
#include "engine/graphics/device/texture.h"
#include "engine/graphics/device/vertexformat.h"
#include "engine/graphics/device/viewportrect.h"

#include <epoxy/gl.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class COsWindow;
class CShaderProgram;

// One run of a multiple indexed draw: `primitiveCount` primitives from the
// index `startIndex` on, their indices counted from the vertex
// `baseVertexIndex`.
struct SIndexedRange
{
    int32_t baseVertexIndex = 0;
    uint32_t startIndex = 0;
    uint32_t primitiveCount = 0;
};

struct SPresentParameters
{
    // 0 in a window: the client area's size.
    uint32_t backBufferWidth = 0;
    uint32_t backBufferHeight = 0;
    D3DFORMAT backBufferFormat = D3DFMT_A8R8G8B8;
    uint32_t backBufferCount = 1;
    // Samples per pixel; 0 and 1 draw without multisampling.
    uint32_t multiSampleType = 0;
    uint32_t multiSampleQuality = 0;
    uint32_t swapEffect = D3DSWAPEFFECT_DISCARD;
    COsWindow* deviceWindow = nullptr;
    bool windowed = true;
    bool enableAutoDepthStencil = true;
    D3DFORMAT autoDepthStencilFormat = D3DFMT_D24X8;
    uint32_t flags = 0;
    uint32_t fullScreenRefreshRate = 0;
    uint32_t presentationInterval = D3DPRESENT_INTERVAL_ONE;
};

// Figures of the context that the device layer reports beyond the caps.
struct SAdapterIdentifier
{
    std::string description; // the renderer
    std::string driver;      // the vendor
    std::string version;     // the OpenGL version text
};

class CDevice
{
public:
    // Makes the device on the window's OpenGL context, which must be current
    // and offer version 3.3. D3DERR_NOTAVAILABLE when it does not, and for a
    // full screen at a size the display has no mode of.
    static HRESULT Create(const SPresentParameters& parameters, std::unique_ptr<CDevice>& device);
    ~CDevice();
    // Whether the first display lists a mode of the size (true for a display
    // that lists none).
    static bool DisplayHasMode(uint32_t width, uint32_t height);

    CDevice(const CDevice&) = delete;
    CDevice& operator=(const CDevice&) = delete;

    // Capabilities ------------------------------------------------------

    const SDeviceCaps& GetDeviceCaps() const { return m_caps; }
    const SAdapterIdentifier& GetAdapterIdentifier() const { return m_identifier; }
    // D3D_OK when a resource of the kind can have the format with the usage.
    HRESULT CheckDeviceFormat(uint32_t usage, D3DRESOURCETYPE type, D3DFORMAT format) const;
    // D3D_OK when the back buffer can have that many samples per pixel;
    // `qualityLevels` then receives 1.
    HRESULT CheckDeviceMultiSampleType(uint32_t samples, uint32_t* qualityLevels) const;
    // Whether DXT levels reach OpenGL compressed.
    bool HasCompressedTextures() const { return m_compressedTextures; }
    // Whether DXT levels go to a driver of that renderer name compressed:
    // when it takes them (the extension) and samples them in hardware. A
    // software rasteriser decodes the block of every texel it fetches, so
    // there they are decoded once, at upload, into 8-bit RGBA (four times
    // the memory, the same texels).
    static bool UploadsCompressed(bool hasExtension, std::string_view renderer);
    // The video memory the driver reports through a memory-information
    // extension, in bytes; 0 when it reports none.
    uint64_t QueryVideoMemory() const;
    // The back buffer's size and format.
    SDisplayMode GetDisplayMode() const;
    const SPresentParameters& GetPresentParameters() const { return m_parameters; }

    // Frame and loss -----------------------------------------------------

    // D3D_OK while usable; D3DERR_DEVICELOST while lost and not yet
    // resettable; D3DERR_DEVICENOTRESET when a Reset may succeed.
    HRESULT TestCooperativeLevel() const;
    HRESULT Reset(SPresentParameters& parameters);
    HRESULT BeginScene();
    HRESULT EndScene();
    // Clears the viewport's rectangle of the render target and/or depth
    // buffer. The colour is A8R8G8B8.
    HRESULT Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil);
    // Shows the back buffer in the window. D3DERR_DEVICELOST while lost.
    HRESULT Present();
    void SetGammaRamp(const SGammaRamp& ramp);
    const SGammaRamp& GetGammaRamp() const { return m_gammaRamp; }

    // Test hook: the device is lost as if the user had switched away from
    // a full-screen program; `resettable` moves it on to the state in which
    // a reset may succeed.
    void SimulateDeviceLoss(bool resettable);

    // States ---------------------------------------------------------------

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t value);
    uint32_t GetRenderState(D3DRENDERSTATETYPE state) const;
    HRESULT SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value);
    uint32_t GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type) const;
    HRESULT SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value);
    uint32_t GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type) const;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, const CMatrix4& matrix);
    const CMatrix4& GetTransform(D3DTRANSFORMSTATETYPE type) const;
    HRESULT SetMaterial(const SMaterial& material);
    const SMaterial& GetMaterial() const { return m_material; }
    // Lights 0 to 7; D3DERR_INVALIDCALL for another index. Enabled lights
    // light the lit draws in index order.
    HRESULT SetLight(uint32_t index, const SLight& light);
    HRESULT GetLight(uint32_t index, SLight& light) const;
    HRESULT LightEnable(uint32_t index, bool enable);
    HRESULT GetLightEnable(uint32_t index, bool& enabled) const;
    // The rectangle is clipped to the render target.
    HRESULT SetViewport(const CViewportRect& viewport);
    const CViewportRect& GetViewport() const { return m_viewport; }
    HRESULT SetTexture(uint32_t stage, std::shared_ptr<CBaseTexture> texture);
    const std::shared_ptr<CBaseTexture>& GetTexture(uint32_t stage) const;

    // Geometry ---------------------------------------------------------------

    HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                               std::shared_ptr<CVertexBuffer>& buffer);
    HRESULT CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                              std::shared_ptr<CIndexBuffer>& buffer);
    // The elements end with D3DDECL_END (or the span's end).
    HRESULT CreateVertexDeclaration(std::span<const SVertexElement> elements,
                                    std::shared_ptr<CVertexDeclaration>& declaration);
    HRESULT SetStreamSource(uint32_t stream, std::shared_ptr<CVertexBuffer> buffer, uint32_t offset,
                            uint32_t stride);
    HRESULT SetIndices(std::shared_ptr<CIndexBuffer> buffer);
    // The vertex layout of the next draws: the last of the two calls counts.
    HRESULT SetFVF(uint32_t fvf);
    HRESULT SetVertexDeclaration(std::shared_ptr<CVertexDeclaration> declaration);
    uint32_t GetFVF() const { return m_fvf; }
    const std::shared_ptr<CVertexDeclaration>& GetVertexDeclaration() const { return m_declaration; }

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount);
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertexIndex, uint32_t minVertexIndex,
                                 uint32_t vertexCount, uint32_t startIndex, uint32_t primitiveCount);
    // The ranges of the stream source's vertices and the indices in one
    // draw, as DrawIndexedPrimitive would draw them one after another; a
    // range beyond the index buffer refuses the whole draw, and empty
    // ranges are left out.
    HRESULT DrawIndexedPrimitiveRanges(D3DPRIMITIVETYPE type, std::span<const SIndexedRange> ranges);
    // Draws vertices from the caller's memory.
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices, uint32_t stride);
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minVertexIndex, uint32_t vertexCount,
                                   uint32_t primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                   const void* vertices, uint32_t stride);
    // Hands the draws made so far to the renderer without waiting for them:
    // a renderer that draws on threads of its own draws them while the
    // frame's later draws are made.
    void Flush();
    // The draws made and the primitives they drew since the device was made
    // (a development view: a frame's are the difference over it).
    uint64_t GetDrawCount() const { return m_drawCount; }
    uint64_t GetDrawnPrimitives() const { return m_drawnPrimitives; }

    // Textures and render targets -----------------------------------------------

    // Levels 0 make the full chain. Render targets (D3DUSAGE_RENDERTARGET)
    // must be in the default pool.
    HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                          D3DPOOL pool, std::shared_ptr<CTexture>& texture);
    HRESULT CreateVolumeTexture(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels, uint32_t usage,
                                D3DFORMAT format, D3DPOOL pool, std::shared_ptr<CVolumeTexture>& texture);
    HRESULT GetBackBuffer(std::shared_ptr<CSurface>& surface) const;
    HRESULT GetDepthStencilSurface(std::shared_ptr<CSurface>& surface) const;
    // Render target 0 only; a new target also sets the viewport to its size.
    HRESULT SetRenderTarget(uint32_t index, std::shared_ptr<CSurface> surface);
    HRESULT GetRenderTarget(uint32_t index, std::shared_ptr<CSurface>& surface) const;
    // Null draws without a depth buffer.
    HRESULT SetDepthStencilSurface(std::shared_ptr<CSurface> surface);
    // The pixels of a render target (a texture level or the back buffer) as
    // A8R8G8B8 values, rows top first.
    HRESULT GetRenderTargetData(const CSurface& surface, std::vector<uint32_t>& pixels);

    // For effects ------------------------------------------------------------------

    // The program of the next draws (an effect pass), or null for the
    // generated fixed-function programs.
    void SetProgram(const CShaderProgram* program);
    const CShaderProgram* GetProgram() const { return m_program; }
    // Makes the program current so that its uniforms can be set.
    void UseProgram(const CShaderProgram& program);

    const std::shared_ptr<SDeviceLife>& GetLife() const { return m_life; }
    // Bytes held by live resources of the kind (the video-memory report).
    uint64_t GetResourceBytes(D3DRESOURCETYPE type) const { return m_life->bytesByType[type]; }

private:
    void CountDraw(uint32_t primitives)
    {
        ++m_drawCount;
        m_drawnPrimitives += primitives;
    }
    enum class ELossState
    {
        Usable,
        Lost,
        NotReset,
    };

    explicit CDevice(const SPresentParameters& parameters);

    bool Initialise();
    // Full screen in the parameters' mode, or windowed.
    static void ApplyWindowMode(const SPresentParameters& parameters);
    bool CreateBackBuffer();
    void ReleaseBackBuffer();
    void SetDefaultStates();
    void ResetBindings();

    void ApplyRenderTargets();
    void ApplyFixedStates();
    void ApplySamplers();
    // Everything a draw needs; false when the draw cannot be made.
    bool PrepareDraw(const CVertexLayout*& layout);
    const CShaderProgram* GetFixedFunctionProgram(const CVertexLayout& layout);
    void SetDeviceUniforms(const CShaderProgram& program);
    void SetFixedFunctionUniforms(const CShaderProgram& program);
    void SetLightingUniforms(const CShaderProgram& program);
    // Skipped when the same layout, buffer, offset and stride are in place.
    void BindVertices(const CVertexLayout& layout, GLuint buffer, uintptr_t offset, uint32_t stride);
    // What is bound is no longer known: the next draw sends it all again.
    void ForgetAppliedBindings();
    uint32_t GetTargetWidth() const;
    uint32_t GetTargetHeight() const;

    SPresentParameters m_parameters;
    std::shared_ptr<SDeviceLife> m_life;
    SDeviceCaps m_caps;
    SAdapterIdentifier m_identifier;
    bool m_compressedTextures = false;
    bool m_anisotropy = false;
    uint32_t m_maxSamples = 0;
    ELossState m_lossState = ELossState::Usable;
    bool m_inScene = false;
    SGammaRamp m_gammaRamp;

    // The back buffer and its depth buffer; a resolve buffer when the back
    // buffer is multisampled.
    std::shared_ptr<CSurface> m_backBuffer;
    std::shared_ptr<CSurface> m_depthStencil;
    std::shared_ptr<CRenderbuffer> m_resolveBuffer;
    GLuint m_backBufferFramebuffer = 0;
    GLuint m_resolveFramebuffer = 0;
    GLuint m_targetFramebuffer = 0; // render targets other than the back buffer
    uint32_t m_ownDefaultPoolCount = 0;
    uint64_t m_drawCount = 0;
    uint64_t m_drawnPrimitives = 0;

    std::shared_ptr<CSurface> m_renderTarget;
    std::shared_ptr<CSurface> m_depthTarget;
    bool m_targetsDirty = true;

    std::array<uint32_t, RENDER_STATE_COUNT> m_renderStates{};
    std::array<TextureStageStates, TEXTURE_STAGE_COUNT> m_stageStates{};
    std::array<std::array<uint32_t, SAMPLER_STATE_COUNT>, SAMPLER_COUNT> m_samplerStates{};
    bool m_fixedStatesDirty = true;
    std::array<bool, SAMPLER_COUNT> m_samplersDirty{};
    // Whether each sampler was last set to read a texture of one colour at
    // its nearest texel.
    std::array<bool, SAMPLER_COUNT> m_samplersNearest{};
    std::array<GLuint, SAMPLER_COUNT> m_samplers{};
    std::map<uint32_t, CMatrix4> m_transforms;
    SMaterial m_material;
    std::array<SLight, MAX_ACTIVE_LIGHTS> m_lights{};
    std::array<bool, MAX_ACTIVE_LIGHTS> m_lightEnabled{};
    CViewportRect m_viewport;
    std::array<std::shared_ptr<CBaseTexture>, SAMPLER_COUNT> m_textures;

    std::shared_ptr<CVertexBuffer> m_streamBuffer;
    uint32_t m_streamOffset = 0;
    uint32_t m_streamStride = 0;
    std::shared_ptr<CIndexBuffer> m_indexBuffer;
    uint32_t m_fvf = 0;
    std::optional<CVertexLayout> m_fvfLayout;
    std::shared_ptr<CVertexDeclaration> m_declaration;

    GLuint m_vertexArray = 0;
    // Vertices and indices of the draws from user memory.
    GLuint m_userVertices = 0;
    GLuint m_userIndices = 0;
    // DrawIndexedPrimitiveRanges's arrays, kept between draws.
    std::vector<GLsizei> m_rangeCounts;
    std::vector<const void*> m_rangeOffsets;
    std::vector<GLint> m_rangeBases;

    // What the last draws left bound, so that a draw sends only what
    // changed; valid for one binding generation of the resources.
    struct SAppliedVertices
    {
        uint64_t layoutSerial;
        GLuint buffer;
        uintptr_t offset;
        uint32_t stride;
        bool operator==(const SAppliedVertices&) const = default;
    };
    static constexpr GLuint UNKNOWN_BINDING = ~0u;
    uint64_t m_appliedGeneration = ~0ull;
    uint64_t m_layoutSerial = 0;
    std::optional<CViewportRect> m_appliedViewport;
    std::array<std::array<GLuint, 2>, SAMPLER_COUNT> m_boundTextures{};
    std::optional<SAppliedVertices> m_appliedVertices;
    // Bit per attribute slot, when known.
    uint32_t m_enabledArrays = 0;
    bool m_arraysKnown = false;

    const CShaderProgram* m_program = nullptr;
    GLuint m_currentGlProgram = 0;
    std::map<SFixedFunctionKey, std::unique_ptr<CShaderProgram>> m_fixedFunctionPrograms;
};

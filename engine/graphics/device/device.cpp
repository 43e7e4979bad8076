/*
 * Carries out Direct3D 9 style device calls on an OpenGL 3.3 context. Setters mostly record state
 * in members, and little reaches OpenGL until a draw calls PrepareDraw, which applies targets,
 * fixed states, textures, samplers, program and uniforms in that order; BindVertices and the
 * OpenGL draw follow. Dirty flags and records of what was last applied keep unchanged state from
 * being sent again, so code that alters the OpenGL state directly must mark or forget the matching
 * record. Resources share m_life with the device, which tells them whether the device still exists
 * and counts the default-pool resources that Reset checks. The context must be current on the
 * calling thread before Create and for as long as the device is used.
 */
#include "engine/graphics/device/device.h"

#include "engine/graphics/device/adapters.h"
#include "engine/graphics/device/shaderprogram.h"
#include "engine/platform/log.h"
#include "engine/platform/os/window.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// GL_NVX_gpu_memory_info and GL_ATI_meminfo, in KB.
constexpr GLenum GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX = 0x9048;
constexpr GLenum TEXTURE_FREE_MEMORY_ATI = 0x87FC;
// The EXT and ARB anisotropy extensions share these two values, so Initialise accepts either
// extension and the rest of the code needs no distinction.
constexpr GLenum MAX_TEXTURE_MAX_ANISOTROPY = 0x84FF;
constexpr GLenum TEXTURE_MAX_ANISOTROPY = 0x84FE;

// The largest index of the blend cascade the generated programs read.
constexpr uint32_t FIXED_FUNCTION_STAGES = TEXTURE_STAGE_COUNT;

// A point (w 1) or a direction (w 0) through an affine view matrix.
CVector3 TransformByView(const CVector3& v, const CMatrix4& view, float w)
{
    // The vector is a row multiplied from the left, so the translation sits in row 3 and counts
    // only as far as w does. With no rotation and a translation of (5, 0, 0), the point (1, 2, 3)
    // becomes (6, 2, 3), while the same values as a direction stay (1, 2, 3).
    return {v.x * view.m[0][0] + v.y * view.m[1][0] + v.z * view.m[2][0] + w * view.m[3][0],
            v.x * view.m[0][1] + v.y * view.m[1][1] + v.z * view.m[2][1] + w * view.m[3][1],
            v.x * view.m[0][2] + v.y * view.m[1][2] + v.z * view.m[2][2] + w * view.m[3][2]};
}

// Splits a packed colour with alpha in the top byte into red, green, blue, alpha from 0 to 1.
// 0x80FF0000 gives 1, 0, 0 and 128 / 255, about 0.502. The top byte needs no mask because the
// shift of an unsigned value leaves nothing above it.
void ArgbToFloats(uint32_t argb, float rgba[4])
{
    rgba[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    rgba[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    rgba[2] = static_cast<float>(argb & 0xFF) / 255.0f;
    rgba[3] = static_cast<float>(argb >> 24) / 255.0f;
}

// Values outside the listed ones fall back to GL_ONE, so a state word with an unknown factor still
// gives OpenGL a legal enum and no error.
GLenum BlendFactor(uint32_t blend)
{
    switch (blend) {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_ONE:
        return GL_ONE;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
        return GL_SRC_ALPHA_SATURATE;
    default:
        return GL_ONE;
    }
}

// D3DBLENDOP_ADD has no case of its own: it takes the default, together with any value that is not
// an operation.
GLenum BlendEquation(uint32_t operation)
{
    switch (operation) {
    case D3DBLENDOP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
        return GL_MIN;
    case D3DBLENDOP_MAX:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

// D3DCMP_ALWAYS shares the default with unknown values, so a bad state word lets every fragment
// pass where an illegal enum would leave the previous function in force.
GLenum CompareFunction(uint32_t function)
{
    switch (function) {
    case D3DCMP_NEVER:
        return GL_NEVER;
    case D3DCMP_LESS:
        return GL_LESS;
    case D3DCMP_EQUAL:
        return GL_EQUAL;
    case D3DCMP_LESSEQUAL:
        return GL_LEQUAL;
    case D3DCMP_GREATER:
        return GL_GREATER;
    case D3DCMP_NOTEQUAL:
        return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

// Returns GLint because glSamplerParameteri takes one. Wrapping is the default, for
// D3DTADDRESS_WRAP and for modes without a case here.
GLint AddressMode(uint32_t mode)
{
    switch (mode) {
    case D3DTADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    default:
        return GL_REPEAT;
    }
}

// Triangle lists take the default. An unknown type does not get as far as a draw with it, because
// VertexCountOf gives 0 for such a type and the draw methods stop on that.
GLenum PrimitiveMode(D3DPRIMITIVETYPE type)
{
    switch (type) {
    case D3DPT_POINTLIST:
        return GL_POINTS;
    case D3DPT_LINELIST:
        return GL_LINES;
    case D3DPT_LINESTRIP:
        return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN:
        return GL_TRIANGLE_FAN;
    default:
        return GL_TRIANGLES;
    }
}

// Vertices (or indices) that `primitiveCount` primitives of the type use; 0
// for an unknown type.
uint32_t VertexCountOf(D3DPRIMITIVETYPE type, uint32_t primitiveCount)
{
    // Zero has to be caught first: the strip formulas below would turn no primitives into 1 or 2
    // vertices, and callers read 0 as nothing to draw.
    if (primitiveCount == 0)
        return 0;
    // Lists repeat their vertices, while strips and fans share them: 10 triangles need 30 vertices
    // as a list but 12 as a strip or fan, and 10 lines need 20 as a list but 11 as a strip.
    switch (type) {
    case D3DPT_POINTLIST:
        return primitiveCount;
    case D3DPT_LINELIST:
        return primitiveCount * 2;
    case D3DPT_LINESTRIP:
        return primitiveCount + 1;
    case D3DPT_TRIANGLELIST:
        return primitiveCount * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return primitiveCount + 2;
    default:
        return 0;
    }
}

// The three format arguments of glVertexAttribPointer. The size is a GLint and not a plain count
// because GL_BGRA may stand in its place.
struct SGlAttributeType
{
    GLint size;
    GLenum type;
    GLboolean normalised;
};

SGlAttributeType AttributeType(D3DDECLTYPE type)
{
    switch (type) {
    case D3DDECLTYPE_FLOAT1:
        return {1, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT2:
        return {2, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT3:
        return {3, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT4:
        return {4, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_D3DCOLOR:
        // Stored blue, green, red, alpha: read as red, green, blue, alpha.
        return {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE};
    case D3DDECLTYPE_UBYTE4:
        return {4, GL_UNSIGNED_BYTE, GL_FALSE};
    case D3DDECLTYPE_UBYTE4N:
        return {4, GL_UNSIGNED_BYTE, GL_TRUE};
    case D3DDECLTYPE_SHORT2:
        return {2, GL_SHORT, GL_FALSE};
    case D3DDECLTYPE_SHORT4:
        return {4, GL_SHORT, GL_FALSE};
    // Signed normalised shorts reach the shaders as the plain integers:
    // OpenGL's own decoding of them differs between versions ((2c + 1) /
    // 65535 before 4.2, c / 32767 after), so the shaders divide by 32767
    // themselves and every driver gives the same values.
    case D3DDECLTYPE_SHORT2N:
        return {2, GL_SHORT, GL_FALSE};
    case D3DDECLTYPE_SHORT4N:
        return {4, GL_SHORT, GL_FALSE};
    case D3DDECLTYPE_USHORT2N:
        return {2, GL_UNSIGNED_SHORT, GL_TRUE};
    case D3DDECLTYPE_USHORT4N:
        return {4, GL_UNSIGNED_SHORT, GL_TRUE};
    case D3DDECLTYPE_FLOAT16_2:
        return {2, GL_HALF_FLOAT, GL_FALSE};
    default:
        return {4, GL_HALF_FLOAT, GL_FALSE};
    }
}

// The formats a caller may draw into. CheckDeviceFormat asks this, and through it CreateTexture,
// so a format added here must also be known to FindTextureFormat.
bool IsRenderTargetFormat(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R16F:
    case D3DFMT_R32F:
    case D3DFMT_A16B16G16R16F:
        return true;
    default:
        return false;
    }
}

// The 8-bit alphas the alpha test lets through, as the programs take them:
// from the first to the second, or with the third 1 all but those.
std::array<float, 3> AlphaTestPasses(bool enabled, uint32_t function, uint32_t reference)
{
    // Alpha is compared as whole steps from 0 to 255, so a strict comparison becomes an inclusive
    // one a step away: D3DCMP_GREATER with 128 passes 129 to 255, D3DCMP_LESS with 128 passes 0 to
    // 127. An impossible test gives an empty range whose first value exceeds its second: 1 to 0
    // for D3DCMP_NEVER, 0 to -1 for less than 0, 256 to 255 for greater than 255.
    const auto ref = static_cast<float>(reference);
    if (!enabled)
        return {0.0f, 255.0f, 0.0f};
    switch (function) {
    case D3DCMP_NEVER: return {1.0f, 0.0f, 0.0f};
    case D3DCMP_LESS: return {0.0f, ref - 1.0f, 0.0f};
    case D3DCMP_EQUAL: return {ref, ref, 0.0f};
    case D3DCMP_LESSEQUAL: return {0.0f, ref, 0.0f};
    case D3DCMP_GREATER: return {ref + 1.0f, 255.0f, 0.0f};
    case D3DCMP_NOTEQUAL: return {ref, ref, 1.0f};
    case D3DCMP_GREATEREQUAL: return {ref, 255.0f, 0.0f};
    default: return {0.0f, 255.0f, 0.0f};
    }
}

} // namespace

// Creation ---------------------------------------------------------------------

bool CDevice::DisplayHasMode(uint32_t width, uint32_t height)
{
    // Adapter 0 is asked whatever display the window is on, and the refresh rate and format of a
    // mode play no part in the match.
    const std::vector<SDisplayMode> modes = GetAdapterModes(0);
    // A display that lists no modes cannot refuse one.
    return modes.empty() || std::any_of(modes.begin(), modes.end(), [&](const SDisplayMode& mode) {
               return mode.width == width && mode.height == height;
           });
}

// Hands out a device only when all of its setup succeeded; on each failure `device` is left empty,
// whatever it held before. The caller must have made the window and its OpenGL context current
// first.
HRESULT CDevice::Create(const SPresentParameters& parameters, std::unique_ptr<CDevice>& device)
{
    // An earlier device held by the caller's pointer is destroyed here, before the new one touches
    // the same context; its destructor would otherwise unbind the new device's objects.
    device.reset();
    if (parameters.deviceWindow == nullptr || parameters.deviceWindow->GetSdlWindow() == nullptr ||
        SDL_GL_GetCurrentContext() == nullptr)
        return D3DERR_INVALIDCALL;
    // epoxy gives the version as ten times the major number plus the minor one, so 3.3 is 33 and
    // 4.6 is 46. It needs a current context, which is why the check above comes first.
    if (epoxy_gl_version() < 33) {
        TARN_LOG(LOG_KERNEL_RELEASE) << "The OpenGL context offers version " << epoxy_gl_version() / 10 << "."
                                     << epoxy_gl_version() % 10 << "; the game needs 3.3.\n";
        return D3DERR_NOTAVAILABLE;
    }
    // A full screen takes only a mode the display has: the fallback of the
    // caller then asks for one that it has, and the picture is not
    // stretched over a screen of another shape.
    if (!parameters.windowed && !DisplayHasMode(parameters.backBufferWidth, parameters.backBufferHeight))
        return D3DERR_NOTAVAILABLE;
    // A failed Initialise leaves the half-made device to this pointer, whose destructor then gives
    // back what was generated; names that are still 0 are ignored by the OpenGL delete calls.
    std::unique_ptr<CDevice> created(new CDevice(parameters));
    if (!created->Initialise())
        return D3DERR_NOTAVAILABLE;
    device = std::move(created);
    return D3D_OK;
}

// Makes no OpenGL call: Initialise does that work because it can report failure. The life record
// is shared, so a resource that outlives the device can still ask it whether the device exists.
CDevice::CDevice(const SPresentParameters& parameters)
    : m_parameters(parameters), m_life(std::make_shared<SDeviceLife>())
{
}

// Mesa's software renderers are recognised by a part of the renderer string, matched with its
// case: a string that starts with "llvmpipe" gives false even where the extension is offered.
// Other renderers follow the extension alone.
bool CDevice::UploadsCompressed(bool hasExtension, std::string_view renderer)
{
    for (const std::string_view software : {"llvmpipe", "softpipe", "swrast"})
        if (renderer.find(software) != std::string_view::npos)
            return false;
    return hasExtension;
}

bool CDevice::Initialise()
{
    // glGetString may return null, from which a std::string cannot be built, so that becomes an
    // empty text.
    auto text = [](GLenum name) {
        const auto* value = reinterpret_cast<const char*>(glGetString(name));
        return std::string(value != nullptr ? value : "");
    };
    // The renderer string must be read before UploadsCompressed is asked, since it is that
    // method's second argument.
    m_identifier.description = text(GL_RENDERER);
    m_identifier.driver = text(GL_VENDOR);
    m_identifier.version = text(GL_VERSION);
    m_compressedTextures =
        UploadsCompressed(epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc"), m_identifier.description);
    m_anisotropy = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                   epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");

    // `value` starts at 0 so that a query that sets nothing reports no capability in place of an
    // undefined number.
    GLint value = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    m_caps.maxTextureWidth = m_caps.maxTextureHeight = static_cast<uint32_t>(value);
    if (m_anisotropy) {
        GLfloat anisotropy = 1.0f;
        glGetFloatv(MAX_TEXTURE_MAX_ANISOTROPY, &anisotropy);
        m_caps.maxAnisotropy = static_cast<uint32_t>(anisotropy);
    } else {
        m_caps.maxAnisotropy = 1;
    }
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &value);
    // The hardware may offer more units than the stage states cover, so the figure is held to the
    // smaller of the two.
    m_caps.maxSimultaneousTextures = std::min<uint32_t>(static_cast<uint32_t>(value), TEXTURE_STAGE_COUNT);
    m_caps.maxTextureBlendStages = FIXED_FUNCTION_STAGES;
    m_caps.devCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    // This and the next limit are fixed figures for the caller's information, 16,777,215 each; the
    // draw methods do not compare against them.
    m_caps.maxPrimitiveCount = 0xFFFFFF;
    m_caps.maxVertexIndex = 0xFFFFFF;
    // An OpenGL 3.3 context runs every shader model 3.0 program.
    m_caps.vertexShaderVersion = D3DVS_VERSION(3, 0);
    m_caps.pixelShaderVersion = D3DPS_VERSION(3, 0);
    glGetIntegerv(GL_MAX_SAMPLES, &value);
    m_maxSamples = static_cast<uint32_t>(value);

    // Rows of pixels are packed without padding. With OpenGL's default alignment of 4, a row of
    // five one-byte texels would be taken to occupy 8 bytes, and each following row would be read
    // from the wrong place.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // A core context draws nothing without a vertex array object. One stays bound for the device's
    // whole life, so m_enabledArrays and m_appliedVertices describe that object; binding another
    // elsewhere would make both records false.
    glGenVertexArrays(1, &m_vertexArray);
    glBindVertexArray(m_vertexArray);
    glGenBuffers(1, &m_userVertices);
    glGenBuffers(1, &m_userIndices);
    glGenFramebuffers(1, &m_targetFramebuffer);
    // One sampler object per texture unit, bound here once. A bound sampler object overrides the
    // filter and address settings of the texture on its unit, so ApplySamplers needs to change
    // only the object's parameters, and one texture can be read differently on two units.
    glGenSamplers(SAMPLER_COUNT, m_samplers.data());
    for (uint32_t unit = 0; unit < SAMPLER_COUNT; ++unit)
        glBindSampler(unit, m_samplers[unit]);
    // An attribute the layout does not feed reads this; the diffuse colour
    // of a vertex without one is opaque white.
    glVertexAttrib4f(VERTEX_SLOT_COLOR0, 1.0f, 1.0f, 1.0f, 1.0f);

    // The straight ramp: multiplying by 257 spreads 8 bits over 16 exactly, so 0 stays 0, 128
    // becomes 32896 and 255 becomes 65535.
    for (uint32_t i = 0; i < 256; ++i)
        m_gammaRamp.red[i] = m_gammaRamp.green[i] = m_gammaRamp.blue[i] = static_cast<uint16_t>(i * 257);

    // The window takes its mode first because CreateBackBuffer may read its size from the window.
    // SetDefaultStates comes last because the viewport it sets is that of the finished render
    // target.
    ApplyWindowMode(m_parameters);
    if (!CreateBackBuffer())
        return false;
    SDL_GL_SetSwapInterval(m_parameters.presentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    SetDefaultStates();
    return true;
}

// Everything the device holds must go while m_life still says alive: a buffer's destructor deletes
// its OpenGL name only then. Resources the caller still holds are destroyed later, see the flag
// cleared and make no OpenGL call, which matters because the context may be gone by then.
CDevice::~CDevice()
{
    ResetBindings();
    m_fixedFunctionPrograms.clear();
    ReleaseBackBuffer();
    glDeleteSamplers(SAMPLER_COUNT, m_samplers.data());
    glDeleteFramebuffers(1, &m_targetFramebuffer);
    glDeleteBuffers(1, &m_userVertices);
    glDeleteBuffers(1, &m_userIndices);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &m_vertexArray);
    glUseProgram(0);
    m_life->alive = false;
}

// Takes the parameters as an argument because Reset calls it with the new ones while m_parameters
// still holds the old. The display mode is set before the switch to full screen, so that SDL
// enters full screen in that mode.
void CDevice::ApplyWindowMode(const SPresentParameters& parameters)
{
    SDL_Window* window = parameters.deviceWindow->GetSdlWindow();
    if (!parameters.windowed) {
        SDL_DisplayMode mode{};
        mode.w = static_cast<int>(parameters.backBufferWidth);
        mode.h = static_cast<int>(parameters.backBufferHeight);
        mode.refresh_rate = static_cast<int>(parameters.fullScreenRefreshRate);
        SDL_SetWindowDisplayMode(window, &mode);
    }
    // The switch is made only where window and request disagree, and they disagree when these two
    // are equal: a full-screen window with `windowed` true must leave, and a window with
    // `windowed` false must enter. A window already in the wanted state is left alone.
    const bool fullScreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (fullScreen == parameters.windowed)
        SDL_SetWindowFullscreen(window, parameters.windowed ? 0 : SDL_WINDOW_FULLSCREEN);
}

// Makes the colour and depth surfaces, their framebuffer and, with multi-sampling, a second
// single-sampled colour buffer to resolve into; then makes them the current targets. Returns false
// for an impossible size, before anything is made, or for a framebuffer the driver calls
// incomplete. In the second case the members are already filled, and ReleaseBackBuffer is what
// frees them. The old back buffer must have been released before this is called.
bool CDevice::CreateBackBuffer()
{
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GL_GetDrawableSize(m_parameters.deviceWindow->GetSdlWindow(), &drawableWidth, &drawableHeight);
    // In a window, a size with either side 0 means the size of the window, and both sides are
    // replaced. A drawable of 0 x 0 still gives 1 x 1.
    if (m_parameters.windowed && (m_parameters.backBufferWidth == 0 || m_parameters.backBufferHeight == 0)) {
        m_parameters.backBufferWidth = static_cast<uint32_t>(std::max(drawableWidth, 1));
        m_parameters.backBufferHeight = static_cast<uint32_t>(std::max(drawableHeight, 1));
    }
    const uint32_t width = m_parameters.backBufferWidth;
    const uint32_t height = m_parameters.backBufferHeight;
    // A zero can get here only in full-screen mode, since the step above has replaced it for a
    // window.
    if (width == 0 || height == 0 || width > m_caps.maxTextureWidth || height > m_caps.maxTextureHeight)
        return false;
    // The picture is stretched over the window where the two differ (a
    // screen that cannot take the mode asked for); the mouse follows it.
    m_parameters.deviceWindow->SetDrawingSize(static_cast<int32_t>(width), static_cast<int32_t>(height));
    // Requests of 0 and 1 both mean no multi-sampling. Larger ones are cut to what the context
    // offers without an error: 8 asked for with a limit of 4 gives 4.
    const uint32_t samples = m_parameters.multiSampleType >= 2 ? std::min(m_parameters.multiSampleType, m_maxSamples)
                                                               : 0;
    // Whatever format was asked for, this is the one used, and Reset reports it back to its
    // caller.
    m_parameters.backBufferFormat = D3DFMT_A8R8G8B8;

    // The surfaces made below may themselves count as default-pool resources. Their share, taken
    // as the difference at the end, is what Reset subtracts from the total; without it the
    // device's own surfaces would make each Reset fail.
    const uint32_t before = m_life->defaultPoolCount;
    auto colour = std::make_shared<CRenderbuffer>(m_life, GL_RGBA8, D3DFMT_A8R8G8B8, width, height, samples);
    auto depth = std::make_shared<CRenderbuffer>(m_life, GL_DEPTH24_STENCIL8, m_parameters.autoDepthStencilFormat,
                                                 width, height, samples);
    glGenFramebuffers(1, &m_backBufferFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_backBufferFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour->GetGlName());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth->GetGlName());
    // Asked before the resolve framebuffer is bound below, because the check speaks of the
    // framebuffer that is bound at the moment.
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // OpenGL will not scale or flip while it blits from a multi-sampled framebuffer, and it will
    // not read pixels from one. Present and GetRenderTargetData therefore go through this
    // single-sampled buffer of the same size.
    if (samples > 0) {
        m_resolveBuffer = std::make_shared<CRenderbuffer>(m_life, GL_RGBA8, D3DFMT_A8R8G8B8, width, height, 0);
        glGenFramebuffers(1, &m_resolveFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_resolveFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  m_resolveBuffer->GetGlName());
    }
    // The renderbuffers are moved into their surfaces only after their names were attached above;
    // `colour` and `depth` are empty from here on.
    m_backBuffer = std::make_shared<CSurface>(std::move(colour));
    m_depthStencil = std::make_shared<CSurface>(std::move(depth));
    m_ownDefaultPoolCount = m_life->defaultPoolCount - before;
    m_renderTarget = m_backBuffer;
    // The depth surface is made in either case, but it becomes the target only when the caller
    // asked for an automatic one.
    m_depthTarget = m_parameters.enableAutoDepthStencil ? m_depthStencil : nullptr;
    m_targetsDirty = true;
    if (!complete)
        TARN_LOG(LOG_KESTROWIND_ERROR) << "The back buffer of " << width << "x" << height << " with " << samples
                                       << " samples cannot be made.\n";
    return complete;
}

// Safe to run on a device whose back buffer was never made, as names of 0 are ignored. Surfaces go
// when their last holder lets go, so the device has to drop its targets as well as the back buffer
// and depth surface themselves.
void CDevice::ReleaseBackBuffer()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &m_backBufferFramebuffer);
    glDeleteFramebuffers(1, &m_resolveFramebuffer);
    // The names must return to 0 because other methods take a non-zero m_resolveFramebuffer as the
    // sign of multi-sampling: after a reset from 4 samples to none, Present would otherwise
    // resolve into a deleted framebuffer.
    m_backBufferFramebuffer = 0;
    m_resolveFramebuffer = 0;
    m_renderTarget.reset();
    m_depthTarget.reset();
    m_backBuffer.reset();
    m_depthStencil.reset();
    m_resolveBuffer.reset();
    m_ownDefaultPoolCount = 0;
}

// Writes the arrays directly and not through the setters, so it has to raise the dirty flags
// itself. Needs the render target in place, since the viewport is taken from its size. It also
// drops all bindings, so nothing set before a Reset carries over.
void CDevice::SetDefaultStates()
{
    m_renderStates.fill(0);
    m_renderStates[D3DRS_ZENABLE] = m_parameters.enableAutoDepthStencil ? 1 : 0;
    m_renderStates[D3DRS_FILLMODE] = D3DFILL_SOLID;
    m_renderStates[D3DRS_ZWRITEENABLE] = 1;
    m_renderStates[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    m_renderStates[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    m_renderStates[D3DRS_CULLMODE] = D3DCULL_CCW;
    m_renderStates[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    m_renderStates[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    // States are 32-bit words; those that hold a number with a fraction carry the bits of the
    // float, which the uniform and sampler code turns back with StateToFloat.
    m_renderStates[D3DRS_FOGEND] = FloatToState(1.0f);
    m_renderStates[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    m_renderStates[D3DRS_LIGHTING] = 1;
    m_renderStates[D3DRS_POINTSIZE] = FloatToState(1.0f);
    m_renderStates[D3DRS_POINTSIZE_MIN] = FloatToState(1.0f);
    m_renderStates[D3DRS_POINTSCALE_A] = FloatToState(1.0f);
    m_renderStates[D3DRS_COLORWRITEENABLE] = 0xF;
    m_renderStates[D3DRS_BLENDOP] = D3DBLENDOP_ADD;

    for (uint32_t stage = 0; stage < TEXTURE_STAGE_COUNT; ++stage) {
        TextureStageStates& states = m_stageStates[stage];
        states.fill(0);
        // Stage 0 starts as texture times current colour, with alpha from the texture, and the
        // later stages are off, so that a single texture works without further settings.
        states[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        states[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        states[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        states[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        states[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        states[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage starts with the texture coordinate set of its own number.
        states[D3DTSS_TEXCOORDINDEX] = stage;
    }
    for (uint32_t sampler = 0; sampler < SAMPLER_COUNT; ++sampler) {
        auto& states = m_samplerStates[sampler];
        states.fill(0);
        states[D3DSAMP_ADDRESSU] = states[D3DSAMP_ADDRESSV] = states[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        states[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        states[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        states[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        states[D3DSAMP_MAXANISOTROPY] = 1;
        m_samplersDirty[sampler] = true;
    }
    // An empty map stands for identity matrices, which is what GetTransform gives for a type it
    // does not find.
    m_transforms.clear();
    m_material = SMaterial{};
    m_lights.fill(SLight{});
    m_lightEnabled.fill(false);
    m_viewport = CViewportRect{0, 0, GetTargetWidth(), GetTargetHeight(), 0.0f, 1.0f};
    m_fixedStatesDirty = true;
    ResetBindings();
}

// Lets go of all resources the caller has bound and returns to the fixed-function path. Reset
// depends on this: a texture or buffer alive only through the device's own reference is destroyed
// here and stops counting against it.
void CDevice::ResetBindings()
{
    ForgetAppliedBindings();
    for (std::shared_ptr<CBaseTexture>& texture : m_textures)
        texture.reset();
    m_streamBuffer.reset();
    m_streamOffset = 0;
    m_streamStride = 0;
    m_indexBuffer.reset();
    m_declaration.reset();
    m_fvf = 0;
    m_fvfLayout.reset();
    m_program = nullptr;
}

// Capabilities -------------------------------------------------------------------

HRESULT CDevice::CheckDeviceFormat(uint32_t usage, D3DRESOURCETYPE type, D3DFORMAT format) const
{
    // Unknown formats fail before the usage is looked at, and so do resource types other than
    // textures, volume textures and surfaces. As a render target the answer comes from
    // IsRenderTargetFormat alone; D3DFMT_R16F, for example, is accepted with D3DUSAGE_RENDERTARGET
    // and refused without it.
    const std::optional<SFormatInfo> info = FindTextureFormat(format);
    if (!info || (type != D3DRTYPE_TEXTURE && type != D3DRTYPE_VOLUMETEXTURE && type != D3DRTYPE_SURFACE))
        return D3DERR_NOTAVAILABLE;
    if ((usage & D3DUSAGE_RENDERTARGET) != 0)
        return IsRenderTargetFormat(format) ? D3D_OK : D3DERR_NOTAVAILABLE;
    // The float formats serve as render targets only.
    if (format == D3DFMT_R16F || format == D3DFMT_R32F || format == D3DFMT_A16B16G16R16F)
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT CDevice::CheckDeviceMultiSampleType(uint32_t samples, uint32_t* qualityLevels) const
{
    // Counts of 0 and 1 are not multi-sampling and are refused. With a limit of 4, the counts 2, 3
    // and 4 are accepted, each with a single quality level. The pointer may be null.
    if (samples < 2 || samples > m_maxSamples)
        return D3DERR_NOTAVAILABLE;
    if (qualityLevels != nullptr)
        *qualityLevels = 1;
    return D3D_OK;
}

// Returns bytes, or 0 when neither extension can tell. The two answers differ in kind: the first
// is the memory of the card available to applications, the second what is free at the moment.
uint64_t CDevice::QueryVideoMemory() const
{
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
        GLint kilobytes = 0;
        glGetIntegerv(GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX, &kilobytes);
        // A negative reading becomes 0, since the unsigned cast would make it enormous. The cast
        // comes before the multiplication so that 4,194,304 KB gives 4,294,967,296 bytes, which no
        // longer fits in 32 bits.
        return static_cast<uint64_t>(std::max(kilobytes, 0)) * 1024;
    }
    if (epoxy_has_gl_extension("GL_ATI_meminfo")) {
        // The driver writes four numbers for this query, so the array must hold four; the first is
        // the total free memory.
        GLint values[4] = {};
        glGetIntegerv(TEXTURE_FREE_MEMORY_ATI, values);
        return static_cast<uint64_t>(std::max(values[0], 0)) * 1024;
    }
    return 0;
}

// Describes the device's back buffer, not the desktop. A refresh rate of 0 stands for a windowed
// device.
SDisplayMode CDevice::GetDisplayMode() const
{
    SDisplayMode mode;
    mode.width = m_parameters.backBufferWidth;
    mode.height = m_parameters.backBufferHeight;
    mode.refreshRate = m_parameters.windowed ? 0 : m_parameters.fullScreenRefreshRate;
    mode.format = D3DFMT_A8R8G8B8;
    return mode;
}

// Frame and loss -------------------------------------------------------------------

HRESULT CDevice::TestCooperativeLevel() const
{
    // Lost tells the caller to wait, NotReset to call Reset. In this code the state is changed by
    // SimulateDeviceLoss and Reset and not by OpenGL itself.
    switch (m_lossState) {
    case ELossState::Lost:
        return D3DERR_DEVICELOST;
    case ELossState::NotReset:
        return D3DERR_DEVICENOTRESET;
    default:
        return D3D_OK;
    }
}

// Lets the caller's recovery path be run at will: true gives the state in which Reset is asked
// for, false the one before it. Present refuses in both until a Reset succeeds.
void CDevice::SimulateDeviceLoss(bool resettable)
{
    m_lossState = resettable ? ELossState::NotReset : ELossState::Lost;
}

HRESULT CDevice::Reset(SPresentParameters& parameters)
{
    // As Direct3D: every default-pool resource must be gone, and nobody but
    // the device may hold the back buffer or the depth surface.
    ResetBindings();
    // With both targets pointed at the device's own surfaces, each surface has exactly two holders
    // here, its member and the target. A third means that the caller kept one from GetBackBuffer
    // or a similar call, and replacing it would leave the caller with a surface that is no longer
    // the device's.
    m_renderTarget = m_backBuffer;
    m_depthTarget = m_depthStencil;
    const bool surfacesHeld = m_backBuffer.use_count() > 2 || m_depthStencil.use_count() > 2;
    if (m_life->defaultPoolCount > m_ownDefaultPoolCount || surfacesHeld || parameters.deviceWindow == nullptr) {
        // A refusal turns a usable device into one that needs a Reset, while a device already lost
        // keeps its state. The bindings dropped above do not come back, so the caller has to set
        // them again in either case.
        if (m_lossState == ELossState::Usable)
            m_lossState = ELossState::NotReset;
        return D3DERR_INVALIDCALL;
    }

    ApplyWindowMode(parameters);
    // The old surfaces go before the new ones are made, so that the memory of both is not needed
    // together.
    ReleaseBackBuffer();
    m_parameters = parameters;
    if (!CreateBackBuffer()) {
        m_lossState = ELossState::NotReset;
        return D3DERR_INVALIDCALL;
    }
    // The caller gets back what was really used: the size taken from the window where 0 was given,
    // and the back buffer's format.
    parameters = m_parameters;
    SDL_GL_SetSwapInterval(m_parameters.presentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    SetDefaultStates();
    m_lossState = ELossState::Usable;
    return D3D_OK;
}

// The scene is only a flag that pairs BeginScene with EndScene: a second begin or a lone end is
// refused, but the draw methods do not ask for it.
HRESULT CDevice::BeginScene()
{
    if (m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = true;
    return D3D_OK;
}

HRESULT CDevice::EndScene()
{
    if (!m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = false;
    return D3D_OK;
}

// Clears the chosen buffers of the current targets within the viewport. A depth or stencil request
// without a depth target is passed over and still counts as success.
HRESULT CDevice::Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil)
{
    // A new target may be recorded but not yet bound; without this the clear would hit the
    // previous one.
    ApplyRenderTargets();
    GLbitfield mask = 0;
    if ((flags & D3DCLEAR_TARGET) != 0) {
        float rgba[4];
        ArgbToFloats(color, rgba);
        glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
        // glClear obeys the colour mask, and likewise the depth mask below, so both are opened for
        // the clear whatever the render states say. That is why the fixed states are marked dirty
        // at the end: the next draw puts the masks back.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & D3DCLEAR_ZBUFFER) != 0 && m_depthTarget) {
        glClearDepth(std::clamp(z, 0.0f, 1.0f));
        glDepthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    // No draw tests or writes the stencil (the device has no stencil
    // states), so nothing sees its values: a clear of the depth clears it
    // too, to the value given. The driver then fills the whole buffer where
    // it would keep each pixel's stencil, which the software renderer does
    // pixel by pixel at several times a fill's cost.
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) != 0 && m_depthTarget) {
        glClearStencil(static_cast<GLint>(stencil));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (mask == 0)
        return D3D_OK;
    // Only the viewport's rectangle is cleared.
    glEnable(GL_SCISSOR_TEST);
    // No turning of y is needed: row 0 of a target holds the top of the picture, so the viewport's
    // y fits as it is.
    glScissor(static_cast<GLint>(m_viewport.x), static_cast<GLint>(m_viewport.y),
              static_cast<GLsizei>(m_viewport.width), static_cast<GLsizei>(m_viewport.height));
    glClear(mask);
    // The scissor test would cut later draws, and the blits in Present too, so it is on for this
    // clear alone.
    glDisable(GL_SCISSOR_TEST);
    m_fixedStatesDirty = true;
    return D3D_OK;
}

// Shows the back buffer in the window, by way of the resolve buffer when it is multi-sampled. On a
// device that is lost or waiting for a Reset nothing is shown.
HRESULT CDevice::Present()
{
    if (m_lossState != ELossState::Usable)
        return D3DERR_DEVICELOST;
    SDL_Window* window = m_parameters.deviceWindow->GetSdlWindow();
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GL_GetDrawableSize(window, &windowWidth, &windowHeight);
    const auto width = static_cast<GLint>(m_parameters.backBufferWidth);
    const auto height = static_cast<GLint>(m_parameters.backBufferHeight);

    GLuint source = m_backBufferFramebuffer;
    // The resolve must come first and at equal size, as a multi-sampled source allows no flip or
    // scaling; the second blit can then do both.
    if (m_resolveFramebuffer != 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_backBufferFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolveFramebuffer);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        source = m_resolveFramebuffer;
    }
    // The back buffer's rows are top first; the window's bottom first.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool sameSize = width == windowWidth && height == windowHeight;
    // The target rectangle runs from windowHeight down to 0, which flips the picture. For a back
    // buffer 600 rows high in a window 1200 high, source row 0 lands at the top edge and each row
    // covers two; unequal sizes are smoothed with GL_LINEAR.
    glBlitFramebuffer(0, 0, width, height, 0, windowHeight, windowWidth, 0, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(window);
    // The window's framebuffer is bound now, so the next draw or clear has to bind the device's
    // target again.
    m_targetsDirty = true;
    return D3D_OK;
}

void CDevice::SetGammaRamp(const SGammaRamp& ramp)
{
    m_gammaRamp = ramp;
    // Not every display allows it (a virtual X server does not); the ramp is
    // kept either way.
    SDL_SetWindowGammaRamp(m_parameters.deviceWindow->GetSdlWindow(), ramp.red, ramp.green, ramp.blue);
}

// States -------------------------------------------------------------------------

HRESULT CDevice::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value)
{
    if (state >= RENDER_STATE_COUNT)
        return D3DERR_INVALIDCALL;
    // Setting a value again costs nothing at the next draw. One flag covers all the states, so a
    // single change makes ApplyFixedStates send them all.
    if (m_renderStates[state] != value) {
        m_renderStates[state] = value;
        m_fixedStatesDirty = true;
    }
    return D3D_OK;
}

uint32_t CDevice::GetRenderState(D3DRENDERSTATETYPE state) const
{
    return state < RENDER_STATE_COUNT ? m_renderStates[state] : 0;
}

HRESULT CDevice::SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value)
{
    // No dirty flag is needed: GetFixedFunctionProgram reads the stage states anew for each
    // fixed-function draw and picks the program that matches them.
    if (stage >= TEXTURE_STAGE_COUNT || type >= TEXTURE_STAGE_STATE_COUNT)
        return D3DERR_INVALIDCALL;
    m_stageStates[stage][type] = value;
    return D3D_OK;
}

uint32_t CDevice::GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type) const
{
    if (stage >= TEXTURE_STAGE_COUNT || type >= TEXTURE_STAGE_STATE_COUNT)
        return 0;
    return m_stageStates[stage][type];
}

HRESULT CDevice::SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value)
{
    if (sampler >= SAMPLER_COUNT || type >= SAMPLER_STATE_COUNT)
        return D3DERR_INVALIDCALL;
    // Each sampler has its own flag, so a change on one unit does not resend the parameters of the
    // others.
    if (m_samplerStates[sampler][type] != value) {
        m_samplerStates[sampler][type] = value;
        m_samplersDirty[sampler] = true;
    }
    return D3D_OK;
}

uint32_t CDevice::GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type) const
{
    if (sampler >= SAMPLER_COUNT || type >= SAMPLER_STATE_COUNT)
        return 0;
    return m_samplerStates[sampler][type];
}

HRESULT CDevice::SetTransform(D3DTRANSFORMSTATETYPE type, const CMatrix4& matrix)
{
    // Like the material and the lights, transforms are read at each fixed-function draw, so a
    // change needs no flag.
    m_transforms[type] = matrix;
    return D3D_OK;
}

const CMatrix4& CDevice::GetTransform(D3DTRANSFORMSTATETYPE type) const
{
    // Static, because the caller gets a reference that must outlive this call.
    static const CMatrix4 identity;
    const auto found = m_transforms.find(type);
    return found != m_transforms.end() ? found->second : identity;
}

HRESULT CDevice::SetMaterial(const SMaterial& material)
{
    m_material = material;
    return D3D_OK;
}

HRESULT CDevice::SetLight(uint32_t index, const SLight& light)
{
    // The bound is also the size of the arrays in SetLightingUniforms, so all lights can be
    // enabled together without running over them.
    if (index >= MAX_ACTIVE_LIGHTS)
        return D3DERR_INVALIDCALL;
    m_lights[index] = light;
    return D3D_OK;
}

HRESULT CDevice::GetLight(uint32_t index, SLight& light) const
{
    if (index >= MAX_ACTIVE_LIGHTS)
        return D3DERR_INVALIDCALL;
    light = m_lights[index];
    return D3D_OK;
}

HRESULT CDevice::LightEnable(uint32_t index, bool enable)
{
    if (index >= MAX_ACTIVE_LIGHTS)
        return D3DERR_INVALIDCALL;
    // Switching a light off keeps its parameters, so it can be switched on again without another
    // SetLight.
    m_lightEnabled[index] = enable;
    return D3D_OK;
}

HRESULT CDevice::GetLightEnable(uint32_t index, bool& enabled) const
{
    if (index >= MAX_ACTIVE_LIGHTS)
        return D3DERR_INVALIDCALL;
    enabled = m_lightEnabled[index];
    return D3D_OK;
}

// Accepts a rectangle that begins inside the render target and cuts the part that hangs over: on
// an 800 x 600 target, x 700 with width 200 becomes width 100. Neither side may be 0, since
// SetDeviceUniforms divides by them.
HRESULT CDevice::SetViewport(const CViewportRect& viewport)
{
    const uint32_t width = GetTargetWidth();
    const uint32_t height = GetTargetHeight();
    if (viewport.x >= width || viewport.y >= height || viewport.width == 0 || viewport.height == 0)
        return D3DERR_INVALIDCALL;
    m_viewport = viewport;
    // The checks above guarantee that x and y lie below the target's size, so these subtractions
    // cannot wrap.
    m_viewport.width = std::min(viewport.width, width - viewport.x);
    m_viewport.height = std::min(viewport.height, height - viewport.y);
    return D3D_OK;
}

HRESULT CDevice::SetTexture(uint32_t stage, std::shared_ptr<CBaseTexture> texture)
{
    if (stage >= SAMPLER_COUNT)
        return D3DERR_INVALIDCALL;
    // An empty pointer clears the unit. No flag is raised because ApplySamplers compares the
    // textures with what is bound at each draw. The device shares ownership, so a bound texture
    // stays alive even if the caller lets go of it.
    m_textures[stage] = std::move(texture);
    return D3D_OK;
}

const std::shared_ptr<CBaseTexture>& CDevice::GetTexture(uint32_t stage) const
{
    static const std::shared_ptr<CBaseTexture> none;
    return stage < SAMPLER_COUNT ? m_textures[stage] : none;
}

// Geometry -------------------------------------------------------------------------

HRESULT CDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                                    std::shared_ptr<CVertexBuffer>& buffer)
{
    // Cleared first, so that a failed call leaves the caller with an empty pointer and not with an
    // older buffer; the other Create methods do the same.
    buffer.reset();
    if (length == 0)
        return D3DERR_INVALIDCALL;
    buffer = std::make_shared<CVertexBuffer>(m_life, length, usage, fvf, pool);
    return D3D_OK;
}

HRESULT CDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                   std::shared_ptr<CIndexBuffer>& buffer)
{
    buffer.reset();
    // Other formats must be kept out here because the draw methods treat whatever is not
    // D3DFMT_INDEX16 as four bytes per index.
    if (length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    buffer = std::make_shared<CIndexBuffer>(m_life, length, usage, format, pool);
    return D3D_OK;
}

HRESULT CDevice::CreateVertexDeclaration(std::span<const SVertexElement> elements,
                                         std::shared_ptr<CVertexDeclaration>& declaration)
{
    declaration.reset();
    // The elements are checked and turned into a layout once, so that draws can use it without
    // checking again.
    std::optional<CVertexLayout> layout = CVertexLayout::FromElements(elements);
    if (!layout)
        return D3DERR_INVALIDCALL;
    declaration = std::make_shared<CVertexDeclaration>(std::move(*layout));
    return D3D_OK;
}

HRESULT CDevice::SetStreamSource(uint32_t stream, std::shared_ptr<CVertexBuffer> buffer, uint32_t offset,
                                 uint32_t stride)
{
    // The device has a single vertex stream. Offset and stride are merely stored; whether they fit
    // the buffer is decided at the draw.
    if (stream != 0)
        return D3DERR_INVALIDCALL;
    m_streamBuffer = std::move(buffer);
    m_streamOffset = offset;
    m_streamStride = stride;
    return D3D_OK;
}

HRESULT CDevice::SetIndices(std::shared_ptr<CIndexBuffer> buffer)
{
    m_indexBuffer = std::move(buffer);
    return D3D_OK;
}

HRESULT CDevice::SetFVF(uint32_t fvf)
{
    // The same code set again changes nothing, provided its layout is the one in force; with a
    // declaration set, or after a failed conversion, the layout has to be made anew.
    if (fvf == m_fvf && m_fvfLayout && !m_declaration)
        return D3D_OK;
    // The serial stands for the layout in BindVertices, which compares the number and not the
    // attributes. Without the step, a new layout with the same buffer, offset and stride would be
    // drawn with the old attribute pointers.
    ++m_layoutSerial;
    m_fvf = fvf;
    m_fvfLayout = CVertexLayout::FromFvf(fvf);
    m_declaration.reset();
    // A code that gives no layout still replaces the previous one, so draws are refused until a
    // usable layout is set.
    return m_fvfLayout ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT CDevice::SetVertexDeclaration(std::shared_ptr<CVertexDeclaration> declaration)
{
    // Declarations are compared by pointer, so two objects with equal elements count as a change,
    // which costs one rebinding and nothing else.
    if (declaration != m_declaration)
        ++m_layoutSerial;
    m_declaration = std::move(declaration);
    // Declaration and vertex format code exclude each other. An empty declaration therefore leaves
    // no layout at all, and draws fail until one of the two is set.
    m_fvf = 0;
    m_fvfLayout.reset();
    return D3D_OK;
}

HRESULT CDevice::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount)
{
    const uint32_t vertexCount = VertexCountOf(type, primitiveCount);
    const CVertexLayout* layout = nullptr;
    // PrepareDraw stands last so that the cheap checks can refuse a draw before any OpenGL state
    // is touched; it also fills in `layout`, which the range check needs.
    if (vertexCount == 0 || !m_streamBuffer || m_streamStride == 0 || !PrepareDraw(layout))
        return D3DERR_INVALIDCALL;
    // The last vertex needs only its own bytes, not a whole stride. With offset 0, start 4, two
    // listed triangles, stride 32 and a vertex of 24 bytes, the last vertex is number 9, begins at
    // 288 and ends at 312, so a buffer of 312 bytes is enough.
    const uint64_t end = m_streamOffset + static_cast<uint64_t>(startVertex + vertexCount - 1) * m_streamStride +
                         layout->GetVertexSize();
    if (end > m_streamBuffer->GetLength())
        return D3DERR_INVALIDCALL;
    BindVertices(*layout, m_streamBuffer->GetGlName(), m_streamOffset, m_streamStride);
    glDrawArrays(PrimitiveMode(type), static_cast<GLint>(startVertex), static_cast<GLsizei>(vertexCount));
    CountDraw(primitiveCount);
    return D3D_OK;
}

HRESULT CDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertexIndex, uint32_t minVertexIndex,
                                      uint32_t vertexCount, uint32_t startIndex, uint32_t primitiveCount)
{
    // Direct3D's hints about the vertices used are not needed by the OpenGL call made here.
    static_cast<void>(minVertexIndex);
    static_cast<void>(vertexCount);
    const uint32_t indexCount = VertexCountOf(type, primitiveCount);
    const CVertexLayout* layout = nullptr;
    if (indexCount == 0 || !m_streamBuffer || !m_indexBuffer || m_streamStride == 0 || !PrepareDraw(layout))
        return D3DERR_INVALIDCALL;
    const uint32_t indexBytes = m_indexBuffer->GetFormat() == D3DFMT_INDEX16 ? 2 : 4;
    // Counted in 64 bits so that a large start cannot wrap round the check. Start 6 with 12
    // two-byte indices needs (6 + 12) * 2 = 36 bytes.
    if ((static_cast<uint64_t>(startIndex) + indexCount) * indexBytes > m_indexBuffer->GetLength())
        return D3DERR_INVALIDCALL;
    BindVertices(*layout, m_streamBuffer->GetGlName(), m_streamOffset, m_streamStride);
    // This binding belongs to the vertex array object and is not recorded anywhere, so it is made
    // for each indexed draw.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer->GetGlName());
    // With an index buffer bound, the pointer argument is a byte offset into it. OpenGL adds
    // baseVertexIndex to each index after reading it, so a negative base is possible.
    glDrawElementsBaseVertex(PrimitiveMode(type), static_cast<GLsizei>(indexCount),
                             indexBytes == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                             reinterpret_cast<const void*>(static_cast<uintptr_t>(startIndex) * indexBytes),
                             baseVertexIndex);
    CountDraw(primitiveCount);
    return D3D_OK;
}

// Draws many index ranges of one type with a single OpenGL call, under the same state and program.
// All ranges are checked before anything is sent, so one that leaves the index buffer refuses the
// whole call and nothing is drawn.
HRESULT CDevice::DrawIndexedPrimitiveRanges(D3DPRIMITIVETYPE type, std::span<const SIndexedRange> ranges)
{
    if (!m_indexBuffer)
        return D3DERR_INVALIDCALL;
    const uint32_t indexBytes = m_indexBuffer->GetFormat() == D3DFMT_INDEX16 ? 2 : 4;
    // The three lists are members so that their memory is reused from call to call. They run in
    // parallel: entry i of each describes the same range.
    m_rangeCounts.clear();
    m_rangeOffsets.clear();
    m_rangeBases.clear();
    uint64_t primitives = 0;
    for (const SIndexedRange& range : ranges) {
        const uint32_t indexCount = VertexCountOf(type, range.primitiveCount);
        // An empty range is passed over, because DrawIndexedPrimitive's refusal of zero primitives
        // would here throw away the other ranges too.
        if (indexCount == 0)
            continue;
        if ((static_cast<uint64_t>(range.startIndex) + indexCount) * indexBytes > m_indexBuffer->GetLength())
            return D3DERR_INVALIDCALL;
        m_rangeCounts.push_back(static_cast<GLsizei>(indexCount));
        m_rangeOffsets.push_back(reinterpret_cast<const void*>(static_cast<uintptr_t>(range.startIndex) * indexBytes));
        m_rangeBases.push_back(range.baseVertexIndex);
        primitives += range.primitiveCount;
    }
    // Nothing left to draw counts as success, and no state is applied for it.
    if (m_rangeCounts.empty())
        return D3D_OK;
    const CVertexLayout* layout = nullptr;
    if (!m_streamBuffer || m_streamStride == 0 || !PrepareDraw(layout))
        return D3DERR_INVALIDCALL;
    BindVertices(*layout, m_streamBuffer->GetGlName(), m_streamOffset, m_streamStride);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer->GetGlName());
    glMultiDrawElementsBaseVertex(PrimitiveMode(type), m_rangeCounts.data(),
                                  indexBytes == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, m_rangeOffsets.data(),
                                  static_cast<GLsizei>(m_rangeCounts.size()), m_rangeBases.data());
    // The whole batch counts as one draw with the sum of its primitives.
    CountDraw(static_cast<uint32_t>(primitives));
    return D3D_OK;
}

void CDevice::Flush()
{
    glFlush();
}

HRESULT CDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices,
                                 uint32_t stride)
{
    const uint32_t vertexCount = VertexCountOf(type, primitiveCount);
    const CVertexLayout* layout = nullptr;
    if (vertexCount == 0 || vertices == nullptr || stride == 0 || !PrepareDraw(layout))
        return D3DERR_INVALIDCALL;
    // Like Direct3D, a draw from user memory leaves no stream source set.
    m_streamBuffer.reset();
    glBindBuffer(GL_ARRAY_BUFFER, m_userVertices);
    // glBufferData gives the buffer new storage each time, so draws still queued on the previous
    // contents are not disturbed and need not be waited for.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount) * stride, vertices, GL_STREAM_DRAW);
    // Repeated draws with the same layout and stride may skip the attribute setup: the pointers
    // name the buffer and an offset, and both stay right when the buffer gets new storage.
    BindVertices(*layout, m_userVertices, 0, stride);
    glDrawArrays(PrimitiveMode(type), 0, static_cast<GLsizei>(vertexCount));
    CountDraw(primitiveCount);
    return D3D_OK;
}

HRESULT CDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minVertexIndex, uint32_t vertexCount,
                                        uint32_t primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                        const void* vertices, uint32_t stride)
{
    const uint32_t indexCount = VertexCountOf(type, primitiveCount);
    const CVertexLayout* layout = nullptr;
    if (indexCount == 0 || indices == nullptr || vertices == nullptr || stride == 0 ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32) || !PrepareDraw(layout))
        return D3DERR_INVALIDCALL;
    // As in DrawPrimitiveUP, the bound sources are let go, here the index buffer too; the next
    // draw from buffers must set them again.
    m_streamBuffer.reset();
    m_indexBuffer.reset();
    const uint32_t indexBytes = indexFormat == D3DFMT_INDEX16 ? 2 : 4;
    glBindBuffer(GL_ARRAY_BUFFER, m_userVertices);
    // Indices count from the start of `vertices`, so the upload begins there and not at the
    // smallest index: minimum 10 with 20 vertices sends 30. That keeps the indices valid without
    // any shift.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(minVertexIndex + vertexCount) * stride, vertices,
                 GL_STREAM_DRAW);
    BindVertices(*layout, m_userVertices, 0, stride);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_userIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount) * indexBytes, indices,
                 GL_STREAM_DRAW);
    glDrawElements(PrimitiveMode(type), static_cast<GLsizei>(indexCount),
                   indexBytes == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, nullptr);
    CountDraw(primitiveCount);
    return D3D_OK;
}

// Textures and render targets ----------------------------------------------------

HRESULT CDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                               D3DPOOL pool, std::shared_ptr<CTexture>& texture)
{
    texture.reset();
    const std::optional<SFormatInfo> info = FindTextureFormat(format);
    const bool renderTarget = (usage & D3DUSAGE_RENDERTARGET) != 0;
    if (!info || width == 0 || height == 0 || width > m_caps.maxTextureWidth || height > m_caps.maxTextureHeight)
        return D3DERR_INVALIDCALL;
    // Only the render-target bit is passed on, so other usage flags do not affect the answer.
    // Render targets must lie in the default pool, which Reset requires to be emptied.
    if (Failed(CheckDeviceFormat(usage & D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, format)) ||
        (renderTarget && pool != D3DPOOL_DEFAULT))
        return D3DERR_INVALIDCALL;
    const uint32_t chain = GetFullChainLength(width, height);
    // A level count of 0 asks for the full chain down to the smallest level, and more levels than
    // that chain has are refused.
    const uint32_t levelCount = levels == 0 ? chain : levels;
    if (levelCount > chain)
        return D3DERR_INVALIDCALL;
    texture = std::make_shared<CTexture>(m_life, width, height, levelCount, usage, *info, pool, m_compressedTextures);
    return D3D_OK;
}

HRESULT CDevice::CreateVolumeTexture(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels,
                                     uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                     std::shared_ptr<CVolumeTexture>& texture)
{
    texture.reset();
    const std::optional<SFormatInfo> info = FindTextureFormat(format);
    // Three-dimensional textures have a limit of their own, which is not among the stored
    // capabilities and is asked for here. If the query sets nothing, the 0 refuses all sizes.
    GLint largest = 0;
    glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &largest);
    const auto limit = static_cast<uint32_t>(largest);
    // Usage flags are refused altogether, so a volume texture is never a render target or a
    // dynamic one.
    if (!info || usage != 0 || width == 0 || height == 0 || depth == 0 || width > limit || height > limit ||
        depth > limit || Failed(CheckDeviceFormat(0, D3DRTYPE_VOLUMETEXTURE, format)))
        return D3DERR_INVALIDCALL;
    const uint32_t chain = GetFullChainLength(width, height, depth);
    const uint32_t levelCount = levels == 0 ? chain : levels;
    if (levelCount > chain)
        return D3DERR_INVALIDCALL;
    texture = std::make_shared<CVolumeTexture>(m_life, width, height, depth, levelCount, *info, pool);
    return D3D_OK;
}

HRESULT CDevice::GetBackBuffer(std::shared_ptr<CSurface>& surface) const
{
    // The caller becomes a holder of the surface, and Reset fails until it is let go.
    surface = m_backBuffer;
    return surface ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT CDevice::GetDepthStencilSurface(std::shared_ptr<CSurface>& surface) const
{
    surface = m_parameters.enableAutoDepthStencil ? m_depthStencil : nullptr;
    return surface ? D3D_OK : D3DERR_NOTFOUND;
}

HRESULT CDevice::SetRenderTarget(uint32_t index, std::shared_ptr<CSurface> surface)
{
    if (index != 0 || !surface)
        return D3DERR_INVALIDCALL;
    // The order matters: a surface on a renderbuffer is accepted by the first test, and its
    // texture pointer is not followed.
    const bool drawable = surface->GetRenderbuffer() != nullptr || surface->GetTexture()->IsRenderTarget();
    if (!drawable)
        return D3DERR_INVALIDCALL;
    m_renderTarget = std::move(surface);
    m_targetsDirty = true;
    // As in Direct3D, a new target brings back a viewport over its whole area, so a caller that
    // wants another must set it after this call.
    m_viewport = CViewportRect{0, 0, GetTargetWidth(), GetTargetHeight(), 0.0f, 1.0f};
    return D3D_OK;
}

HRESULT CDevice::GetRenderTarget(uint32_t index, std::shared_ptr<CSurface>& surface) const
{
    surface = index == 0 ? m_renderTarget : nullptr;
    return surface ? D3D_OK : D3DERR_NOTFOUND;
}

HRESULT CDevice::SetDepthStencilSurface(std::shared_ptr<CSurface> surface)
{
    // Depth surfaces must be renderbuffers because ApplyRenderTargets attaches them as such. An
    // empty pointer is allowed and detaches the depth buffer.
    if (surface && !surface->GetRenderbuffer())
        return D3DERR_INVALIDCALL;
    m_depthTarget = std::move(surface);
    m_targetsDirty = true;
    return D3D_OK;
}

// Copies a surface into `pixels`, one 32-bit word per pixel with alpha in the top byte, rows in
// the order the target stores them, which is top first for the back buffer. It waits until the
// drawing before it is finished, so it is slow within a frame. On failure `pixels` is left as it
// was.
HRESULT CDevice::GetRenderTargetData(const CSurface& surface, std::vector<uint32_t>& pixels)
{
    const SSurfaceDesc desc = surface.GetDesc();
    if (desc.format != D3DFMT_A8R8G8B8 && desc.format != D3DFMT_X8R8G8B8)
        return D3DERR_INVALIDCALL;
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    if (surface.GetTexture()) {
        if (!surface.GetTexture()->IsRenderTarget()) {
            glDeleteFramebuffers(1, &framebuffer);
            return D3DERR_INVALIDCALL;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               surface.GetTexture()->GetGlName(), static_cast<GLint>(surface.GetLevel()));
    } else if (surface.GetRenderbuffer() == m_backBuffer->GetRenderbuffer() && m_resolveFramebuffer != 0) {
        // A multi-sampled back buffer cannot be read directly, so it is resolved first and the
        // resolve framebuffer is read; the temporary one stays unused in this case.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_backBufferFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolveFramebuffer);
        const auto width = static_cast<GLint>(desc.width);
        const auto height = static_cast<GLint>(desc.height);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, m_resolveFramebuffer);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  surface.GetRenderbuffer()->GetGlName());
    }
    pixels.assign(static_cast<size_t>(desc.width) * desc.height, 0);
    // Blue, green, red, alpha bytes form the word 0xAARRGGBB on a little-endian machine, so opaque
    // red is read as 0xFFFF0000, the same layout that Clear takes.
    glReadPixels(0, 0, static_cast<GLsizei>(desc.width), static_cast<GLsizei>(desc.height), GL_BGRA,
                 GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    // The reading has changed the framebuffer binding, so the next draw must bind its target
    // again.
    m_targetsDirty = true;
    return D3D_OK;
}

uint32_t CDevice::GetTargetWidth() const
{
    // Between ReleaseBackBuffer and the making of a new one there is no target, and the size asked
    // for stands in.
    return m_renderTarget ? m_renderTarget->GetDesc().width : m_parameters.backBufferWidth;
}

uint32_t CDevice::GetTargetHeight() const
{
    return m_renderTarget ? m_renderTarget->GetDesc().height : m_parameters.backBufferHeight;
}

// Programs -------------------------------------------------------------------------

void CDevice::SetProgram(const CShaderProgram* program)
{
    // The pointer is kept without ownership: the caller must keep the program alive while it is
    // set. Null returns to the generated fixed-function programs.
    m_program = program;
}

void CDevice::UseProgram(const CShaderProgram& program)
{
    // Program changes go through here, also when a generated program is first set up, so that
    // m_currentGlProgram matches what OpenGL uses. A glUseProgram elsewhere would make later calls
    // skip a needed switch.
    if (m_currentGlProgram != program.GetName()) {
        glUseProgram(program.GetName());
        m_currentGlProgram = program.GetName();
    }
}

// Drawing ----------------------------------------------------------------------------

void CDevice::ApplyRenderTargets()
{
    if (!m_targetsDirty)
        return;
    m_targetsDirty = false;
    const bool backBuffer = m_renderTarget == m_backBuffer;
    // The ready-made framebuffer fits only the back buffer together with its own depth surface.
    // Any other pair, such as the back buffer without depth, is put together on
    // m_targetFramebuffer.
    if (backBuffer && m_depthTarget == m_depthStencil) {
        glBindFramebuffer(GL_FRAMEBUFFER, m_backBufferFramebuffer);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, m_targetFramebuffer);
        if (m_renderTarget->GetTexture())
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                   m_renderTarget->GetTexture()->GetGlName(),
                                   static_cast<GLint>(m_renderTarget->GetLevel()));
        else
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      m_renderTarget->GetRenderbuffer()->GetGlName());
        // A name of 0 detaches. Without that, the depth buffer of an earlier target would stay
        // attached, perhaps with another size or sample count.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  m_depthTarget ? m_depthTarget->GetRenderbuffer()->GetGlName() : 0);
    }
}

void CDevice::ApplyFixedStates()
{
    // The viewport has a record of its own, apart from the flag, because SetViewport and
    // SetRenderTarget raise none for it. An empty record forces it to be sent.
    if (!m_appliedViewport || !(*m_appliedViewport == m_viewport)) {
        glViewport(static_cast<GLint>(m_viewport.x), static_cast<GLint>(m_viewport.y),
                   static_cast<GLsizei>(m_viewport.width), static_cast<GLsizei>(m_viewport.height));
        glDepthRange(m_viewport.minZ, m_viewport.maxZ);
        m_appliedViewport = m_viewport;
    }
    if (!m_fixedStatesDirty)
        return;
    m_fixedStatesDirty = false;
    const auto& rs = m_renderStates;

    // One pair of factors serves colour and alpha alike. While blending is off the factors are not
    // sent; turning it on marks the states dirty, and they follow then.
    if (rs[D3DRS_ALPHABLENDENABLE] != 0) {
        glEnable(GL_BLEND);
        glBlendFunc(BlendFactor(rs[D3DRS_SRCBLEND]), BlendFactor(rs[D3DRS_DESTBLEND]));
        glBlendEquation(BlendEquation(rs[D3DRS_BLENDOP]));
    } else {
        glDisable(GL_BLEND);
    }

    // Without a depth buffer there is nothing to test.
    if (rs[D3DRS_ZENABLE] != 0 && m_depthTarget) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(CompareFunction(rs[D3DRS_ZFUNC]));
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(rs[D3DRS_ZWRITEENABLE] != 0 ? GL_TRUE : GL_FALSE);

    // The programs turn the picture upside down, so a triangle that appears
    // clockwise on the screen is counter-clockwise in OpenGL's terms: the
    // front faces of OpenGL's default are the clockwise ones seen on screen.
    switch (rs[D3DRS_CULLMODE]) {
    case D3DCULL_CCW:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        break;
    case D3DCULL_CW:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        break;
    default:
        glDisable(GL_CULL_FACE);
        break;
    }
    glFrontFace(GL_CCW);

    switch (rs[D3DRS_FILLMODE]) {
    case D3DFILL_POINT:
        glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
        break;
    case D3DFILL_WIREFRAME:
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        break;
    default:
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        break;
    }

    // Each bit of the state switches one plane: a value of 5, binary 101, enables planes 0 and 2
    // and disables the others.
    for (uint32_t plane = 0; plane < CLIP_DISTANCE_COUNT; ++plane) {
        if ((rs[D3DRS_CLIPPLANEENABLE] >> plane & 1u) != 0)
            glEnable(GL_CLIP_DISTANCE0 + plane);
        else
            glDisable(GL_CLIP_DISTANCE0 + plane);
    }

    const uint32_t mask = rs[D3DRS_COLORWRITEENABLE];
    glColorMask((mask & D3DCOLORWRITEENABLE_RED) != 0, (mask & D3DCOLORWRITEENABLE_GREEN) != 0,
                (mask & D3DCOLORWRITEENABLE_BLUE) != 0, (mask & D3DCOLORWRITEENABLE_ALPHA) != 0);
}

// Binds the textures and brings the sampler objects up to date, touching only the units where
// something differs from the last draw.
void CDevice::ApplySamplers()
{
    bool unitChanged = false;
    for (uint32_t unit = 0; unit < SAMPLER_COUNT; ++unit) {
        const std::shared_ptr<CBaseTexture>& texture = m_textures[unit];
        // A unit has separate bindings for 2D and 3D textures. Each gets its name or 0, so that a
        // change from one kind to the other does not leave the old texture bound beside the new.
        const GLuint name2D = texture && texture->GetGlTarget() == GL_TEXTURE_2D ? texture->GetGlName() : 0;
        const GLuint name3D = texture && texture->GetGlTarget() == GL_TEXTURE_3D ? texture->GetGlName() : 0;
        std::array<GLuint, 2>& bound = m_boundTextures[unit];
        if (bound[0] != name2D || bound[1] != name3D) {
            glActiveTexture(GL_TEXTURE0 + unit);
            unitChanged = true;
            if (bound[0] != name2D)
                glBindTexture(GL_TEXTURE_2D, name2D);
            if (bound[1] != name3D)
                glBindTexture(GL_TEXTURE_3D, name3D);
            bound = {name2D, name3D};
        }
        const auto& states = m_samplerStates[unit];
        // A texture of one colour gives that colour filtered any way, so
        // it is read at the nearest texel of its first level (all its
        // levels hold that colour); not where an edge blends in the
        // border's colour.
        const bool bordered = states[D3DSAMP_ADDRESSU] == D3DTADDRESS_BORDER ||
                            states[D3DSAMP_ADDRESSV] == D3DTADDRESS_BORDER ||
                            states[D3DSAMP_ADDRESSW] == D3DTADDRESS_BORDER;
        const bool nearest = texture && texture->IsOneColour() && !bordered;
        // Whether the nearest texel is enough depends on the texture, not on the sampler states,
        // so a change of texture can call for new parameters even when no state was set.
        if (!m_samplersDirty[unit] && nearest == m_samplersNearest[unit])
            continue;
        m_samplersDirty[unit] = false;
        m_samplersNearest[unit] = nearest;
        const GLuint sampler = m_samplers[unit];
        const uint32_t minFilter = nearest ? D3DTEXF_POINT : states[D3DSAMP_MINFILTER];
        const uint32_t mipFilter = nearest ? D3DTEXF_NONE : states[D3DSAMP_MIPFILTER];
        const bool linearMin = minFilter == D3DTEXF_LINEAR || minFilter == D3DTEXF_ANISOTROPIC;
        // OpenGL joins the filter within a level and the choice between levels in one value. A
        // linear minification filter with a point mip filter gives GL_LINEAR_MIPMAP_NEAREST;
        // without a mip filter the plain value stays and only the first level is read.
        GLint min = linearMin ? GL_LINEAR : GL_NEAREST;
        if (mipFilter == D3DTEXF_POINT)
            min = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        else if (mipFilter == D3DTEXF_LINEAR || mipFilter == D3DTEXF_ANISOTROPIC)
            min = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        const uint32_t magFilter = nearest ? D3DTEXF_POINT : states[D3DSAMP_MAGFILTER];
        const bool linearMag = magFilter == D3DTEXF_LINEAR || magFilter == D3DTEXF_ANISOTROPIC;
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, min);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, linearMag ? GL_LINEAR : GL_NEAREST);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, AddressMode(states[D3DSAMP_ADDRESSU]));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, AddressMode(states[D3DSAMP_ADDRESSV]));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, AddressMode(states[D3DSAMP_ADDRESSW]));
        float border[4];
        ArgbToFloats(states[D3DSAMP_BORDERCOLOR], border);
        glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
        glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, StateToFloat(states[D3DSAMP_MIPMAPLODBIAS]));
        // Direct3D's maximum level is the most detailed one allowed, which is OpenGL's smallest
        // level of detail: a value of 2 keeps levels 0 and 1 from being used.
        glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(states[D3DSAMP_MAXMIPLEVEL]));
        if (m_anisotropy) {
            const bool anisotropic = minFilter == D3DTEXF_ANISOTROPIC || magFilter == D3DTEXF_ANISOTROPIC;
            // A request above the hardware's limit is cut to it, 16 becoming 8 where 8 is the
            // most. Filters other than anisotropic send 1, which also switches off a higher value
            // left from before.
            const uint32_t maximum = std::clamp<uint32_t>(states[D3DSAMP_MAXANISOTROPY], 1, m_caps.maxAnisotropy);
            glSamplerParameterf(sampler, TEXTURE_MAX_ANISOTROPY, anisotropic ? static_cast<float>(maximum) : 1.0f);
        }
    }
    // Resources bind on unit 0 when they are made or filled.
    if (unitChanged)
        glActiveTexture(GL_TEXTURE0);
}

// Finds the generated program for the current layout and states, or generates and keeps it on
// first use. Returns null, after logging the reason, when it cannot be built, and the draw is then
// refused.
const CShaderProgram* CDevice::GetFixedFunctionProgram(const CVertexLayout& layout)
{
    std::array<ETextureKind, TEXTURE_STAGE_COUNT> textures{};
    for (uint32_t stage = 0; stage < TEXTURE_STAGE_COUNT; ++stage)
        textures[stage] = m_textures[stage] ? m_textures[stage]->GetKind() : TEXTURE_KIND_NONE;
    // Only linear fog is generated; the table or the vertex mode may ask for it, and other fog
    // modes draw without fog.
    const bool fog = m_renderStates[D3DRS_FOGENABLE] != 0 && (m_renderStates[D3DRS_FOGTABLEMODE] == D3DFOG_LINEAR ||
                                                               m_renderStates[D3DRS_FOGVERTEXMODE] == D3DFOG_LINEAR);
    // The key holds what changes the program's text. Values such as matrices and colours are
    // uniforms and stay out of it; otherwise each new colour would need another program.
    const SFixedFunctionKey key =
        MakeFixedFunctionKey(layout, m_stageStates, textures, m_renderStates[D3DRS_LIGHTING] != 0,
                             m_renderStates[D3DRS_SPECULARENABLE] != 0, fog);
    auto found = m_fixedFunctionPrograms.find(key);
    if (found != m_fixedFunctionPrograms.end())
        return found->second.get();

    std::string errors;
    std::unique_ptr<CShaderProgram> program =
        CShaderProgram::Create(m_life, "fixed function", GenerateFixedFunctionVertexStage(key),
                               GenerateFixedFunctionFragmentStage(key), errors);
    if (!program) {
        TARN_LOG(LOG_KESTROWIND_ERROR) << "A fixed-function program cannot be made: " << errors;
        return nullptr;
    }
    // glUniform writes to the program in use, so it must be current before the texture units are
    // assigned.
    UseProgram(*program);
    for (uint32_t stage = 0; stage < TEXTURE_STAGE_COUNT; ++stage) {
        const std::string name = "tarn_Texture" + std::to_string(stage);
        // Stage n reads texture unit n. This never changes, so it is set once when the program is
        // made. Stages the program does not read have location -1 and are skipped.
        const GLint location = program->GetUniformLocation(name.c_str());
        if (location >= 0)
            glUniform1i(location, static_cast<GLint>(stage));
    }
    // The map owns the program through a pointer, so the address returned stays good when further
    // programs are added, until the destructor clears the map.
    return m_fixedFunctionPrograms.emplace(key, std::move(program)).first->second.get();
}

// Sends the values that generated and caller's programs may both need: the half-pixel shift and
// the range of the alpha test.
void CDevice::SetDeviceUniforms(const CShaderProgram& program)
{
    // Each draw of a program sends only what changed since its last: a
    // renderer that copies a program's uniforms anew whenever one is set
    // is spared that on most draws.
    CShaderProgram::SDeviceValues& last = program.GetDeviceValues();
    const bool known = last.known;
    last.known = true;
    // Clip space is 2 wide, so one pixel is 2 / width and half of one is 1 / width. A viewport of
    // 800 x 600 gives 0.00125 and about -0.00167, negative because rows count downwards while clip
    // space points up.
    const float halfX = 1.0f / static_cast<float>(m_viewport.width);
    const float halfY = -1.0f / static_cast<float>(m_viewport.height);
    const GLint halfPixel = program.GetDeviceUniform(DEVICE_UNIFORM_HALF_PIXEL);
    if (halfPixel >= 0 && (!known || last.halfPixelX != halfX || last.halfPixelY != halfY))
        glUniform2f(halfPixel, halfX, halfY);
    last.halfPixelX = halfX;
    last.halfPixelY = halfY;
    const GLint alphaPass = program.GetDeviceUniform(DEVICE_UNIFORM_ALPHA_PASS);
    if (alphaPass < 0)
        return;
    const std::array<float, 3> passing =
        AlphaTestPasses(m_renderStates[D3DRS_ALPHATESTENABLE] != 0, m_renderStates[D3DRS_ALPHAFUNC],
                        m_renderStates[D3DRS_ALPHAREF] & 0xFF);
    if (!known || last.alphaPass != passing)
        glUniform3f(alphaPass, passing[0], passing[1], passing[2]);
    last.alphaPass = passing;
}

// Runs for every fixed-function draw and sends the values without comparing them. Uniforms a
// program does not have get location -1, which OpenGL ignores, so no call here needs a test.
void CDevice::SetFixedFunctionUniforms(const CShaderProgram& program)
{
    // Vectors are rows, so the matrix applied first stands on the left: world, then view.
    const CMatrix4 worldView = GetTransform(D3DTS_WORLD) * GetTransform(D3DTS_VIEW);
    glUniformMatrix4fv(program.GetUniformLocation("tarn_WorldView"), 1, GL_FALSE, worldView.GetData());
    glUniformMatrix4fv(program.GetUniformLocation("tarn_Projection"), 1, GL_FALSE,
                       GetTransform(D3DTS_PROJECTION).GetData());
    float colour[4];
    ArgbToFloats(m_renderStates[D3DRS_TEXTUREFACTOR], colour);
    glUniform4fv(program.GetUniformLocation("tarn_TextureFactor"), 1, colour);
    ArgbToFloats(m_renderStates[D3DRS_FOGCOLOR], colour);
    glUniform4fv(program.GetUniformLocation("tarn_FogColor"), 1, colour);
    glUniform2f(program.GetUniformLocation("tarn_FogRange"), StateToFloat(m_renderStates[D3DRS_FOGSTART]),
                StateToFloat(m_renderStates[D3DRS_FOGEND]));
    // A program generated without lighting has no light count, and the whole light setup is
    // spared.
    if (program.GetUniformLocation("tarn_LightCount") >= 0)
        SetLightingUniforms(program);
}

void CDevice::SetLightingUniforms(const CShaderProgram& program)
{
    const auto setColour = [&program](const char* name, const SColorValue& colour) {
        glUniform4f(program.GetUniformLocation(name), colour.r, colour.g, colour.b, colour.a);
    };
    float ambient[4];
    ArgbToFloats(m_renderStates[D3DRS_AMBIENT], ambient);
    glUniform4fv(program.GetUniformLocation("tarn_SceneAmbient"), 1, ambient);
    setColour("tarn_MaterialDiffuse", m_material.diffuse);
    setColour("tarn_MaterialAmbient", m_material.ambient);
    setColour("tarn_MaterialSpecular", m_material.specular);
    setColour("tarn_MaterialEmissive", m_material.emissive);
    glUniform1f(program.GetUniformLocation("tarn_MaterialPower"), m_material.power);

    // The enabled lights in index order, carried into view space.
    const CMatrix4& view = GetTransform(D3DTS_VIEW);
    std::array<GLint, MAX_ACTIVE_LIGHTS> types{};
    std::array<SColorValue, MAX_ACTIVE_LIGHTS> diffuse{}, specular{}, lightAmbient{};
    std::array<CVector3, MAX_ACTIVE_LIGHTS> positions{}, directions{};
    std::array<CVector4, MAX_ACTIVE_LIGHTS> attenuations{};
    std::array<CVector3, MAX_ACTIVE_LIGHTS> cones{};
    GLint count = 0;
    // Enabled lights are packed to the front: with lights 0 and 3 on, they fill slots 0 and 1 and
    // the count is 2, so the program can loop to the count without asking which are enabled.
    for (uint32_t index = 0; index < MAX_ACTIVE_LIGHTS; ++index) {
        if (!m_lightEnabled[index])
            continue;
        const SLight& light = m_lights[index];
        const CVector3 position{light.position[0], light.position[1], light.position[2]};
        const CVector3 direction{light.direction[0], light.direction[1], light.direction[2]};
        types[count] = static_cast<GLint>(light.type);
        diffuse[count] = light.diffuse;
        specular[count] = light.specular;
        lightAmbient[count] = light.ambient;
        // A position moves with the camera's translation, while a direction only turns, hence the
        // w of 1 and 0. The direction is made unit length again in case the view matrix scales.
        positions[count] = TransformByView(position, view, 1.0f);
        directions[count] = Vec3Normalize(TransformByView(direction, view, 0.0f));
        attenuations[count] = {light.attenuation0, light.attenuation1, light.attenuation2, light.range};
        // Direct3D gives the full angles of the inner and outer cone, and the cosine is taken of
        // half: an angle of 60 degrees gives cos 30, about 0.866.
        cones[count] = {std::cos(light.theta * 0.5f), std::cos(light.phi * 0.5f), light.falloff};
        ++count;
    }
    glUniform1i(program.GetUniformLocation("tarn_LightCount"), count);
    glUniform1iv(program.GetUniformLocation("tarn_LightType"), MAX_ACTIVE_LIGHTS, types.data());
    // Passing the address of the first member relies on the structures being nothing but
    // consecutive floats, four for a colour and three for a CVector3; a member added to either
    // would shift all the lights after the first. Slots beyond the count are sent as zeros.
    glUniform4fv(program.GetUniformLocation("tarn_LightDiffuse"), MAX_ACTIVE_LIGHTS, &diffuse[0].r);
    glUniform4fv(program.GetUniformLocation("tarn_LightSpecular"), MAX_ACTIVE_LIGHTS, &specular[0].r);
    glUniform4fv(program.GetUniformLocation("tarn_LightAmbient"), MAX_ACTIVE_LIGHTS, &lightAmbient[0].r);
    glUniform3fv(program.GetUniformLocation("tarn_LightPosition"), MAX_ACTIVE_LIGHTS, &positions[0].x);
    glUniform3fv(program.GetUniformLocation("tarn_LightDirection"), MAX_ACTIVE_LIGHTS, &directions[0].x);
    glUniform4fv(program.GetUniformLocation("tarn_LightAttenuation"), MAX_ACTIVE_LIGHTS, &attenuations[0].x);
    glUniform3fv(program.GetUniformLocation("tarn_LightSpot"), MAX_ACTIVE_LIGHTS, &cones[0].x);
}

// Brings OpenGL in line with the recorded state and gives the layout to draw with. Returns false
// when no layout is set or no program can be had. `layout` points into the device's own
// declaration or format layout, so it must not be kept past the next change of either.
bool CDevice::PrepareDraw(const CVertexLayout*& layout)
{
    layout = m_declaration ? &m_declaration->GetLayout() : m_fvfLayout ? &*m_fvfLayout : nullptr;
    if (layout == nullptr)
        return false;
    // OpenGL may give the name of a deleted object to a new one. The new object would then look as
    // if it were bound already, so once the shared generation has moved on, the records are
    // dropped and the bindings made again.
    if (m_life->bindingGeneration != m_appliedGeneration) {
        ForgetAppliedBindings();
        m_appliedGeneration = m_life->bindingGeneration;
    }
    ApplyRenderTargets();
    ApplyFixedStates();
    ApplySamplers();
    const CShaderProgram* program = m_program != nullptr ? m_program : GetFixedFunctionProgram(*layout);
    if (program == nullptr)
        return false;
    // The program must be in use before its uniforms are set, as glUniform acts on the current
    // one. Only the fixed-function path gets matrices, material and lights; a caller's program
    // receives its own constants elsewhere.
    UseProgram(*program);
    SetDeviceUniforms(*program);
    if (m_program == nullptr)
        SetFixedFunctionUniforms(*program);
    return true;
}

// Points the vertex attributes at a buffer, unless layout, buffer, offset and stride are those of
// the last call. Expects the device's vertex array object to be bound.
void CDevice::BindVertices(const CVertexLayout& layout, GLuint buffer, uintptr_t offset, uint32_t stride)
{
    const SAppliedVertices wanted{m_layoutSerial, buffer, offset, stride};
    if (m_appliedVertices && *m_appliedVertices == wanted)
        return;
    // glVertexAttribPointer takes its buffer from this binding, so it has to be made before the
    // loop; later changes of the binding do not affect the pointers.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    uint32_t used = 0;
    for (const SVertexAttribute& attribute : layout.GetAttributes()) {
        const SGlAttributeType type = AttributeType(attribute.type);
        // One bit per slot: a layout feeding slots 0 and 3 gives 9. Comparing this with
        // m_enabledArrays leaves only the real changes to send, unless the state of the arrays is
        // unknown.
        used |= 1u << attribute.slot;
        if (!m_arraysKnown || (m_enabledArrays & (1u << attribute.slot)) == 0)
            glEnableVertexAttribArray(attribute.slot);
        glVertexAttribPointer(attribute.slot, type.size, type.type, type.normalised, static_cast<GLsizei>(stride),
                              reinterpret_cast<const void*>(offset + attribute.offset));
    }
    // Arrays left on from an earlier layout must be switched off, or the draw would go on reading
    // them from their old buffer. A slot that is off supplies its constant value, such as the
    // white set for VERTEX_SLOT_COLOR0.
    for (uint32_t slot = 0; slot < VERTEX_SLOT_COUNT; ++slot)
        if ((used & (1u << slot)) == 0 && (!m_arraysKnown || (m_enabledArrays & (1u << slot)) != 0))
            glDisableVertexAttribArray(slot);
    m_enabledArrays = used;
    m_arraysKnown = true;
    m_appliedVertices = wanted;
}

// Makes the next draw send viewport, textures and vertex setup again, whatever they were. It
// changes only the records and makes no OpenGL call.
void CDevice::ForgetAppliedBindings()
{
    m_appliedViewport.reset();
    // The marker has to differ from real texture names and from 0: 0 would claim that nothing is
    // bound, and a unit to be emptied would then keep its old texture.
    for (std::array<GLuint, 2>& bound : m_boundTextures)
        bound = {UNKNOWN_BINDING, UNKNOWN_BINDING};
    m_appliedVertices.reset();
    m_arraysKnown = false;
}

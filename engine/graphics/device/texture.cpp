/*
 * Creates OpenGL textures and renderbuffers behind Direct3D-style resources, and moves level bytes
 * from memory to OpenGL. The texture constructors, UnlockRect and SetLevelData send their levels
 * through UploadLevel, which picks the OpenGL format, decompresses DXT where needed and ends in
 * NoteLevel. NoteLevel derives the one-colour and opaque answers and drops cached readbacks, so
 * those answers follow the last upload. Reads go the other way, through ReadLevel, which fetches
 * small levels from OpenGL on first demand. A 2D level must be locked, written and unlocked in
 * that order for its new bytes to reach OpenGL.
 */
#include "engine/graphics/device/texture.h"

#include "engine/graphics/device/imagefile.h"

#include <cstring>
#include <span>
#include <utility>

namespace {

// How a format's memory goes to OpenGL.
struct SGlUpload
{
    // The internal format is how OpenGL stores the texels; format and type describe the bytes
    // handed over. For compressed formats those two matter only when a level is allocated without
    // contents.
    GLint internalFormat;
    GLenum format;
    GLenum type;
    // Component sources of red, green, blue, alpha.
    GLint swizzle[4];
};

// The order in which DXT levels decoded to 8-bit RGBA already lie, so they need no rearranging.
constexpr GLint SWIZZLE_RGBA[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};

// Direct3D names components from the highest bit down. A8R8G8B8 therefore lies in little-endian
// memory as blue, green, red, alpha, which is GL_BGRA with unsigned bytes. The _REV types put the
// first component in the lowest bits: with GL_BGRA and 1_5_5_5_REV, blue takes bits 0 to 4 and
// alpha bit 15. X formats store their unused bits like alpha, and the swizzle's GL_ONE hides them
// from shaders.
SGlUpload FindUpload(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
        return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
    case D3DFMT_X8R8G8B8:
        return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}};
    case D3DFMT_R5G6B5:
        return {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}};
    case D3DFMT_X1R5G5B5:
        return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}};
    case D3DFMT_A1R5G5B5:
        return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
    case D3DFMT_A4R4G4B4:
        return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
    case D3DFMT_X4R4G4B4:
        return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}};
    // Luminance is stored as red alone and the swizzle spreads it: a byte of 255 reads as (1, 1,
    // 1, 1), a byte of 0 as (0, 0, 0, 1).
    case D3DFMT_L8:
        return {GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_ONE}};
    // The one stored channel is the alpha, and the colour reads as black: a byte of 255 gives (0,
    // 0, 0, 1).
    case D3DFMT_A8:
        return {GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}};
    // The low byte, first in memory, is luminance and arrives as red; the alpha byte follows and
    // arrives as green.
    case D3DFMT_A8L8:
        return {GL_RG8, GL_RG, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_GREEN}};
    case D3DFMT_DXT1:
        return {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_RGBA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
    case D3DFMT_DXT3:
        return {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_RGBA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
    case D3DFMT_DXT5:
        return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_RGBA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
    // Channels a float format lacks read as one, not as OpenGL's usual zero for green and blue.
    case D3DFMT_R16F:
        return {GL_R16F, GL_RED, GL_HALF_FLOAT, {GL_RED, GL_ONE, GL_ONE, GL_ONE}};
    case D3DFMT_R32F:
        return {GL_R32F, GL_RED, GL_FLOAT, {GL_RED, GL_ONE, GL_ONE, GL_ONE}};
    case D3DFMT_A16B16G16R16F:
        return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
    // A format without a case is handled as A8R8G8B8, so its bytes are read as four per texel.
    default:
        return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
    }
}

// The bytes of a level's one texel: `texelBytes` from its start when every
// texel repeats them, else none.
std::vector<uint8_t> OneTexel(const uint8_t* bytes, uint64_t size, uint32_t texelBytes)
{
    // The remainder test keeps the loop's last comparison inside the buffer. With 4-byte texels
    // and 16 bytes, offsets 4, 8 and 12 are compared with offset 0; a level of a single texel
    // skips the loop and returns that texel.
    if (bytes == nullptr || texelBytes == 0 || size < texelBytes || size % texelBytes != 0)
        return {};
    for (uint64_t at = texelBytes; at < size; at += texelBytes)
        if (std::memcmp(bytes, bytes + at, texelBytes) != 0)
            return {};
    return {bytes, bytes + texelBytes};
}

// Whether every texel of `texelBytes`, its alpha in the last byte (8-bit
// RGBA, and A8R8G8B8, A8L8 and A8 as they lie in memory), has its alpha at
// 255.
bool AlphasFull(const uint8_t* bytes, uint64_t size, uint32_t texelBytes)
{
    if (bytes == nullptr || texelBytes == 0 || size % texelBytes != 0)
        return false;
    // Starts at the first texel's last byte: offsets 3, 7, 11 for 4-byte texels, and every byte
    // for A8. A size of zero with a non-null pointer counts as full.
    for (uint64_t at = texelBytes - 1; at < size; at += texelBytes)
        if (bytes[at] != 0xFF)
            return false;
    return true;
}

// Works from its arguments alone, since the texture constructors call it in their initialiser
// lists to give the base class its byte count, before any member is set.
uint64_t GetChainBytes(const SFormatInfo& info, uint32_t width, uint32_t height, uint32_t depth, uint32_t levels)
{
    uint64_t bytes = 0;
    for (uint32_t level = 0; level < levels; ++level)
        bytes += GetLevelBytes(info, GetLevelSide(width, level), GetLevelSide(height, level)) *
                 GetLevelSide(depth, level);
    return bytes;
}

} // namespace

// CBaseTexture --------------------------------------------------------------

CBaseTexture::CBaseTexture(std::shared_ptr<SDeviceLife> life, D3DRESOURCETYPE type, D3DPOOL pool, uint64_t bytes,
                           GLenum target, const SFormatInfo& info, uint32_t levelCount, uint32_t usage,
                           bool compressedUpload)
    : CDeviceResource(std::move(life), type, pool, bytes), m_target(target), m_info(info),
      m_levelCount(levelCount), m_usage(usage), m_compressedUpload(compressedUpload), m_levelColours(levelCount),
      m_levelsOpaque(levelCount, false)
{
    glGenTextures(1, &m_texture);
    glBindTexture(m_target, m_texture);
    // OpenGL's default maximum level is 1000, and a chain that ends before its 1 x 1 level would
    // then be incomplete under mipmapped filtering. Three levels give a maximum of 2. The level
    // count must be at least 1, because 0 - 1 wraps.
    glTexParameteri(m_target, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(m_target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(m_levelCount - 1));
    const SGlUpload upload = FindUpload(m_info.format);
    const bool decoded = m_info.compressed && !m_compressedUpload;
    const GLint* swizzle = decoded ? SWIZZLE_RGBA : upload.swizzle;
    // The swizzle is texture state, set here once and unaffected by later uploads. ReadLevel asks
    // OpenGL for it again.
    glTexParameteriv(m_target, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    // Binding replaced whatever the active texture unit held and nothing restores it, hence the
    // notice that follows. The other functions here that bind a texture end the same way.
    glBindTexture(m_target, 0);
    NoteBindingsChanged();
}

CBaseTexture::~CBaseTexture()
{
    // The texture name belongs to the device's OpenGL context, so no OpenGL call is made once the
    // device is gone.
    if (IsDeviceAlive()) {
        glDeleteTextures(1, &m_texture);
        NoteBindingsChanged();
    }
}

// Replaces the whole level. The bytes must cover every slice at the given size; nothing here
// checks their length. The caller's memory is read during the call only, since OpenGL takes its
// own copy.
void CBaseTexture::UploadLevel(uint32_t level, uint32_t width, uint32_t height, uint32_t depth,
                               const uint8_t* bytes)
{
    const SGlUpload upload = FindUpload(m_info.format);
    const GLint lod = static_cast<GLint>(level);
    const auto w = static_cast<GLsizei>(width);
    const auto h = static_cast<GLsizei>(height);
    const auto d = static_cast<GLsizei>(depth);
    glBindTexture(m_target, m_texture);
    // What the level's texels all hold, when they hold one thing (of a
    // compressed level, as decoded; a level sent compressed is not read).
    std::vector<uint8_t> colour;
    // A format without alpha reads it as one whatever the level holds.
    bool opaque = !m_info.hasAlpha;
    // Only a 2D level with contents goes out compressed. The same texture with null bytes takes
    // the next branch, which allocates storage of the same compressed format.
    if (m_info.compressed && m_compressedUpload && bytes != nullptr && m_target == GL_TEXTURE_2D) {
        const auto size = static_cast<GLsizei>(GetLevelBytes(m_info, width, height));
        glCompressedTexImage2D(GL_TEXTURE_2D, lod, upload.internalFormat, w, h, 0, size, bytes);
    } else if (m_info.compressed) {
        // Decompressed slice by slice into 8-bit RGBA.
        std::vector<uint8_t> rgba;
        if (bytes != nullptr) {
            // DecompressDxt is given one 2D slice at a time. With 128 bytes a slice, slice 2
            // starts at byte 256.
            const uint64_t sliceBytes = GetLevelBytes(m_info, width, height);
            for (uint32_t slice = 0; slice < depth; ++slice) {
                const std::vector<uint8_t> pixels = DecompressDxt(
                    m_info.format, width, height, std::span<const uint8_t>(bytes + slice * sliceBytes, sliceBytes));
                rgba.insert(rgba.end(), pixels.begin(), pixels.end());
            }
        }
        // Null is passed on explicitly because data() of an empty vector need not be null, and
        // null is what makes OpenGL allocate without reading. It also makes OneTexel return none
        // and AlphasFull return false.
        const uint8_t* data = bytes != nullptr ? rgba.data() : nullptr;
        // With compressed upload on, nothing of the level is examined, so it keeps no colour and
        // is opaque only if the format has no alpha.
        if (!m_compressedUpload) {
            colour = OneTexel(data, rgba.size(), 4);
            opaque = AlphasFull(data, rgba.size(), 4);
        }
        if (m_target == GL_TEXTURE_3D)
            glTexImage3D(GL_TEXTURE_3D, lod, GL_RGBA8, w, h, d, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
        else if (m_compressedUpload)
            glTexImage2D(GL_TEXTURE_2D, lod, upload.internalFormat, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        else
            glTexImage2D(GL_TEXTURE_2D, lod, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
    } else if (m_target == GL_TEXTURE_3D) {
        // Volume levels sent as they are are not examined: such a texture is opaque only when its
        // format lacks alpha.
        glTexImage3D(GL_TEXTURE_3D, lod, upload.internalFormat, w, h, d, 0, upload.format, upload.type, bytes);
    } else {
        glTexImage2D(GL_TEXTURE_2D, lod, upload.internalFormat, w, h, 0, upload.format, upload.type, bytes);
        const uint64_t size = GetLevelBytes(m_info, width, height);
        colour = OneTexel(bytes, size, m_info.pixelBytes);
        // AlphasFull needs the alpha in a byte of its own. A4R4G4B4 and A1R5G5B5 therefore count
        // as not opaque even when every alpha is at its maximum.
        if (m_info.hasAlpha)
            opaque = m_info.alphaBits == 8 && AlphasFull(bytes, size, m_info.pixelBytes);
    }
    glBindTexture(m_target, 0);
    NoteBindingsChanged();
    NoteLevel(level, colour, opaque);
}

// Stores what one upload learned, then works out the whole texture's answers anew from all levels.
// A new A8R8G8B8 texture has every level zeroed, so it is of one colour but not opaque. Writing
// red to level 0 of three ends the one colour until levels 1 and 2 hold the same red.
void CBaseTexture::NoteLevel(uint32_t level, std::vector<uint8_t> colour, bool opaque)
{
    if (level >= m_levelColours.size())
        return;
    m_levelColours[level] = std::move(colour);
    m_levelsOpaque[level] = opaque;
    // The cached readbacks describe the old contents. The flags are cleared with the values so
    // that the next request reads again.
    m_colourRead = false;
    m_readColour.reset();
    m_texelsRead = false;
    m_readTexels.reset();
    // Drawing changes a render target without passing through here, so it never counts as one
    // colour or as opaque.
    m_oneColour = !IsRenderTarget() && m_target == GL_TEXTURE_2D;
    for (const std::vector<uint8_t>& each : m_levelColours)
        m_oneColour = m_oneColour && !each.empty() && each == m_levelColours.front();
    m_opaque = !IsRenderTarget();
    for (const bool each : m_levelsOpaque)
        m_opaque = m_opaque && each;
}

// Leaves the argument untouched when it returns false. The flag is kept apart from the value so
// that a failed readback is not tried again until the next upload. A 256 x 256 texture with a full
// chain answers from its 1 x 1 level; with a single level it has 65536 texels, above the limit of
// 4096, and returns false.
bool CBaseTexture::GetOneColour(CVector4& colour) const
{
    if (!m_oneColour)
        return false;
    if (!m_colourRead) {
        m_colourRead = true;
        // Of the smallest level, which holds the colour as every level does.
        const std::optional<STexels> level = ReadLevel(m_levelCount - 1);
        if (level && !level->texels.empty())
            m_readColour = level->texels.front();
    }
    if (!m_readColour)
        return false;
    colour = *m_readColour;
    return true;
}

// The pointer leads into the cached member, so it holds only until the next upload to any level or
// the texture's destruction. A level too large to read is remembered as well, and gives null each
// time.
const CBaseTexture::STexels* CBaseTexture::GetSmallTexels() const
{
    if (IsRenderTarget() || m_target != GL_TEXTURE_2D)
        return nullptr;
    if (!m_texelsRead) {
        m_texelsRead = true;
        m_readTexels = ReadLevel(0);
    }
    return m_readTexels ? &*m_readTexels : nullptr;
}

// Needs the device's OpenGL context current, and makes the processor wait for the data, which is
// why both callers cache the result.
std::optional<CBaseTexture::STexels> CBaseTexture::ReadLevel(uint32_t level) const
{
    std::optional<STexels> read;
    // The level read back as OpenGL converts it, then the texture's swizzle
    // applied, as a read in a shader sees it.
    const auto lod = static_cast<GLint>(level);
    glBindTexture(m_target, m_texture);
    GLint width = 0;
    GLint height = 0;
    glGetTexLevelParameteriv(m_target, lod, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(m_target, lod, GL_TEXTURE_HEIGHT, &height);
    constexpr GLint LARGEST = 64 * 64;
    // The limit is on the product, not on each side: 128 x 32 is exactly 4096 and is read, 128 x
    // 64 is not.
    if (width > 0 && height > 0 && width * height <= LARGEST) {
        std::vector<float> floats(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        // A row of RGBA floats takes 16 bytes per texel, a multiple of 4, so rows arrive without
        // padding and the index below can run straight through. The setting is left at 4
        // afterwards.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        // glGetTexImage ignores the swizzle. An L8 byte of 51 comes back as (0.2, 0, 0, 1), and
        // the loop below turns it into the (0.2, 0.2, 0.2, 1) a shader sees.
        glGetTexImage(m_target, lod, GL_RGBA, GL_FLOAT, floats.data());
        GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
        glGetTexParameteriv(m_target, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        STexels texels;
        texels.width = static_cast<uint32_t>(width);
        texels.height = static_cast<uint32_t>(height);
        texels.texels.reserve(floats.size() / 4);
        for (size_t at = 0; at < floats.size(); at += 4) {
            float channels[4] = {};
            for (size_t channel = 0; channel < 4; ++channel) {
                switch (swizzle[channel]) {
                case GL_RED: channels[channel] = floats[at]; break;
                case GL_GREEN: channels[channel] = floats[at + 1]; break;
                case GL_BLUE: channels[channel] = floats[at + 2]; break;
                case GL_ALPHA: channels[channel] = floats[at + 3]; break;
                case GL_ONE: channels[channel] = 1.0f; break;
                // Covers GL_ZERO, which A8 uses for its three colour channels.
                default: channels[channel] = 0.0f; break;
                }
            }
            texels.texels.push_back(CVector4{channels[0], channels[1], channels[2], channels[3]});
        }
        read = std::move(texels);
    }
    glBindTexture(m_target, 0);
    NoteBindingsChanged();
    return read;
}

// CTexture ------------------------------------------------------------------

CTexture::CTexture(std::shared_ptr<SDeviceLife> life, uint32_t width, uint32_t height, uint32_t levelCount,
                   uint32_t usage, const SFormatInfo& info, D3DPOOL pool, bool compressedUpload)
    : CBaseTexture(std::move(life), D3DRTYPE_TEXTURE, pool, GetChainBytes(info, width, height, 1, levelCount),
                   GL_TEXTURE_2D, info, levelCount, usage, compressedUpload),
      m_width(width), m_height(height), m_lockFlags(levelCount, 0), m_locked(levelCount, false)
{
    // A render target gets storage only and leaves m_levels empty. Other levels start as zeroed
    // memory that is uploaded at once, so the copy and OpenGL agree from the start.
    for (uint32_t level = 0; level < levelCount; ++level) {
        const uint32_t w = GetLevelSide(width, level);
        const uint32_t h = GetLevelSide(height, level);
        if (IsRenderTarget()) {
            UploadLevel(level, w, h, 1, nullptr);
        } else {
            m_levels.emplace_back(GetLevelBytes(info, w, h), 0);
            UploadLevel(level, w, h, 1, m_levels.back().data());
        }
    }
}

// On failure the description is left untouched. The type is a surface, since a single level is
// described and not the texture.
HRESULT CTexture::GetLevelDesc(uint32_t level, SSurfaceDesc& desc) const
{
    if (level >= GetLevelCount())
        return D3DERR_INVALIDCALL;
    desc.format = GetFormat();
    desc.type = D3DRTYPE_SURFACE;
    desc.usage = GetUsage();
    desc.pool = GetPool();
    desc.width = GetLevelSide(m_width, level);
    desc.height = GetLevelSide(m_height, level);
    return D3D_OK;
}

HRESULT CTexture::LockRect(uint32_t level, SLockedRect& locked, const SRect* rect, uint32_t flags)
{
    // m_levels is shorter than the level count for a render target or after ReleaseLevelBytes, so
    // the second test refuses both. A level can be locked once at a time, even for separate
    // rectangles.
    if (level >= GetLevelCount() || level >= m_levels.size() || IsRenderTarget() || m_locked[level])
        return D3DERR_INVALIDCALL;
    const uint32_t w = GetLevelSide(m_width, level);
    const uint32_t h = GetLevelSide(m_height, level);
    const SFormatInfo& info = GetFormatInfo();
    const uint64_t pitch = GetRowPitch(info, w);
    uint64_t offset = 0;
    if (rect != nullptr) {
        // Right and bottom are exclusive, and an empty rectangle is refused. The signed tests come
        // first: they prove right and bottom positive before the casts to unsigned.
        const bool inside = rect->left >= 0 && rect->top >= 0 && rect->left < rect->right &&
                            rect->top < rect->bottom && static_cast<uint32_t>(rect->right) <= w &&
                            static_cast<uint32_t>(rect->bottom) <= h;
        // Compressed levels lock whole blocks only.
        const bool aligned = !info.compressed || (rect->left % 4 == 0 && rect->top % 4 == 0);
        if (!inside || !aligned)
            return D3DERR_INVALIDCALL;
        // Compressed offsets count rows and columns of 4 x 4 blocks. With 8-byte blocks and a
        // pitch of 128, left 8 and top 4 give 1 * 128 + 2 * 8 = 144. With 4-byte pixels and a
        // pitch of 256, left 3 and top 2 give 512 + 12 = 524.
        offset = info.compressed ? static_cast<uint64_t>(rect->top / 4) * pitch + rect->left / 4 * info.blockBytes
                                 : static_cast<uint64_t>(rect->top) * pitch +
                                       static_cast<uint64_t>(rect->left) * info.pixelBytes;
    }
    m_locked[level] = true;
    m_lockFlags[level] = flags;
    // The pitch is that of the full level row even for a rectangle, so a caller steps by it from
    // row to row.
    locked.pitch = static_cast<int32_t>(pitch);
    locked.bits = m_levels[level].data() + offset;
    return D3D_OK;
}

HRESULT CTexture::UnlockRect(uint32_t level)
{
    if (level >= GetLevelCount() || !m_locked[level])
        return D3DERR_INVALIDCALL;
    m_locked[level] = false;
    // The whole level is sent, even if only a rectangle was locked. A read-only lock skips the
    // upload, so anything written under it stays in memory and does not reach OpenGL until a later
    // writable unlock of that level.
    if ((m_lockFlags[level] & D3DLOCK_READONLY) == 0)
        UploadLevel(level, GetLevelSide(m_width, level), GetLevelSide(m_height, level), 1, m_levels[level].data());
    return D3D_OK;
}

// Does nothing while any level is locked, and does not try again at the unlock: the caller has to
// call once more. Afterwards LockRect fails, while descriptions and surfaces still work.
void CTexture::ReleaseLevelBytes()
{
    // A level locked now keeps its bytes until the unlock.
    for (const bool locked : m_locked)
        if (locked)
            return;
    // Swapping with an empty temporary also frees the outer vector's storage, which clear() would
    // keep.
    std::vector<std::vector<uint8_t>>().swap(m_levels);
}

std::shared_ptr<CSurface> CTexture::GetSurfaceLevel(uint32_t level)
{
    if (level >= GetLevelCount())
        return nullptr;
    // The texture must already be owned by a shared_ptr, or shared_from_this throws. Each call
    // makes a new surface, so compare texture and level, not surface pointers.
    return std::make_shared<CSurface>(shared_from_this(), level);
}

// CVolumeTexture --------------------------------------------------------------

CVolumeTexture::CVolumeTexture(std::shared_ptr<SDeviceLife> life, uint32_t width, uint32_t height, uint32_t depth,
                               uint32_t levelCount, const SFormatInfo& info, D3DPOOL pool)
    : CBaseTexture(std::move(life), D3DRTYPE_VOLUMETEXTURE, pool, GetChainBytes(info, width, height, depth, levelCount),
                   GL_TEXTURE_3D, info, levelCount, 0, false),
      m_width(width), m_height(height), m_depth(depth)
{
    // A volume keeps no copy in memory. Its levels have undefined contents until SetLevelData
    // fills them.
    for (uint32_t level = 0; level < levelCount; ++level)
        UploadLevel(level, GetLevelSide(width, level), GetLevelSide(height, level), GetLevelSide(depth, level),
                    nullptr);
}

HRESULT CVolumeTexture::SetLevelData(uint32_t level, const std::vector<uint8_t>& bytes)
{
    if (level >= GetLevelCount())
        return D3DERR_INVALIDCALL;
    const uint32_t w = GetLevelSide(m_width, level);
    const uint32_t h = GetLevelSide(m_height, level);
    const uint32_t d = GetLevelSide(m_depth, level);
    // The size must match exactly, because UploadLevel trusts the pointer for all slices. A 4 x 4
    // x 2 level of 4-byte texels needs 64 * 2 = 128 bytes.
    if (bytes.size() != GetLevelBytes(GetFormatInfo(), w, h) * d)
        return D3DERR_INVALIDCALL;
    UploadLevel(level, w, h, d, bytes.data());
    return D3D_OK;
}

// CRenderbuffer ---------------------------------------------------------------

CRenderbuffer::CRenderbuffer(std::shared_ptr<SDeviceLife> life, GLenum internalFormat, D3DFORMAT format,
                             uint32_t width, uint32_t height, uint32_t samples)
    : CDeviceResource(std::move(life), D3DRTYPE_SURFACE, D3DPOOL_DEFAULT,
                      static_cast<uint64_t>(width) * height * 4 * (samples > 1 ? samples : 1)),
      m_format(format), m_width(width), m_height(height), m_samples(samples)
{
    // The byte count given to the base assumes 4 bytes per pixel and sample whatever the internal
    // format: 1280 x 720 with 4 samples counts as 14745600.
    glGenRenderbuffers(1, &m_renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_renderbuffer);
    // Sample counts of 0 and 1 both mean plain storage.
    if (samples > 1)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(samples), internalFormat,
                                         static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    else
        glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, static_cast<GLsizei>(width),
                              static_cast<GLsizei>(height));
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

CRenderbuffer::~CRenderbuffer()
{
    if (IsDeviceAlive())
        glDeleteRenderbuffers(1, &m_renderbuffer);
}

// CSurface --------------------------------------------------------------------

CSurface::CSurface(std::shared_ptr<CTexture> texture, uint32_t level) : m_texture(std::move(texture)), m_level(level)
{
}

// A surface holds either a texture or a renderbuffer; the other pointer stays null, and GetDesc
// chooses by testing the texture.
CSurface::CSurface(std::shared_ptr<CRenderbuffer> renderbuffer) : m_renderbuffer(std::move(renderbuffer)) {}

SSurfaceDesc CSurface::GetDesc() const
{
    SSurfaceDesc desc;
    if (m_texture) {
        m_texture->GetLevelDesc(m_level, desc);
    } else {
        desc.format = m_renderbuffer->GetFormat();
        desc.type = D3DRTYPE_SURFACE;
        // A renderbuffer records no usage, so it is derived from the format: the two depth formats
        // named here give depth-stencil, any other a render target.
        desc.usage = desc.format == D3DFMT_D24S8 || desc.format == D3DFMT_D24X8 ? D3DUSAGE_DEPTHSTENCIL
                                                                                : D3DUSAGE_RENDERTARGET;
        desc.pool = D3DPOOL_DEFAULT;
        desc.width = m_renderbuffer->GetWidth();
        desc.height = m_renderbuffer->GetHeight();
    }
    return desc;
}

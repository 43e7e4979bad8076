/*
 * Makes the game's object types while definition files are read, draws the loading screen, and
 * creates map objects from those types by name. A loading screen call opens a scene, has
 * DrawLoadingFrame draw picture, bar and text in that order, then closes and presents it. The
 * picture names and textures are two lists of equal length, matched by index, and a null texture
 * marks a picture that is not loaded. The create methods look a type up, hand the new object to
 * the caller's group and return a plain pointer to it, or null without the type.
 */
#include "game/render/gamegraphics.h"

#include "engine/graphics/device/device.h"
#include "engine/graphics/device/textureloader.h"
#include "engine/graphics/emfxactortype.h"
#include "engine/graphics/font.h"
#include "engine/graphics/graphicalobject.h"
#include "engine/graphics/objectgroup.h"
#include "engine/graphics/objecttypetable.h"
#include "engine/graphics/texturehandler.h"
#include "engine/platform/filesystem.h"
#include "engine/platform/log.h"
#include "engine/platform/localisation.h"
#include "engine/script/keywordids.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/gamesettings.h"
#include "game/map/map.h"
#include "game/render/flagobjects.h"
#include "game/render/gamebitmapfont.h"
#include "game/render/mapinstance.h"
#include "game/render/tradegoodssign.h"
#include "game/render/portrait.h"
#include "game/render/projection.h"
#include "game/render/cityview.h"
#include "game/render/provincetypes.h"

#include <algorithm>
#include <array>

// The keys tested here take precedence over the engine's. The reader is not touched before the
// base class gets it, so an unmatched key is read there from its start.
std::unique_ptr<CObjectType> CGameGraphics::CreateObjectType(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_BITMAPFONT)
        return std::make_unique<CGameBitmapFont>(*this);
    if (keyId == KEYWORD_PORTRAITTYPE)
        return std::make_unique<CPortraitType>(*this);
    if (keyId == KEYWORD_EMFXACTORTYPE)
        return std::make_unique<CEmfxActorType>(*this, GetEffectHandler());
    if (keyId == KEYWORD_PROVINCETYPE)
        return std::make_unique<CProvinceType>();
    if (keyId == KEYWORD_PROVINCEWATERTYPE)
        return std::make_unique<CProvinceWaterType>();
    // The map's models: banners, waving flags, trade-goods signs.
    if (keyId == KEYWORD_BANNERTYPE)
        return std::make_unique<CBannerType>(*this);
    if (keyId == KEYWORD_FLAGTYPE)
        return std::make_unique<CFlagType>(*this);
    if (keyId == KEYWORD_MASKEDSHIELDTYPE)
        return std::make_unique<CMaskedShieldType>(*this);
    if (keyId == KEYWORD_TRADEGOODSSIGNTYPE)
        return std::make_unique<CTradeGoodsSignType>(*this);
    if (keyId == KEYWORD_PROJECTIONTYPE)
        return std::make_unique<CProjectionType>(*this);
    return CGraphics::CreateObjectType(reader, keyId);
}

CGameGraphics::CGameGraphics(COsWindow* window, CGraphicsSettings* settings) : CGraphics(window, settings)
{
    LoadLoadingScreens();
}

CGameGraphics::~CGameGraphics()
{
    // The city view was made with a reference to this object, so it goes first, while the graphics
    // system is still whole. The base class is torn down only after this body and the members.
    DestroyCityView();
    m_loadingTextures.clear();
    m_loadingNames.clear();
}

void CGameGraphics::LoadLoadingScreens()
{
    constexpr const char* FOLDER = "gfx/loadingscreens";
    m_loadingNames.clear();
    for (const std::string& name : FileSystem::GetFiles(FOLDER, "dds", false))
        m_loadingNames.push_back(name);
    // The list gets its full length even without a usable device, so names and textures stay
    // matched and the picture index can still move on. A file that fails below leaves its entry
    // null, and DrawLoadingFrame passes over it.
    m_loadingTextures.assign(m_loadingNames.size(), nullptr);
    if (!IsDeviceUsable())
        return;
    for (size_t i = 0; i < m_loadingNames.size(); ++i) {
        std::shared_ptr<CTexture> texture;
        if (CreateTextureFromFile(GetDevice(), std::string(FOLDER) + "/" + m_loadingNames[i], nullptr, texture) ==
            D3D_OK)
            m_loadingTextures[i] = std::move(texture);
    }
}

// Entries are emptied, not erased: the list keeps its length and the current picture index stays
// valid. With keepFirst the later frames fall back to picture 0.
void CGameGraphics::ReleaseLoadingScreens(bool keepFirst)
{
    if (m_loadingNames.empty() || m_loadingTextures.empty())
        return;
    for (size_t i = keepFirst ? 1 : 0; i < m_loadingTextures.size(); ++i)
        m_loadingTextures[i].reset();
}

// Counts the entries that hold a texture, so the result drops after a release while the number of
// names stays the same.
size_t CGameGraphics::GetLoadedScreenCount() const
{
    return static_cast<size_t>(std::count_if(m_loadingTextures.begin(), m_loadingTextures.end(),
                                             [](const std::shared_ptr<CTexture>& t) { return t != nullptr; }));
}

void CGameGraphics::FindLoadingFont()
{
    // The first screens of the start-up are drawn before the definition
    // files are read: the font is looked for until it is found, and its
    // absence reported once the fonts are there.
    if (m_loadingFont != nullptr)
        return;
    // The pointer is kept for all later calls and is not owned here, so the font must live as long
    // as loading texts are drawn. An object of that name that is not a font counts as missing.
    m_loadingFont = dynamic_cast<CFont*>(FindObjectType(LOADING_FONT));
    if (m_loadingFont == nullptr && !m_loadingFontReported && GetTypeTable(TABLE_BITMAP_FONTS).GetCount() > 0) {
        m_loadingFontReported = true;
        TARN_LOG(LOG_ERROR) << "No font \"" << LOADING_FONT << "\": the loading screen shows no text\n";
    }
}

void CGameGraphics::DrawLoadingScreen(const std::string& text, bool draw, bool advance)
{
    FindLoadingFont();
    // Our font would draw a text given no box in the middle of the screen,
    // outside any scene: without `draw` nothing reaches it.
    if (!draw)
        return;
    // The step comes before the device check, so the pictures move on even while the device cannot
    // draw. With 3 pictures the index goes 0, 1, 2 and stays at 2. The cast to a signed type makes
    // an empty list compare as 1 < 0, which leaves the index alone.
    if (advance && m_loadingPicture + 1 < static_cast<int32_t>(m_loadingTextures.size()))
        ++m_loadingPicture;
    if (!CheckDevice())
        return;
    BeginScene(false);
    DrawLoadingFrame(text);
    EndScene();
    Present();
}

// Stays on the current picture. A total of 0 or less gives the same frame without a bar.
void CGameGraphics::DrawLoadingProgress(const std::string& text, int32_t done, int32_t total)
{
    FindLoadingFont();
    if (!CheckDevice())
        return;
    BeginScene(false);
    DrawLoadingFrame(text, done, total);
    EndScene();
    Present();
}

// Needs a total above 0, which DrawLoadingFrame checks, since the share is divided by it. It also
// relies on the transforms, the disabled depth test and the culling mode which that method has
// set.
void CGameGraphics::DrawLoadingBar(int32_t done, int32_t total)
{
    // In the loading screen's 1024 x 768 units (y up, the centre at 0):
    // 400 units wide; 12 pixels high, 24 pixels over the screen's lower
    // edge, below the text (whose box is placed in pixels).
    constexpr float HALF_WIDTH = 200.0f;
    constexpr float BOTTOM_PIXELS = 24.0f;
    constexpr float HEIGHT_PIXELS = 12.0f;
    // Turns pixels into the screen's units, so the bar keeps its height in pixels while its width
    // grows with the screen. At a height of 1080 a pixel is about 0.711 units, which puts the bar
    // between -366.9 and -358.4. The lower limit of 1 avoids a division by zero.
    const float unitsPerPixel = 768.0f / static_cast<float>(std::max(GetResolution().second, 1));
    const float BOTTOM = -384.0f + BOTTOM_PIXELS * unitsPerPixel;
    const float TOP = BOTTOM + HEIGHT_PIXELS * unitsPerPixel;
    const float RIM = 2.0f * unitsPerPixel;
    constexpr uint32_t RIM_COLOUR = 0xFF1A140Cu;
    constexpr uint32_t TRACK_COLOUR = 0xFF3C3226u;
    constexpr uint32_t FILL_COLOUR = 0xFFD2A04Au;
    struct SVertex
    {
        float x, y, z;
        uint32_t colour;
    };
    // The division is done in double, as whole numbers would give 0 until the end. 3 of 4 gives
    // 0.75, a fill from -200 to 100. The clamp keeps the fill inside the track when done is
    // negative or beyond the total.
    const double share = std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0);
    CDevice& device = GetDevice();
    device.SetTexture(0, nullptr);
    // The bar has no texture. Selecting the second argument takes the colour of the vertices, as
    // that argument stands for the diffuse colour on stage 0 unless it was set otherwise.
    device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    device.SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    const auto quad = [&](float left, float right, float top, float bottom, uint32_t colour) {
        const SVertex corners[4] = {
            {left, bottom, 0.5f, colour}, {right, bottom, 0.5f, colour}, {right, top, 0.5f, colour}, {left, top, 0.5f, colour}};
        device.DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, corners, sizeof(SVertex));
    };
    // The order matters because there is no depth test: the rim is the largest quad, the track
    // covers all but its border, and the fill covers the track from the left.
    quad(-HALF_WIDTH - RIM, HALF_WIDTH + RIM, TOP + RIM, BOTTOM - RIM, RIM_COLOUR);
    quad(-HALF_WIDTH, HALF_WIDTH, TOP, BOTTOM, TRACK_COLOUR);
    if (share > 0.0)
        quad(-HALF_WIDTH, -HALF_WIDTH + static_cast<float>(2.0 * HALF_WIDTH * share), TOP, BOTTOM, FILL_COLOUR);
    // DrawLoadingText follows in the same frame, so texture and colour are multiplied again. These
    // are fixed values, not the ones found on entry.
    device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
}

// Must be called inside an open scene, and leaves presenting to the caller. The transforms and
// render states set here are not put back.
void CGameGraphics::DrawLoadingFrame(const std::string& text, int32_t done, int32_t total)
{
    // The picture is laid out for 1024 x 768 whatever the resolution: the
    // square picture spans the width, its top and bottom 128 units cut off.
    struct SVertex
    {
        float x, y, z, u, v;
    };
    // Of the texture's height, v 0.125 to 0.875 is visible. The depth of 0.5 lies within the
    // projection's range of 0 to 1.
    static constexpr SVertex QUAD[4] = {{-512.0f, -512.0f, 0.5f, 0.0f, 1.0f},
                                        {512.0f, -512.0f, 0.5f, 1.0f, 1.0f},
                                        {512.0f, 512.0f, 0.5f, 1.0f, 0.0f},
                                        {-512.0f, 512.0f, 0.5f, 0.0f, 0.0f}};
    FindLoadingFont();
    CDevice& device = GetDevice();
    device.SetTransform(D3DTS_WORLD, CMatrix4{});
    device.SetTransform(D3DTS_VIEW, CMatrix4{});
    device.SetTransform(D3DTS_PROJECTION, MatrixOrthoLH(1024.0f, 768.0f, 0.0f, 1.0f));
    device.Clear(D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    const size_t count = m_loadingTextures.size();
    // An empty list is skipped because the index below is taken modulo the count.
    if (count > 0) {
        std::shared_ptr<CTexture> picture;
        // Looks for a loaded picture from the current one onwards, once round the list. With 5
        // pictures, the current index 3 and only picture 0 still loaded, it tries 3, 4 and 0. If
        // none is loaded, the texture is set to null.
        for (size_t step = 0; step < m_loadingNames.size() && picture == nullptr; ++step)
            picture = m_loadingTextures[(static_cast<size_t>(m_loadingPicture) + step) % count];
        device.SetTexture(0, picture);
        device.SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    }
    device.SetRenderState(D3DRS_ZENABLE, 0);
    device.SetRenderState(D3DRS_LIGHTING, 0);
    device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device.SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    device.DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, QUAD, sizeof(SVertex));
    if (total > 0)
        DrawLoadingBar(done, total);
    DrawLoadingText(text);
}

void CGameGraphics::DrawLoadingText(const std::string& text)
{
    FindLoadingFont();
    // Leaves before any device state is changed, so a missing font costs only the text.
    if (m_loadingFont == nullptr)
        return;
    // The loading screen's space (1024 x 768 units, no depth test) for the
    // text; the scene's own transforms and depth test come back after it.
    CDevice& device = GetDevice();
    // Read before the first change below, since the caller's scene may go on drawing with its own
    // camera. Lighting and culling are not set here.
    const CMatrix4 world = device.GetTransform(D3DTS_WORLD);
    const CMatrix4 view = device.GetTransform(D3DTS_VIEW);
    const CMatrix4 projection = device.GetTransform(D3DTS_PROJECTION);
    const uint32_t depthTest = device.GetRenderState(D3DRS_ZENABLE);
    device.SetTransform(D3DTS_WORLD, CMatrix4{});
    device.SetTransform(D3DTS_VIEW, CMatrix4{});
    device.SetTransform(D3DTS_PROJECTION, MatrixOrthoLH(1024.0f, 768.0f, 0.0f, 1.0f));
    device.SetRenderState(D3DRS_ZENABLE, 0);
    {
        const auto [width, height] = GetResolution();
        constexpr int32_t TEXT_BOTTOM = 108;
        constexpr int32_t TEXT_HEIGHT = 100;
        // Centred in the box, the box placed from the screen's upper-left
        // corner.
        constexpr int32_t CENTRED = 2;
        constexpr int32_t FROM_UPPER_LEFT = 0;
        std::array<int32_t, 2> screen{width, height};
        // The box is given in pixels and spans the full width. At a height of 768 it starts at 660
        // and ends at 760, 8 pixels above the lower edge.
        m_loadingFont->DrawText(text, CENTRED, FROM_UPPER_LEFT, 0, height - TEXT_BOTTOM, width, TEXT_HEIGHT, 0, 0,
                                screen);
    }
    device.SetRenderState(D3DRS_ZENABLE, depthTest);
    device.SetTransform(D3DTS_WORLD, world);
    device.SetTransform(D3DTS_VIEW, view);
    device.SetTransform(D3DTS_PROJECTION, projection);
}

int32_t CGameGraphics::GetTexture(const std::string& file)
{
    return GetTextureHandler().GetTexture(file, true);
}

template <typename TType>
TType* CGameGraphics::FindProvinceType(const std::string& typeName)
{
    auto* type = dynamic_cast<TType*>(GetTypeTable(TABLE_OBJECT_TYPES).Find(typeName));
    // insert reports true only for a name not yet in the set, so a missing type is logged once
    // however many provinces ask for it. The set is shared with CreateProjection: a name reported
    // by one is not reported again by the other. A type of another class counts as missing too.
    if (type == nullptr && m_missingTypes.insert(typeName).second)
        TARN_LOG(LOG_ERROR) << "No object type \"" << typeName << "\": its provinces get no map object\n";
    return type;
}

CProvinceObject* CGameGraphics::CreateProvinceObject(const std::string& typeName, CObjectGroup& group,
                                                     const std::vector<CPoint>& pixels, const CPoint& anchor,
                                                     const CPoint& origin, const float* heights, int32_t stride,
                                                     int32_t provinceId)
{
    CProvinceType* type = FindProvinceType<CProvinceType>(typeName);
    if (type == nullptr)
        return nullptr;
    // release gives up the unique_ptr's hold so that the group can take the object. The pointer
    // returned is for use only and must not be deleted by the caller.
    CProvinceObject* object = type->CreateProvinceObject(pixels, anchor, origin, heights, stride, provinceId).release();
    group.AddMember(object);
    return object;
}

CProvinceWaterObject* CGameGraphics::CreateProvinceWaterObject(const std::string& typeName, CObjectGroup& group,
                                                               const CPoint& anchor, int32_t provinceId)
{
    CProvinceWaterType* type = FindProvinceType<CProvinceWaterType>(typeName);
    if (type == nullptr)
        return nullptr;
    CProvinceWaterObject* object = type->CreateWaterObject(anchor, provinceId).release();
    group.AddMember(object);
    return object;
}

void CGameGraphics::LoadFlags()
{
    const CCountryDatabase& countries = GetCountryDatabase();
    const CMap* map = GetMap();
    const bool outdated = map != nullptr && map->IsCacheOutdated();
    // This result only chooses the text shown. The load below is given the state of the map cache
    // alone, which counts as not outdated when there is no map.
    const bool rebuild = outdated || m_flags.IsRebuildNeeded(FLAG_FOLDER, countries);
    // Drawn before the load, so that the message is on the screen while the flags are worked on.
    DrawLoadingScreen(
        ::GetText(TARN_SOURCE_LOCATION, rebuild ? "PROC_FLAGS" : "LOAD_FLAGS").GetString(::GetSettings().GetTextFormat()),
        true, false);
    m_flags.Load(FLAG_FOLDER, countries, IsDeviceUsable() ? &GetDevice() : nullptr, outdated);
    // The slot of an earlier call is given back before a new one is taken, so repeated loads hold
    // one at a time. If the atlas has no texture, the slot stays -1.
    if (m_flagTexture >= 0)
        GetTextureHandler().Release(m_flagTexture);
    m_flagTexture = -1;
    if (m_flags.GetTexture() != nullptr) {
        const auto [width, height] = m_flags.GetSize();
        m_flagTexture = GetTextureHandler().AddTexture(FLAG_TEXTURE, m_flags.GetTexture(), width, height);
    }
}

CGraphicalObject* CGameGraphics::CreateRippleFlag(const std::string& typeName, CObjectGroup& group,
                                                  const CCountryTag& country)
{
    // A missing flag type gives null without a log entry from this method, unlike the province and
    // projection types.
    auto* type = dynamic_cast<CFlagType*>(FindMapObjectType(typeName));
    if (type == nullptr)
        return nullptr;
    auto* flag = new CRippleFlag(*type, country);
    group.AddMember(flag);
    return flag;
}

CProjection* CGameGraphics::CreateProjection(const std::string& typeName, CObjectGroup& group, CGraphicalObject* owner)
{
    auto* type = dynamic_cast<CProjectionType*>(GetTypeTable(TABLE_OBJECT_TYPES).Find(typeName));
    if (type == nullptr) {
        if (m_missingTypes.insert(typeName).second)
            TARN_LOG(LOG_ERROR) << "No projection type \"" << typeName << "\": no projection is made of it\n";
        return nullptr;
    }
    auto* projection = new CProjection(*type, *this, owner);
    group.AddMember(projection);
    return projection;
}

CCityView* CGameGraphics::CreateCityView()
{
    // The old view goes before the new one is made, so the two never exist together. Pointers from
    // an earlier GetCityView or CreateCityView are invalid from here on.
    DestroyCityView();
    m_cityView = std::make_unique<CCityView>(*this);
    // The view is already stored when its world is created, so GetCityView returns it during that
    // step.
    m_cityView->CreateWorld();
    m_cityView->Hide();
    return m_cityView.get();
}

void CGameGraphics::DestroyCityView()
{
    // Does nothing when there is no view, so CreateCityView and the destructor can call it without
    // a check.
    m_cityView.reset();
}

// The game's graphics system: the engine's graphics manager with the game's
// own object types of the graphics definition files (so far the portraits,
// "portraitType"), the loading screen the start-up draws between its steps,
// and the map's view of the graphics while it loads (its loading screens and
// its textures). The flag atlas and the loading pictures come with the map
// rendering.
#pragma once

#include "engine/graphics/graphics.h"
#include "engine/platform/point.h"
#include "game/map/mapservices.h"
#include "game/render/flagtexturemap.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class CCityView;
class CCountryTag;
class CFont;
class CGraphicalObject;
class CMapObjects;
class CProjection;
class CObjectGroup;
class CTexture;
class CProvinceObject;
class CProvinceWaterObject;

class CGameGraphics : public CGraphics, public IMapGraphics
{
public:
    // The font of the loading screen's text.
    static constexpr const char* LOADING_FONT = "Loading_Font";

    // Loads the loading pictures once the device exists.
    CGameGraphics(COsWindow* window, CGraphicsSettings* settings);
    ~CGameGraphics() override;

    // "bitmapfont" makes the game's bitmap font (with its inline icons),
    // "portraitType" a portrait type, "EMFXActorType" an animated actor
    // type; every other key the engine's.
    std::unique_ptr<CObjectType> CreateObjectType(CScriptReader& reader, int32_t keyId) override;

    // One frame of the loading screen: the current loading picture across
    // the screen and the text in the loading font, centred near the bottom.
    // With `advance` the screen first moves on to its next picture (staying
    // on the last). Nothing is drawn while the device cannot draw, nor
    // without `draw`.
    void DrawLoadingScreen(const std::string& text, bool draw, bool advance);
    // The loading screen with a bar under the text, `done` of `total`
    // filled: a stage that knows how far it is.
    void DrawLoadingProgress(const std::string& text, int32_t done, int32_t total) override;
    // The frame of the loading screen without presenting it; with a bar
    // when `total` is above 0.
    void DrawLoadingFrame(const std::string& text, int32_t done = 0, int32_t total = 0);
    // The loading screen's text alone, over whatever the open scene holds:
    // the in-game screen's notices ("AUTOSAVING").
    void DrawLoadingText(const std::string& text);
    // The index of the current loading picture.
    int32_t GetLoadingPicture() const { return m_loadingPicture; }
    // The pictures of "gfx/loadingscreens/" (".dds" files, by name); an entry
    // is null when its file failed to load.
    void LoadLoadingScreens();
    // Releases the pictures, all or all but the first.
    void ReleaseLoadingScreens(bool keepFirst);
    const std::vector<std::string>& GetLoadingScreenNames() const { return m_loadingNames; }
    size_t GetLoadedScreenCount() const;
    // The flag atlas of the countries in the country database, built or
    // read from its cache files in "gfx\\flags", its texture registered as
    // "flagmap".
    static constexpr const char* FLAG_FOLDER = "gfx\\flags";
    static constexpr const char* FLAG_TEXTURE = "flagmap";
    void LoadFlags();
    const CFlagTextureMap& GetFlagAtlas() const { return m_flags; }
    // The texture-handler slot of "flagmap"; -1 before LoadFlags.
    int32_t GetFlagTexture() const { return m_flagTexture; }

    // IMapGraphics: the loading screen without advancing, and the slot of a
    // texture file.
    void DrawLoadingScreen(const std::string& text) override { DrawLoadingScreen(text, true, false); }

    int32_t GetTexture(const std::string& file) override;

    // The map objects of a land and of a sea province, made by the named
    // "provinceType" or "provinceWaterType" and added to the group. A
    // missing type is logged once and the province gets no object (null).
    CProvinceObject* CreateProvinceObject(const std::string& typeName, CObjectGroup& group,
                                          const std::vector<CPoint>& pixels, const CPoint& anchor,
                                          const CPoint& origin, const float* heights, int32_t stride,
                                          int32_t provinceId);
    CProvinceWaterObject* CreateProvinceWaterObject(const std::string& typeName, CObjectGroup& group,
                                                    const CPoint& anchor, int32_t provinceId);
    // A waving flag of the named "flagType" for the country, handed to the
    // group; null when there is no such flag type.
    CGraphicalObject* CreateRippleFlag(const std::string& typeName, CObjectGroup& group, const CCountryTag& country);

    // A projection of the named "projectionType" for the owner, handed to
    // the group; null (logged once) without such a type.
    CProjection* CreateProjection(const std::string& typeName, CObjectGroup& group, CGraphicalObject* owner);
    // The world's map objects while they stand (they set and clear it): a
    // projection owned by a province lays its picture onto their ground.
    void SetMapObjects(CMapObjects* mapObjects) { m_mapObjects = mapObjects; }
    CMapObjects* GetMapObjects() const { return m_mapObjects; }
    // The city view: made, its scenes loaded and hidden; destroyed when the
    // game is left (and with the graphics system).
    CCityView* CreateCityView();
    void DestroyCityView();
    CCityView* GetCityView() const { return m_cityView.get(); }

private:
    template <typename TType>
    TType* FindProvinceType(const std::string& typeName);

    int32_t m_loadingPicture = 0;
    void DrawLoadingBar(int32_t done, int32_t total);
    void FindLoadingFont();

    CFont* m_loadingFont = nullptr;
    bool m_loadingFontReported = false;
    std::vector<std::string> m_loadingNames;
    std::vector<std::shared_ptr<CTexture>> m_loadingTextures;
    // The province types already reported missing.
    std::set<std::string> m_missingTypes;
    CFlagTextureMap m_flags{64, 64};
    int32_t m_flagTexture = -1;
    std::unique_ptr<CCityView> m_cityView;
    CMapObjects* m_mapObjects = nullptr;
};

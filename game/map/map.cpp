/*
 * Builds the map from its map file and then answers questions of place: which province lies under
 * a pixel or screen point, how far apart two centres are, which region or continent bears a name.
 * HandleToken only records paths and numbers; OnReadEnd then runs the load stages, which build on
 * one another's members, so their order matters. A province id is the index into the templates and
 * the provinces alike, and the pixel grid stores that id plus one. Picking follows a ray from the
 * screen point to the ground and rounds the hit to a pixel, whose grid cell leads to the template.
 */
#include "game/map/map.h"

#include "engine/graphics/color.h"
#include "engine/graphics/device/matrix4.h"
#include "engine/platform/exception.h"
#include "engine/platform/log.h"
#include "engine/platform/system.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"
#include "game/definitions/directorysettings.h"
#include "game/definitions/localise.h"
#include "game/definitions/terrain.h"
#include "game/map/continent.h"
#include "game/map/mapprovince.h"
#include "game/map/mapservices.h"
#include "game/map/provincetemplate.h"
#include "game/map/region.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace
{
CMap* g_map = nullptr;

// Seconds as the log writes them.
double Now()
{
    return static_cast<double>(GetSystem()->GetTime());
}
} // namespace

CMap* GetMap()
{
    return g_map;
}

CMap* CreateMap(IMapGraphics* graphics)
{
    DestroyMap();
    // Installed before the read, so that GetMap already answers with this map while the load
    // stages run.
    g_map = new CMap();
    g_map->SetGraphics(graphics);
    CScriptReader reader(std::make_unique<CTextTokenSource>(CMap::ResolvePath("default.map")), "UNNAMED_SESSION");
    reader.Read(*g_map);
    // Again for a map file whose errors kept the load sequence from running.
    g_map->CheckProvinceCount();
    return g_map;
}

void DestroyMap()
{
    delete g_map;
    g_map = nullptr;
}

CMap::CMap() = default;

CMap::~CMap()
{
    // Only the installed map clears the pointer; destroying another CMap leaves GetMap's answer
    // alone.
    if (g_map == this)
        g_map = nullptr;
}

std::string CMap::ResolvePath(const std::string& name)
{
    return GetDirectorySettings().GetDataFilePath(DIRECTORY_MAP, "\\" + name);
}

std::string CMap::GetCacheFolder()
{
    const CDirectorySettings& settings = GetDirectorySettings();
    return settings.GetMode(DIRECTORY_MAP) == MOD_MODE_NONE ? settings.GetBaseDirectory(DIRECTORY_MAP)
                                                            : settings.GetModDirectory(DIRECTORY_MAP);
}

void CMap::HandleToken(CScriptReader& reader, int32_t keyId)
{
    // The file keys differ only in the member they fill, so the switch picks the target and the
    // tail below reads the name for all of them. Number keys and unknown keys return before that
    // tail, which therefore never sees a null target.
    std::string* file = nullptr;
    switch (keyId) {
    case KEYWORD_PROVINCES: file = &m_provincesFile; break;
    case KEYWORD_DEFINITIONS: file = &m_definitionsFile; break;
    case KEYWORD_TERRAIN: file = &m_terrainFile; break;
    case KEYWORD_TERRAIN_DEFINITION: file = &m_terrainDefinitionFile; break;
    case KEYWORD_TERRAIN_TOPOLOGY: file = &m_topologyFile; break;
    case KEYWORD_TREE_DEFINITION: file = &m_treeDefinitionFile; break;
    case KEYWORD_POSITIONS: file = &m_positionsFile; break;
    case KEYWORD_RIVERS: file = &m_riversFile; break;
    case KEYWORD_CONTINENT: file = &m_continentFile; break;
    case KEYWORD_ADJACENCIES: file = &m_adjacenciesFile; break;
    case KEYWORD_CLIMATE: file = &m_climateFile; break;
    case KEYWORD_REGION: file = &m_regionFile; break;
    case KEYWORD_MAX_PROVINCES:
    case KEYWORD_SEA_STARTS: {
        int32_t value = 0;
        if (reader.GetValue().Is(TOKEN_OPEN_BRACE) || !reader.ReadInt(value)) {
            reader.ReportMalformed();
            reader.SkipBlock();
            return;
        }
        if (keyId == KEYWORD_SEA_STARTS) {
            m_seaStart = value;
        } else if (value < 0 || value > MaxProvinces) {
            // The earlier count stays; if none was given it is 0, which CheckProvinceCount
            // refuses. The limit of 65535 itself passes: the highest id is then 65534, and its
            // grid cell, the id plus one, is 65535, the last value 16 bits hold.
            TARN_LOG(LOG_ERROR) << "max_provinces " << value << " outside 0 to " << MaxProvinces << "\n";
        } else {
            m_provinceCount = value;
        }
        return;
    }
    default:
        TARN_LOG(LOG_ERROR) << "Unknown field '" << reader.GetKey().GetTextView() << "' in mapfile\n";
        reader.SkipBlock();
        return;
    }
    std::string name;
    if (reader.GetValue().Is(TOKEN_OPEN_BRACE)) {
        TARN_LOG(LOG_ERROR) << "'" << reader.GetKey().GetTextView() << "' in mapfile " << reader.GetFileName()
                            << ", line " << reader.GetLine() << ", is a block, not a file name\n";
        reader.SkipBlock();
    } else if (reader.ReadString(name)) {
        *file = ResolvePath(name);
    }
}

void CMap::CheckProvinceCount() const
{
    // Province 0 is the null province: a map needs one more to be played.
    if (m_provinceCount >= 2)
        return;
    const std::string text = "The map file " + ResolvePath("default.map") + " gives no provinces (max_provinces " +
                             std::to_string(m_provinceCount) + ", at least 2 needed)";
    TARN_LOG(LOG_ERROR) << text << "\n";
    TARN_THROW(CDatabaseException, text);
}

void CMap::OnReadEnd()
{
    CheckProvinceCount();
    // Decided once, before the stages run, and kept: the path stage below and later callers of
    // IsCacheOutdated all go by this one answer.
    m_cacheOutdated = !IsCacheValid();
    const double start = Now();
    double stage = start;

    ReadDefinitions();
    LoadProvinceBitmap();
    LoadRiverBitmap();
    ReadTreeDefinitions();
    ReadTerrainDefinitions();
    ReadContinents();
    ReadRegions();
    CheckTerrainBitmap();
    LoadTopologyBitmap();
    CheckBitmapSizes();

    // The size comes from the province bitmap, which must be loaded by now. Each cell starts at 0,
    // no province.
    m_grid.assign(static_cast<size_t>(GetWidth()) * static_cast<size_t>(GetHeight()), 0);
    for (int32_t id = 0; id < m_provinceCount; ++id) {
        // Pushing in id order is what makes the id the index in these lists. The colour table is
        // read without a bounds check, so it must hold an entry for each id by this point.
        // m_provinces keeps plain pointers; they stay good while m_ownedProvinces grows, because
        // only the owning pointers move, not the provinces.
        m_templates.push_back(std::make_unique<CProvinceTemplate>(id, m_colorTable[static_cast<size_t>(id)]));
        m_ownedProvinces.push_back(std::make_unique<CMapProvince>(id, m_templates.back()->GetName()));
        m_ownedProvinces.back()->SetLand(m_templates.back()->IsLand());
        m_provinces.push_back(m_ownedProvinces.back().get());
    }
    TARN_LOG(LOG_TIMING) << "It takes <" << Now() - stage << "> seconds to generate map tables.\n";
    stage = Now();

    CalculateBoundingBoxes();
    // The grid answers for the province bitmap from here on (tens of
    // megabytes on a large map, held through the first start's peak).
    m_provinceBitmap.ReleasePixels();
    TARN_LOG(LOG_TIMING) << "It takes <" << Now() - stage << "> seconds to generate bounding boxes.\n";

    BuildAdjacencies();
    ReadAdjacencies();
    // Checked only after both the touching pixels and the adjacencies file have given their
    // neighbours; an earlier answer would miss those of the file.
    m_symmetricAdjacencies = CheckSymmetricAdjacencies();
    MarkCoasts();
    CheckContinents();
    AssignRegions();
    CalculateCentres();
    ReadPositions();
    ReadClimate();

    if (m_cacheOutdated && m_graphics != nullptr) {
        m_graphics->DrawLoadingScreen(Localise("CALC_PATHS"));
    }
    m_negativeMovementCost = false;
    std::vector<CProvinceTemplate*> places;
    for (int32_t id = 1; id < m_provinceCount; ++id)
        places.push_back(m_templates[static_cast<size_t>(id)].get());
    CProvinceTemplate::CalculatePaths(places, m_cacheOutdated);
    for (int32_t id = 1; id < m_provinceCount; ++id) {
        CProvinceTemplate& place = *m_templates[static_cast<size_t>(id)];
        // The costs must be worked out before the loop below reads their sign. A neighbour without
        // a path is passed over, and a single negative step sets the flag for the whole map.
        place.CalculatePathCosts();
        for (int32_t i = 0; i < place.GetAdjacencyCount(); ++i)
            if (const CPixelPath* path = place.GetPath(i); path != nullptr && path->cost.GetThousandths() < 0)
                m_negativeMovementCost = true;
    }
    CalculateNavalDistances();
    TARN_LOG(LOG_TIMING) << "It takes <" << Now() - start << "> in total to init map-logics.\n";
}

CProvince* CMap::GetProvince(int32_t id) const
{
    return GetMapProvince(id);
}

CMapProvince* CMap::GetMissingProvince(int32_t id) const
{
    // An id of -1 ends up here too: GetMapProvince compares it unsigned, as 4294967295. The answer
    // is null only while no province has been built.
    TARN_LOG(LOG_ERROR) << "Province " << id << " referenced but does nor exist\n";
    return m_provinces.empty() ? nullptr : m_provinces.front();
}

void CMap::ReleaseLoadingData()
{
    // The pixel lists stay: a province's surface is made from them when the
    // map first draws it.
    m_scratch.clear();
    // Clearing alone would keep the capacity. A later GetSearchScratch finds the size changed and
    // allocates anew.
    m_scratch.shrink_to_fit();
}

std::vector<uint8_t>& CMap::GetSearchScratch()
{
    const size_t size = static_cast<size_t>(GetWidth()) * static_cast<size_t>(GetHeight());
    if (m_scratch.size() != size)
        m_scratch.assign(size, 0);
    return m_scratch;
}

CProvinceTemplate* CMap::GetProvinceTemplateAt(const CPoint& pixel) const
{
    // The bitmap keeps its sizes after its pixels are released, so the bounds test still works
    // once the grid has taken over. With a width of 100, pixel (3, 2) reads cell 203.
    if (!m_provinceBitmap.Contains(pixel.x, pixel.y) || m_grid.empty())
        return nullptr;
    return TemplateOfCell(
        m_grid[static_cast<size_t>(pixel.y) * static_cast<size_t>(GetWidth()) + static_cast<size_t>(pixel.x)]);
}

CFixedPoint CMap::ToDistance(float pixels)
{
    // Adding half a thousandth and then taking the floor rounds to the nearest thousandth: 1.4147
    // becomes 1415. The floor also serves negative values: -1.0 becomes -999.5 and then -1000,
    // where a plain cast would give -999.
    const float rounded = pixels + 0.0005f;
    const float thousandths = rounded * 1000.0f;
    return CFixedPoint::FromThousandths(static_cast<int32_t>(std::floor(thousandths)));
}

CFixedPoint CMap::GetDistance(int32_t a, int32_t b) const
{
    // Both templates are used without a null test, so the map must be loaded. An id outside it
    // measures from the centre of province 0.
    const CPoint from = GetProvinceTemplate(a)->GetCentre();
    const CPoint to = GetProvinceTemplate(b)->GetCentre();
    int32_t dx = std::abs(from.x - to.x);
    const int32_t dy = from.y - to.y;
    // On a map 1000 wide, centres at x 10 and 990 are 980 apart directly but 20 across the edge.
    // Only x is folded.
    if (dx > GetWidth() / 2)
        dx = GetWidth() - dx;
    // Unsigned products square a negative dy correctly: -15 gives 225. With a dx of 20 the sum is
    // 625, the root 25 and the result 25000 thousandths.
    const uint32_t sum = static_cast<uint32_t>(dx) * static_cast<uint32_t>(dx) +
                         static_cast<uint32_t>(dy) * static_cast<uint32_t>(dy);
    const float distance = static_cast<float>(std::sqrt(static_cast<double>(static_cast<int32_t>(sum))));
    return ToDistance(distance);
}

void CMap::SetScreen(IMapScreen* screen)
{
    m_screen = screen;
    // Reaches only provinces that exist already, so a screen set before the load has to be set
    // again after it.
    for (CMapProvince* province : m_provinces)
        province->SetScreen(screen);
}

CVector3 CMap::ScreenToMap(float x, float y, bool wrap) const
{
    if (m_screen == nullptr)
        return CVector3{0.0f, 0.0f, 0.0f};
    const CMatrix4& projection = m_screen->GetProjectionMatrix();
    const std::optional<CMatrix4> inverse = MatrixInverse(m_screen->GetViewMatrix());
    if (!inverse)
        return CVector3{0.0f, 0.0f, 0.0f};
    const float width = static_cast<float>(m_screen->GetViewportWidth());
    const float height = static_cast<float>(m_screen->GetViewportHeight());
    // The ray's direction in view space at depth 1. The middle of the viewport gives (0, 0, 1); y
    // is negated because screen rows grow downwards while view space grows upwards.
    const CVector3 view{(2.0f * x / width - 1.0f) / projection.m[0][0],
                        -(2.0f * y / height - 1.0f) / projection.m[1][1], 1.0f};
    const CMatrix4& m = *inverse;
    CVector3 direction{view.x * m.m[0][0] + view.y * m.m[1][0] + view.z * m.m[2][0],
                       view.x * m.m[0][1] + view.y * m.m[1][1] + view.z * m.m[2][1],
                       view.x * m.m[0][2] + view.y * m.m[1][2] + view.z * m.m[2][2]};
    direction = Vec3Normalize(direction);
    // The last row of the inverted view matrix is the camera's position. The direction above
    // leaves that row out, since a direction must not be shifted.
    const CVector3 origin{m.m[3][0], m.m[3][1], m.m[3][2]};
    // Where the ray meets the ground plane y = 0: from a height of 100 with a direction y of -0.5,
    // t is 200.
    float t = -origin.y / direction.y;
    // A ray that points away from the ground or runs nearly level with it has no usable hit, so a
    // fixed distance along it stands in. This also replaces the infinity or NaN that a direction y
    // of 0 leaves in t.
    if (t < 0.0f || std::fabs(direction.y) < 0.001f)
        t = 6000.0f;
    float mapX = origin.x + direction.x * t;
    float mapZ = origin.z + direction.z * t;
    if (wrap) {
        const float mapWidth = static_cast<float>(GetWidth());
        const float mapHeight = static_cast<float>(GetHeight());
        // One map width is added or taken away at most: on a width of 1000, -30 becomes 970.
        if (mapX < 0.0f)
            mapX += mapWidth;
        else if (mapX >= mapWidth)
            mapX -= mapWidth;
        if (mapZ < 0.0f)
            mapZ += mapHeight;
        else if (mapZ >= mapHeight)
            mapZ -= mapHeight;
    }
    return CVector3{mapX, 0.0f, mapZ};
}

CPoint CMap::GetPixelAtScreen(float x, float y) const
{
    if (m_screen == nullptr)
        return CPoint();
    // Asked for without wrapping, because the fold has to follow the rounding: on a width of 1000,
    // 999.7 rounds to 1000 and only then folds to 0. Folded first, it would stay 999.7 and round
    // to a column outside the map.
    const CVector3 point = ScreenToMap(x, y, false);
    int32_t px = static_cast<int32_t>(point.x + 0.5f);
    int32_t py = static_cast<int32_t>(point.z + 0.5f);
    if (px < 0)
        px += GetWidth();
    else if (px >= GetWidth())
        px -= GetWidth();
    if (py < 0)
        py += GetHeight();
    else if (py >= GetHeight())
        py -= GetHeight();
    // A point more than one map west or south is still negative after its single fold and gives
    // the default point.
    if (px >= 0 && py >= 0)
        return CPoint(px, py);
    return CPoint();
}

float CMap::GetFogAt(int32_t x, int32_t y) const
{
    // Tested before the clamps, whose upper bound would be -1 on an empty map, below the lower
    // one.
    if (GetWidth() <= 0 || GetHeight() <= 0)
        return 1.0f;
    const CPoint pixel(std::clamp(x, 0, GetWidth() - 1), std::clamp(y, 0, GetHeight() - 1));
    const CProvinceTemplate* province = GetProvinceTemplateAt(pixel);
    // A pixel without a province counts as fogged; 0 is given only for a province that is clear of
    // fog.
    return province == nullptr || province->IsFogged() ? 1.0f : 0.0f;
}

CRegion* CMap::FindRegion(const std::string& name) const
{
    // Searched in list order, so of two regions with the same name the first is found.
    for (const std::unique_ptr<CRegion>& region : m_regions)
        if (region->GetName() == name)
            return region.get();
    return nullptr;
}

CContinent* CMap::FindContinent(const std::string& name) const
{
    for (const std::unique_ptr<CContinent>& continent : m_continents)
        if (continent->GetName() == name)
            return continent.get();
    return nullptr;
}

void CMap::AssignRegionColors(const std::vector<CColor>& colors)
{
    // Colours beyond the last region are ignored.
    for (size_t i = 0; i < m_regions.size() && i < colors.size(); ++i)
        m_regions[i]->SetColor(colors[i]);
}

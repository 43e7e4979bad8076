// Terrain types, trees, heights and rivers of the map.
#include "game/map/map.h"

#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"
#include "game/definitions/terrain.h"
#include "game/map/mapservices.h"

#include <algorithm>
#include <memory>

namespace
{
std::unique_ptr<CScriptReader> OpenScript(const std::string& path)
{
    return std::make_unique<CScriptReader>(std::make_unique<CTextTokenSource>(path), "UNNAMED_SESSION");
}
} // namespace

// Each statement is either the texture shared by the whole tree list or one tree, named by its
// key. A tree whose value is no block is reported but still listed, holding just its name.
void CMap::ReadTreeDefinitions()
{
    const std::unique_ptr<CScriptReader> reader = OpenScript(m_treeDefinitionFile);
    while (reader->NextStatement()) {
        if (reader->GetKey().Is(KEYWORD_TEXTUREFILE)) {
            std::string file;
            // Without graphics the texture index is -1, the same value GetTexture gives for none.
            if (!reader->GetValue().Is(TOKEN_OPEN_BRACE) && reader->ReadString(file))
                m_treeTexture = m_graphics != nullptr ? m_graphics->GetTexture(file) : -1;
            else
                reader->SkipBlock();
            continue;
        }
        auto tree = std::make_unique<CTreeDefinition>(std::string(reader->GetKey().GetTextView()));
        if (reader->GetValue().Is(TOKEN_OPEN_BRACE))
            tree->ReadBlock(*reader);
        else
            reader->ReportMalformed();
        // The number logged is the size before the append, so the first tree is #0.
        TARN_LOG(LOG_SETUP) << "Tree #" << m_treeDefinitions.size() << " name = " << tree->GetName()
                            << " with texture " << tree->GetTexture() << " added.\n";
        m_treeDefinitions.push_back(std::move(tree));
    }
}

// Builds both the owning list and the table from bitmap value to terrain. The table holds plain
// pointers into objects that m_terrains owns, so those must outlive its use; moving the unique_ptr
// into the list leaves the object's address unchanged.
void CMap::ReadTerrainDefinitions()
{
    const std::unique_ptr<CScriptReader> reader = OpenScript(m_terrainDefinitionFile);
    while (reader->NextStatement()) {
        auto terrain = std::make_unique<CTerrain>(std::string(reader->GetKey().GetTextView()));
        if (reader->GetValue().Is(TOKEN_OPEN_BRACE))
            terrain->ReadBlock(*reader);
        else
            reader->ReportMalformed();
        const std::string name = terrain->GetLocalisedName();
        if (terrain->GetColors().empty())
            TARN_LOG(LOG_ERROR) << "Terrain <" << name << "> has no colors assigned to it.\n";
        // With colors 3 and 300, entry 3 is set while 300 is logged and skipped. The skipped value
        // stays in GetColors and still counts as a position in GetTerrainVariant.
        for (const int32_t index : terrain->GetColors()) {
            if (index < 0 || index >= static_cast<int32_t>(m_terrainByIndex.size())) {
                TARN_LOG(LOG_ERROR) << "Terrain <" << name << "> uses index (" << index
                                    << "), which is outside 0 to 255.\n";
                continue;
            }
            if (m_terrainByIndex[static_cast<size_t>(index)] != nullptr)
                TARN_LOG(LOG_ERROR) << "Terrain <" << name << "> attempts to use index (" << index
                                    << "), which is already used.\n";
            // A value claimed twice goes to the later terrain, after the error is logged.
            m_terrainByIndex[static_cast<size_t>(index)] = terrain.get();
        }
        TARN_LOG(LOG_SETUP) << "Terrain #" << m_terrains.size() << " name = " << name << " with "
                            << terrain->GetColors().size() << " colors assigned.\n";
        m_terrains.push_back(std::move(terrain));
    }
}

// Needs the table filled by ReadTerrainDefinitions: before that, every pixel of an 8-bit bitmap
// would be reported.
void CMap::CheckTerrainBitmap()
{
    LoadGameBitmap(m_terrainBitmap, m_terrainFile);
    // The scan takes one byte per pixel along a row, which holds for 8-bit bitmaps only.
    if (!m_terrainBitmap.HasPixels() || m_terrainBitmap.GetBitDepth() != 8)
        return;
    for (int32_t y = 0; y < m_terrainBitmap.GetHeight(); ++y) {
        const uint8_t* row = m_terrainBitmap.GetPixel(0, y);
        for (int32_t x = 0; x < m_terrainBitmap.GetWidth(); ++x)
            if (m_terrainByIndex[row[x]] == nullptr)
                TARN_LOG(LOG_ERROR) << "Terrain bitmap has invalid color at <" << x << ", " << y << ">.\n";
    }
}

// Null means either that there is no such pixel or that no terrain claims its value.
const CTerrain* CMap::GetTerrainAt(const CPoint& pixel) const
{
    const uint8_t* value = m_terrainBitmap.GetPixel(pixel.x, pixel.y);
    return value != nullptr ? m_terrainByIndex[*value] : nullptr;
}

// Ranks the pixel's value by its place in its terrain's color list, from 4 for the first down to
// 0. With colors 10, 11 and 12, value 10 gives 4 and value 12 gives 2; from the fifth place on the
// result is 0. A pixel without terrain gives 0 too.
int32_t CMap::GetTerrainVariant(const CPoint& pixel) const
{
    const uint8_t* value = m_terrainBitmap.GetPixel(pixel.x, pixel.y);
    const CTerrain* terrain = value != nullptr ? m_terrainByIndex[*value] : nullptr;
    if (terrain == nullptr)
        return 0;
    const std::vector<int32_t>& colors = terrain->GetColors();
    if (colors.empty())
        return 4;
    const auto found = std::find(colors.begin(), colors.end(), static_cast<int32_t>(*value));
    return std::max(0, 4 - static_cast<int32_t>(found - colors.begin()));
}

// Looks through the value table, not m_terrains, so a terrain that holds no value is not found. Of
// two with the same name, the one with the lowest value wins.
const CTerrain* CMap::FindTerrain(const std::string& name) const
{
    for (const CTerrain* terrain : m_terrainByIndex)
        if (terrain != nullptr && terrain->GetName() == name)
            return terrain;
    return nullptr;
}

// A terrain fills one table entry per value, so repeats are dropped. Terrains that hold no entry
// are not counted, and the result can be below the size of m_terrains.
int32_t CMap::GetTerrainCount() const
{
    std::vector<const CTerrain*> distinct;
    for (const CTerrain* terrain : m_terrainByIndex)
        if (terrain != nullptr && std::find(distinct.begin(), distinct.end(), terrain) == distinct.end())
            distinct.push_back(terrain);
    return static_cast<int32_t>(distinct.size());
}

// Goes row by row with the far edges excluded: x 10 and width 3 cover columns 10 to 12. Positions
// without a pixel are passed over, and a width or height of 0 gives an empty list.
std::vector<CPoint> CMap::GetTerrainPixelsAt255(int32_t x, int32_t y, int32_t width, int32_t height) const
{
    std::vector<CPoint> pixels;
    for (int32_t row = y; row < y + height; ++row) {
        for (int32_t column = x; column < x + width; ++column) {
            const uint8_t* value = m_terrainBitmap.GetPixel(column, row);
            if (value != nullptr && *value == 255)
                pixels.emplace_back(column, row);
        }
    }
    return pixels;
}

// The bitmap stores tenths, so 95 gives 9.5 and the highest result is 25.5.
float CMap::GetHeightAt(const CPoint& pixel) const
{
    const uint8_t* value = m_topologyBitmap.GetPixel(pixel.x, pixel.y);
    return value != nullptr ? static_cast<float>(*value) / 10.0f : 0.0f;
}

// Blends the four pixels around the point, taking pixel n's centre to lie at n + 0.5. For x =
// 10.5, px is 11 and fx is 0, so column 10 counts alone; for x = 10, fx is 0.5 and columns 9 and
// 10 weigh the same. A sample without a pixel enters the blend as 0.
float CMap::GetInterpolatedHeight(float x, float y) const
{
    const float px = x + 0.5f;
    const float py = y + 0.5f;
    // Truncation equals the floor while px and py are not negative, which keeps fx and fy from 0
    // up to below 1.
    const int32_t ix = static_cast<int32_t>(px);
    const int32_t iy = static_cast<int32_t>(py);
    const float fx = px - static_cast<float>(ix);
    const float fy = py - static_cast<float>(iy);
    const float h00 = GetHeightAt(CPoint(ix - 1, iy - 1));
    const float h10 = GetHeightAt(CPoint(ix, iy - 1));
    const float h01 = GetHeightAt(CPoint(ix - 1, iy));
    const float h11 = GetHeightAt(CPoint(ix, iy));
    const float left = h00 + (h01 - h00) * fy;
    const float right = h10 + (h11 - h10) * fy;
    return left + (right - left) * fx;
}

// 255 stands for no pixel, and a stored 255 reads the same.
uint8_t CMap::GetRiverAt(const CPoint& pixel) const
{
    const uint8_t* value = m_riverBitmap.GetPixel(pixel.x, pixel.y);
    return value != nullptr ? *value : 255;
}

// The pointer stays owned by the map. The first match in file order wins.
const CTreeDefinition* CMap::FindTreeDefinition(const std::string& name) const
{
    for (const std::unique_ptr<CTreeDefinition>& tree : m_treeDefinitions)
        if (tree->GetName() == name)
            return tree.get();
    return nullptr;
}

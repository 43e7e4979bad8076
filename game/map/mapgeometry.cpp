// The map's load steps that turn its files into province geometry: colours,
// bitmaps, the bitmap scan, adjacency, continents, regions, positions, ports
// and climate.
#include "game/map/map.h"

#include "engine/platform/discfile.h"
#include "engine/platform/exception.h"
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tokensource.h"
#include "engine/graphics/fieldreader.h"
#include "game/map/continent.h"
#include "game/map/mapprovince.h"
#include "game/map/provincetemplate.h"
#include "game/map/region.h"

#include <algorithm>
#include <memory>

namespace
{
// A sum of three channels runs from 0 to 765, so sums from 512 up fold back onto the first 254
// buckets. BucketOf yields indexes into m_colorHash from 0 to 511.
constexpr size_t COLOR_BUCKETS = 512;

// With channels within 0 to 255 each colour gets its own number: 10, 20, 30 gives 655360 + 5120 +
// 30 = 660510. The result is then never negative, which lets CalculateBoundingBoxes use -1 for "no
// colour yet".
int32_t PackColor(int32_t red, int32_t green, int32_t blue)
{
    return red * 65536 + green * 256 + blue;
}

// Colours with the same channel sum share a bucket: 10, 20, 30 and 30, 20, 10 both land in bucket
// 60, and white (765) in bucket 253. A bucket therefore only narrows the search, and
// FindProvinceByColor still has to compare the packed colour.
size_t BucketOf(int32_t red, int32_t green, int32_t blue)
{
    return static_cast<size_t>(static_cast<uint32_t>(red + green + blue) % COLOR_BUCKETS);
}

// The reader takes ownership of the token source, so the returned pointer is all a caller has to
// keep alive.
std::unique_ptr<CScriptReader> OpenScript(const std::string& path)
{
    return std::make_unique<CScriptReader>(std::make_unique<CTextTokenSource>(path), "UNNAMED_SESSION");
}

// The four directions of touching pixels, in the order they are tried.
constexpr CPoint TOUCHING[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
} // namespace

// Fills the two structures FindProvinceByColor searches: the packed colour of each id, and the ids
// by bucket. The id comes from the line's first field, not from its place in the file, and at most
// m_provinceCount lines are read. If an id occurs twice, the later colour overwrites the table
// entry, and the id left in the earlier colour's bucket no longer matches there. If two ids share
// a colour, the one read first is found.
void CMap::ReadDefinitions()
{
    // An id without a usable line keeps 0 here but enters no bucket, so a lookup does not find it
    // by that 0.
    m_colorTable.assign(static_cast<size_t>(m_provinceCount) + 1, 0);
    for (std::vector<int32_t>& bucket : m_colorHash)
        bucket.clear();
    CFieldReader reader(std::make_unique<CDiscFile>(m_definitionsFile, FILE_KIND_TEXT, false));
    for (int32_t line = 0; line < m_provinceCount; ++line) {
        int index = 0;
        int red = 0;
        int green = 0;
        int blue = 0;
        if (!reader.ReadInt(index) || !reader.ReadInt(red) || !reader.ReadInt(green) || !reader.ReadInt(blue))
            break;
        // Out-of-range channels would break the one-to-one packing: 0, 1, 0 and 0, 0, 256 both
        // pack to 256.
        const bool channels = red >= 0 && red <= 255 && green >= 0 && green <= 255 && blue >= 0 && blue <= 255;
        if (!channels) {
            TARN_LOG(LOG_ERROR) << "Province " << index << " has the colour " << red << ";" << green << ";" << blue
                                << ", outside 0 to 255\n";
        } else if (index >= 0 && index < m_provinceCount) {
            m_colorTable[static_cast<size_t>(index)] = PackColor(red, green, blue);
            m_colorHash[BucketOf(red, green, blue)].push_back(index);
        }
        // The name and any further fields are not needed; a line of just
        // the four numbers is already complete.
        if (!reader.LastFieldEndedLine() && !reader.SkipLines(1))
            break;
    }
}

// No result is tested here or in the other bitmap loaders; CheckBitmapSizes turns a bitmap without
// pixels into an exception.
void CMap::LoadProvinceBitmap()
{
    LoadGameBitmap(m_provinceBitmap, m_provincesFile);
}

void CMap::LoadRiverBitmap()
{
    LoadGameBitmap(m_riverBitmap, m_riversFile);
}

void CMap::LoadTopologyBitmap()
{
    LoadGameBitmap(m_topologyBitmap, m_topologyFile);
}

// Throws at the first bitmap that does not fit. It has to pass before the pixel scan:
// CalculateBoundingBoxes reads three bytes from each pixel and does not test the pointer, which
// relies on a 24-bit province bitmap that has its pixels.
void CMap::CheckBitmapSizes() const
{
    // The entries hold references, so building the table copies neither bitmaps nor file names.
    const struct
    {
        const CGameBitmap& bitmap;
        const std::string& file;
        int32_t depth;
    } bitmaps[] = {{m_provinceBitmap, m_provincesFile, 24},
                   {m_terrainBitmap, m_terrainFile, 8},
                   {m_topologyBitmap, m_topologyFile, 8},
                   {m_riverBitmap, m_riversFile, 8}};
    for (const auto& entry : bitmaps) {
        std::string problem;
        // The tests go from the most basic to the most specific, and only the first failure is
        // named: an 8-bit province bitmap is reported as "has 8 bits per pixel, not 24" whatever
        // its size.
        if (!entry.bitmap.HasPixels())
            problem = "could not be read";
        else if (entry.bitmap.GetBitDepth() != entry.depth)
            problem = "has " + std::to_string(entry.bitmap.GetBitDepth()) + " bits per pixel, not " +
                      std::to_string(entry.depth);
        else if (entry.bitmap.GetWidth() != GetWidth() || entry.bitmap.GetHeight() != GetHeight())
            problem = "is " + std::to_string(entry.bitmap.GetWidth()) + " x " +
                      std::to_string(entry.bitmap.GetHeight()) + ", the province bitmap " +
                      std::to_string(GetWidth()) + " x " + std::to_string(GetHeight());
        if (!problem.empty()) {
            const std::string text = "Map bitmap " + entry.file + " " + problem;
            TARN_LOG(LOG_ERROR) << text << "\n";
            TARN_THROW(CDatabaseException, text);
        }
    }
}

// A colour that no definition names gives 0, not -1, so callers cannot tell it from province 0 by
// the result. ReadDefinitions has to run first, as it fills the buckets.
int32_t CMap::FindProvinceByColor(int32_t red, int32_t green, int32_t blue) const
{
    const int32_t color = PackColor(red, green, blue);
    for (const int32_t index : m_colorHash[BucketOf(red, green, blue)])
        if (m_colorTable[static_cast<size_t>(index)] == color)
            return index;
    return 0;
}

// Gives -1 for a point off the map and for pure black or white, 0 for a colour without a
// definition, and the province's id otherwise.
int32_t CMap::GetProvinceIndexAt(int32_t x, int32_t y) const
{
    // Once the grid is made the bitmap's pixels are let go; the grid holds
    // the same answer plus one for each pixel (0 for -1).
    if (!m_provinceBitmap.HasPixels()) {
        // The bitmap is still asked for its bounds after its pixels are gone, so its dimensions
        // have to outlast them.
        if (m_grid.empty() || !m_provinceBitmap.Contains(x, y))
            return -1;
        return static_cast<int32_t>(
                   m_grid[static_cast<size_t>(y) * static_cast<size_t>(GetWidth()) + static_cast<size_t>(x)]) -
               1;
    }
    const uint8_t* pixel = m_provinceBitmap.GetPixel(x, y);
    if (pixel == nullptr)
        return -1;
    // The bytes of a pixel lie in the order blue, green, red.
    const int32_t blue = pixel[0];
    const int32_t green = pixel[1];
    const int32_t red = pixel[2];
    // Black and white are turned away before the lookup, so a province defined with either colour
    // is never found on the map.
    if ((red == 0 && green == 0 && blue == 0) || (red == 255 && green == 255 && blue == 255))
        return -1;
    return FindProvinceByColor(red, green, blue);
}

// One pass over the province bitmap gives each province its pixel list and fills m_grid, from
// which BuildAdjacencies and later position lookups work. The definitions must be read and the
// templates made beforehand, and the bitmap must still have its pixels.
void CMap::CalculateBoundingBoxes()
{
    const int32_t width = GetWidth();
    // Provinces lie in runs of one colour: the last lookup is kept.
    int32_t lastColor = -1;
    // No packed colour is -1, so the first pixel is sure to be looked up.
    int32_t lastIndex = -1;
    for (int32_t y = 0; y < GetHeight(); ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* pixel = m_provinceBitmap.GetPixel(x, y);
            const int32_t color = PackColor(pixel[2], pixel[1], pixel[0]);
            if (color != lastColor) {
                lastColor = color;
                lastIndex = GetProvinceIndexAt(x, y);
            }
            const int32_t index = lastIndex;
            // Black and white pixels belong to no province: their cells are left as they were, and
            // no pixel is added.
            if (index < 0 || index >= m_provinceCount)
                continue;
            CProvinceTemplate* province = m_templates[static_cast<size_t>(index)].get();
            province->AddPixel(CPoint(x, y));
            // The id is stored plus one so that 0 can mean "no province": province 0 becomes 1 and
            // province 41 becomes 42. A cell has 16 bits, so 65534 is the highest id it can hold.
            m_grid[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                static_cast<uint16_t>(index + 1);
        }
    }
    // A province's pixels may be spread over many rows, so its box is fitted only once the whole
    // bitmap has been scanned.
    for (const std::unique_ptr<CProvinceTemplate>& province : m_templates) {
        province->FitPixels();
        TARN_LOG(LOG_SETUP) << "Bounding Box of " << province->GetId() << " => (" << province->GetBoxX() << ","
                            << province->GetBoxY() << ") - (" << province->GetBoxX() + province->GetBoxWidth()
                            << "," << province->GetBoxY() + province->GetBoxHeight() << ")\n";
    }
}

// Finds which provinces touch by looking at the four neighbours of each of their pixels in m_grid,
// so CalculateBoundingBoxes must have run. Entries are added to both provinces at once: if 5
// touches 9, both get theirs during the turn of 5, and the turn of 9 finds 5 already listing it
// and adds nothing. Province 0 takes no part.
void CMap::BuildAdjacencies()
{
    const int32_t width = GetWidth();
    const int32_t height = GetHeight();
    // Marks the provinces already handled for the current id. Two provinces often share a long
    // border, and this spares searching the adjacency list again for each of its pixels.
    std::vector<uint8_t> met(static_cast<size_t>(m_provinceCount), 0);
    for (int32_t id = 1; id < m_provinceCount; ++id) {
        CProvinceTemplate& province = *m_templates[static_cast<size_t>(id)];
        std::vector<int32_t> metIds;
        for (const CPoint& pixel : province.GetPixels()) {
            for (const CPoint& direction : TOUCHING) {
                CPoint next = pixel + direction;
                // The map wraps east to west but not north to south: on a map 100 wide, x = -1
                // becomes 99 and x = 100 becomes 0, while a y beyond either edge is skipped.
                if (next.x < 0)
                    next.x += width;
                if (next.y < 0 || next.y >= height)
                    continue;
                if (next.x >= width)
                    next.x -= width;
                const CProvinceTemplate* other = TemplateOfCell(
                    m_grid[static_cast<size_t>(next.y) * static_cast<size_t>(width) + static_cast<size_t>(next.x)]);
                if (other == nullptr || other->GetId() == 0 || other->GetId() == id)
                    continue;
                const int32_t otherId = other->GetId();
                if (met[static_cast<size_t>(otherId)] != 0)
                    continue;
                CProvinceTemplate& neighbour = *m_templates[static_cast<size_t>(otherId)];
                if (!neighbour.IsNeighbour(id)) {
                    neighbour.AddAdjacency({ADJACENCY_PLAIN, id, 0});
                    province.AddAdjacency({ADJACENCY_PLAIN, otherId, 0});
                }
                met[static_cast<size_t>(otherId)] = 1;
                metIds.push_back(otherId);
            }
        }
        // Only the marks set in this turn are cleared, so the cost follows the number of
        // neighbours rather than the number of provinces.
        for (const int32_t otherId : metIds)
            met[static_cast<size_t>(otherId)] = 0;
    }
    for (const std::unique_ptr<CProvinceTemplate>& province : m_templates) {
        std::string line = "Adjacencies for " + std::to_string(province->GetId()) + " ==> ";
        if (province->GetAdjacencyCount() == 0)
            line += "NONE";
        for (int32_t i = 0; i < province->GetAdjacencyCount(); ++i)
            line += std::to_string(province->GetNeighbourId(i)) + " ";
        TARN_LOG(LOG_SETUP) << line << "\n";
    }
}

// True when each adjacency has a counterpart of the same kind in the other province: a sea entry
// from 5 to 9 needs a sea entry from 9 to 5. The province an adjacency goes through is not
// compared. A neighbour outside 1 to m_provinceCount - 1 also gives false, before it could be used
// as an index.
bool CMap::CheckSymmetricAdjacencies() const
{
    for (int32_t id = 1; id < m_provinceCount; ++id)
        for (const CAdjacency& adjacency : m_templates[static_cast<size_t>(id)]->GetAdjacencies()) {
            if (adjacency.neighbour < 1 || adjacency.neighbour >= m_provinceCount)
                return false;
            const std::vector<CAdjacency>& back = m_templates[static_cast<size_t>(adjacency.neighbour)]->GetAdjacencies();
            if (std::none_of(back.begin(), back.end(), [&](const CAdjacency& other) {
                    return other.neighbour == id && other.kind == adjacency.kind;
                }))
                return false;
        }
    return true;
}

// Works from the water side alone: a sea province with a land neighbour marks both that neighbour
// and itself, so land needs no pass of its own. Adjacencies count whatever their kind, so entries
// from the adjacency file have a say too if they are already present.
void CMap::MarkCoasts()
{
    for (int32_t id = 1; id < m_provinceCount; ++id) {
        CProvinceTemplate& province = *m_templates[static_cast<size_t>(id)];
        if (province.IsLand())
            continue;
        bool landNeighbour = false;
        for (int32_t n = 0; n < province.GetAdjacencyCount(); ++n) {
            const int32_t neighbour = province.GetNeighbourId(n);
            if (neighbour <= 0 || neighbour >= m_provinceCount)
                continue;
            CProvinceTemplate& other = *m_templates[static_cast<size_t>(neighbour)];
            if (other.IsLand()) {
                other.MarkCoast();
                landNeighbour = true;
            }
        }
        if (landNeighbour)
            province.MarkCoast();
    }
}

void CMap::ReadAdjacencies()
{
    CFieldReader reader(std::make_unique<CDiscFile>(m_adjacenciesFile, FILE_KIND_TEXT, false));
    if (!reader.SkipLines(1))
        return;
    int from = 0;
    while (reader.ReadInt(from) && from >= 0) {
        if (from == 0)
            continue;
        int to = 0;
        std::string type;
        int through = 0;
        if (!reader.ReadInt(to) || !reader.ReadField(type) || !reader.ReadInt(through))
            return;
        // The comparison is exact, and a type that matches none of the three names becomes a plain
        // adjacency.
        const int32_t kind = type == "sea" ? ADJACENCY_SEA
                             : type == "river" ? ADJACENCY_RIVER
                             : type == "impassable" ? ADJACENCY_IMPASSABLE
                                                    : ADJACENCY_PLAIN;
        if (from < 1 || from >= m_provinceCount || to < 1 || to >= m_provinceCount || from == to ||
            through < 0 || through >= m_provinceCount) {
            TARN_LOG(LOG_ERROR) << "Adjacency " << from << ";" << to << ";" << type << ";" << through
                                << " names a province outside 1 to " << m_provinceCount - 1 << "\n";
        } else {
            CProvinceTemplate& first = *m_templates[static_cast<size_t>(from)];
            CProvinceTemplate& second = *m_templates[static_cast<size_t>(to)];
            const int32_t index = first.FindNeighbourIndex(to);
            if (index >= 0) {
                first.SetAdjacency(index, kind, through);
                // The reverse index is used without a test: both this method and BuildAdjacencies
                // add entries in pairs, so if `first` lists `second`, the opposite entry exists.
                // Code that adds an entry on one side only would break this.
                second.SetAdjacency(second.FindNeighbourIndex(from), kind, through);
            } else {
                first.AddAdjacency({kind, to, through});
                second.AddAdjacency({kind, from, through});
            }
        }
        if (!reader.SkipLines(1))
            return;
    }
}

void CMap::ReadContinents()
{
    const std::unique_ptr<CScriptReader> reader = OpenScript(m_continentFile);
    while (reader->NextStatement()) {
        // The name is copied out of the key before ReadBlock moves the reader on to other tokens.
        auto continent = std::make_unique<CContinent>(std::string(reader->GetKey().GetTextView()));
        continent->ReadBlock(*reader);
        TARN_LOG(LOG_SETUP) << "Continent #" << m_continents.size() << " name = " << continent->GetDisplayName()
                            << " with " << continent->GetProvinces().size() << "province assigned.\n";
        m_continents.push_back(std::move(continent));
    }
}

// A region whose value is not a block is reported but still added, without its ReadBlock having
// run, so it takes up a place in m_regions like the others.
void CMap::ReadRegions()
{
    const std::unique_ptr<CScriptReader> reader = OpenScript(m_regionFile);
    while (reader->NextStatement()) {
        auto region = std::make_unique<CRegion>(std::string(reader->GetKey().GetTextView()));
        if (reader->GetValue().Is(TOKEN_OPEN_BRACE))
            region->ReadBlock(*reader);
        else
            reader->ReportMalformed();
        TARN_LOG(LOG_SETUP) << "Region #" << m_regions.size() << " name = " << region->GetDisplayName() << " with "
                            << region->GetProvinces().size() << "province assigned.\n";
        m_regions.push_back(std::move(region));
    }
}

// The first continent in file order that lists a province keeps it; a later claim is logged and
// dropped, as is a repeated id within one continent. Provinces hold plain pointers into
// m_continents, so the continents have to live as long as those are used.
void CMap::CheckContinents()
{
    for (const std::unique_ptr<CContinent>& continent : m_continents) {
        for (const int32_t id : continent->GetProvinces()) {
            if (!IsValidId(id))
                continue;
            CMapProvince& province = *m_provinces[static_cast<size_t>(id)];
            if (province.GetContinent() != nullptr)
                TARN_LOG(LOG_ERROR) << "Province #" << id << " assigned to multiple continents.\n";
            else
                province.SetContinent(continent.get());
        }
    }
}

// Unlike continents, regions may overlap: a province is given each region that lists it, in file
// order.
void CMap::AssignRegions()
{
    for (const std::unique_ptr<CRegion>& region : m_regions)
        for (const int32_t id : region->GetProvinces())
            if (IsValidId(id))
                m_provinces[static_cast<size_t>(id)]->AddRegion(region.get());
}

void CMap::CalculateCentres()
{
    // The map wraps east to west: a province over the seam is centred on
    // its own side of it.
    for (const std::unique_ptr<CProvinceTemplate>& province : m_templates)
        province->CalculateCentre(GetWidth());
}

// Reads the positions and hands out the port indexes, which serve as rows and columns of the naval
// distance table. Ports come first, in file order, then the sea provinces that are not enclosed,
// by id: with two ports and the open seas 3 and 7, the ports get 0 and 1, the seas 2 and 3, and
// m_portCount ends at 4. Which provinces are land has to be known by then, and points must already
// resolve to provinces.
void CMap::ReadPositions()
{
    m_portCount = 0;
    const std::unique_ptr<CScriptReader> reader = OpenScript(m_positionsFile);
    while (reader->NextStatement()) {
        const int32_t id = reader->GetKey().ToInt();
        if (!reader->GetValue().Is(TOKEN_OPEN_BRACE) || id < 1 || id >= m_provinceCount) {
            reader->SkipBlock();
            continue;
        }
        CProvinceTemplate& province = *m_templates[static_cast<size_t>(id)];
        // The closing brace is only peeked at here and taken after the loop, so the outer loop
        // starts on the next province. The test for the end of input stops the loop when a block
        // is never closed.
        while (!reader->PeekToken().Is(TOKEN_CLOSE_BRACE) && !reader->PeekToken().Is(TOKEN_END_OF_INPUT)) {
            if (!reader->NextStatement())
                break;
            const int32_t keyId = reader->GetKey().GetId();
            if (keyId == KEYWORD_UNIT) {
                CPoint point = province.GetUnitPosition();
                reader->ReadPoint(point);
                // A refused position leaves the province's former one in place, and reading goes
                // on with the next key.
                if (!AcceptPosition(point, id, "unit"))
                    continue;
                province.SetUnitPosition(point);
                // A point on the map but in another province is only logged; the position stays
                // set.
                if (GetProvinceTemplateAt(point) != &province)
                    TARN_LOG(LOG_ERROR) << "Unit position outside province for #" << id << " " << province.GetName() << "\n";
            } else if (keyId == KEYWORD_PORT) {
                CFloatPoint point = province.GetPortPosition();
                reader->ReadFloatPoint(point.x, point.y);
                if (!AcceptPosition(point, id, "port"))
                    continue;
                province.SetPortPosition(point);
                // ReadPort starts from the stored port position, so that has to be set first.
                ReadPort(province);
            } else if (province.ReadPositionKey(*reader, keyId)) {
                // A sea province's unit stands where its text does. If the block also has a unit
                // key, whichever of the two comes later decides.
                if (keyId == KEYWORD_TEXT_POSITION && !province.IsLand()) {
                    const CPoint point = province.GetTextPosition().ToPoint();
                    province.SetUnitPosition(point);
                    if (GetProvinceTemplateAt(point) != &province)
                        TARN_LOG(LOG_ERROR) << "Unit position outside province for seazone #" << id << " "
                                            << province.GetName() << "\n";
                }
            } else {
                reader->SkipBlock();
            }
        }
        if (reader->PeekToken().Is(TOKEN_CLOSE_BRACE))
            reader->GetSource().ReadToken();
    }
    // Sea provinces are numbered only after the whole file is read, so the ports form one unbroken
    // range in front of them. The test of the index keeps a province from getting a second one.
    for (int32_t id = 1; id < m_provinceCount; ++id) {
        CProvinceTemplate& province = *m_templates[static_cast<size_t>(id)];
        if (province.GetPortIndex() < 0 && !province.IsLand() && !province.IsEnclosedSea())
            province.SetPortIndex(m_portCount++);
    }
}

// The upper bounds are exclusive: on a map 100 wide, x = 99 is taken and x = 100 is not. The
// caller drops a refused point, so one bad entry does not stop the load.
bool CMap::AcceptPosition(const CPoint& point, int32_t provinceId, std::string_view key) const
{
    if (point.x >= 0 && point.y >= 0 && point.x < GetWidth() && point.y < GetHeight())
        return true;
    TARN_LOG(LOG_ERROR) << "Position " << key << " = { x = " << point.x << " y = " << point.y << " } of province #"
                        << provinceId << " lies outside the " << GetWidth() << " x " << GetHeight()
                        << " map; not taken\n";
    return false;
}

// The bounds are compared as floats, without rounding the point first: on a map 100 wide, 99.5 is
// taken and 100.0 is not.
bool CMap::AcceptPosition(const CFloatPoint& point, int32_t provinceId, std::string_view key) const
{
    // Written so that a NaN coordinate fails every test.
    if (point.x >= 0.0f && point.y >= 0.0f && point.x < static_cast<float>(GetWidth()) &&
        point.y < static_cast<float>(GetHeight()))
        return true;
    TARN_LOG(LOG_ERROR) << "Position " << key << " = { x = " << point.x << " y = " << point.y << " } of province #"
                        << provinceId << " lies outside the " << GetWidth() << " x " << GetHeight()
                        << " map; not taken\n";
    return false;
}

// Finds the sea zone a port opens onto and creates the port there. A point already on water names
// its zone directly, while one on land is moved step by step until it meets water. If none is met,
// the province gets neither a port nor an index.
void CMap::ReadPort(CProvinceTemplate& province)
{
    CPoint point = province.GetPortPosition().ToPoint();
    const CProvinceTemplate* sea = GetProvinceTemplateAt(point);
    if (sea != nullptr && sea->IsLand() && sea->GetId() != 0) {
        for (const CPoint& step : {CPoint(1, 0), CPoint(0, 1), CPoint(-1, 0), CPoint(0, -1)}) {
            // The steps add up, so the search walks round a small square: from (10, 10) it tries
            // (11, 10), (11, 11), (10, 11) and then (10, 10) again. The terrain is taken from the
            // pixel where water was found, not from the port's own position.
            point += step;
            const CProvinceTemplate* found = GetProvinceTemplateAt(point);
            if (found != nullptr && !found->IsLand()) {
                sea = found;
                province.SetPortTerrain(GetTerrainAt(point));
                break;
            }
        }
    } else {
        province.SetPortTerrain(GetTerrainAt(point));
    }
    // A province that already has an index keeps its first port, so a repeated port key cannot use
    // up another row of the naval table.
    if (sea == nullptr || sea->IsLand() || province.GetPortIndex() >= 0)
        return;
    province.SetPortSeaZone(sea->GetId());
    m_provinces[static_cast<size_t>(province.GetId())]->CreatePort(sea->GetId());
    province.SetPortIndex(m_portCount++);
}

// Each key lists the provinces it applies to. Tropical and the winter level are set separately, so
// a province may have both, but of several winter lists the last one in the file counts. The ids
// under an unknown key are read and then ignored, and a value that is not a block is reported and
// changes nothing.
void CMap::ReadClimate()
{
    const std::unique_ptr<CScriptReader> reader = OpenScript(m_climateFile);
    while (reader->NextStatement()) {
        const int32_t keyId = reader->GetKey().GetId();
        std::vector<int32_t> ids;
        if (reader->GetValue().Is(TOKEN_OPEN_BRACE))
            ReadIdBlock(*reader, ids);
        else
            reader->ReportMalformed();
        for (const int32_t id : ids) {
            if (!IsValidId(id))
                continue;
            CProvinceTemplate& province = *m_templates[static_cast<size_t>(id)];
            switch (keyId) {
            case KEYWORD_TROPICAL: province.SetTropical(true); break;
            case KEYWORD_MILD_WINTER: province.SetWinterLevel(1); break;
            case KEYWORD_NORMAL_WINTER: province.SetWinterLevel(2); break;
            case KEYWORD_SEVERE_WINTER: province.SetWinterLevel(3); break;
            default: break;
            }
        }
    }
}

// Writes to the same file ReadPositions reads, starting at 1 because ReadPositions skips id 0.
// That file is also among the inputs of the cache stamp, so once it is rewritten IsCacheValid
// answers false until CheckCacheVersion writes a new stamp.
void CMap::WritePositions() const
{
    CScriptWriter writer(m_positionsFile);
    for (int32_t id = 1; id < m_provinceCount; ++id)
        m_templates[static_cast<size_t>(id)]->WriteBlock(writer);
    writer.Commit();
}

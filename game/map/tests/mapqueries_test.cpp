// The map's queries: distances, colours, terrain, heights, picking and fog;
// the positions file written back.
#include "game/map/tests/mapsupport.h"

#include "engine/graphics/camera.h"
#include "game/definitions/terrain.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

using namespace maptest;

namespace
{
// A screen whose camera looks at the map from a point above it.
class CTestScreen final : public IMapScreen
{
public:
    // The 4:3 ratio given to the camera is that of the 800 by 600 viewport reported below, so the
    // two change together. The tests ask about (400, 300), the middle of that viewport, which
    // looks along the line from eye to target.
    CTestScreen(const CVector3& eye, const CVector3& target) : m_camera(false, 0.8f, 4.0f / 3.0f, 1.0f, 10000.0f)
    {
        m_camera.SetEye(eye);
        m_camera.SetTarget(target);
    }
    const CMatrix4& GetViewMatrix() const override { return m_camera.GetViewMatrix(); }
    const CMatrix4& GetProjectionMatrix() const override { return m_camera.GetProjectionMatrix(); }
    int32_t GetViewportWidth() const override { return 800; }
    int32_t GetViewportHeight() const override { return 600; }

private:
    CCamera m_camera;
};
} // namespace

TEST_F(MapTest, DistancesTakeTheShorterWayRoundTheWrap)
{
    CMap& map = Load();
    struct SCase { int32_t a, b, thousandths; };
    // Centres: Aldmoor (5, 47), Quarry Point (92, 44), Brackwood (17, 47),
    // Eastfold (4, 36); Aldmoor and Quarry Point lie 9 and 3 pixels apart
    // across the seam of a map 96 wide.
    const SCase cases[] = {{1, 17, 9487}, {17, 1, 9487}, {1, 1, 0}, {1, 2, 12000}, {1, 5, 11045}};
    // Aldmoor to Quarry Point: the columns differ by 87, the other way round by 96 - 87 = 9, and
    // the rows by 3, so the distance is the root of 90, 9.48683, rounded up to 9487 thousandths
    // and not cut to 9486. Eastfold is 1 and 11 away, the root of 122, or 11045. Asking 1 - 17 and
    // 17 - 1 holds the distance to be symmetric.
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " - " + std::to_string(c.b));
        EXPECT_EQ(map.GetDistance(c.a, c.b).GetThousandths(), c.thousandths);
    }
    // The expected distances rest on these centres. If the sample map is repainted and they move,
    // these checks fail too and show why.
    EXPECT_EQ(map.GetProvinceTemplate(1)->GetCentre(), CPoint(5, 47));
    EXPECT_EQ(map.GetProvinceTemplate(17)->GetCentre(), CPoint(92, 44));
}

// The land provinces of the west edge reach over the seam: their first
// column is painted into the map's last two too. Each is centred on its own
// side of the seam, and every position it places by default stands on it;
// its box still spans the map.
TEST_F(MapTest, AProvinceOverTheSeamIsCentredOnItsOwnSide)
{
    {
        // Opened for reading and writing without truncation, so the old bytes can be read first.
        // The enclosing block closes the stream, which flushes the edited bitmap before Load reads
        // it.
        std::fstream bitmap(MapFile("provinces.bmp"), std::ios::in | std::ios::out | std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(bitmap)), {});
        ASSERT_GT(bytes.size(), 54u);
        // Reads a little-endian 32-bit number. Each byte passes through uint8_t first, because a
        // plain char may be signed and a byte of 0x80 or more would then fill the upper bits with
        // ones.
        const auto word = [&bytes](size_t at) {
            uint32_t value = 0;
            for (size_t k = 0; k < 4; ++k)
                value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + k])) << (8 * k);
            return value;
        };
        // The BMP header keeps the offset of the pixel data at byte 10, the width at 18 and the
        // height at 22.
        const size_t data = word(10);
        const size_t width = word(18);
        const size_t rows = word(22);
        // Rows of a BMP are padded to a multiple of four bytes. At 96 pixels of three bytes a row
        // is 288 bytes and needs no padding.
        const size_t stride = (width * 3 + 3) / 4 * 4;
        ASSERT_EQ(width, 96u);
        ASSERT_EQ(bytes.size(), data + stride * rows);
        // Copies the first pixel of each row into columns 94 and 95. Every row is treated alike,
        // so it does not matter whether the file stores them from the bottom or the top.
        for (size_t row = 0; row < rows; ++row)
            for (size_t x = width - 2; x < width; ++x)
                std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(data + row * stride), 3,
                            bytes.begin() + static_cast<std::ptrdiff_t>(data + row * stride + x * 3));
        // The seek goes back to the start to overwrite the file in place, and a file stream needs
        // one between reading and writing. Reading through istreambuf_iterator set no end-of-file
        // flag on the stream, so the seek is not refused.
        bitmap.seekp(0);
        bitmap.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    CMap& map = Load();
    const int32_t width = map.GetWidth();
    // The wrapped distance between two columns.
    const auto apart = [width](int32_t a, int32_t b) { return std::min(std::abs(a - b), width - std::abs(a - b)); };
    // Counts the provinces the loop really checks, so that the test cannot pass by skipping them
    // all.
    int32_t crossing = 0;
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
        const CProvinceTemplate& province = *map.GetProvinceTemplate(id);
        // A province crosses the seam when the map's last column, in the row of its centre,
        // belongs to it as well.
        if (!province.IsLand() || map.GetProvinceTemplateAt(CPoint(width - 1, province.GetCentre().y)) != &province)
            continue;
        SCOPED_TRACE(province.GetName());
        ++crossing;
        // With pixels in both column 0 and column 95 the plain box starts at 0 and is 96 wide,
        // which says nothing of where the province lies. The wrapped span below does.
        EXPECT_EQ(province.GetOrigin().x, 0);
        EXPECT_EQ(province.GetBoxWidth(), width);
        EXPECT_EQ(map.GetProvinceTemplateAt(province.GetCentre()), &province);
        EXPECT_EQ(map.GetProvinceTemplateAt(province.GetDefaultPosition()), &province);
        int32_t start = 0;
        int32_t span = 0;
        province.FindWrappedSpan(width, start, span);
        // The span starts at column 94 and runs through 95 and then 0 to 11: 2 + 12 = 14 columns.
        EXPECT_EQ(start, width - 2);
        EXPECT_EQ(span, 14);
        for (const CFloatPoint& place : {province.GetCityPosition(), province.GetSiegePosition(),
                                         province.GetManufactoryPosition(), province.GetTextPosition()}) {
            // A place worked out across the seam must be brought back into the map's columns, 0 up
            // to but not including 96, and lie within half the span, 7 columns, of the centre.
            EXPECT_GE(place.x, 0.0f);
            EXPECT_LT(place.x, static_cast<float>(width));
            EXPECT_LE(apart(static_cast<int32_t>(place.x), province.GetCentre().x), 7);
        }
    }
    // The four land provinces of the west edge; Brackwood, east of
    // Aldmoor, keeps its centre.
    EXPECT_EQ(crossing, 4);
    EXPECT_EQ(map.GetProvinceTemplate(2)->GetCentre(), CPoint(17, 47));
}

TEST_F(MapTest, ColourLookup)
{
    CMap& map = Load();
    struct SCase { int32_t x, y, index; };
    // The lookup does not wrap: x = -1 and x = 96 give -1, just as rows -1 and 60 do. Pixels on
    // the map can give -1 too, as (94, 0) and (95, 0) show, whereas 0 at (93, 0) is a real index.
    const SCase cases[] = {{0, 42, 1},  {95, 59, 35}, {95, 0, -1}, {94, 0, -1}, {93, 0, 0},
                           {-1, 5, -1}, {96, 5, -1},  {5, -1, -1}, {5, 60, -1}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_EQ(map.GetProvinceIndexAt(c.x, c.y), c.index);
        const CProvinceTemplate* province = map.GetProvinceTemplateAt(CPoint(c.x, c.y));
        // A null template counts as -1, so both lookups must agree, and index 0 must come with a
        // template of its own.
        EXPECT_EQ(province != nullptr ? province->GetId() : -1, c.index);
    }
    EXPECT_EQ(map.FindProvinceByColor(1, 2, 3), 0);
    const int32_t color = map.GetProvinceTemplate(7)->GetColor();
    // The colour is packed with eight bits to a part, the first one highest: 0x123456 splits into
    // 0x12, 0x34 and 0x56. The first part is not masked, so nothing may stand above bit 23.
    EXPECT_EQ(map.FindProvinceByColor(color >> 16, (color >> 8) & 0xFF, color & 0xFF), 7);
}

TEST_F(MapTest, TerrainHeightAndRiverQueries)
{
    CMap& map = Load();
    struct SCase { CPoint pixel; const char* terrain; int32_t variant; };
    // Aldmoor is plains (index 0, variant 4), its second cell row plains
    // index 1 (variant 3); the sea is ocean, the lake lake.
    const SCase cases[] = {{{0, 48}, "plains", 4}, {{0, 42}, "plains", 3}, {{50, 40}, "ocean", 4},
                           {{20, 35}, "lake", 4},   {{96, 40}, nullptr, 0},  {{0, -1}, nullptr, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.pixel.x) + ", " + std::to_string(c.pixel.y));
        // Off the map there is no terrain and the variant is 0. The null is turned into "none" so
        // that such cases compare like the others.
        const CTerrain* terrain = map.GetTerrainAt(c.pixel);
        EXPECT_EQ(terrain != nullptr ? terrain->GetName() : std::string("none"),
                  c.terrain != nullptr ? c.terrain : "none");
        EXPECT_EQ(map.GetTerrainVariant(c.pixel), c.variant);
    }
    EXPECT_EQ(map.GetTerrainCount(), 7);
    EXPECT_EQ(map.FindTerrain("hills")->GetName(), "hills");
    // Terrain names are matched by case, and an unknown name gives null.
    EXPECT_EQ(map.FindTerrain("Hills"), nullptr);
    EXPECT_TRUE(map.GetTerrainPixelsAt255(0, 0, 96, 60).empty());

    // Topology of Aldmoor: 40 + (x + y) % 5 tenths of a unit.
    EXPECT_FLOAT_EQ(map.GetHeightAt(CPoint(0, 48)), 4.3f);
    // (1 + 48) % 5 is 4, so 44 tenths; the pixel to the west has 48 % 5 = 3, so 43.
    EXPECT_FLOAT_EQ(map.GetHeightAt(CPoint(1, 48)), 4.4f);
    EXPECT_FLOAT_EQ(map.GetHeightAt(CPoint(50, 40)), 0.0f);
    // Column -1 is off the map and gives 0; it is not wrapped round to column 95.
    EXPECT_FLOAT_EQ(map.GetHeightAt(CPoint(-1, 40)), 0.0f);
    // A pixel corner averages the four pixels around it; a centre is the pixel.
    EXPECT_FLOAT_EQ(map.GetInterpolatedHeight(1.0f, 49.0f),
                    (map.GetHeightAt(CPoint(0, 48)) + map.GetHeightAt(CPoint(1, 48)) +
                     map.GetHeightAt(CPoint(0, 49)) + map.GetHeightAt(CPoint(1, 49))) / 4.0f);
    // Pixel (x, y) reaches from x to x + 1, so its centre lies at x + 0.5. The corner (1, 49)
    // above is shared by columns 0 and 1 and rows 48 and 49.
    EXPECT_FLOAT_EQ(map.GetInterpolatedHeight(0.5f, 48.5f), map.GetHeightAt(CPoint(0, 48)));

    EXPECT_EQ(map.GetRiverAt(CPoint(66, 50)), 100);
    EXPECT_EQ(map.GetRiverAt(CPoint(67, 50)), 255);
    // Off the map the answer is 255, the same as for pixel (67, 50) on it, so a caller cannot tell
    // the two apart by the value.
    EXPECT_EQ(map.GetRiverAt(CPoint(200, 50)), 255);

    ASSERT_EQ(map.GetTreeDefinitions().size(), 2u);
    EXPECT_NE(map.FindTreeDefinition("oak"), nullptr);
    // The one texture of the trees comes from the graphics system.
    EXPECT_EQ(map.GetTreeTexture(), 7);
    // The recording graphics answers 7 for whatever file it is asked, so the handle shows just
    // that it was asked; the recorded name shows for which file.
    EXPECT_NE(std::find(m_graphics.textures.begin(), m_graphics.textures.end(), "gfx/models/leaf_color.tga"),
              m_graphics.textures.end());
}

TEST_F(MapTest, PickingAndFog)
{
    CMap& map = Load();
    EXPECT_EQ(map.GetPixelAtScreen(400.0f, 300.0f), CPoint(0, 0)) << "no screen";

    // Straight down onto (40, 20) from a little to the south.
    CTestScreen above(CVector3{40.0f, 100.0f, 19.0f}, CVector3{40.0f, 0.0f, 20.0f});
    map.SetScreen(&above);
    // Setting the map's screen hands it on to the provinces as well.
    EXPECT_EQ(map.GetProvince(3)->GetScreen(), &above);
    // The middle of the viewport meets the ground at the camera's target. World z is the map's y
    // and world y the height, which is exactly 0 here, so the hit (40, 0, 20) becomes pixel (40,
    // 20).
    const CVector3 centre = map.ScreenToMap(400.0f, 300.0f, false);
    EXPECT_NEAR(centre.x, 40.0f, 0.01f);
    EXPECT_NEAR(centre.z, 20.0f, 0.01f);
    EXPECT_EQ(centre.y, 0.0f);
    EXPECT_EQ(map.GetPixelAtScreen(400.0f, 300.0f), CPoint(40, 20));

    // Looking level: the ray never meets the ground and stops 6000 along.
    CTestScreen level(CVector3{10.0f, 5.0f, 10.0f}, CVector3{10.0f, 5.0f, 100.0f});
    map.SetScreen(&level);
    const CVector3 far = map.ScreenToMap(400.0f, 300.0f, false);
    // The eye stands at z = 10, so 6000 along the ray is 6010. The point is not held to the map's
    // 60 rows.
    EXPECT_NEAR(far.z, 6010.0f, 0.5f);
    // With the flag set, the same ray ends 60 units earlier.
    EXPECT_NEAR(map.ScreenToMap(400.0f, 300.0f, true).z, 6010.0f - 60.0f, 0.5f);
    // The screens are locals of this test while the map lives on until TearDown, so the map must
    // let go of them before they are destroyed.
    map.SetScreen(nullptr);

    map.GetProvinceTemplate(35)->SetFogged(true);
    // Province 35 holds the map's last pixel, (95, 59). Unlike the province lookup, the fog query
    // moves a point beyond that corner back to this pixel, so (500, 500) below sees its fog as
    // well.
    EXPECT_EQ(map.GetFogAt(95, 59), 1.0f);
    EXPECT_EQ(map.GetFogAt(500, 500), 1.0f) << "beyond the top right corner: its last pixel";
    EXPECT_EQ(map.GetFogAt(0, 45), 0.0f);
    EXPECT_EQ(map.GetFogAt(95, 0), 1.0f) << "no province";
}

TEST_F(MapTest, PositionsAreWrittenSafelyAndReadBack)
{
    CMap& map = Load();
    std::vector<CPoint> units;
    std::vector<CFloatPoint> ports;
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
        map.GetProvinceTemplate(id)->MarkCoast();
        // Ids start at 1, so the entry for a province is at id - 1 in both lists.
        units.push_back(map.GetProvinceTemplate(id)->GetUnitPosition());
        ports.push_back(map.GetProvinceTemplate(id)->GetPortPosition());
    }
    // Set after the positions were collected, so the list still holds the old port of province 2;
    // the comparison below leaves that province out. Its second decimal shows that the file gets
    // 12.3 while the province in memory keeps 12.34.
    map.GetProvinceTemplate(2)->SetPortPosition(CFloatPoint(12.34f, 47.25f));
    map.WritePositions();
    EXPECT_FLOAT_EQ(map.GetProvinceTemplate(2)->GetPortPosition().x, 12.34f) << "rounding is for the file";
    const std::string written = ReadMapFile("positions.txt");
    EXPECT_NE(written.find("#Brackwood\n2 = "), std::string::npos);
    EXPECT_NE(written.find("x=12.300000"), std::string::npos);

    // All that is compared was copied out of the first map before this load, and its reference is
    // not used again. Load clears the log, so the error lines are those of the second load alone.
    CMap& again = Load();
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
    for (int32_t id = 1; id < again.GetProvinceCount(); ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(again.GetProvinceTemplate(id)->GetUnitPosition(), units[static_cast<size_t>(id - 1)]);
        if (id != 2 && again.GetProvinceTemplate(id)->HasPort()) {
            EXPECT_EQ(again.GetProvinceTemplate(id)->GetPortPosition(), ports[static_cast<size_t>(id - 1)]);
        }
    }
}

TEST_F(MapTest, EveryEditedPlaceSurvivesAWriteAndARead)
{
    // What the placement editor changes, on a land province with a port and
    // on a sea zone; points come back rounded to one decimal.
    CMap& map = Load();
    CProvinceTemplate& land = *map.GetProvinceTemplate(2);
    land.MarkCoast();
    land.SetCityPosition(CFloatPoint(14.0f, 50.5f));
    // Nudges, rotations and the scale are not rounded like points: 0.15, -0.05 and 0.25 must come
    // back with both decimals.
    land.SetCityNudge(0.15f);
    land.SetUnitPosition(CPoint(16, 52));
    land.SetPortPosition(CFloatPoint(12.3f, 47.0f));
    land.SetPortRotation(1.5f);
    land.SetSiegePosition(CFloatPoint(17.0f, 49.0f));
    land.SetSiegeNudge(-0.05f);
    land.SetManufactoryPosition(CFloatPoint(13.0f, 53.2f));
    land.SetManufactoryNudge(0.1f);
    land.SetTextPosition(CFloatPoint(15.5f, 44.0f));
    land.SetTextRotation(0.25f);
    land.SetTextScale(2.5f);
    int32_t seaId = 0;
    // Takes the first province that is not land. Ids start at 1, so 0 can stand for none found.
    for (int32_t id = 1; id < map.GetProvinceCount() && seaId == 0; ++id)
        if (!map.GetProvinceTemplate(id)->IsLand())
            seaId = id;
    ASSERT_NE(seaId, 0);
    CProvinceTemplate& sea = *map.GetProvinceTemplate(seaId);
    // Moved away from the place the load gave it, so that reading back the default would not pass.
    // The sum may have more than one decimal, so the expected value below is rounded as the file's
    // is: 12.34 becomes 12.3.
    const CFloatPoint seaText(sea.GetTextPosition().x + 2.0f, sea.GetTextPosition().y + 1.0f);
    sea.SetTextPosition(seaText);
    sea.SetTextRotation(3.0f);
    map.WritePositions();

    CMap& again = Load();
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
    const CProvinceTemplate& read = *again.GetProvinceTemplate(2);
    EXPECT_EQ(read.GetCityPosition(), CFloatPoint(14.0f, 50.5f));
    EXPECT_FLOAT_EQ(read.GetCityNudge(), 0.15f);
    EXPECT_EQ(read.GetUnitPosition(), CPoint(16, 52));
    EXPECT_EQ(read.GetSiegePosition(), CFloatPoint(17.0f, 49.0f));
    EXPECT_FLOAT_EQ(read.GetSiegeNudge(), -0.05f);
    EXPECT_EQ(read.GetManufactoryPosition(), CFloatPoint(13.0f, 53.2f));
    EXPECT_FLOAT_EQ(read.GetManufactoryNudge(), 0.1f);
    EXPECT_EQ(read.GetTextPosition(), CFloatPoint(15.5f, 44.0f));
    EXPECT_FLOAT_EQ(read.GetTextRotation(), 0.25f);
    EXPECT_FLOAT_EQ(read.GetTextScale(), 2.5f);
    // The coast was marked on the first map and not on this one, so the port is compared only if
    // the loaded province has one.
    if (read.HasPort()) {
        EXPECT_EQ(read.GetPortPosition(), CFloatPoint(12.3f, 47.0f));
        EXPECT_FLOAT_EQ(read.GetPortRotation(), 1.5f);
    }
    const CProvinceTemplate& readSea = *again.GetProvinceTemplate(seaId);
    EXPECT_EQ(readSea.GetTextPosition(), CFloatPoint(std::round(seaText.x * 10.0f) / 10.0f,
                                                     std::round(seaText.y * 10.0f) / 10.0f));
    EXPECT_FLOAT_EQ(readSea.GetTextRotation(), 3.0f);
    // No unit position was set for the sea zone; moving its name has to move the unit too.
    EXPECT_EQ(readSea.GetUnitPosition(), readSea.GetTextPosition().ToPoint()) << "a sea zone's unit stands at its name";
}

TEST_F(MapTest, PositionsOutsideTheMapAreRefusedWhenRead)
{
    // Copied by value, since each case below loads the map again. The checks at the end compare
    // the unit both with this and with (15, 51), so they need the sample's own unit to stand at
    // that pixel.
    const CPoint unit = Load().GetProvinceTemplate(2)->GetUnitPosition();
    struct Case
    {
        const char* entry;
        const char* logged;
    };
    // The cases cover the ends of the int range, the first column and row past the edge (96 and
    // 60), a float far too large for an int, and -0.5, which would pass as 0 if it were cut to an
    // integer before the check.
    for (const Case& c : std::vector<Case>{
             {"unit = { x = -2147483648 y = 51 }", "Position unit = { x = -2147483648 y = 51 } of province #2"},
             {"unit = { x = 15 y = 2147483647 }", "Position unit = { x = 15 y = 2147483647 } of province #2"},
             {"unit = { x = 96 y = 51 }", "Position unit = { x = 96 y = 51 } of province #2"},
             {"port = { x = 1e30 y = 51 }", "Position port = { x = 1e+30 y = 51 } of province #2"},
             {"city = { x = 15 y = -0.5 }", "Position city = { x = 15 y = -0.5 } of province #2"},
             {"siege = { x = -3 y = 51 }", "Position siege = { x = -3 y = 51 } of province #2"},
             {"manufactory = { x = 15 y = 60 }", "Position manufactory = { x = 15 y = 60 } of province #2"},
             {"text_position = { x = 300 y = 51 }", "Position text_position = { x = 300 y = 51 } of province #2"},
         }) {
        SCOPED_TRACE(c.entry);
        // The refused statement comes first and a valid unit follows in the same entry, which
        // shows that reading goes on after a refusal.
        WriteMapFile("positions.txt", std::string("2 = {\n\t") + c.entry + "\n\tunit = { x = 15 y = 51 }\n}\n");
        CMap& map = Load();
        const std::vector<std::string> errors = ErrorLines();
        ASSERT_FALSE(errors.empty());
        // Load cleared the log, so the first error belongs to this case. The logged numbers are
        // printed anew from the values read, hence 1e30 appears as 1e+30.
        EXPECT_EQ(errors[0], std::string(c.logged) + " lies outside the 96 x 60 map; not taken\n");
        const CProvinceTemplate& province = *map.GetProvinceTemplate(2);
        EXPECT_EQ(province.GetUnitPosition(), unit);
        // Whatever the refused statement named must still have a place on the map, as must the
        // points the file does not mention.
        for (const CFloatPoint& point : {province.GetPortPosition(), province.GetCityPosition(), province.GetSiegePosition(),
                                         province.GetManufactoryPosition(), province.GetTextPosition()}) {
            EXPECT_GE(point.x, 0.0f);
            EXPECT_LT(point.x, 96.0f);
            EXPECT_GE(point.y, 0.0f);
            EXPECT_LT(point.y, 60.0f);
        }
        // The statements after a refused one are read.
        EXPECT_EQ(province.GetUnitPosition(), CPoint(15, 51));
    }
}

TEST_F(MapTest, ThePixelSearchTakesAGoalAnywhere)
{
    CMap& map = Load();
    CProvinceTemplate& brackwood = *map.GetProvinceTemplate(2);
    CProvinceTemplate& aldmoor = *map.GetProvinceTemplate(1);
    // Paths are looked up by the neighbour's place in Aldmoor's list of borders, not by its id; a
    // negative index means no such neighbour.
    const int32_t toBrackwood = aldmoor.FindNeighbourIndex(2);
    ASSERT_GE(toBrackwood, 0);
    // One goal is off in x alone, one in y alone and one in both, at the extremes of int32_t,
    // where simple arithmetic on a coordinate could overflow.
    for (const CPoint goal : {CPoint(INT32_MIN, 51), CPoint(15, INT32_MIN), CPoint(INT32_MAX, INT32_MAX)}) {
        // Setting the position directly goes round the check made when the positions file is read.
        brackwood.SetUnitPosition(goal);
        // The paths are worked out again for each goal, as they depend on the unit positions of
        // both ends.
        aldmoor.CalculatePaths(true);
        // A failed search still leaves a path object, with no pixels in it, so callers have to
        // look at the pixels and not just for null.
        ASSERT_NE(aldmoor.GetPath(toBrackwood), nullptr);
        EXPECT_TRUE(aldmoor.GetPath(toBrackwood)->pixels.empty()) << "no pixel of the map is the goal";
    }
    // The log is not cleared between the goals, so this asks for the error once for all three. The
    // text has to follow the logged wording letter for letter.
    EXPECT_TRUE(Logged(LOG_ERROR, "ERROR: Unable to create path betwen 1 & 2"));
}

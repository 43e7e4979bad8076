// Loading the sample world: the load sequence's log, the templates and their
// adjacency, ports, regions, continents and climate, and the refusals of
// malformed map files.
#include "game/map/tests/mapsupport.h"

#include "engine/platform/exception.h"
#include "game/definitions/terrain.h"
#include "game/map/continent.h"
#include "game/map/mapprovince.h"
#include "game/map/port.h"
#include "game/map/provincetemplate.h"
#include "game/map/region.h"

#include <tuple>

using namespace maptest;

namespace
{
// Sample world ids (see data/README.md).
constexpr int32_t ALDMOOR = 1, BRACKWOOD = 2, COLVANE = 3, DUNHARROW = 4, EASTFOLD = 5, FERNLEA = 6, HIGHCRAG = 8,
                  IRONBAY = 9, JARNPEAK = 10, LOWSAND = 12, NORTHREACH = 14, OAKHOLLOW = 15, QUARRY_POINT = 17,
                  REDMARSH = 18, BRIGHTSHORE = 28, SEA_OF_STORMS = 31, NORTHERN_NARROWS = 33, SUNRISE_SEA = 35,
                  SOUTHERN_NARROWS = 36, MIRROR_LAKE = 38, CORAL_SEA = 39, SHALLOWS = 40, FAR_REACHES = 42;

// Returns the neighbours in the order the template stores them, so comparing the result with a
// fixed list pins that order too. A caller that needs only the set sorts its copy first.
std::vector<int32_t> Neighbours(const CProvinceTemplate& province)
{
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < province.GetAdjacencyCount(); ++i)
        ids.push_back(province.GetNeighbourId(i));
    return ids;
}

// The two provinces must be neighbours, since the index found goes straight into GetAdjacency. The
// direction counts: Northreach to Oakhollow is a river border, while Oakhollow to Northreach is a
// plain one.
const CAdjacency& Border(const CMap& map, int32_t from, int32_t to)
{
    const CProvinceTemplate& province = *map.GetProvinceTemplate(from);
    return province.GetAdjacency(province.FindNeighbourIndex(to));
}
} // namespace

// Pins the figures of the sample world that later tests rely on: ids 0 to 42, land below 31 and
// sea from 31 up. Changing the sample data means changing these numbers and the log lines below
// with them.
TEST_F(MapTest, LoadsTheSampleWorldWithoutErrors)
{
    CMap& map = LoadAndStamp();
    EXPECT_EQ(map.GetProvinceCount(), 43);
    EXPECT_EQ(map.GetSeaStart(), 31);
    EXPECT_EQ(map.GetWidth(), 96);
    EXPECT_EQ(map.GetHeight(), 60);
    ASSERT_EQ(map.GetProvinces().size(), 43u);
    for (int32_t id = 0; id < 43; ++id) {
        EXPECT_EQ(map.GetProvinceTemplate(id)->GetId(), id);
        EXPECT_EQ(map.GetProvince(id)->GetId(), id);
        // Land is decided by the id alone here: 30 is the last land province and 31 the first sea
        // zone. Province 0 falls on the land side as well, although it has no neighbours and no
        // paths.
        EXPECT_EQ(map.GetProvinceTemplate(id)->IsLand(), id < 31);
    }
    EXPECT_EQ(map.GetProvinceTemplate(ALDMOOR)->GetName(), "Aldmoor");
    EXPECT_EQ(map.GetProvince(FAR_REACHES)->GetName(), "Far Reaches");
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{});

    // The timing lines, in order.
    const std::vector<std::string> timing = LinesOn(LOG_TIMING);
    // Fatal on a wrong count, because the next three checks index the lines directly.
    ASSERT_EQ(timing.size(), 3u);
    EXPECT_NE(timing[0].find("seconds to generate map tables."), std::string::npos);
    EXPECT_NE(timing[1].find("seconds to generate bounding boxes."), std::string::npos);
    EXPECT_NE(timing[2].find("in total to init map-logics."), std::string::npos);

    EXPECT_TRUE(Logged(LOG_SETUP, "Bounding Box of 1 => (0,42) - (12,54)\n"));
    EXPECT_TRUE(Logged(LOG_SETUP, "Adjacencies for 0 ==> NONE\n"));
    // The ids stand in the template's own order, not sorted: 17, 5, 2, 31 is the list the next
    // test expects from Neighbours for Aldmoor. The blank after the last id belongs to the line.
    EXPECT_TRUE(Logged(LOG_SETUP, "Adjacencies for 1 ==> 17 5 2 31 \n"));
    EXPECT_TRUE(Logged(LOG_SETUP, "Terrain #5 name = Ocean with 1 colors assigned.\n"));
    EXPECT_TRUE(Logged(LOG_SETUP, "Continent #0 name = West with 15province assigned.\n"));
    EXPECT_TRUE(Logged(LOG_SETUP, "Region #4 name = Westmere region with 4province assigned.\n"));
    EXPECT_TRUE(Logged(LOG_SETUP, "Tree #0 name = pine with texture pine.dds added.\n"));
}

// Two sources make a border: provinces that touch in the bitmap, and rows of the adjacencies file,
// which can add a crossing between provinces that do not touch or change the kind of a border that
// exists.
TEST_F(MapTest, AdjacencyWrapsEastWestOnlyAndTakesTheAdjacenciesFile)
{
    CMap& map = Load();
    // Touching across the east-west seam, not across the top and bottom rows
    // and not at a corner.
    EXPECT_EQ(Neighbours(*map.GetProvinceTemplate(ALDMOOR)),
              (std::vector<int32_t>{QUARRY_POINT, EASTFOLD, BRACKWOOD, SEA_OF_STORMS}));
    // Aldmoor's bounding box starts at x = 0 and the map is 96 pixels wide, so the pixel to its
    // west is in column 95. That wrap is what makes these two neighbours.
    EXPECT_TRUE(map.GetProvinceTemplate(QUARRY_POINT)->IsNeighbour(ALDMOOR));
    EXPECT_FALSE(map.GetProvinceTemplate(SEA_OF_STORMS)->IsNeighbour(CORAL_SEA));
    EXPECT_FALSE(map.GetProvinceTemplate(ALDMOOR)->IsNeighbour(FERNLEA));
    // The count is tested as a truth value, so this passes only when province 0 has no neighbours
    // at all, matching the NONE it gets in the setup log.
    EXPECT_FALSE(map.GetProvinceTemplate(0)->GetAdjacencyCount());

    // One direction of a border. The field through holds the id of the sea zone a strait crosses,
    // and 0 where nothing is crossed, so both directions of a strait need a row of their own.
    struct SBorder { int32_t from, to, kind, through; };
    const SBorder borders[] = {
        {DUNHARROW, NORTHREACH, ADJACENCY_SEA, NORTHERN_NARROWS},   // the strait: added by the file
        {NORTHREACH, DUNHARROW, ADJACENCY_SEA, NORTHERN_NARROWS},
        {HIGHCRAG, JARNPEAK, ADJACENCY_IMPASSABLE, 0},               // touching, retyped by the file
        {JARNPEAK, HIGHCRAG, ADJACENCY_IMPASSABLE, 0},
        {BRACKWOOD, COLVANE, ADJACENCY_RIVER, 0},
        {NORTHREACH, OAKHOLLOW, ADJACENCY_RIVER, 0},                // its path crosses a river pixel of Oakhollow
        {OAKHOLLOW, NORTHREACH, ADJACENCY_PLAIN, 0},                // the river pixels are Oakhollow's own
        {ALDMOOR, BRACKWOOD, ADJACENCY_PLAIN, 0},
    };
    for (const SBorder& border : borders) {
        SCOPED_TRACE(std::to_string(border.from) + " - " + std::to_string(border.to));
        EXPECT_EQ(Border(map, border.from, border.to).kind, border.kind);
        EXPECT_EQ(Border(map, border.from, border.to).through, border.through);
    }
    // The strait is Dunharrow's one sea crossing.
    EXPECT_EQ(map.GetProvince(DUNHARROW)->GetSeaLinks(),
              (std::vector<CProvince::SSeaLink>{{NORTHREACH, NORTHERN_NARROWS}}));
    EXPECT_TRUE(map.GetProvince(ALDMOOR)->GetSeaLinks().empty());
    // Every template lists each neighbour once, never itself, both ways.
    for (int32_t id = 0; id < map.GetProvinceCount(); ++id) {
        const CProvinceTemplate& province = *map.GetProvinceTemplate(id);
        std::vector<int32_t> ids = Neighbours(province);
        // adjacent_find sees only equal values that stand side by side, so a repeated neighbour
        // would slip through without the sort.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
        for (const int32_t other : ids) {
            EXPECT_NE(other, id);
            // Only the presence of the border must match in both directions. Its kind may differ,
            // as the Northreach and Oakhollow rows above show.
            EXPECT_TRUE(map.GetProvinceTemplate(other)->IsNeighbour(id));
        }
        // An index one past the last neighbour is a valid question and gives null.
        EXPECT_EQ(province.GetPath(province.GetAdjacencyCount()), nullptr);
        // Province 0 has no neighbours, so its last index would be -1. Every other province must
        // have a path to its last neighbour.
        if (id > 0) {
            EXPECT_NE(province.GetPath(province.GetAdjacencyCount() - 1), nullptr);
        }
    }
    EXPECT_TRUE(map.HasSymmetricAdjacencies());
}

// Ports and open sea zones share one run of node indices. The eight ports take 0 to 7, then the
// sea zones follow by id: 31 to 37 get 8 to 14, the enclosed lake 38 is skipped, and 39 to 42 get
// 15 to 18. That makes 19 nodes in all.
TEST_F(MapTest, PortsAndNavalNodes)
{
    CMap& map = Load();
    // The land province that has the port, the sea zone the port opens to, and its node index,
    // which follows the order of the positions file and not the province ids.
    struct SPort { int32_t province, seaZone, index; };
    // Ports in the order of the positions file, then the open sea zones.
    const SPort ports[] = {{ALDMOOR, SEA_OF_STORMS, 0}, {DUNHARROW, NORTHERN_NARROWS, 1},
                           {IRONBAY, SOUTHERN_NARROWS, 2}, {LOWSAND, SHALLOWS, 3},
                           {NORTHREACH, NORTHERN_NARROWS, 4}, {QUARRY_POINT, SUNRISE_SEA, 5},
                           {REDMARSH, NORTHERN_NARROWS, 6}, {BRIGHTSHORE, FAR_REACHES, 7}};
    for (const SPort& port : ports) {
        SCOPED_TRACE(port.province);
        const CProvinceTemplate& province = *map.GetProvinceTemplate(port.province);
        EXPECT_TRUE(province.HasPort());
        EXPECT_EQ(province.GetPortSeaZone(), port.seaZone);
        EXPECT_EQ(province.GetPortIndex(), port.index);
        // Fatal on null, because the next line dereferences the port. The terrain check below is
        // fatal for the same reason.
        ASSERT_NE(map.GetProvince(port.province)->GetPort(), nullptr);
        EXPECT_EQ(map.GetProvince(port.province)->GetPort()->GetSeaZone(), port.seaZone);
        ASSERT_NE(province.GetPortTerrain(), nullptr);
        EXPECT_EQ(province.GetPortTerrain()->GetName(), "ocean");
    }
    EXPECT_FALSE(map.GetProvinceTemplate(BRACKWOOD)->HasPort());
    // A province that is no naval node has the index -1. This holds for land without a port and
    // for the enclosed lake checked below, so the index must be tested before it is used to
    // address a table.
    EXPECT_EQ(map.GetProvinceTemplate(BRACKWOOD)->GetPortIndex(), -1);
    EXPECT_EQ(map.GetProvinceTemplate(SEA_OF_STORMS)->GetPortIndex(), 8);
    EXPECT_TRUE(map.GetProvinceTemplate(MIRROR_LAKE)->IsEnclosedSea());
    EXPECT_EQ(map.GetProvinceTemplate(MIRROR_LAKE)->GetPortIndex(), -1);
    EXPECT_EQ(map.GetProvinceTemplate(FAR_REACHES)->GetPortIndex(), 18);
    EXPECT_EQ(map.GetPortCount(), 19);
}

// The coasts are the map's own: known once it has loaded, with no graphical
// world built on it. A land province beside a sea zone or a lake is coastal,
// one among land only is not; a sea zone or a lake beside land touches it.
TEST_F(MapTest, CoastsAreKnownFromTheMapAlone)
{
    CMap& map = Load();
    for (const int32_t coastal : {ALDMOOR, BRACKWOOD, DUNHARROW, BRIGHTSHORE})
        EXPECT_TRUE(map.GetProvinceTemplate(coastal)->IsCoastal()) << coastal;
    // Eastfold has neighbours on land only, which makes it the counterexample to the four coastal
    // provinces above.
    EXPECT_FALSE(map.GetProvinceTemplate(EASTFOLD)->IsCoastal());
    for (const int32_t sea : {SEA_OF_STORMS, MIRROR_LAKE, FAR_REACHES})
        EXPECT_TRUE(map.GetProvinceTemplate(sea)->TouchesLand()) << sea;
}

TEST_F(MapTest, ContinentsRegionsAndClimate)
{
    CMap& map = Load();
    // Continents are found by their key with case respected: "west" is found, while "West", the
    // form the setup log prints, is not. Regions follow the same rule below.
    ASSERT_NE(map.FindContinent("west"), nullptr);
    EXPECT_EQ(map.FindContinent("West"), nullptr);
    EXPECT_EQ(map.GetProvince(ALDMOOR)->GetContinent(), map.FindContinent("west"));
    EXPECT_EQ(map.GetProvince(NORTHREACH)->GetContinent(), map.FindContinent("east"));
    // Sea zones belong to no continent, so code that asks a province for its continent must expect
    // null.
    EXPECT_EQ(map.GetProvince(SEA_OF_STORMS)->GetContinent(), nullptr);

    const CRegion* region = map.FindRegion("aldmoor_region");
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(map.FindRegion("Aldmoor_region"), nullptr);
    EXPECT_EQ(region->GetTag(), "ALD");
    EXPECT_EQ(region->GetProvinces(), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(map.GetProvince(BRACKWOOD)->GetRegions(), std::vector<const CRegion*>{region});
    EXPECT_TRUE(map.GetProvince(JARNPEAK)->GetRegions().empty());

    // One colour is given for several regions. Region 0 takes it, and region 1, which has no entry
    // in the list, is opaque white.
    map.AssignRegionColors({CColor(1.0f, 0.0f, 0.0f, 1.0f)});
    EXPECT_EQ(map.GetRegions()[0]->GetColor().GetRGBA(), (std::array<float, 4>{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(map.GetRegions()[1]->GetColor().GetRGBA(), (std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f}));

    EXPECT_EQ(map.GetProvinceTemplate(ALDMOOR)->GetWinterLevel(), 2);
    EXPECT_EQ(map.GetProvinceTemplate(EASTFOLD)->GetWinterLevel(), 1);
    EXPECT_EQ(map.GetProvinceTemplate(NORTHREACH)->GetWinterLevel(), 3);
    EXPECT_EQ(map.GetProvinceTemplate(JARNPEAK)->GetWinterLevel(), 0);
    EXPECT_TRUE(map.GetProvinceTemplate(BRIGHTSHORE)->IsTropical());
    EXPECT_FALSE(map.GetProvinceTemplate(ALDMOOR)->IsTropical());
}

// A province repeated within a block, or across two blocks of the same region, is kept once at its
// first place. The drops are counted and logged per block, not per repeated id.
TEST_F(MapTest, ARegionListsEachProvinceOnce)
{
    std::string repeated;
    for (int i = 0; i < 1000; ++i)
        repeated += " 2";
    // The first block lists 2, then a thousand more 2s, then 3 and 2: 1003 entries with two
    // distinct ids, so 1001 are dropped. The second block repeats only the 3 and adds 5. The
    // region is appended to the file, so it comes after the sample's own regions.
    WriteMapFile("region.txt", ReadMapFile("region.txt") + "repeating_region = {\n\tprovinces = { 2" + repeated +
                                   " 3 2 }\n\tprovinces = { 3 5 }\n}\n");
    CMap& map = Load();
    const CRegion* region = map.FindRegion("repeating_region");
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->GetProvinces(), (std::vector<int32_t>{2, 3, 5}));
    // A province lists its regions in file order and each region once, even though Brackwood was
    // named 1002 times in the new one.
    EXPECT_EQ(map.GetProvince(BRACKWOOD)->GetRegions(),
              (std::vector<const CRegion*>{map.FindRegion("aldmoor_region"), region}));
    EXPECT_EQ(map.GetProvince(COLVANE)->GetRegions().size(), 2u);
    EXPECT_EQ(map.GetProvince(EASTFOLD)->GetRegions().size(), 2u);
    // One line for each block that repeats an id.
    std::vector<std::string> errors;
    // Other errors are left out here, so the count below speaks only of the repeated entries.
    for (const std::string& line : ErrorLines())
        if (line.find("repeated entries dropped") != std::string::npos)
            errors.push_back(line);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Region repeating_region in "), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("1001 repeated entries dropped"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("1 repeated entries dropped"), std::string::npos) << errors[1];
}

// An id outside the map gives province 0 and an error line, never null in the two cases tried. Ids
// run to 42, so 43 is the first one past the end. A caller that must tell a bad id from a real
// province has to look at the id it gets back.
TEST_F(MapTest, ProvinceOutsideTheMapIsProvinceZero)
{
    CMap& map = Load();
    EXPECT_EQ(map.GetProvince(43)->GetId(), 0);
    EXPECT_EQ(map.GetProvince(-1)->GetId(), 0);
    EXPECT_TRUE(Logged(LOG_ERROR, "Province 43 referenced but does nor exist"));
    EXPECT_TRUE(Logged(LOG_ERROR, "Province -1 referenced but does nor exist"));
}

TEST_F(MapTest, UnknownMapKeyIsLoggedAndTheRestLoads)
{
    WriteMapFile("default.map", ReadMapFile("default.map") + "harbours = \"none.txt\"\n");
    CMap& map = Load();
    EXPECT_TRUE(Logged(LOG_ERROR, "Unknown field 'harbours' in mapfile"));
    EXPECT_EQ(map.GetProvinceCount(), 43);
}

// Each file written here replaces the sample's adjacencies altogether, so a border has the kind
// the bitmaps give it unless one of these rows changes it.
TEST_F(MapTest, AdjacencyRowsOutsideTheMapAreRefusedAndTheFileMayEndWithoutMarker)
{
    WriteMapFile("adjacencies.csv", "From;To;Type;Through\n"
                                    "2;99;sea;33;too far\n"
                                    "-5;3;river;0\n");
    CMap& map = Load();
    // With the sample's rows gone, the strait no longer exists and the border of Brackwood and
    // Colvane is plain, where the full file makes it a river.
    EXPECT_FALSE(map.GetProvinceTemplate(DUNHARROW)->IsNeighbour(NORTHREACH));
    EXPECT_EQ(Border(map, BRACKWOOD, COLVANE).kind, ADJACENCY_PLAIN);

    // Three cases in one file. Province 99 is outside the map, so its row is refused. The second
    // row starts with 0, so reading moves on one field and finds 4;14;sea;33, the strait from
    // Dunharrow to Northreach. The last row has no line end and is ignored, which leaves provinces
    // 8 and 10 with a plain border.
    WriteMapFile("adjacencies.csv", "From;To;Type;Through\n"
                                    "2;99;sea;33;too far\n"
                                    "0;4;14;sea;33\n"
                                    "8;10;impassable;0");
    CMap& again = Load();
    // The lowest id allowed is 1, because province 0 can have no border.
    EXPECT_TRUE(Logged(LOG_ERROR, "Adjacency 2;99;sea;33 names a province outside 1 to 42"));
    EXPECT_EQ(Border(again, HIGHCRAG, JARNPEAK).kind, ADJACENCY_PLAIN) << "a last line without its end is not read";
    EXPECT_EQ(Border(again, DUNHARROW, NORTHREACH).kind, ADJACENCY_SEA) << "From 0 reads the next field as From";
}

TEST_F(MapTest, BitmapsOfDifferentSizesStopTheLoad)
{
    // A 2 x 1 8-bit river bitmap.
    std::string bytes = "BM";
    // Appends the lowest count bytes of value, least significant first, as bitmap headers need
    // them: put(58, 4) adds 3A 00 00 00.
    const auto put = [&bytes](uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
    };
    // The file's size, a reserved field and the offset of the pixels: 14 bytes of file header, 40
    // of info header and 4 of pixels make 58, and the pixels start at 54 because no palette
    // follows the headers.
    put(58, 4), put(0, 4), put(54, 4);
    // The info header: its own size, width 2, height 1, one plane, 8 bits per pixel, no
    // compression and 4 bytes of pixels. The loop after it fills the remaining four fields with 0.
    put(40, 4), put(2, 4), put(1, 4), put(1, 2), put(8, 2), put(0, 4), put(4, 4);
    for (int i = 0; i < 4; ++i)
        put(0, 4);
    // The single row: two pixels of index 255 and two zero bytes, since bitmap rows are padded to
    // a multiple of four bytes.
    put(0xFFFF, 4);
    WriteMapFile("rivers.bmp", bytes);
    // Sizes that disagree end the load with an exception, and the log line names both sizes so
    // that the wrong file can be told.
    EXPECT_THROW(Load(), CDatabaseException);
    EXPECT_TRUE(Logged(LOG_ERROR, "rivers.bmp is 2 x 1, the province bitmap 96 x 60"));
}

// A bad index is refused on its own and the rest of the list still counts: swamp loses 300 and -1
// but gets 12. Marsh then asks for 12 as well, which is logged, and the later type wins the index.
TEST_F(MapTest, TerrainIndicesOutsideTheTableAreRefused)
{
    WriteMapFile("terrain.txt", ReadMapFile("terrain.txt") + "swamp = { color = { 300 -1 12 } movement_cost = 3 }\n"
                                                             "marsh = { color = { 12 } movement_cost = 3 }\n");
    CMap& map = Load();
    EXPECT_TRUE(Logged(LOG_ERROR, "Terrain <swamp> uses index (300), which is outside 0 to 255."));
    EXPECT_TRUE(Logged(LOG_ERROR, "Terrain <swamp> uses index (-1), which is outside 0 to 255."));
    EXPECT_TRUE(Logged(LOG_ERROR, "Terrain <marsh> attempts to use index (12), which is already used."));
    EXPECT_EQ(map.FindTerrain("swamp"), nullptr) << "the later type takes the index";
    ASSERT_NE(map.FindTerrain("marsh"), nullptr);
    EXPECT_EQ(map.GetTerrainCount(), 8);
}

TEST_F(MapTest, DefinitionsWithChannelsOutsideAByteAreRefused)
{
    // The header and the lines of provinces 1 and 2 replaced.
    std::string rest = ReadMapFile("definition.csv");
    // Each round cuts the text after its first line end, so three rounds remove the header and the
    // lines of provinces 1 and 2.
    for (int line = 0; line < 3; ++line)
        rest = rest.substr(rest.find('\n') + 1);
    // 256 and -1 are the nearest values outside a byte on either side, so both limits are tested.
    WriteMapFile("definition.csv", "province;red;green;blue;x\n1;256;0;0;x\n2;0;-1;0;x\n" + rest);
    CMap& map = Load();
    EXPECT_TRUE(Logged(LOG_ERROR, "Province 1 has the colour 256;0;0, outside 0 to 255"));
    EXPECT_TRUE(Logged(LOG_ERROR, "Province 2 has the colour 0;-1;0, outside 0 to 255"));
    // A refused colour does not stop the load or remove the province: the province stays in the
    // map with colour 0.
    EXPECT_EQ(map.GetProvinceTemplate(1)->GetColor(), 0);
    EXPECT_EQ(map.GetProvinceTemplate(2)->GetColor(), 0);
    EXPECT_NE(map.GetProvinceTemplate(3)->GetColor(), 0) << "the lines after them are read";
}

TEST_F(MapTest, DefinitionLinesOfJustTheFourNumbersAreEachRead)
{
    std::string rest = ReadMapFile("definition.csv");
    for (int line = 0; line < 3; ++line)
        rest = rest.substr(rest.find('\n') + 1);
    // The two new lines end right after the blue value, with no further field. A reader that
    // always took a fifth field would run on into the next line and lose province 2.
    WriteMapFile("definition.csv", "province;red;green;blue\n1;56;3;4\n2;109;3;5\n" + rest);
    CMap& map = Load();
    EXPECT_EQ(map.FindProvinceByColor(56, 3, 4), 1);
    EXPECT_EQ(map.FindProvinceByColor(109, 3, 5), 2) << "not swallowed by the line before";
    EXPECT_NE(map.GetProvinceTemplate(3)->GetColor(), 0);
}

namespace
{
// `open` repeated `levels` times, one per line, and the braces that close them.
std::string Nested(const std::string& open, int32_t levels)
{
    std::string text;
    for (int32_t i = 0; i < levels; ++i)
        text += open + "\n";
    // All closing braces go on one line: Nested("{", 2) gives two lines with an opening brace and
    // then "}}". The text balances only if open holds exactly one unclosed brace.
    return text.append(static_cast<size_t>(levels), '}') + "\n";
}

// One place where a nested value can stand. The members are plain function pointers, so the
// lambdas assigned to them must not capture anything.
struct SNestedMapValue
{
    const char* name;
    const char* file;
    // The file's text with the nested value added.
    std::string (*edit)(const std::string& text, int32_t levels);
    // What the map must still hold and have logged.
    void (*check)(const CMap& map, const std::vector<std::string>& errors);
};

// In each case something the map needs comes after the nested value, such as the unit position,
// the province list or the movement cost. A reader that stopped at the wrong brace would lose it,
// so the checks look for exactly that.
const SNestedMapValue kNestedMapValues[] = {
    {"map_file_key", "default.map",
     [](const std::string& text, int32_t levels) { return "harbours = {\n" + Nested("x = {", levels) + "}\n" + text; },
     [](const CMap&, const std::vector<std::string>& errors) {
         // One error for the unknown key, however deep its value goes: the keys inside it are not
         // reported one by one.
         EXPECT_EQ(errors, (std::vector<std::string>{"Unknown field 'harbours' in mapfile\n"}));
     }},
    {"position_block", "positions.txt",
     [](const std::string& text, int32_t levels) {
         return text + "1 = {\n" + Nested("nested = {", levels) + "unit = { x = 4 y = 52 }\n}\n";
     },
     [](const CMap& map, const std::vector<std::string>& errors) {
         EXPECT_EQ(map.GetProvinceTemplate(1)->GetUnitPosition(), (CPoint{4, 52}));
         // The message is evaluated only when the check fails, so front() is not called on an
         // empty list.
         EXPECT_TRUE(errors.empty()) << errors.front();
     }},
    {"region_block", "region.txt",
     [](const std::string& text, int32_t levels) {
         return text + "deep_region = {\nnested = {\n" + Nested("{", levels) + "}\nprovinces = { 7 }\n}\n";
     },
     [](const CMap& map, const std::vector<std::string>& errors) {
         // A fatal check leaves only this lambda, which is enough to keep back() from being called
         // on an empty list.
         ASSERT_FALSE(map.GetRegions().empty());
         EXPECT_EQ(map.GetRegions().back()->GetName(), "deep_region");
         EXPECT_EQ(map.GetRegions().back()->GetProvinces(), (std::vector<int32_t>{7}));
         EXPECT_TRUE(errors.empty()) << errors.front();
     }},
    {"terrain_type", "terrain.txt",
     [](const std::string& text, int32_t levels) {
         return text + "swamp = {\n" + Nested("nested = {", levels) + "color = { 12 }\nmovement_cost = 3\n}\n";
     },
     [](const CMap& map, const std::vector<std::string>& errors) {
         ASSERT_NE(map.FindTerrain("swamp"), nullptr);
         EXPECT_EQ(map.FindTerrain("swamp")->GetMovementCost().GetThousandths(), 3000);
         EXPECT_TRUE(errors.empty()) << errors.front();
     }},
};

class NestedMapValueTest : public MapTest,
                           public ::testing::WithParamInterface<std::tuple<SNestedMapValue, int32_t>>
{
};
} // namespace

// The edited file is written before the load, and the error lines are handed to the case's own
// check, because an unknown key must be logged while the other nested values must not be.
TEST_P(NestedMapValueTest, ADeeplyNestedValueIsPassedOverAndTheMapLoads)
{
    const auto& [value, levels] = GetParam();
    WriteMapFile(value.file, value.edit(ReadMapFile(value.file), levels));
    CMap& map = Load();
    EXPECT_EQ(map.GetProvinceCount(), 43);
    value.check(map, ErrorLines());
}

// Four places times two depths give eight tests. At 100000 levels, a reader that called itself for
// each brace would need as many stack frames.
INSTANTIATE_TEST_SUITE_P(Depths, NestedMapValueTest,
                         ::testing::Combine(::testing::ValuesIn(kNestedMapValues), ::testing::Values(1000, 100000)),
                         [](const ::testing::TestParamInfo<std::tuple<SNestedMapValue, int32_t>>& info) {
                             // The depth is part of the name because test names must be unique:
                             // the first case becomes map_file_key_1000 and map_file_key_100000.
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

TEST_F(MapTest, AByteOrderMarkBeforeTheFirstCommentIsPassedOver)
{
    const std::string text = ReadMapFile("default.map");
    // Searching backwards from position 0 can match only at the start, so this makes sure that the
    // file begins with a comment. Otherwise the mark would stand before something else and the
    // test would not cover its case.
    ASSERT_EQ(text.rfind("# ", 0), 0u);
    WriteMapFile("default.map", "\xEF\xBB\xBF" + text);
    CMap& map = Load();
    EXPECT_EQ(map.GetProvinceCount(), 43);
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
}

TEST_F(MapTest, AMapWithoutProvincesIsRefused)
{
    std::string text = ReadMapFile("default.map");
    const size_t start = text.find("max_provinces = 43\n");
    ASSERT_NE(start, std::string::npos);
    // No entry, 0 and 1 are all too few: province 0 is no place on the map, so a count of 1 would
    // leave nothing to play on.
    for (const char* line : {"", "max_provinces = 0\n", "max_provinces = 1\n"}) {
        SCOPED_TRACE(line);
        // The copy keeps text whole for the next round. 19 is the length of "max_provinces = 43"
        // with its line end, so the whole line is exchanged.
        WriteMapFile("default.map", std::string(text).replace(start, 19, line));
        EXPECT_THROW(Load(), CDatabaseException);
        // Character 16 is the digit after "max_provinces = ". A missing entry is reported as 0.
        const std::string count = *line == '\0' ? "0" : std::string(1, line[16]);
        EXPECT_TRUE(Logged(LOG_ERROR, "The map file " + CMap::ResolvePath("default.map") +
                                          " gives no provinces (max_provinces " + count + ", at least 2 needed)"));
    }
}

// A map pixel keeps its province in 16 bits: more ids than they hold are
// refused, the count left without a value.
TEST_F(MapTest, MoreProvincesThanAPixelCanNameAreRefused)
{
    std::string text = ReadMapFile("default.map");
    const size_t start = text.find("max_provinces = 43\n");
    ASSERT_NE(start, std::string::npos);
    // The limit is 65535, so 65536 is the first count refused.
    WriteMapFile("default.map", std::string(text).replace(start, 19, "max_provinces = 65536\n"));
    EXPECT_THROW(Load(), CDatabaseException);
    EXPECT_TRUE(Logged(LOG_ERROR, "max_provinces 65536 outside 0 to 65535"));
}

TEST_F(MapTest, AFileNameGivenAsABlockNamesItsKey)
{
    const std::string text = ReadMapFile("default.map");
    const std::string line = "region = \"region.txt\"\n";
    const size_t start = text.find(line);
    ASSERT_NE(start, std::string::npos);
    // The line ends before the key, plus one, give its line number counted from 1. It is worked
    // out from the file, so the test still holds when lines are added above the key.
    const int32_t lineNumber = static_cast<int32_t>(std::count(text.begin(), text.begin() + start, '\n')) + 1;
    WriteMapFile("default.map", std::string(text).replace(start, line.size(), "region = { \"region.txt\" }\n"));
    // The file without a name cannot be opened, and stops the load.
    EXPECT_THROW(Load(), CFileException);
    // The message gives the key, the full path and the line, since the exception alone comes from
    // opening a file that has no name.
    EXPECT_TRUE(Logged(LOG_ERROR, "'region' in mapfile " + CMap::ResolvePath("default.map") + ", line " +
                                      std::to_string(lineNumber) + ", is a block, not a file name"));
}

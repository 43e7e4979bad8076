/*
 * Checks how terrain and tree definitions are read from script text. One case follows the map file
 * to the names of the two definition files and reads those as the map does; the others feed short
 * blocks to a single CTerrain or CTreeDefinition. They cover defaults, the lower limit on the
 * movement cost, and values of the wrong shape, which must not disturb the keys after them.
 */
#include "game/definitions/terrain.h"

#include "typessupport.h"

#include "engine/script/token.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using typestest::CTextReader;
using typestest::OpenDataFile;
using typestest::TypeDatabaseTest;

// Compared with the logged line character by character, so the space before the line break belongs
// to it.
const std::string COST_WARNING = "WARNING: Terrain with movement_cost < 0.01 \n";

// The two keys of the map file that name the terrain and tree files, as the
// map reads them.
class CMapFileNames final : public CPersistent
{
public:
    void HandleToken(CScriptReader& reader, int32_t keyId) override
    {
        if (keyId == KEYWORD_TERRAIN_DEFINITION)
            reader.ReadString(terrain);
        else if (keyId == KEYWORD_TREE_DEFINITION)
            reader.ReadString(trees);
        else
            reader.SkipBlock();
    }
    std::string terrain;
    std::string trees;
};

// One T per top-level key of the reader, in file order, as the map makes
// them.
template <typename T>
std::vector<std::unique_ptr<T>> ReadEntries(CScriptReader& reader)
{
    std::vector<std::unique_ptr<T>> entries;
    while (reader.NextStatement()) {
        // A plain statement (the trees' "textureFile") is no entry.
        if (!reader.GetValue().Is(TOKEN_OPEN_BRACE))
            continue;
        // NextStatement has already read the key and the start of the value. The name is copied
        // into a string of its own here, before ReadBlock moves the reader on to other text.
        entries.push_back(std::make_unique<T>(std::string(reader.GetKey().GetTextView())));
        entries.back()->ReadBlock(reader);
    }
    return entries;
}

class TerrainTest : public TypeDatabaseTest
{
protected:
    static std::unique_ptr<CTerrain> Read(const std::string& block)
    {
        auto terrain = std::make_unique<CTerrain>("plains");
        CTextReader reader(block);
        terrain->ReadBlock(reader.Get());
        return terrain;
    }
};

TEST_F(TerrainTest, TheSampleMapNamesTheTerrainAndTreeFiles)
{
    CMapFileNames names;
    OpenDataFile("map/default.map")->Read(names);
    // The names are used to open the files below, so a wrong one ends the case here. The size
    // checks further down do the same before an entry is picked by index.
    ASSERT_EQ(names.terrain, "terrain.txt");
    ASSERT_EQ(names.trees, "trees.txt");

    const auto terrains = ReadEntries<CTerrain>(*OpenDataFile("map/" + names.terrain));
    ASSERT_EQ(terrains.size(), 7u);
    const CTerrain& plains = *terrains[0];
    EXPECT_EQ(plains.GetName(), "plains");
    EXPECT_EQ(plains.GetLocalisedName(), "Plains");
    EXPECT_EQ(plains.GetColors(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(plains.GetMovementCost().GetThousandths(), 1000);
    EXPECT_EQ(plains.GetTree(), "pine");
    EXPECT_TRUE(plains.HasTexture());
    const CTerrain& lake = *terrains[6];
    EXPECT_TRUE(lake.IsWater());
    EXPECT_TRUE(lake.IsInlandSea());
    EXPECT_FALSE(lake.HasTexture());
    EXPECT_EQ(terrains[3]->GetDefender(), 2);
    EXPECT_FLOAT_EQ(terrains[3]->GetAltitude(), 60.0f);

    const auto trees = ReadEntries<CTreeDefinition>(*OpenDataFile("map/" + names.trees));
    ASSERT_EQ(trees.size(), 2u);
    EXPECT_EQ(trees[0]->GetName(), "pine");
    EXPECT_EQ(trees[0]->GetTexture(), "pine.dds");
    EXPECT_EQ(trees[0]->GetModelFile(), "pine.x");
    EXPECT_FLOAT_EQ(trees[0]->GetTreeDensity(), 0.8f);
    EXPECT_FLOAT_EQ(trees[1]->GetTreeDensity(), 1.0f); // the default

    EXPECT_TRUE(ErrorLines().empty());
    EXPECT_EQ(TextProblems(), std::vector<std::string>{});
}

struct SCostCase
{
    const char* value;
    int32_t stored;
    bool warned;
};

TEST_F(TerrainTest, LowMovementCostsAreRaisedWithAWarning)
{
    // Costs are stored in thousandths and raised to at least 10. A cost of exactly 0.01 keeps its
    // value but is warned about as well; 0.011, stored as 11, is the first one in the table to
    // pass without a warning.
    const SCostCase cases[] = {
        {"0.005", 10, true}, {"0", 10, true}, {"0.01", 10, true}, {"-2", 10, true},
        {"0.011", 11, false}, {"1.5", 1500, false},
    };
    for (const SCostCase& c : cases) {
        // The log keeps growing from case to case, and each case expects one warning or none.
        ClearLog();
        const auto terrain = Read(std::string("movement_cost = ") + c.value + "\n");
        EXPECT_EQ(terrain->GetMovementCost().GetThousandths(), c.stored) << c.value;
        EXPECT_EQ(ErrorLines(), c.warned ? std::vector<std::string>{COST_WARNING} : std::vector<std::string>{})
            << c.value;
    }
    ClearLog();
    // Without the key the cost stays 0 and there is no warning: the limit is applied when a
    // movement_cost is read, not at the end of the block.
    EXPECT_EQ(Read("altitude = 3\n")->GetMovementCost().GetThousandths(), 0);
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(TerrainTest, BlocksListsAndDefaults)
{
    // Inside objects each key is just a name, so color there becomes an object with the value 1
    // and adds nothing to the terrain's own colours. Order is kept as written. The numbers 0.5, 2
    // and 1 have exact float values, so the lists can be compared directly.
    const auto terrain = Read("objects = { tree = 0.5 house = 2 color = 1 }\n"
                              "color = { }\n"
                              "has_texture = no\n"
                              "unknown = { a = 1 }\n"
                              "other = 4\n");
    EXPECT_EQ(terrain->GetObjects(), (std::vector<std::pair<std::string, float>>{
                                         {"tree", 0.5f}, {"house", 2.0f}, {"color", 1.0f}}));
    EXPECT_TRUE(terrain->GetColors().empty());
    EXPECT_FALSE(terrain->HasTexture());
    EXPECT_FALSE(terrain->IsWater());
    EXPECT_EQ(terrain->GetDefender(), 0);
    // Other keys are passed over without an error.
    EXPECT_TRUE(ErrorLines().empty());
    EXPECT_TRUE(Read("")->HasTexture());
}

TEST_F(TerrainTest, MalformedValuesAreRefusedWithoutLosingTheRest)
{
    // The bad values come in three shapes: a block where a number belongs, a number where a list
    // belongs, and words without a value. Each is dropped by itself, so house is kept from the
    // middle of the damaged list and defender is still read after it.
    const auto terrain = Read("altitude = { 3 }\n"
                              "color = 4\n"
                              "objects = { tree = { 1 } house = 2 bare palm }\n"
                              "defender = 2\n");
    EXPECT_FLOAT_EQ(terrain->GetAltitude(), 0.0f);
    EXPECT_TRUE(terrain->GetColors().empty());
    EXPECT_EQ(terrain->GetObjects(), (std::vector<std::pair<std::string, float>>{{"house", 2.0f}}));
    EXPECT_EQ(terrain->GetDefender(), 2);
    EXPECT_TRUE(ErrorsMention("Malformed"));

    CTreeDefinition tree("pine");
    CTextReader reader("tree_density = { 2 }\nxFile = \"pine.x\"\nshadow = { 1 }\n");
    tree.ReadBlock(reader.Get());
    // The refused density leaves the default of 1.0, and the xFile after it is read as usual.
    EXPECT_FLOAT_EQ(tree.GetTreeDensity(), 1.0f);
    EXPECT_EQ(tree.GetModelFile(), "pine.x");
}
} // namespace

// Graphics definition files: the five tables, the keyword of each type,
// lookups, duplicates, "Unexpected" keys, and loading by load set.

#include "engine/graphics/objecttypetable.h"
#include "engine/graphics/spritetype.h"
#include "engine/graphics/surfaces.h"

#include "engine/graphics/tests/samplegraphics.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/platform/tests/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using platformtest::CLogCapture;

// The trailing slash is needed, since the tests append bare file names: GFX + "first.gfx" must
// give a whole path.
const std::string GFX = std::string(TARN_TEST_FIXTURES) + "/gfx/";

// The tests read definition files into m_graphics and then look at the result in two ways:
// straight into one of its type tables, or through its finders, which also check what kind of type
// they found.
class DefinitionFilesTest : public GraphicsManagerTest
{
protected:
    int32_t Count(EObjectTypeTable table) const { return m_graphics->GetTypeTable(table).GetCount(); }
    // Gives null for a name the sprite table lacks. The tests use the result unchecked, so ask
    // only for names the file just read defines.
    CObjectType* Sprite(const std::string& name) const
    {
        return m_graphics->GetTypeTable(TABLE_SPRITE_TYPES).Find(name);
    }
};

TEST_F(DefinitionFilesTest, EntriesGoToTheTableOfTheirBlockAndTheLastReadWins)
{
    CLogCapture log;
    m_graphics->ReadDefinitionFile(GFX + "first.gfx");
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "Unexpected"));
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "noSuchType"));
    // Emptied so that the next check can be met only by a message of the second file.
    log.Clear();
    m_graphics->ReadDefinitionFile(GFX + "second.gfx");
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "notATable"));

    // Totals after both reads. A table counts a second entry of the same name as one more, as the
    // CObjectTypeTable test below shows.
    EXPECT_EQ(Count(TABLE_SPRITE_TYPES), 5);
    EXPECT_EQ(Count(TABLE_OBJECT_TYPES), 2);
    EXPECT_EQ(Count(TABLE_FONTS), 0);
    // The texture file tells which entry named "x" the lookup reached: "second.tga" marks the one
    // read last.
    auto* x = dynamic_cast<CSpriteType*>(m_graphics->FindSpriteType("x"));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->GetTextureFile(), "second.tga");

    // A sprite type read in the object block sits in the object table; it
    // is no 3D type, so neither finder hands it out.
    EXPECT_NE(m_graphics->GetTypeTable(TABLE_OBJECT_TYPES).Find("flat"), nullptr);
    EXPECT_EQ(m_graphics->FindSpriteType("flat"), nullptr);
    EXPECT_EQ(m_graphics->FindMapObjectType("flat"), nullptr);
    EXPECT_NE(m_graphics->FindMapObjectType("board"), nullptr);
    EXPECT_EQ(m_graphics->FindSpriteType("absent"), nullptr);
    EXPECT_EQ(m_graphics->FindObjectType("absent"), nullptr);
}

TEST_F(DefinitionFilesTest, TypesLoadByTheirSetOnce)
{
    m_graphics->ReadDefinitionFile(GFX + "first.gfx");
    EXPECT_EQ(Sprite("lower")->GetLoadType(), LOAD_TYPE_ANY); // compared exactly
    // Of the three sprites checked, this loads only the one whose load type is LOAD_TYPE_ANY; the
    // others wait for their own set.
    m_graphics->LoadAllObjectTypes();
    EXPECT_TRUE(Sprite("lower")->IsLoaded());
    EXPECT_FALSE(Sprite("front")->IsLoaded());
    EXPECT_FALSE(Sprite("game")->IsLoaded());

    m_graphics->LoadObjectTypeSet(LOAD_TYPE_FRONTEND);
    EXPECT_TRUE(Sprite("front")->IsLoaded());
    EXPECT_FALSE(Sprite("game")->IsLoaded());
    EXPECT_FALSE(m_graphics->FindMapObjectType("board")->IsLoaded());
    // Loading a set that is loaded already must leave its types loaded.
    m_graphics->LoadObjectTypeSet(LOAD_TYPE_FRONTEND);
    EXPECT_TRUE(Sprite("front")->IsLoaded());

    m_graphics->UnloadObjectTypeSet(LOAD_TYPE_FRONTEND);
    EXPECT_FALSE(Sprite("front")->IsLoaded());
    EXPECT_TRUE(Sprite("lower")->IsLoaded()); // set 0 is visited by no set
    m_graphics->LoadObjectTypeSet(LOAD_TYPE_INGAME);
    EXPECT_TRUE(Sprite("game")->IsLoaded());
    EXPECT_TRUE(m_graphics->FindMapObjectType("board")->IsLoaded());
}

TEST_F(DefinitionFilesTest, ATypeMadeByCodeLoadsAtOnceAndAgainWithItsSet)
{
    auto type = std::make_unique<CPanelType>(*m_graphics);
    type->SetName("code");
    // The address is taken before the move, because the unique_ptr is empty afterwards. The table
    // goes on owning the same object, so it can be found and watched through this pointer.
    CPanelType* added = type.get();
    m_graphics->AddObjectType(std::move(type));
    EXPECT_EQ(m_graphics->FindMapObjectType("code"), added);
    // Adding a type does not load it; the load of set LOAD_TYPE_ANY below does.
    EXPECT_FALSE(added->IsLoaded());
    m_graphics->LoadObjectTypeSet(LOAD_TYPE_ANY);
    EXPECT_TRUE(added->IsLoaded());
}

TEST_F(DefinitionFilesTest, TheSampleInterfaceReadsWithoutErrors)
{
    // The definition file is named relative to the data folder. The current folder belongs to the
    // whole process, so it has to be put back for the tests that follow.
    std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(TARN_DATA_DIR);
    {
        CLogCapture log;
        m_graphics->ReadDefinitionFile("interface\\core.gfx");
        m_graphics->LoadAllObjectTypes();
        EXPECT_TRUE(log.GetTexts(LOG_KESTROWIND_ERROR).empty()) << ::testing::PrintToString(log.GetLines());
    }
    std::filesystem::current_path(old);
    EXPECT_EQ(Count(TABLE_SPRITE_TYPES), 13);
    EXPECT_EQ(Count(TABLE_OBJECT_TYPES), 10);
    EXPECT_TRUE(m_graphics->FindMapObjectType("GFX_tree")->IsLoaded());
    EXPECT_TRUE(m_graphics->FindMapObjectType("GFX_sparks")->IsLoaded());
    EXPECT_TRUE(m_graphics->FindMapObjectType("GFX_embers")->IsLoaded());
    EXPECT_TRUE(m_graphics->FindMapObjectType("moveArrow")->IsLoaded());
    // "MapSetLight", "CityLight" and the town's "CityLight_0" to "_2".
    EXPECT_EQ(Count(TABLE_LIGHT_TYPES), 5);
    EXPECT_TRUE(m_graphics->FindSpriteType("GFX_button")->IsLoaded());
    EXPECT_FALSE(m_graphics->FindSpriteType("GFX_frontend_button")->IsLoaded());
    EXPECT_TRUE(m_graphics->FindMapObjectType("GFX_water")->IsLoaded());
}

// Works on a bare table, without a graphics manager. A new entry goes in front of older ones of
// its name, so Find meets the newest, and Remove takes out that one alone and uncovers the one
// before it.
TEST(CObjectTypeTable, ChainsKeepTheNewestFirstAndRemoveIt)
{
    struct CNamed final : CObjectType
    {
        // The set serves as a mark here: it tells the two entries named "a" apart.
        CNamed(const std::string& name, int32_t set)
        {
            SetName(name);
            m_loadType = set;
        }
        void Load(CGraphics&) override {}
        void Unload(CGraphics&) override {}
    };
    CObjectTypeTable table;
    table.Insert(std::make_unique<CNamed>("a", 1));
    table.Insert(std::make_unique<CNamed>("a", 2));
    table.Insert(std::make_unique<CNamed>("b", 0));
    EXPECT_EQ(table.GetCount(), 3);
    EXPECT_EQ(table.Find("a")->GetLoadType(), 2);
    int32_t visits = 0;
    table.ForEach([&](CObjectType&) { ++visits; });
    EXPECT_EQ(visits, 3);
    EXPECT_TRUE(table.Remove("a"));
    EXPECT_EQ(table.Find("a")->GetLoadType(), 1);
    EXPECT_TRUE(table.Remove("a"));
    // Both entries named "a" are gone by now, so there is nothing to remove and the result says
    // so.
    EXPECT_FALSE(table.Remove("a"));
    EXPECT_EQ(table.Find("A"), nullptr);
    // Three inserted less two removed leaves "b".
    EXPECT_EQ(table.GetCount(), 1);
}

// The parameter is the number of nested blocks.
class DefinitionNestingTest : public DefinitionFilesTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(DefinitionNestingTest, ADeeplyNestedValueOfATypeIsPassedOverAndTheFileReadsOn)
{
    // Types hold no types, so the nested value is an unknown key's, passed
    // over by counting its braces.
    const int32_t levels = GetParam();
    std::string text = "spriteTypes = {\nspriteType = { name = \"deep\"\n";
    for (int32_t i = 0; i < levels; ++i)
        text += "nested = {\n";
    // One closing brace for each level opened. With one too few or too many, the keys that follow
    // would belong to another block.
    text.append(static_cast<size_t>(levels), '}');
    text += " textureFile = \"deep.tga\" }\nspriteType = { name = \"after\" }\n}\n";
    const std::string path = ProcessTempPath("nested_" + std::to_string(levels) + ".gfx");
    // The temporary stream is destroyed at the end of the statement, which writes out and closes
    // the file before it is read.
    std::ofstream(path, std::ios::binary) << text;
    CLogCapture log;
    m_graphics->ReadDefinitionFile(path);
    // Removed before the checks, so that a failed ASSERT, which leaves the test at once, leaves no
    // file behind.
    std::filesystem::remove(path);

    auto* deep = dynamic_cast<CSpriteType*>(m_graphics->FindSpriteType("deep"));
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->GetTextureFile(), "deep.tga");
    EXPECT_NE(m_graphics->FindSpriteType("after"), nullptr);
    // The whole list is compared: the outermost "nested" is reported once and the levels within it
    // not at all.
    EXPECT_EQ(log.GetTexts(LOG_KESTROWIND_ERROR),
              (std::vector<std::string>{"Error: \"Unexpected token: nested, near line: 3\n\" in file: \"" + path +
                                        "\".\n"}));
}

// At 100000 levels, a reader that called itself for each brace would be likely to run out of
// stack; counting braces needs no stack.
INSTANTIATE_TEST_SUITE_P(Depths, DefinitionNestingTest, ::testing::Values(1000, 100000));

} // namespace

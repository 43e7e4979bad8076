/*
 * Loads building definitions from script text and checks what the global building database then
 * holds and what was logged. Most tests feed a short text through the fixture's loaders, while the
 * sample folder serves for the links between full data files. Trade goods are loaded after the
 * buildings, since the goods a building names can be matched just when both are there. Refused
 * input is checked from two sides: the affected field keeps its default, and the entries after it
 * still load.
 */
#include "game/definitions/building.h"

#include "game/definitions/tradegoods.h"
#include "typessupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using typestest::CTextReader;
using typestest::TypeDatabaseTest;

// Its helpers work on the global databases, so a test loads first and looks up afterwards.
class BuildingsTest : public TypeDatabaseTest
{
protected:
    static void Load(const std::string& text)
    {
        CTextReader reader(text);
        GetBuildingDatabase().Load(reader.Get());
    }
    static void LoadTradeGoods(const std::string& text)
    {
        CTextReader reader(text);
        GetTradeGoodsDatabase().Load(reader.Get());
    }
    // A missing building fails the test but still returns the null building, so the caller's
    // remaining checks run instead of following a null pointer.
    static const CBuilding& Get(const std::string& name)
    {
        const CBuilding* building = GetBuildingDatabase().GetBuilding(name);
        EXPECT_NE(building, nullptr) << name;
        return building != nullptr ? *building : GetNoBuilding();
    }
    // Comparing keys instead of pointers checks the order too and makes a failure print readable
    // names.
    static std::vector<std::string> Keys(const CList<const CBuilding*>& buildings)
    {
        std::vector<std::string> keys;
        for (const CBuilding* building : buildings)
            keys.push_back(building->GetKey());
        return keys;
    }
};

TEST_F(BuildingsTest, TheSampleFolderLoadsEveryBuildingAndItsLinks)
{
    LoadSampleFolder();
    // Indexes follow the order of loading, and 0 belongs to the null building, so the first real
    // building has index 1.
    EXPECT_EQ(SetupLines("Building #"), (std::vector<std::string>{
                                            "Building #0 tag = nobuilding name = No building\n",
                                            "Building #1 tag = forum name = Forum\n",
                                            "Building #2 tag = temple name = Temple\n",
                                            "Building #3 tag = harbour name = Harbour\n",
                                            "Building #4 tag = granary name = Granary\n",
                                            "Building #5 tag = palace name = Palace\n",
                                            "Building #6 tag = barracks name = Barracks\n",
                                            "Building #7 tag = academy name = Academy\n",
                                            "Building #8 tag = aqueduct name = Aqueduct\n",
                                        }));
    const CBuildingDatabase& database = GetBuildingDatabase();
    // Eight buildings of the sample plus the null building make nine; the two ways of counting
    // must agree.
    EXPECT_EQ(database.GetElements().size(), 9u);
    EXPECT_EQ(database.GetElementCount(), 9);

    const CBuilding& palace = Get("palace");
    // Costs are fixed point in thousandths: 200000 stands for 200.0.
    EXPECT_EQ(palace.GetCost().GetThousandths(), 200000);
    EXPECT_EQ(palace.GetTime(), 730);
    EXPECT_TRUE(palace.IsCapitalOnly());
    EXPECT_TRUE(palace.IsConfirm());
    EXPECT_EQ(Keys(palace.GetPrerequisites()), (std::vector<std::string>{"forum", "temple"}));
    EXPECT_EQ(Keys(Get("barracks").GetNotIfXExists()), std::vector<std::string>{"academy"});
    EXPECT_TRUE(Get("harbour").IsPort());
    EXPECT_TRUE(Get("harbour").AllowsNavalTrade());

    // The trade goods, read after the buildings, complete the restrictions.
    const CTradeGoodsDatabase& goods = GetTradeGoodsDatabase();
    // Both answers are needed: a restriction that was never completed would let wine through as
    // well.
    EXPECT_TRUE(Get("granary").AllowsTradeGoods(*goods.GetTradeGoods("grain")));
    EXPECT_FALSE(Get("granary").AllowsTradeGoods(*goods.GetTradeGoods("wine")));
    // A restriction may name several goods: academy takes wine and papyrus and still refuses
    // grain.
    EXPECT_TRUE(Get("academy").AllowsTradeGoods(*goods.GetTradeGoods("wine")));
    EXPECT_TRUE(Get("academy").AllowsTradeGoods(*goods.GetTradeGoods("papyrus")));
    EXPECT_FALSE(Get("academy").AllowsTradeGoods(*goods.GetTradeGoods("grain")));
    EXPECT_TRUE(Get("forum").AllowsTradeGoods(*goods.GetTradeGoods("grain")));

    EXPECT_EQ(ErrorLines().size(), 1u); // the null culture group's barbarian names
    EXPECT_EQ(TextProblems(), std::vector<std::string>{});
}

TEST_F(BuildingsTest, FlagsAreSetOnlyByYes)
{
    // Covers the keyword "no", an unknown word, a quoted "yes" and a word in place of a number.
    // The "confirm = yes" at the end shows that reading goes on after them.
    Load("a = { capital = no port = maybe onmap = yes naval_trade = \"yes\" time = soon confirm = yes }\n"
         "b = { capital = yes time = 12 }\n");
    const CBuilding& a = Get("a");
    EXPECT_FALSE(a.IsCapitalOnly());
    EXPECT_FALSE(a.IsPort());
    EXPECT_TRUE(a.IsOnMap());
    EXPECT_FALSE(a.AllowsNavalTrade()); // a string, not the keyword
    EXPECT_TRUE(a.IsConfirm());
    EXPECT_EQ(a.GetTime(), 0); // a word that is no number
    // The second block holds the opposite value for capital, so a flag carried over from the first
    // would show.
    EXPECT_TRUE(Get("b").IsCapitalOnly());
    EXPECT_EQ(Get("b").GetTime(), 12);
    // Words that fit neither a flag nor a number are passed over without an error in the log.
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(BuildingsTest, NamesThatAreNotBuildingsOrGoodsAreDropped)
{
    // The first block names itself, a building defined after it and an unknown one. Keeping "b"
    // requires names to be matched after the whole text is read, as "b" does not exist yet when
    // "a" is parsed.
    Load("a = { prerequisites = { a b nosuch } not_if_x_exists = { a } resource_restriction = { nosuch } }\n"
         "b = { resource_restriction = { grain } }\n"
         "c = { }\n");
    LoadTradeGoods("grain = { }\nwine = { }\n");
    const CBuilding& a = Get("a");
    // Of the three names just "b" is left: a building is not its own prerequisite, and "nosuch"
    // matches nothing.
    EXPECT_EQ(Keys(a.GetPrerequisites()), std::vector<std::string>{"b"});
    // The sole name was the building itself, so the list ends up empty.
    EXPECT_TRUE(a.GetNotIfXExists().IsEmpty());
    const CTradeGoods& wine = *GetTradeGoodsDatabase().GetTradeGoods("wine");
    // Only unknown goods named: the building allows every goods.
    EXPECT_TRUE(a.AllowsTradeGoods(wine));
    // Here one known goods was named, so the restriction holds and wine is refused.
    EXPECT_FALSE(Get("b").AllowsTradeGoods(wine));
    EXPECT_TRUE(Get("c").AllowsTradeGoods(wine));
}

TEST_F(BuildingsTest, TheNullBuildingHoldsTheDefaults)
{
    Load("");
    const CBuildingDatabase& database = GetBuildingDatabase();
    EXPECT_EQ(database.GetElements().size(), 1u);
    EXPECT_EQ(SetupLines("Building #"), std::vector<std::string>{"Building #0 tag = nobuilding name = No building\n"});
    // The null building sits in the table under its own key, and the lookup gives the same object
    // as GetNoBuilding.
    EXPECT_EQ(database.GetBuilding("nobuilding"), &GetNoBuilding());
    // A lookup by name answers an unknown key with a null pointer, unlike the lookup by index,
    // which answers with the null building.
    EXPECT_EQ(database.GetBuilding("forum"), nullptr);
    const CBuilding& none = GetNoBuilding();
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(none.GetIndex(), 0);
    EXPECT_EQ(none.GetCost().GetThousandths(), 0);
    // One check covers four flags; it fails as soon as one of them is set.
    EXPECT_FALSE(none.IsCapitalOnly() || none.IsPort() || none.IsOnMap() || none.AllowsNavalTrade());
    EXPECT_TRUE(none.GetPrerequisites().IsEmpty());
}

TEST_F(BuildingsTest, IndicesOutsideTheTableGiveTheNullBuilding)
{
    Load("a = { }\n");
    // The table holds indexes 0 and 1, so 2 is the first one past its end; -1 and 1 << 30 lie far
    // off on either side.
    for (const int32_t index : {-1, 2, 1 << 30}) {
        // Without clearing, errors of the earlier rounds would add up and the count of one would
        // not belong to this index.
        ClearLog();
        EXPECT_EQ(&GetBuildingDatabase().GetByIndex(index), &GetNoBuilding()) << index;
        EXPECT_EQ(ErrorLines().size(), 1u) << index;
    }
    // The last valid index still works after the refused ones.
    EXPECT_EQ(GetBuildingDatabase().GetByIndex(1).GetKey(), "a");
}

TEST_F(BuildingsTest, TextsOfABuilding)
{
    LoadSampleFolder();
    EXPECT_EQ(Get("harbour").GetName(), "Harbour");
    EXPECT_EQ(Get("harbour").GetShortName(), "Harbour");
    // The code \xA7G colours both this -20.0% and the forum's +10.0% below, so the colour does not
    // simply follow the sign.
    EXPECT_EQ(Get("harbour").GetDescription(), "Naval trade allowed here\nShip recruitment time: \xA7G-20.0%\xA7W");
    EXPECT_EQ(Get("forum").GetDescription(), "Local tax modifier: \xA7G+10.0%\xA7W");
}

TEST_F(BuildingsTest, AMalformedEntryIsRefusedWithoutLosingTheRest)
{
    // Three kinds of bad input in one text: a block where a number belongs, a single name where a
    // list belongs, and a top-level entry without a block.
    Load("a = { cost = { 5 } time = 3 prerequisites = b }\n"
         "stray = 1\n"
         "b = { cost = 7 }\n");
    // The null building, "a" and "b"; the stray entry adds none.
    EXPECT_EQ(GetBuildingDatabase().GetElements().size(), 3u);
    EXPECT_EQ(Get("a").GetCost().GetThousandths(), 0);
    // The time comes after the refused cost block, so this shows that the block was skipped up to
    // its own brace.
    EXPECT_EQ(Get("a").GetTime(), 3);
    // "b" is a building of this text, yet without braces the name is not taken as a list of one.
    EXPECT_TRUE(Get("a").GetPrerequisites().IsEmpty());
    EXPECT_EQ(Get("b").GetCost().GetThousandths(), 7000);
    EXPECT_TRUE(ErrorsMention("Malformed"));
    EXPECT_TRUE(ErrorsMention("Entry 'stray' without a block"));
}
} // namespace

/*
 * Loads idea groups from script text, or from the sample folder, into the global idea database and
 * checks numbering, lookups, descriptions and reported errors. Groups and ideas are numbered
 * separately, and a null entry takes 0 in both rows. The fixture's helpers then read the log lines
 * written by the load, so a check on them belongs after it.
 */
#include "game/definitions/idea.h"

#include "typessupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using typestest::CTextReader;
using typestest::TypeDatabaseTest;

class IdeasTest : public TypeDatabaseTest
{
protected:
    static void Load(const std::string& text)
    {
        CTextReader reader(text);
        GetIdeaDatabase().Load(reader.Get());
    }
    // Collects the idea numbers in the order the group holds them, so a test can compare a whole
    // group at once.
    static std::vector<int32_t> Indices(const CIdeaGroup& group)
    {
        std::vector<int32_t> indices;
        for (const CIdea* idea : group.GetIdeas())
            indices.push_back(idea->GetIndex());
        return indices;
    }
};

TEST_F(IdeasTest, TheSampleFolderLoadsEveryGroupWithItsIdeas)
{
    LoadSampleFolder();
    EXPECT_EQ(SetupLines("Idea Group #"),
              (std::vector<std::string>{
                  "Idea Group #0 tag = none name = None ===>No idea \n",
                  "Idea Group #1 tag = military_ideas name = Military ideas ===>Levy discipline Professional navy \n",
                  "Idea Group #2 tag = economical_ideas name = Economical ideas ===>Free markets Road building \n",
                  "Idea Group #3 tag = religious_ideas name = Religious ideas ===>Divine mandate Temple tithes \n",
                  "Idea Group #4 tag = civic_ideas name = Civic ideas ===>Written laws Public works \n",
              }));
    const CIdeaDatabase& database = GetIdeaDatabase();
    // Four groups with two ideas each; the null idea is not counted, though it has a number and a
    // log line.
    EXPECT_EQ(database.GetIdeaCount(), 8);
    EXPECT_EQ(database.GetGroups().size(), 5u);
    const CIdea& mandate = *database.GetIdea("divine_mandate");
    // Military ideas take 1 and 2, economical ones 3 and 4, so the first religious idea is 5.
    EXPECT_EQ(mandate.GetIndex(), 5);
    EXPECT_EQ(&mandate.GetGroup(), database.GetIdeaGroup("religious_ideas"));
    EXPECT_TRUE(mandate.HasCbOnReligiousEnemies());
    EXPECT_EQ(mandate.GetDescription(),
              "May attack religious enemies\nStability cost modifier: \xA7G-10.0%\xA7W");
    EXPECT_EQ(mandate.GetDescriptionText(), "The gods favour our wars against unbelievers.");
    EXPECT_FALSE(database.GetIdea("levy_discipline")->HasCbOnReligiousEnemies());
    EXPECT_EQ(ErrorLines().size(), 1u); // the null culture group's barbarian names
    EXPECT_EQ(TextProblems(), std::vector<std::string>{});
}

TEST_F(IdeasTest, IdeasAreNumberedAcrossTheGroups)
{
    Load("g1 = { a = { } b = { } }\ng2 = { c = { } d = { } }\n");
    const CIdeaDatabase& database = GetIdeaDatabase();
    EXPECT_EQ(database.GetIdeaCount(), 4);
    EXPECT_EQ(database.GetIdeaGroup("g1")->GetIndex(), 1);
    // The count runs on from one group to the next instead of starting again, so an idea's number
    // alone identifies it.
    EXPECT_EQ(Indices(*database.GetIdeaGroup("g1")), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Indices(*database.GetIdeaGroup("g2")), (std::vector<int32_t>{3, 4}));
    // The null group offers no idea, though the null idea is found by name.
    EXPECT_TRUE(GetNoIdeaGroup().GetIdeas().IsEmpty());
    EXPECT_EQ(database.GetIdea("noidea"), &GetNoIdea());
    EXPECT_EQ(&GetNoIdea().GetGroup(), &GetNoIdeaGroup());
    EXPECT_FALSE(GetNoIdea().IsValid());
    EXPECT_FALSE(GetNoIdeaGroup().IsValid());
    EXPECT_EQ(database.GetIdeaGroup("none"), &GetNoIdeaGroup());
    EXPECT_EQ(database.GetIdea("A"), nullptr);
    EXPECT_EQ(database.GetIdeaGroup("g3"), nullptr);
}

TEST_F(IdeasTest, GroupIndicesAreBounded)
{
    Load("g1 = { a = { } }\ng2 = { }\n");
    const CIdeaDatabase& database = GetIdeaDatabase();
    EXPECT_EQ(database.GetIdeaGroupByIndex(1).GetName(), "g1");
    // At or past the number of groups: the last group.
    EXPECT_EQ(database.GetIdeaGroupByIndex(3).GetName(), "g2");
    EXPECT_EQ(database.GetIdeaGroupByIndex(1 << 30).GetName(), "g2");
    EXPECT_TRUE(ErrorLines().empty());
    EXPECT_EQ(&database.GetIdeaGroupByIndex(-1), &GetNoIdeaGroup());
    EXPECT_EQ(ErrorLines().size(), 1u);
}

TEST_F(IdeasTest, AnEmptyFileHoldsTheNullGroupAlone)
{
    Load("");
    // The count is 0 while the log still names "No idea": the null idea is left out of the number.
    EXPECT_EQ(GetIdeaDatabase().GetIdeaCount(), 0);
    EXPECT_EQ(GetIdeaDatabase().GetGroups().size(), 1u);
    EXPECT_EQ(SetupLines("Idea Group #"),
              std::vector<std::string>{"Idea Group #0 tag = none name = None ===>No idea \n"});
}

TEST_F(IdeasTest, ConditionsAndTheCasusBelli)
{
    Load("g = {\n"
         "    open = { land_morale = 1 }\n"
         "    empty = { trigger = { } cb_on_religious_enemies = no }\n"
         "    other = { cb_on_religious_enemies = maybe }\n"
         "}\n");
    const CIdeaDatabase& database = GetIdeaDatabase();
    const CCountryTag rome("ROM", 1);
    // An idea with no trigger and one with an empty trigger block are both open to a country.
    EXPECT_TRUE(database.GetIdea("open")->IsAllowed(rome));
    EXPECT_TRUE(database.GetIdea("empty")->IsAllowed(rome));
    EXPECT_FALSE(database.GetIdea("empty")->HasCbOnReligiousEnemies());
    EXPECT_FALSE(database.GetIdea("other")->HasCbOnReligiousEnemies());
    // No extra line without the casus belli.
    EXPECT_EQ(database.GetIdea("open")->GetDescription(), database.GetIdea("open")->CModifier::GetDescription());
}

TEST_F(IdeasTest, AMalformedEntryIsRefusedWithoutLosingTheRest)
{
    // The bad trigger costs idea a its condition but not its land_morale, which reads 1000
    // thousandths. The stray entry takes no number, so a, b and c are 1, 2 and 3.
    Load("g = {\n"
         "    a = { trigger = 3 land_morale = 1 }\n"
         "    stray = 4\n"
         "    b = { }\n"
         "}\n"
         "h = { c = { } }\n");
    const CIdeaDatabase& database = GetIdeaDatabase();
    EXPECT_EQ(database.GetIdeaCount(), 3);
    EXPECT_EQ(database.GetIdea("a")->GetValue(12).GetThousandths(), 1000);
    EXPECT_EQ(database.GetIdea("c")->GetIndex(), 3);
    EXPECT_TRUE(ErrorsMention("Malformed"));
    EXPECT_TRUE(ErrorsMention("Entry 'stray' without a block"));
}
} // namespace

/*
 * Loads culture groups from script text and checks the groups, their cultures and the log. Groups
 * stand in the database in file order behind the null group at index 0, which is why the first
 * loaded group is element 1 throughout. A culture is looked up by name across the groups and leads
 * back to its group, and a failed lookup gives a null object rather than a null pointer. Groups
 * also refer to graphical culture types, so tests that name such types load them before the
 * cultures.
 */
#include "game/definitions/culture.h"

#include "typessupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using typestest::CTextReader;
using typestest::TypeDatabaseTest;

// The full log line with its line break, since the tests compare whole lists of errors with it.
const std::string NULL_GROUP_WARNING = "Not enough barbarian tags for 'noculturegroup'. Add more to cultures.txt\n";

// Its helpers load into the global culture database, from which the tests then read.
class CulturesTest : public TypeDatabaseTest
{
protected:
    static void Load(const std::string& text)
    {
        CTextReader reader(text);
        GetCultureDatabase().Load(reader.Get());
    }
    // A group block with `count` barbarian names.
    static std::string GroupWithBarbarians(const std::string& name, int count)
    {
        // The culture is named after the group, so two groups built here do not share one. With
        // the name "x" and a count of 2 the text is: x = { culture = { x_people } barbarian_names
        // = { "tribe0" "tribe1" } }.
        std::string text = name + " = { culture = { " + name + "_people } barbarian_names = {";
        for (int i = 0; i < count; ++i)
            text += " \"tribe" + std::to_string(i) + "\"";
        return text + " } }\n";
    }
};

TEST_F(CulturesTest, TheSampleFolderLoadsEveryGroupWithItsCultures)
{
    LoadSampleFolder();
    // The null group's display name is empty, which leaves two blanks before the arrow.
    EXPECT_EQ(SetupLines("Culture Group #"),
              (std::vector<std::string>{
                  "Culture Group #0 tag = noculturegroup name =  ===>No culture \n",
                  "Culture Group #1 tag = latin name = Latin ===>Roman Etruscan Samnite \n",
                  "Culture Group #2 tag = hellenic name = Hellenic ===>Greek Macedonian \n",
              }));
    // The null group has no barbarian names: every load reports it, and only
    // it, since the sample groups have twenty each.
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{NULL_GROUP_WARNING});
    EXPECT_EQ(TextProblems(), std::vector<std::string>{});

    const CCultureDatabase& database = GetCultureDatabase();
    // ASSERT instead of EXPECT, because the lines below index the elements and must not run on a
    // shorter list.
    ASSERT_EQ(database.GetElements().size(), 3u);
    const CCultureGroup& latin = *database.GetElements()[1];
    EXPECT_EQ(latin.GetIndex(), 1);
    EXPECT_EQ(latin.GetMaleNames().size(), 13u);
    EXPECT_EQ(latin.GetFemaleOrderNames().front(), "Prima");
    EXPECT_EQ(latin.GetBarbarianNames().size(), 20u);
    // The family's two forms are equal here, as for a name written without a point.
    EXPECT_EQ(latin.GetFamilies().back(), (CCultureGroup::CFamily{"Marcellus", "Marcellus"}));
    ASSERT_NE(latin.GetGraphicalCulture(), nullptr);
    EXPECT_EQ(latin.GetGraphicalCulture()->GetName(), "romangfx");
    // Without "graphical_culture" a group keeps the default type.
    ASSERT_NE(database.GetElements()[2]->GetGraphicalCulture(), nullptr);
    EXPECT_EQ(database.GetElements()[2]->GetGraphicalCulture()->GetName(), "greekgfx");

    CCulture& macedonian = database.GetCulture("macedonian");
    EXPECT_TRUE(macedonian.IsValid());
    // Compared by address: the culture refers to the very group in the database, not to a copy.
    EXPECT_EQ(&macedonian.GetCultureGroup(), database.GetElements()[2]);
    EXPECT_EQ(macedonian.GetLocalisedName(), "Macedonian");
    // Every culture's name is a keyword from now on.
    EXPECT_EQ(FindKeywordId("macedonian"), macedonian.GetKeywordId());
    // The id comes from the range for keywords registered at run time, not from that of the fixed
    // keywords.
    EXPECT_GE(macedonian.GetKeywordId(), FIRST_REGISTERED_ID);
}

TEST_F(CulturesTest, LookupsFallBackOnTheNullObjects)
{
    Load("latin = { culture = { roman } }\n");
    const CCultureDatabase& database = GetCultureDatabase();
    // The null culture's own name leads to the null object as well, so the result alone does not
    // tell it from an unknown name; IsValid is false for both.
    EXPECT_EQ(&database.GetCulture("noculture"), &GetNoCulture());
    EXPECT_FALSE(GetNoCulture().IsValid());
    EXPECT_EQ(&GetNoCulture().GetCultureGroup(), &GetNoCultureGroup());
    // Groups are not among the cultures; lookups are exact.
    EXPECT_EQ(&database.GetCulture("latin"), &GetNoCulture());
    // Differs from the loaded "roman" in the case of one letter; the next lookup is a mere prefix
    // of it.
    EXPECT_EQ(&database.GetCulture("Roman"), &GetNoCulture());
    EXPECT_EQ(&database.GetCulture("roma"), &GetNoCulture());
    EXPECT_TRUE(database.GetCulture("roman").IsValid());
    EXPECT_EQ(&database.GetCultureGroup("latin"), database.GetElements()[1]);
    // The reverse of the check above: a culture's name finds no group.
    EXPECT_EQ(&database.GetCultureGroup("roman"), &GetNoCultureGroup());
    EXPECT_FALSE(GetNoCultureGroup().IsValid());
    EXPECT_TRUE(GetNoCultureGroup().GetLocalisedName().empty());
}

TEST_F(CulturesTest, FamiliesPairTheTwoFormsAtThePoint)
{
    // The three shapes of a family name: "Julius.Julia" splits into two forms, "Cornelius" has no
    // point and serves for both, and "A.B.C" keeps A and B and drops the third part.
    Load("latin = { family = { \"Julius.Julia\" \"Cornelius\" \"A.B.C\" } }\n");
    EXPECT_EQ(GetCultureDatabase().GetElements()[1]->GetFamilies(),
              (std::vector<CCultureGroup::CFamily>{{"Julius", "Julia"}, {"Cornelius", "Cornelius"}, {"A", "B"}}));
}

TEST_F(CulturesTest, TwentyBarbarianNamesAreEnough)
{
    GetGraphicalCultureTypeDatabase();
    // The two sides of the limit: 20 names pass without a message, 19 are reported.
    Load(GroupWithBarbarians("twenty", 20) + GroupWithBarbarians("nineteen", 19));
    // Comparing the complete list also proves that the group of twenty is not in it. The null
    // group is reported first.
    EXPECT_EQ(ErrorLines(),
              (std::vector<std::string>{NULL_GROUP_WARNING,
                                        "Not enough barbarian tags for 'nineteen'. Add more to cultures.txt\n"}));
}

TEST_F(CulturesTest, AnUnknownGraphicalCultureKeepsTheCurrentOne)
{
    CTextReader types("greekgfx romangfx\n");
    GetGraphicalCultureTypeDatabase().Load(types.Get());
    // The first group names a loaded type, the second an unknown one.
    Load("a = { graphical_culture = romangfx }\nb = { graphical_culture = nosuchgfx }\n");
    EXPECT_EQ(GetCultureDatabase().GetElements()[1]->GetGraphicalCulture()->GetName(), "romangfx");
    // "b" keeps the default it started with; the romangfx chosen by "a" before it does not carry
    // over.
    EXPECT_EQ(GetCultureDatabase().GetElements()[2]->GetGraphicalCulture()->GetName(), "greekgfx");
}

// The null group lives on from one loaded world to the next: its graphical
// culture is the one of the types loaded now.
TEST_F(CulturesTest, TheNullGroupsGraphicalCultureIsOneOfTheTypesLoadedNow)
{
    CTextReader first("greekgfx romangfx\n");
    GetGraphicalCultureTypeDatabase().Load(first.Get());
    ASSERT_NE(GetNoCultureGroup().GetGraphicalCulture(), nullptr);
    // Before any culture text is loaded the null group already has the type named greekgfx.
    EXPECT_EQ(GetNoCultureGroup().GetGraphicalCulture(), GetGraphicalCultureTypeDatabase().GetType("greekgfx"));

    // Freeing the types ends the life of the object the null group referred to, so a pointer kept
    // from before would dangle.
    FreeGraphicalCultureTypeDatabase();
    // The order is reversed on purpose: greekgfx now comes second and is still the expected
    // default, so the default goes by name and not by position.
    CTextReader second("romangfx greekgfx\n");
    GetGraphicalCultureTypeDatabase().Load(second.Get());
    // Comparing addresses ties the group to the new database; the name alone could match an old
    // object.
    EXPECT_EQ(GetNoCultureGroup().GetGraphicalCulture(), GetGraphicalCultureTypeDatabase().GetType("greekgfx"));
    EXPECT_EQ(GetNoCultureGroup().GetGraphicalCulture()->GetName(), "greekgfx");
}

TEST_F(CulturesTest, ACultureNamedInTwoGroupsIsFoundInTheLaterOne)
{
    Load("first = { culture = { shared } }\nsecond = { culture = { shared } }\n");
    const CCultureDatabase& database = GetCultureDatabase();
    // Both groups name "shared", and the lookup by name leads to the group read last.
    EXPECT_EQ(&database.GetCulture("shared").GetCultureGroup(), database.GetElements()[2]);
    // The earlier group keeps its own culture of that name; just the lookup passes it by.
    EXPECT_EQ(database.GetElements()[1]->GetCultures().GetCount(), 1);
}

TEST_F(CulturesTest, MalformedBlocksAreRefusedWithoutLosingTheRest)
{
    // Mixes a block inside a list of names, a list without braces, an unknown key with a block,
    // and a top-level entry without a block, with well-formed parts after each.
    Load("first = {\n"
         "    culture = { roman { nested } etruscan }\n"
         "    male_names = \"Marcus\"\n"
         "    unknown_key = { anything = 1 }\n"
         "    female_names = { \"Julia\" }\n"
         "}\n"
         "stray = 3\n"
         "second = { culture = { greek } }\n");
    const CCultureDatabase& database = GetCultureDatabase();
    // The null group, "first" and "second"; "stray" does not become a group.
    ASSERT_EQ(database.GetElements().size(), 3u);
    const CCultureGroup& first = *database.GetElements()[1];
    // roman and etruscan: the nested block between them is dropped, and the list goes on behind
    // it.
    EXPECT_EQ(first.GetCultures().GetCount(), 2);
    EXPECT_TRUE(first.GetMaleNames().empty());
    // This list follows the unknown key, so it is read correctly just when that key's block was
    // skipped up to its end.
    EXPECT_EQ(first.GetFemaleNames(), std::vector<std::string>{"Julia"});
    EXPECT_EQ(database.GetElements()[2]->GetName(), "second");
    EXPECT_TRUE(database.GetCulture("greek").IsValid());

    EXPECT_TRUE(ErrorsMention("Malformed"));
    EXPECT_TRUE(ErrorsMention("Entry 'stray' without a block"));
    EXPECT_FALSE(ErrorsMention("unknown_key")); // other keys are passed over quietly
}

TEST_F(CulturesTest, AnEmptyFileHoldsTheNullGroupAlone)
{
    // The null group does not come from the text, so it is there and is logged even when the text
    // is empty.
    Load("");
    ASSERT_EQ(GetCultureDatabase().GetElements().size(), 1u);
    EXPECT_EQ(SetupLines("Culture Group #"),
              std::vector<std::string>{"Culture Group #0 tag = noculturegroup name =  ===>No culture \n"});
}
} // namespace

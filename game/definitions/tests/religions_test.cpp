/*
 * Loads religion scripts into the shared religion database and checks what the getters then give:
 * numbering, defaults, conversions, lookups, and the worth of a religion to a country. A null
 * religion takes index 0 and a null group takes the first place, so loaded religions start at
 * index 1 and each count is one above the number in the script. Malformed entries are expected to
 * leave errors in the log while their neighbours still load.
 */
#include "game/definitions/religion.h"

#include "ratedfakes.h"
#include "typessupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using typestest::CTextReader;
using typestest::TypeDatabaseTest;

class ReligionsTest : public TypeDatabaseTest
{
protected:
    // The reader is local and gone on return, so what the tests check afterwards has to be held by
    // the database.
    static void Load(const std::string& text)
    {
        CTextReader reader(text);
        GetReligionDatabase().Load(reader.Get());
    }
    // Comparing names instead of pointers also checks the order, and a failure prints readable
    // text.
    static std::vector<std::string> Names(const CList<const CReligion*>& religions)
    {
        std::vector<std::string> names;
        for (const CReligion* religion : religions)
            names.push_back(religion->GetName());
        return names;
    }
};

TEST_F(ReligionsTest, TheSampleFolderLoadsEveryGroupWithItsReligions)
{
    LoadSampleFolder();
    EXPECT_EQ(SetupLines("Religion Group #"),
              (std::vector<std::string>{
                  "Religion Group #0 tag = none name =  ===>No religion \n",
                  "Religion Group #1 tag = pagan name = Pagan ===>Roman pantheon Hellenic pantheon \n",
                  "Religion Group #2 tag = eastern name = Eastern ===>Zoroastrianism Judaism \n",
              }));
    const CReligionDatabase& database = GetReligionDatabase();
    // The null religion plus two in each of the sample's two groups.
    EXPECT_EQ(database.GetReligionCount(), 5);
    ASSERT_EQ(database.GetGroups().size(), 3u);
    // The null group's index is -1 although it stands at position 0; the group at position 2 has
    // index 2.
    EXPECT_EQ(database.GetGroups()[0]->GetIndex(), -1);
    EXPECT_EQ(database.GetGroups()[2]->GetIndex(), 2);
    // The list of names leaves out the null religion, hence four names for five religions.
    EXPECT_EQ(database.GetReligionNames().GetCount(), 4);
    EXPECT_FALSE(database.GetReligionNames().Contains("noreligion"));

    const CReligion& roman = *database.GetReligion("roman_pantheon");
    EXPECT_EQ(roman.GetIndex(), 1);
    EXPECT_EQ(Names(roman.GetAllowedConversions()), std::vector<std::string>{"hellenic_pantheon"});
    EXPECT_TRUE(roman.GetAnnex());
    EXPECT_TRUE(roman.IsEnabled());
    EXPECT_EQ(roman.GetColor().ToArgb(), 0xFFB41E1Eu);
    EXPECT_EQ(roman.GetProvinceModifier().GetKey(), "roman_pantheon");
    // The sum is read in thousandths: -10000 stands for -10.
    EXPECT_EQ(roman.GetCountryModifier().GetSum().GetThousandths(), -10000);
    EXPECT_EQ(roman.GetCountryTag().GetLetters(), "---");

    // Numbering runs across the groups.
    const CReligion& judaism = *database.GetReligion("judaism");
    // The pagan group takes 1 and 2 and the eastern group goes on with 3 and 4.
    EXPECT_EQ(judaism.GetIndex(), 4);
    EXPECT_EQ(&judaism.GetGroup(), database.GetGroups()[2]);
    EXPECT_FALSE(judaism.IsEnabled());
    EXPECT_EQ(judaism.GetDate().ToString(), "300.1.1");
    EXPECT_EQ(&database.GetReligionByIndex(4), &judaism);

    // Only the null group's barbarian names are missing.
    EXPECT_EQ(ErrorLines().size(), 1u);
    EXPECT_EQ(TextProblems(), std::vector<std::string>{});
}

TEST_F(ReligionsTest, DefaultsConversionsAndFlags)
{
    // The block of a names b before b has been read, so conversions can be turned into religions
    // only after the later blocks are known.
    Load("g = {\n"
         "    a = { allowed_conversion = { a nosuch b } annex = no }\n"
         "    b = { annex = maybe date = notadate }\n"
         "    c = { annex = yes }\n"
         "}\n");
    const CReligionDatabase& database = GetReligionDatabase();
    const CReligion& a = *database.GetReligion("a");
    // Itself and unknown names are dropped.
    EXPECT_EQ(Names(a.GetAllowedConversions()), std::vector<std::string>{"b"});
    EXPECT_FALSE(a.GetAnnex());
    EXPECT_TRUE(a.IsEnabled());
    EXPECT_EQ(a.GetDate(), CDate());
    EXPECT_TRUE(a.GetColor().IsOpaqueWhite());
    const CReligion& b = *database.GetReligion("b");
    EXPECT_FALSE(b.GetAnnex());
    // Giving a date is enough to disable a religion at the start, even when the text cannot be
    // read as one; a has no date and is enabled.
    EXPECT_FALSE(b.IsEnabled());
    EXPECT_EQ(b.GetDate().GetYear(), 0); // text that is no date leaves year 0
    EXPECT_TRUE(database.GetReligion("c")->GetAnnex());
    EXPECT_EQ(database.GetReligion("none"), nullptr);
    // The null religion can be found by its own name, while an unknown name gives a null pointer.
    EXPECT_EQ(database.GetReligion("noreligion"), &GetNoReligion());
    EXPECT_FALSE(GetNoReligion().IsValid());
    EXPECT_EQ(database.GetReligionGroup("g"), database.GetGroups()[1]);
    // Groups and religions are looked up apart: a religion's name finds no group.
    EXPECT_EQ(database.GetReligionGroup("a"), nullptr);
}

TEST_F(ReligionsTest, IndicesOutsideTheTableGiveTheNullReligion)
{
    Load("g = { a = { } }\n");
    const CReligionDatabase& database = GetReligionDatabase();
    // The table holds the null religion at 0 and a at 1, so -1 and 2 are the nearest indices
    // outside it.
    for (const int32_t index : {-1, 2, 1000000}) {
        // Without clearing, errors from earlier rounds would add up and the count of one would
        // fail.
        ClearLog();
        EXPECT_EQ(&database.GetReligionByIndex(index), &GetNoReligion()) << index;
        EXPECT_EQ(ErrorLines().size(), 1u) << index;
    }
    EXPECT_EQ(database.GetReligionByIndex(1).GetName(), "a");
}

TEST_F(ReligionsTest, MalformedBlocksAreRefusedWithoutLosingTheRest)
{
    Load("g = {\n"
         "    a = { province = 3 country = { stability_cost = 5 } unknown = { x = 1 } }\n"
         "    stray = 2\n"
         "    b = { }\n"
         "}\n"
         "h = { c = { } }\n");
    const CReligionDatabase& database = GetReligionDatabase();
    // The null religion, a, b and c. The stray entry takes no index, so c gets 3.
    EXPECT_EQ(database.GetReligionCount(), 4);
    // The country block follows the malformed province entry and is still read: 5 is 5000
    // thousandths.
    EXPECT_EQ(database.GetReligion("a")->GetCountryModifier().GetSum().GetThousandths(), 5000);
    EXPECT_EQ(database.GetReligion("c")->GetIndex(), 3);
    EXPECT_TRUE(ErrorsMention("Malformed"));
    EXPECT_TRUE(ErrorsMention("Entry 'stray' without a block"));
}

TEST_F(ReligionsTest, WorthForACountryFollowsItsShareOfProvinces)
{
    // The modifier sum of a is 10 + 0.2 = 10.2, or 10200 thousandths; b has no modifiers and sums
    // to 0.
    Load("g = { a = { country = { stability_cost = 10 global_tax_modifier = 0.2 } } b = { } }\n");
    const CReligion& a = *GetReligionDatabase().GetReligion("a");
    const CReligion& b = *GetReligionDatabase().GetReligion("b");
    ratedtest::CFakeCountry country;
    // No provinces: the share is -0.001, so the worth is 49/1000 of the sum.
    EXPECT_EQ(a.GetWorthForCountry(country, nullptr).GetThousandths(), 10200 * 49 / 1000);
    // Passing the religion itself as the second argument doubles the worth, after rounding: 10200
    // * 49 / 1000 is cut to 499, and twice that is 998. Doubling first would give 999.
    EXPECT_EQ(a.GetWorthForCountry(country, &a).GetThousandths(), 10200 * 49 / 1000 * 2);

    for (const int32_t id : {1, 2, 3, 4})
        country.owned.PushBack(id);
    // The fake does not derive this from the owned ids, so the count is set by hand.
    country.ofReligion[a.GetIndex()] = 3;
    // Three of four: (750 + 50) x 10.2.
    EXPECT_EQ(a.GetWorthForCountry(country, &b).GetThousandths(), 8160);
    EXPECT_EQ(a.GetWorthForCountry(country, &a).GetThousandths(), 16320);
    // A sum of 0 stays 0 whatever the share.
    EXPECT_EQ(b.GetWorthForCountry(country, &a).GetThousandths(), 0);
}
} // namespace

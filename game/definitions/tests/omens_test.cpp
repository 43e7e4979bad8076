/*
 * Checks how omens are read from script text, numbered, looked up and named. Index 0 is always the
 * null omen, so entries from a file start at 1 and each expected size is one more than the number
 * of omens loaded. Some tests load a short text and one loads the sample folder. They then inspect
 * both the database and the lines that loading wrote to the log.
 */
#include "game/definitions/omen.h"

#include "game/definitions/religion.h"
#include "typessupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using typestest::CTextReader;
using typestest::TypeDatabaseTest;

class OmensTest : public TypeDatabaseTest
{
protected:
    // The reader lives only for the duration of this call, so what the tests look at afterwards
    // comes from the database alone.
    static void Load(const std::string& text)
    {
        CTextReader reader(text);
        GetOmenDatabase().Load(reader.Get());
    }
};

TEST_F(OmensTest, TheSampleFolderLoadsEveryOmen)
{
    LoadSampleFolder();
    EXPECT_EQ(SetupLines("Omen #"), (std::vector<std::string>{
                                        "Omen #0 tag = noOmen\n",
                                        "Omen #1 tag = omen_of_war\n",
                                        "Omen #2 tag = omen_of_plenty\n",
                                        "Omen #3 tag = omen_of_peace\n",
                                    }));
    const COmenDatabase& database = GetOmenDatabase();
    // Three omens from the folder and the null one.
    EXPECT_EQ(database.GetElements().size(), 4u);
    const COmen& war = *database.GetOmen("omen_of_war");
    EXPECT_EQ(war.GetIndex(), 1);
    // Values are compared in thousandths to keep them whole: 100 stands for 0.1.
    EXPECT_EQ(war.GetValue(12).GetThousandths(), 100);
    // The name depends on the religion of the country that calls the omen.
    EXPECT_EQ(war.GetNameForReligion(*GetReligionDatabase().GetReligion("roman_pantheon")), "Blessing of Mars");
    EXPECT_EQ(war.GetNameForReligion(*GetReligionDatabase().GetReligion("hellenic_pantheon")), "Blessing of Ares");
    EXPECT_EQ(war.GetName(), "Omen of war");
    EXPECT_EQ(ErrorLines().size(), 1u); // the null culture group's barbarian names
    EXPECT_EQ(TextProblems(), std::vector<std::string>{});
}

TEST_F(OmensTest, AnEmptyFileHoldsTheNullOmenAlone)
{
    Load("");
    EXPECT_EQ(GetOmenDatabase().GetElements().size(), 1u);
    EXPECT_EQ(SetupLines("Omen #"), std::vector<std::string>{"Omen #0 tag = noOmen\n"});
    // The addresses are compared, so the lookup must give the shared null omen itself and not an
    // equal copy.
    EXPECT_EQ(GetOmenDatabase().GetOmen("noOmen"), &GetNoOmen());
    EXPECT_FALSE(GetNoOmen().IsValid());
    // Tags are matched with their case, and an unknown tag gives a null pointer here, not the null
    // omen.
    EXPECT_EQ(GetOmenDatabase().GetOmen("noomen"), nullptr);
}

TEST_F(OmensTest, OmensAreNumberedInFileOrder)
{
    Load("x = { land_morale = 1 }\ny = { }\nz = { }\n");
    const COmenDatabase& database = GetOmenDatabase();
    // An assertion that stops the test, because the loop below would otherwise index past the end
    // of a shorter list.
    ASSERT_EQ(database.GetElements().size(), 4u);
    for (int32_t index = 1; index < 4; ++index) {
        EXPECT_EQ(database.GetElements()[static_cast<size_t>(index)]->GetIndex(), index);
        EXPECT_TRUE(database.GetElements()[static_cast<size_t>(index)]->IsValid());
    }
    EXPECT_EQ(SetupLines("Omen #").size(), 4u);
    // The named-modifier base of an omen carries no name.
    EXPECT_EQ(database.GetOmen("x")->GetKey(), "");
    EXPECT_EQ(database.GetOmen("x")->GetOmenName(), "x");
}

TEST_F(OmensTest, OmenTextsNameTheReligion)
{
    CTextReader religions("g = { y = { } }\n");
    GetReligionDatabase().Load(religions.Get());
    // The religions are loaded first, since the name is asked for with one of them. The text key
    // is the omen's tag, an underscore and the religion's tag.
    Load("x = { }\n");
    // No text for the key: the key itself is shown.
    EXPECT_EQ(GetOmenDatabase().GetOmen("x")->GetNameForReligion(*GetReligionDatabase().GetReligion("y")), "x_y");
}

TEST_F(OmensTest, IndicesOutsideTheTableGiveTheNullOmen)
{
    Load("x = { }\n");
    // The table holds the null omen at 0 and "x" at 1, so -1 and 2 are the nearest indices outside
    // it on either side.
    for (const int32_t index : {-1, 2}) {
        // The log is emptied on each pass so that exactly one error can be counted for each bad
        // index.
        ClearLog();
        EXPECT_EQ(&GetOmenDatabase().GetByIndex(index), &GetNoOmen()) << index;
        EXPECT_EQ(ErrorLines().size(), 1u) << index;
    }
    EXPECT_EQ(GetOmenDatabase().GetByIndex(1).GetOmenName(), "x");
}

TEST_F(OmensTest, AMalformedEntryIsRefusedWithoutLosingTheRest)
{
    Load("x = { land_morale = 1 not_a_kind = { 1 } naval_morale = 2 }\nstray = 1\ny = { }\n");
    const COmenDatabase& database = GetOmenDatabase();
    // The null omen, "x" and "y". The stray entry takes no place in the table.
    EXPECT_EQ(database.GetElements().size(), 3u);
    // naval_morale stands after the unknown block, so its value of 2 shows that the block was
    // passed over whole and reading went on behind it.
    EXPECT_EQ(database.GetOmen("x")->GetValue(13).GetThousandths(), 2000);
    EXPECT_TRUE(ErrorsMention("unknown modifier 'not_a_kind'"));
    EXPECT_TRUE(ErrorsMention("Entry 'stray' without a block"));
}
} // namespace

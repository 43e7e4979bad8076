// A character's history: reading a history file's statements and blocks,
// applying and undoing each kind of entry, the save form with what it leaves
// out, and the lines the character window shows.
#include "game/character/tests/charactersupport.h"

#include "game/character/characterhistory.h"
#include "game/character/family.h"
#include "game/definitions/culture.h"
#include "game/definitions/religion.h"

#include <gmock/gmock.h>

#include <functional>

namespace
{
using charactertest::CharacterTest;
using scripttest::ReadText;
using scripttest::WriteText;

// The three characters stand under ids that the history texts name, such as { id = 2 type = 44 }
// for Livia. The texts are read into roots held by the tests, apart from the characters' own
// histories.
class CharacterHistoryTest : public CharacterTest
{
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        // Traits and titles have to be known before a history is read, because add_trait or
        // give_title with an unknown name yields no entry.
        LoadTraits("brave = { martial = 2 }\ncruel = { }\n");
        LoadSampleTitles();
        m_aulus = &Make(1, "Aulus");
        m_livia = &Make(2, "Livia");
        m_marcus = &Make(3, "Marcus");
    }
    void TearDown() override
    {
        // The family database is shared by all tests, and its lists would otherwise still hold the
        // characters of an earlier one when the next test counts them.
        CFamilyDatabase::Destroy();
        CharacterTest::TearDown();
    }

    // The character's history as a file gives it.
    std::unique_ptr<CCharacterHistoryRoot> Read(const std::string& text, CCharacter& owner)
    {
        // Reading builds the entries, and ExecuteBetween later applies them to the owner. Birth
        // and death dates are the exception: a date given in the text is set on him at once.
        auto root = std::make_unique<CCharacterHistoryRoot>(&owner);
        ReadText(*root, text);
        return root;
    }

    CCharacter* m_aulus = nullptr;
    CCharacter* m_livia = nullptr;
    CCharacter* m_marcus = nullptr;
};

TEST_F(CharacterHistoryTest, StatementsOutsideBlocksBelongToTheFirstDayAndBlocksKeepTheirDates)
{
    // Six children come out of seven statements: year 0 is no date, so 0.6.1 is taken for an
    // unknown command and logged. The loose military and finesse entries and the emptied block of
    // 490.1.1 all carry 1.1.1, and the block of -50.1.1 sorts before them.
    const auto root = Read("military = 4\n"
                           "480.6.1 = { charisma = 5 }\n"
                           "finesse = 6\n"
                           "-50.1.1 = { military = 1 }\n"
                           "480.6.1 = { charisma = 7 }\n"
                           "0.6.1 = { military = 9 }\n"
                           "490.1.1 = { add_trait = nosuchtrait }\n",
                           *m_aulus);
    std::vector<std::string> dates;
    for (const auto& child : root->GetChildren())
        dates.push_back(child->GetDate().ToString() + (child->GetChildCount() == 0 ? "" : "+"));
    // The block without an entry stays, dated 1.1.1; the two blocks of one
    // date keep their order.
    EXPECT_THAT(dates, testing::ElementsAre("-50.1.1+", "1.1.1", "1.1.1", "1.1.1", "480.6.1+", "480.6.1+"));
    EXPECT_EQ(root->GetChildren()[4]->GetChildren()[0]->GetTitle(), "Charisma increased by 5");
    EXPECT_THAT(ErrorLines(), testing::Contains(testing::StartsWith("Unknown History Command ==>'0.6.1'<==  for Country")));
}

TEST_F(CharacterHistoryTest, FactoryRefusesWhatTheDataDoNotHold)
{
    const auto root = Read("culture = atlantean\nreligion = nothing\nwho = \"XXX\"\nemployer_country = \"zzz\"\n"
                           "birth_province = 0\ngive_title = nosuchtitle\nremove_trait = nosuchtrait\n"
                           "who = \"rom\"\n",
                           *m_aulus);
    ASSERT_EQ(root->GetChildCount(), 1u);
    EXPECT_EQ(root->GetChildren()[0]->GetToken(), KEYWORD_EMPLOYER_COUNTRY);
    EXPECT_TRUE(ErrorsMention("Failed to read culturechange for character 1 to TAG: atlantean"));
    EXPECT_TRUE(ErrorsMention("Failed to read religionchange for character 1 to TAG: nothing"));
}

std::string Thousandths(CFixedPoint value)
{
    return std::to_string(value.GetThousandths());
}

// Each statement applied from before the first day to year 2, then undone:
// the value read back after each step.
struct SReplayCase
{
    const char* statement;
    std::function<std::string(const CCharacter&)> value;
    const char* before;
    const char* after;
};

TEST_F(CharacterHistoryTest, ApplyingAndUndoingRestoresTheCharacter)
{
    m_aulus->SetMartial(3);
    m_aulus->SetPopularity(CFixedPoint::FromThousandths(40000));
    m_aulus->SetWealth(CFixedPoint::FromThousandths(5000));
    m_aulus->SetLoyalty(CFixedPoint::FromThousandths(30000));
    m_aulus->SetCulture(&GetCultureDatabase().GetCulture("roman"));
    const auto count = [](const auto& list) { return std::to_string(list.GetCount()); };
    // Despite their names the change statements set a value, which is then held within its range:
    // wealth goes from 5.0 to -0.25, not to 4.75, and a loyalty of -5 ends at 0, not at 25.
    // Popularity 150 stops at 100, and undoing still gives 40, which subtracting 150 would not. A
    // DNA shorter than nine letters is filled up with zeros.
    const std::vector<SReplayCase> cases = {
        {"name = \"Gaius\"", [](const CCharacter& c) { return c.GetName(); }, "Aulus", "Gaius"},
        {"female = yes", [](const CCharacter& c) { return std::to_string(c.IsFemale()); }, "0", "1"},
        {"dna = \"abc\"", [](const CCharacter& c) { return c.GetDna(); }, "000000000", "abc000000"},
        {"military = 8", [](const CCharacter& c) { return std::to_string(c.GetMartial()); }, "3", "8"},
        {"popularity_change = 150", [](const CCharacter& c) { return Thousandths(c.GetPopularity()); }, "40000",
         "100000"},
        {"wealth_change = -0.250", [](const CCharacter& c) { return Thousandths(c.GetWealth()); }, "5000", "-250"},
        {"loyalty_change = -5", [](const CCharacter& c) { return Thousandths(c.GetLoyalty()); }, "30000", "0"},
        {"who = \"car\"", [](const CCharacter& c) { return c.GetCountryTag().GetLetters(); }, "---", "CAR"},
        {"culture = greek", [](const CCharacter& c) { return c.GetCulture()->GetName(); }, "roman", "greek"},
        {"add_trait = brave", [&](const CCharacter& c) { return count(c.GetTraits()); }, "0", "1"},
        {"add_friend = { id = 2 type = 44 }", [&](const CCharacter& c) { return count(c.GetFriends()); }, "0", "1"},
        {"add_rival = { id = 3 type = 44 }", [&](const CCharacter& c) { return count(c.GetRivals()); }, "0", "1"},
        {"add_spouse = { id = 2 type = 44 }", [&](const CCharacter& c) { return count(c.GetSpouses()); }, "0", "1"},
        {"father = { id = 3 type = 44 }",
         [](const CCharacter& c) { return std::to_string(c.GetFatherRef().GetId().GetNumber()); }, "0", "3"},
    };
    for (const SReplayCase& test : cases) {
        SCOPED_TRACE(test.statement);
        const auto root = Read(test.statement, *m_aulus);
        ASSERT_EQ(test.value(*m_aulus), test.before);
        // Loose statements are dated 1.1.1, so they fall between these two dates. Giving the dates
        // in reverse order undoes them.
        root->ExecuteBetween(g_historyBeforeStart, g_historyYearTwo);
        EXPECT_EQ(test.value(*m_aulus), test.after);
        root->ExecuteBetween(g_historyYearTwo, g_historyBeforeStart);
        EXPECT_EQ(test.value(*m_aulus), test.before);
    }
}

TEST_F(CharacterHistoryTest, BirthAndDeathMoveTheCharacterBetweenTheLists)
{
    CFamilyDatabase& families = CFamilyDatabase::GetInstance();
    auto* unborn = new CCharacter(CId(CCharacter::ID_TYPE, 20));
    families.AddPendingCharacter(*unborn);
    const auto root = Read("birth = \"460.2.3\"\n470.5.6 = { death = yes }\n", *unborn);
    // The birth date is set while the file is read; he is born by the replay.
    EXPECT_EQ(unborn->GetBirthDate().ToString(), "460.2.3");
    EXPECT_EQ(families.GetPending().GetCount(), 1);

    root->ExecuteBetween(g_historyBeforeStart, g_historyYearTwo);
    // The birth is applied, undone and applied again to show that he ends up in one list and is
    // counted once: one living, none pending.
    root->ExecuteBetween(g_historyYearTwo, g_historyBeforeStart);
    root->ExecuteBetween(g_historyBeforeStart, g_historyYearTwo);
    EXPECT_EQ(families.GetLiving().GetCount(), 1);
    EXPECT_EQ(families.GetPending().GetCount(), 0);

    // The block of 470.5.6 lies between year 2 and 480.1.1, so this stretch runs the death but not
    // the birth. With death = yes the date of death is taken from the block.
    root->ExecuteBetween(g_historyYearTwo, CDate("480.1.1"));
    EXPECT_EQ(families.GetDead().GetCount(), 1);
    EXPECT_EQ(families.GetLiving().GetCount(), 0);
    EXPECT_EQ(unborn->GetDeathDate().ToString(), "470.5.6");
    root->ExecuteBetween(CDate("480.1.1"), g_historyYearTwo);
    EXPECT_EQ(families.GetLiving().GetCount(), 1);
    EXPECT_EQ(unborn->GetDeathDate(), CDate());

    // A death with its date is known while the file is read, so that it
    // comes in play on its day; undone, it is known still.
    auto* fated = new CCharacter(CId(CCharacter::ID_TYPE, 21));
    families.AddPendingCharacter(*fated);
    const auto fate = Read("birth = \"440.1.1\"\n479.4.2 = { death = \"479.4.2\" }\n", *fated);
    EXPECT_EQ(fated->GetDeathDate(), CDate("479.4.2"));
    // The replay stops in 474, before the death, so only the birth is applied. IsLiving goes by
    // the date it is given: he lives in 474 and no longer does on the day of his death.
    fate->ExecuteBetween(g_historyBeforeStart, CDate("474.1.1"));
    EXPECT_TRUE(fated->IsLiving(CDate("474.1.1")));
    EXPECT_FALSE(fated->IsLiving(CDate("479.4.2")));
    fate->ExecuteBetween(CDate("474.1.1"), CDate("480.1.1"));
    EXPECT_TRUE(families.GetDead().Contains(fated));
    fate->ExecuteBetween(CDate("480.1.1"), CDate("474.1.1"));
    EXPECT_FALSE(families.GetDead().Contains(fated));
    // This date came from the statement itself, so undoing leaves it in place. The first
    // character's date was set by the replay, and undoing cleared it.
    EXPECT_EQ(fated->GetDeathDate(), CDate("479.4.2"));
}

TEST_F(CharacterHistoryTest, MarryingSomebodyUnknownLogsBothWays)
{
    // Number 77 belongs to nobody, yet the entry is read and kept. The failure shows when it is
    // applied and again when it is undone, each time with a line of its own, whose wording is
    // matched to the letter.
    const auto root = Read("add_spouse = { id = 77 type = 44 }", *m_aulus);
    root->ExecuteBetween(g_historyBeforeStart, g_historyYearTwo);
    root->ExecuteBetween(g_historyYearTwo, g_historyBeforeStart);
    EXPECT_THAT(ErrorLines(),
                testing::IsSupersetOf({"Tried to marry wife that does not exist. ID:1 trid to marry ID: 77\n",
                                       "Tried to divorce wife that does not exist. ID:1 trid to marry ID: 77\n"}));
    EXPECT_TRUE(m_aulus->GetSpouses().IsEmpty());
}

TEST_F(CharacterHistoryTest, SaveKeepsDatedBlocksWithoutTheWindowOnlyEntries)
{
    // The children are the loose name and the blocks of 470, 480 and 485, at positions 0 to 3.
    // Only the last two reach the save: the loose statement and the block with nothing but a birth
    // are left out.
    const auto root = Read("name = \"Aulus\"\n"
                           "470.1.1 = { birth = yes }\n"
                           "480.6.1 = { wealth_change = -0.250 add_spouse = { id = 2 type = 44 } who = \"rom\" }\n"
                           "485.1.1 = { add_trait = brave culture = greek }\n",
                           *m_aulus);
    auto ruler = std::make_shared<CCharacterHistory>(m_aulus);
    ruler->AddChild(std::make_shared<CCharacterHistoryRuler>(m_aulus, GetCountryDatabase().FindTag("ROM")));
    root->SetDate(CDate("486.1.1"));
    root->AddChild(ruler);
    auto governor = std::make_shared<CCharacterHistoryGovernor>(m_aulus, "latium");
    // Position 2 is the block of 480.6.1. The governor entry thus stands among saved entries and
    // must be skipped by itself, while the ruler's block drops out as a whole.
    root->GetChildren()[2]->AddChild(governor);

    const std::string written = WriteText(*root);
    EXPECT_EQ(written, "480.6.1={\nwealth_change=-0.250\nadd_spouse={\n    id=2\n    type=44\n}\nwho=\"ROM\"\n}\n"
                       "485.1.1={\nadd_trait=\"brave\"\nculture=\"greek\"\n}\n");

    // In the character's save block the history is the root's braced block;
    // a history of nothing but a reign is left out.
    ReadText(*m_marcus, "history = {\n" + written + "}\n");
    EXPECT_THAT(WriteText(*m_marcus), testing::HasSubstr("history={\n480.6.1={\n    wealth_change=-0.250\n"));
    m_livia->AddHistoryEntry(std::make_shared<CCharacterHistoryRuler>(m_livia, GetCountryDatabase().FindTag("ROM")),
                             CDate("480.1.1"));
    // The reign counts as a child, but there is nothing in it to save, so the history block must
    // be left out altogether instead of being written empty.
    EXPECT_EQ(m_livia->GetHistory().GetChildCount(), 1u);
    EXPECT_FALSE(m_livia->GetHistory().HasSavedEntries());
    EXPECT_THAT(WriteText(*m_livia), testing::Not(testing::HasSubstr("history")));

    // Read back, it writes the same.
    CCharacterHistoryRoot copy(m_aulus);
    ReadText(copy, written);
    ASSERT_EQ(copy.GetChildCount(), 2u);
    EXPECT_EQ(WriteText(copy), written);
    const auto* wealth = dynamic_cast<const CCharacterHistoryWealthChange*>(copy.GetChildren()[0]->GetChildren()[0].get());
    ASSERT_NE(wealth, nullptr);
    EXPECT_EQ(wealth->GetNew().GetThousandths(), -250);
}

TEST_F(CharacterHistoryTest, TitlesFollowTheChangeRule)
{
    struct SCase
    {
        const char* statement;
        const char* title;
    };
    m_aulus->SetMartial(6);
    m_aulus->SetPopularity(CFixedPoint::FromThousandths(10500));
    m_aulus->SetWealth(CFixedPoint::FromThousandths(11200));
    // The title gives the difference from the present value, cut to a whole number: popularity
    // 11.2 against 10.5 is 0.7 and reads 0, wealth 10.0 against 11.2 is -1.2 and reads 1. No
    // difference at all counts as a decrease, as with martial 6 against 6. An entry that has no
    // line in the window, or names an unknown character, gives an empty title.
    const std::vector<SCase> cases = {
        {"military = 6", "Martial decreased by 0"},
        {"military = 9", "Martial increased by 3"},
        {"popularity_change = 11.2", "Popularity increased by 0"},
        {"wealth_change = 10.0", "Wealth decreased by 1"},
        {"add_trait = brave", "Became Brave"},
        {"remove_trait = brave", "Was no longer Brave"},
        {"who = \"ROM\"", "Entered the service of ROM"},
        {"family_name = \"julii\"", "Joined the family julii"},
        {"add_friend = { id = 2 type = 44 }", "Befriended Livia"},
        {"remove_spouse = { id = 3 type = 44 }", "Divorced Marcus"},
        {"add_spouse = { id = 99 type = 44 }", ""},
        {"name = \"Gaius\"", ""},
        {"birth = \"450.1.1\"", "Was born"},
        {"event = { id = { id = 5 type = 44 } }", ""},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.statement);
        const auto root = Read(test.statement, *m_aulus);
        ASSERT_EQ(root->GetChildCount(), 1u);
        EXPECT_EQ(root->GetChildren()[0]->GetTitle(), test.title);
    }
}

TEST_F(CharacterHistoryTest, FriendVanishesFromTheWindowOnceUnregistered)
{
    CCharacter& friendly = Make(30, "Quintus");
    const auto root = Read("add_friend = { id = 30 type = 44 }", *m_aulus);
    EXPECT_EQ(root->GetChildren()[0]->GetTitle(), "Befriended Quintus");
    // Quintus was made last, so he is at the back of m_characters; taking the last one removes him
    // and none of the three from SetUp.
    m_characters.pop_back();
    (void)friendly;
    // The title is worked out anew on each call, so the entry now finds nobody under id 30 and
    // gives an empty line instead of the old name.
    EXPECT_EQ(root->GetChildren()[0]->GetTitle(), "");
}
} // namespace

namespace
{
// Entries handed over from a file's history keep their dates and order, and
// are held by both histories.
TEST_F(CharacterHistoryTest, HandedOverEntriesKeepTheirDates)
{
    const auto file = Read("name = \"Aulus\"\n470.1.1 = { military = 4 }\n460.1.1 = { charisma = 3 }\n", *m_aulus);
    for (const auto& child : file->GetChildren())
        m_aulus->AppendToHistory(child);
    std::vector<std::string> dates;
    for (const auto& child : m_aulus->GetHistory().GetChildren())
        dates.push_back(child->GetDate().ToString());
    EXPECT_THAT(dates, testing::ElementsAre("1.1.1", "460.1.1", "470.1.1"));
    // The pointers are compared, not the contents: both histories share one entry, so a change
    // made to it through one shows in the other.
    EXPECT_EQ(m_aulus->GetHistory().GetChildren()[2], file->GetChildren()[2]);
    // Handed over twice, an entry is still held once.
    m_aulus->AppendToHistory(file->GetChildren()[1]);
    EXPECT_EQ(m_aulus->GetHistory().GetChildCount(), 3u);
}
} // namespace

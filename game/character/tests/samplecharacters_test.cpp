/*
 * Loads the sample world's characters from their history files and checks that they are complete,
 * survive saving and follow the calendar in both directions. The fixture fills the trait, country
 * and family databases, reads the character files and then replays history up to the start date.
 * Characters sit in the family database's living, pending or dead list, and the tests read those
 * lists or find a character by id. These databases are shared by the whole process, so the fixture
 * fills them anew for each test and takes down the history and family databases afterwards.
 */
#include "game/character/tests/charactersupport.h"

#include "game/character/family.h"
#include "game/definitions/directorysettings.h"
#include "game/definitions/tests/settingsfixture.h"
#include "game/history/historydatabase.h"
#include "game/history/historyentry.h"
#include "engine/platform/tests/tempfolder.h"
#include "engine/script/idtables.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <map>

namespace
{
using charactertest::CharacterTest;
using scripttest::RoundTrip;
using scripttest::WriteStatements;
using scripttest::WriteText;

// The characters of the sample world: one history file per character, named
// by his id number, read as the history loader reads them and replayed to
// the start.
class SampleCharactersTest : public CharacterTest
{
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        CTraitDatabase::GetInstance().Load(*typestest::OpenDataFile("common/traits.txt"));
        {
            // The families' Load takes no path, so it depends on the working directory held by
            // this object. The inner block ends its life before the history is read through a path
            // built on DATA_DIR.
            const CWorkingDirectory data(typestest::DATA_DIR);
            // The sample world's countries in place of the fixture's.
            GetCountryDatabase().Load(*typestest::OpenDataFile("common/countries.txt"));
            CFamilyDatabase::GetInstance().Load();
        }
        m_read = GetHistoryDatabase().LoadCharacters(typestest::DATA_DIR + "/history");
        // The two spans meet at g_historyYearTwo, and the second ends at START, the state in which
        // each test begins.
        Replay(g_historyBeforeStart, g_historyYearTwo);
        Replay(g_historyYearTwo, START);
    }
    void TearDown() override
    {
        // The base fixture goes last, as it was set up first.
        DestroyHistoryDatabase();
        CFamilyDatabase::Destroy();
        DestroyDirectorySettings();
        CharacterTest::TearDown();
    }
    // Moves the world between two dates; a "to" earlier than "from" takes history back. The caller
    // must pass the date the world now stands at as "from", since it is not checked against
    // m_link. The linked date changes only after Execute has run.
    void Replay(const CDate& from, const CDate& to)
    {
        GetHistoryDatabase().Execute(from, to);
        m_link.date = to;
    }
    // Every character's save block, by id.
    static std::string Blocks()
    {
        // Ordered by id, so the joined text does not depend on which list a character is in or on
        // his place there. Replaying may change both without changing any character.
        std::map<uint32_t, std::string> blocks;
        const CFamilyDatabase& families = CFamilyDatabase::GetInstance();
        for (const CList<CCharacter*>* list : {&families.GetLiving(), &families.GetPending(), &families.GetDead()})
            for (const CCharacter* character : *list)
                blocks[character->GetId().GetNumber()] = WriteText(*character);
        std::string text;
        for (const auto& [id, block] : blocks)
            text += block;
        return text;
    }

    static inline const CDate START{"474.1.1"};
    // Holds the start date while SetUp loads, and afterwards the date the last Replay reached.
    charactertest::CDateLink m_link{"474.1.1"};
    // The number of characters LoadCharacters made, which leaves out the files it refused.
    int32_t m_read = 0;
};

TEST_F(SampleCharactersTest, EveryCharacterLoadsAndRoundTrips)
{
    const CFamilyDatabase& families = CFamilyDatabase::GetInstance();
    // Stops the test here if too little was read, as the loops below would pass on empty lists.
    ASSERT_GE(m_read, 15);
    EXPECT_EQ(SetupLines("History loaded for #").size(), static_cast<size_t>(m_read));
    // The search text includes ".txt", so that #1 does not also match #10 or #13.
    EXPECT_EQ(SetupLines("History loaded for #1.txt entries = ").size(), 1u);
    // The message is built only when the check fails, and then there is a first line to show.
    EXPECT_TRUE(ErrorLines().empty()) << ErrorLines().front();
    // Everyone is born by the start; one died before it.
    EXPECT_EQ(families.GetPending().GetCount(), 0);
    // With nobody pending, living and dead together must account for every character read, so none
    // is lost between the lists.
    EXPECT_EQ(families.GetLiving().GetCount() + families.GetDead().GetCount(), m_read);
    for (const CList<CCharacter*>* list : {&families.GetLiving(), &families.GetDead()})
        for (const CCharacter* character : *list) {
            SCOPED_TRACE(character->GetName());
            EXPECT_TRUE(character->GetCountryTag().IsValid());
            EXPECT_TRUE(character->GetFamily().IsValid());
            EXPECT_FALSE(character->GetTraits().IsEmpty());
            EXPECT_GT(character->GetBirthDate().GetYear(), 400);
            // A null id means that no parent is recorded and is allowed. A parent who is named
            // must be found among the loaded characters.
            for (const CCharacterRef& parent : {character->GetFatherRef(), character->GetMotherRef()})
                if (!parent.GetId().IsNull()) {
                    EXPECT_NE(FindCharacter(parent), nullptr);
                }
            for (const bool binary : {false, true}) {
                // A new copy for each form, so nothing read in the text pass can hide a value
                // missing from the binary one.
                CCharacter copy;
                RoundTrip(*character, copy, binary);
                EXPECT_EQ(WriteText(copy), WriteText(*character)) << (binary ? "binary" : "text");
                EXPECT_EQ(WriteStatements(copy, true).GetBytes(), WriteStatements(*character, true).GetBytes());
            }
        }
    // Asked again because reading the copies back may have logged errors of its own.
    EXPECT_TRUE(ErrorLines().empty()) << ErrorLines().front();
}

TEST_F(SampleCharactersTest, HistoryGivesEachCharacterHisLifeUpToTheDateAndTakesItBackOnTheWayBack)
{
    const CFamilyDatabase& families = CFamilyDatabase::GetInstance();
    const auto character = [](uint32_t number) { return FindObjectById<CCharacter>(CId(CCharacter::ID_TYPE, number)); };
    // These references are kept across all the replays below, so going back and forth must move
    // the same objects between the lists and not build new ones.
    const CCharacter& aulus = *character(1);
    const CCharacter& philippos = *character(13);
    EXPECT_EQ(aulus.GetCountryTag().GetLetters(), "ALD");
    EXPECT_EQ(aulus.GetProvince(), 1);
    EXPECT_EQ(aulus.GetBirthDate(), CDate("430.3.12"));
    EXPECT_EQ(aulus.GetMartial(), 7);
    EXPECT_TRUE(aulus.IsSpouse(MakeCharacterRef(*character(2))));
    EXPECT_EQ(character(3)->GetFatherRef().GetId(), aulus.GetId());
    // A death after the start is known, and comes on its day; one before
    // it holds.
    EXPECT_TRUE(aulus.IsLiving(START));
    EXPECT_EQ(aulus.GetDeathDate(), CDate("479.4.2"));
    // The day of death already counts as dead.
    EXPECT_FALSE(aulus.IsLiving(CDate("479.4.2")));
    EXPECT_FALSE(philippos.IsLiving(START));
    EXPECT_EQ(philippos.GetDeathDate(), CDate("470.5.5"));
    EXPECT_EQ(families.GetDead().GetCount(), 1);

    // A bookmark before the marriage and the death, and back: the save
    // blocks are as they were.
    const std::string atStart = Blocks();
    // In 450 Aulus, born in 430, is alive but unmarried, and the death of 470 has not happened, so
    // the dead list is empty again.
    Replay(START, CDate("450.1.1"));
    EXPECT_FALSE(aulus.IsSpouse(MakeCharacterRef(*character(2))));
    EXPECT_TRUE(philippos.IsLiving(m_link.date));
    EXPECT_EQ(families.GetDead().GetCount(), 0);
    // Born after 450: not yet in the world.
    EXPECT_TRUE(families.GetPending().Contains(character(3)));
    Replay(CDate("450.1.1"), START);
    EXPECT_EQ(Blocks(), atStart);
    // On past the recorded deaths, and back.
    Replay(START, CDate("490.1.1"));
    EXPECT_TRUE(families.GetDead().Contains(character(1)));
    // Passing the day leaves the date as it was known beforehand, and going back below must bring
    // him out of the dead list with that date still recorded.
    EXPECT_EQ(aulus.GetDeathDate(), CDate("479.4.2"));
    Replay(CDate("490.1.1"), START);
    EXPECT_EQ(Blocks(), atStart);
}

TEST_F(SampleCharactersTest, AFileNotNamedByAFreeIdNumberMakesNoCharacter)
{
    const std::string folder = ProcessTempPath("characters");
    std::filesystem::create_directories(folder + "/characters");
    // A name must start with a number above zero, alone or followed by " - " and any words. The
    // first four break that, the fifth asks for id 1, which Aulus holds, and only 900 is free,
    // hence the single character expected below.
    const char* files[] = {"0.txt", "Aulus.txt", "12x.txt", "-3.txt", "1 - Aulus again.txt", "900 - Kallias.txt"};
    for (const char* file : files)
        std::ofstream(folder + "/characters/" + file) << "name = \"Kallias\"\n";
    // Drops what SetUp logged, so the messages checked below come from this load.
    m_log->Clear();
    EXPECT_EQ(GetHistoryDatabase().LoadCharacters(folder), 1);
    std::filesystem::remove_all(folder);
    EXPECT_NE(FindObjectById<CCharacter>(CId(CCharacter::ID_TYPE, 900)), nullptr);
    // The refused file also sets a name, so this shows that it did not write over the holder of
    // the id.
    EXPECT_EQ(FindObjectById<CCharacter>(CId(CCharacter::ID_TYPE, 1))->GetName(), "Aulus Fabius Rufus");
    for (const char* file : {"0.txt", "Aulus.txt", "12x.txt", "-3.txt"})
        EXPECT_TRUE(ErrorsMention(std::string("Character file '") + file + "' is not named by an id number")) << file;
    EXPECT_TRUE(ErrorsMention("Character file '1 - Aulus again.txt' names an id already taken"));
}

TEST_F(SampleCharactersTest, FamiliesAndCountriesHaveTheirPeople)
{
    const CDate start = START;
    const CFamily& fabii = CFamilyDatabase::GetInstance().GetFamily("fabii");
    EXPECT_EQ(fabii.GetMembers().GetCount(), 3);
    // Brings the members' ages to the start date before the family is asked for its leading
    // member.
    for (const auto* node = fabii.GetMembers().GetHead(); node != nullptr; node = node->GetNext())
        node->GetValue()->UpdateAge(start);
    // Ends the test on null, since the next line reads through the pointer.
    ASSERT_NE(fabii.GetLeadingMember(start), nullptr);
    EXPECT_EQ(fabii.GetLeadingMember(start)->GetName(), "Aulus Fabius Rufus");

    std::map<std::string, int32_t> perCountry;
    const CFamilyDatabase& families = CFamilyDatabase::GetInstance();
    for (const CList<CCharacter*>* list : {&families.GetLiving(), &families.GetDead()})
        for (const CCharacter* character : *list)
            ++perCountry[character->GetCountryTag().GetLetters()];
    // A country without people is missing from the map and reads as 0 here, so it fails the check
    // like one with too few. Three in each of the five make the fifteen that the loading test asks
    // for.
    for (const char* letters : {"ALD", "EAS", "NOR", "RED", "WES"})
        EXPECT_GE(perCountry[letters], 3) << letters;
}
} // namespace

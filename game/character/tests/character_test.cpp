/*
 * Checks how a character is written to and read from his script block, from the values of a fresh
 * one to refused input and overlong lists. The fixture loads the traits and titles and makes the
 * relatives that the large sample block refers to. The tests read text into fresh characters, then
 * compare the getters, the text written back and the error lines gathered on the way.
 */
#include "game/character/tests/charactersupport.h"

#include "game/definitions/culture.h"
#include "game/definitions/party.h"
#include "game/definitions/religion.h"

#include <gtest/gtest.h>

namespace
{
using charactertest::CharacterTest;
using scripttest::ReadText;
using scripttest::RoundTrip;
using scripttest::WriteStatements;
using scripttest::WriteText;

// Compared as a whole with what the writer produces, so the order of the keys, the indentation,
// the quotes and the three decimals all matter. A key the writer gains or moves must be changed
// here in the same place. There is no party key, because this character holds none and follows his
// leanings.
const char* const FULL_BLOCK = "name=\"Gaius Iulius Caesar\"\n"
                               "historical=yes\n"
                               "country=\"ROM\"\n"
                               "home_country=\"CAR\"\n"
                               "province=12\n"
                               "holdings=14\n"
                               "birth_date=\"410.7.13\"\n"
                               "death_date=\"466.3.15\"\n"
                               "last_ruler_term=\"1.1.1\"\n"
                               "father={\n"
                               "id=1\n"
                               "type=44\n"
                               "}\n"
                               "children={\n"
                               "{\n"
                               "    id=3\n"
                               "    type=44\n"
                               "}\n"
                               "}\n"
                               "attributes={\n"
                               "martial=8\n"
                               "finesse=7\n"
                               "charisma=9\n"
                               "}\n"
                               "spouse={\n"
                               "{\n"
                               "    id=2\n"
                               "    type=44\n"
                               "}\n"
                               "}\n"
                               "trait=brave\n"
                               "trait=clever\n"
                               "title={\n"
                               "id=3\n"
                               "date=\"460.1.1\"\n"
                               "}\n"
                               "loyalty=61.250\n"
                               "popularity=80.000\n"
                               "wealth=-12.500\n"
                               "corruption=0.250\n"
                               "prominence=30.000\n"
                               "fertility=0.500\n"
                               "health=4.000\n"
                               "religion=\"roman_pantheon\"\n"
                               "culture=\"roman\"\n"
                               "friends={\n"
                               "{\n"
                               "    id=2\n"
                               "    type=44\n"
                               "}\n"
                               "}\n"
                               "unborn={\n"
                               "{\n"
                               "    mother={\n"
                               "        id=2\n"
                               "        type=44\n"
                               "    }\n"
                               "    father={\n"
                               "        id=1\n"
                               "        type=44\n"
                               "    }\n"
                               "    date=\"466.9.1\"\n"
                               "    is_bastard=yes\n"
                               "}\n"
                               "}\n"
                               "family_name=\"iulii\"\n"
                               "is_prisoner=yes\n"
                               "prisoner_home=\"SPA\"\n"
                               "dna=\"abcdefghp\"\n"
                               "flags={\n"
                               "crossed_river=yes\n"
                               "}\n"
                               "variables={\n"
                               "legions=10.000\n"
                               "}\n"
                               "last_victory=\"452.8.9\"\n"
                               "conquered=33\n"
                               "conquered=34\n"
                               "military_party=40.001\n"
                               "mercantile_party=10.000\n"
                               "religious_party=0.000\n"
                               "civic_party=12.500\n"
                               "populist_party=0.000\n";

class CharacterRecordTest : public CharacterTest
{
protected:
    // The traits and titles must be loaded before a block is read, since an unknown trait is
    // dropped. The log is cleared after the loading, so that its lines do not mix with those of
    // the test. Characters 1 to 3 carry the ids that the sample block uses for father, wife and
    // son.
    void SetUp() override
    {
        CharacterTest::SetUp();
        LoadTraits("brave = { martial = 1 }\nclever = { finesse = 1 }\n");
        LoadSampleTitles();
        m_log->Clear();
        Make(1, "Father");
        Make(2, "Wife");
        Make(3, "Son");
    }
};

// These defaults also decide what other tests expect: a refused loyalty stays at 75.000, and a
// refused dna stays at nine zeros.
TEST_F(CharacterRecordTest, AFreshCharacterHoldsTheResetValues)
{
    const CCharacter character;
    EXPECT_EQ(character.GetLoyalty().GetThousandths(), 75000);
    EXPECT_EQ(character.GetPopularity().GetThousandths(), 50000);
    EXPECT_EQ(character.GetStoredFertility().GetThousandths(), 500);
    EXPECT_EQ(character.GetStoredHealth().GetThousandths(), 1000);
    EXPECT_EQ(character.GetCountryTag().GetLetters(), "---");
    EXPECT_EQ(character.GetDna(), "000000000");
    EXPECT_EQ(character.GetReligion(), &GetNoReligion());
    EXPECT_EQ(character.GetCulture(), &GetNoCulture());
    EXPECT_TRUE(character.IsValid());

    const CCharacter& nobody = CCharacter::GetNullCharacter();
    EXPECT_FALSE(nobody.IsValid());
    EXPECT_FALSE(nobody.IsRegistered());
    // The null character is not simply a fresh one: his health is 5.000 where a fresh character
    // has 1.000.
    EXPECT_EQ(nobody.GetStoredHealth().GetThousandths(), 5000);
}

// The parameter is handed to RoundTrip, so the same test runs once for each of the two forms.
class CharacterRoundTripTest : public CharacterRecordTest, public ::testing::WithParamInterface<bool>
{
};

// The sample must first write back as itself. The copy made by the round trip must then give the
// same text and also the same bytes as the character it was made from, so a field lost on either
// way shows up.
TEST_P(CharacterRoundTripTest, WriteReadWriteGivesTheSameBlock)
{
    CCharacter read;
    ReadText(read, FULL_BLOCK);
    // The first line is fetched only when the assertion fails, which means that there is at least
    // one.
    ASSERT_TRUE(ErrorLines().empty()) << ErrorLines().front();
    EXPECT_EQ(WriteText(read), FULL_BLOCK);

    CCharacter again;
    RoundTrip(read, again, GetParam());
    EXPECT_TRUE(ErrorLines().empty());
    EXPECT_EQ(WriteText(again), FULL_BLOCK);
    EXPECT_EQ(WriteStatements(again, true).GetBytes(), WriteStatements(read, true).GetBytes());
}

INSTANTIATE_TEST_SUITE_P(TextAndBinary, CharacterRoundTripTest, ::testing::Values(false, true));

// The single name value is split in three: the first word is the personal name, the second the
// family's and the last the nickname.
TEST_F(CharacterRecordTest, ReadingFillsTheFields)
{
    CCharacter read;
    ReadText(read, FULL_BLOCK);
    EXPECT_EQ(read.GetPersonalName(), "Gaius");
    EXPECT_EQ(read.GetNickname(), "Caesar");
    EXPECT_EQ(read.GetFamilyDisplayName(), "Iulius");
    EXPECT_EQ(read.GetCountryTag().GetIndex(), 1);
    EXPECT_EQ(read.GetHomeCountry().GetLetters(), "CAR");
    EXPECT_EQ(read.GetPrisonerHome().GetLetters(), "SPA");
    EXPECT_EQ(read.GetMartial(), 8);
    EXPECT_EQ(read.GetFinesse(), 7);
    EXPECT_EQ(read.GetCharisma(), 9);
    EXPECT_EQ(read.GetTraits().GetCount(), 2);
    EXPECT_EQ(read.GetTitles().GetCount(), 1);
    EXPECT_EQ(read.GetUnbornChildren().GetHead()->GetValue().GetDate(), CDate("466.9.1"));
    EXPECT_TRUE(read.GetUnbornChildren().GetHead()->GetValue().IsBastard());
    // Military has the largest leaning, 40.001 against 12.500 for civic, and no party key
    // overrides it.
    EXPECT_EQ(read.GetParty(), PARTY_MILITARY);
}

TEST_F(CharacterRecordTest, TheHeldPartyIsSavedWhetherOrNotHisLeaningsGiveItBack)
{
    // A tie of whole values goes to the earlier party; his own party is the
    // later one.
    CCharacter character;
    character.AddPartyAffinity(PARTY_MILITARY, 10000);
    character.AddPartyAffinity(PARTY_CIVIC, 10000);
    character.SetParty(PARTY_CIVIC);
    const std::string first = WriteText(character);
    EXPECT_NE(first.find("military_party=10.000\n"), std::string::npos);
    EXPECT_NE(first.find("civic_party=10.000\n"), std::string::npos);
    // The search begins with the line break because military_party= and its like also end in
    // party=. Only the key of the held party starts a line this way.
    EXPECT_NE(first.find("\nparty=" + std::to_string(PARTY_CIVIC) + "\n"), std::string::npos);
    // Writing twice gives the same text, so writing must not change the character.
    EXPECT_EQ(WriteText(character), first);

    // Read back, he keeps his party through the tie, and the block is
    // written unchanged.
    CCharacter read;
    ReadText(read, first);
    // Without the saved key the tie of 10.000 to 10.000 would have made him military.
    EXPECT_EQ(read.GetParty(), PARTY_CIVIC);
    EXPECT_EQ(WriteText(read), first);

    // A party he holds that his leanings gave at the save stays his when
    // they change (a former ruler of a republic).
    CCharacter former;
    former.AddPartyAffinity(PARTY_MILITARY, 10000);
    former.SetParty(PARTY_MILITARY);
    CCharacter formerRead;
    ReadText(formerRead, WriteText(former));
    // Leanings now stand at 20.000 civic against 10.000 military, so only the held party can keep
    // him military.
    formerRead.AddPartyAffinity(PARTY_CIVIC, 20000);
    EXPECT_EQ(formerRead.GetParty(), PARTY_MILITARY);

    // One who holds none follows his leanings, then and after a load.
    CCharacter follower;
    follower.AddPartyAffinity(PARTY_MILITARY, 10000);
    const std::string followerText = WriteText(follower);
    // No key is written for him. If one were, the loaded copy would be fixed to military and the
    // change of leanings below would have no effect.
    EXPECT_EQ(followerText.find("\nparty="), std::string::npos);
    CCharacter followerRead;
    ReadText(followerRead, followerText);
    followerRead.AddPartyAffinity(PARTY_CIVIC, 20000);
    EXPECT_EQ(followerRead.GetParty(), PARTY_CIVIC);
}

TEST_F(CharacterRecordTest, ConvictionsGoThroughTheBlockAndDecideHisParty)
{
    // Leanings alone make him civic; the convictions he built up make him
    // religious, and must do so after a save too.
    CCharacter character;
    character.AddPartyAffinity(PARTY_CIVIC, 12000);
    // One entry for each party, in the order in which the leanings are written; the third is the
    // religious one. Its 20.000 outweighs the civic leaning of 12.000.
    character.SetConvictions({0, 0, 20000, 0, 0});
    ASSERT_EQ(character.GetParty(), PARTY_RELIGIOUS);
    const std::string first = WriteText(character);
    EXPECT_NE(first.find("party_convictions="), std::string::npos);
    CCharacter read;
    ReadText(read, first);
    EXPECT_EQ(read.GetConvictions(), character.GetConvictions());
    EXPECT_EQ(read.GetParty(), PARTY_RELIGIOUS);
    EXPECT_EQ(WriteText(read), first);
    // None built up: nothing written, as older saves have it.
    EXPECT_EQ(WriteText(CCharacter()).find("party_convictions"), std::string::npos);
}

// A repeated trait or province counts once and an unknown trait is left out, so each list ends
// with a single entry.
TEST_F(CharacterRecordTest, OptionalKeysFollowTheirRules)
{
    CCharacter character;
    ReadText(character, "trait=brave\ntrait=brave\ntrait=unknown\nconquered=5\nconquered=5\n");
    EXPECT_EQ(character.GetTraits().GetCount(), 1);
    EXPECT_EQ(character.GetConquered().GetCount(), 1);

    const std::string text = WriteText(character);
    // The default dates are not the raw value 0, so they are written; the
    // last victory only when later than the default date.
    EXPECT_NE(text.find("death_date=\"1.1.1\""), std::string::npos);
    EXPECT_NE(text.find("last_ruler_term=\"1.1.1\""), std::string::npos);
    EXPECT_EQ(text.find("last_victory"), std::string::npos);
    // From here on, values still at their default are expected to leave no key. The searches are
    // for plain pieces of text, so any key that merely contains one of these words would fail the
    // test as well.
    EXPECT_EQ(text.find("dna"), std::string::npos);
    EXPECT_EQ(text.find("corruption"), std::string::npos);
    EXPECT_EQ(text.find("children"), std::string::npos);
    EXPECT_EQ(text.find("flags"), std::string::npos);
    EXPECT_EQ(text.find("father"), std::string::npos);
}

// A bad value costs only its own field. The dna is refused whole because of its z: the valid
// letters before it are not kept. Too short a value is no error of form; it is filled up with
// zeros to nine places, so "ab" becomes "ab0000000".
TEST_F(CharacterRecordTest, MalformedValuesAreRefusedAndLeaveTheField)
{
    CCharacter character;
    ReadText(character, "dna=\"abz\"\nloyalty=high\nbirth_date=\"soon\"\n");
    EXPECT_EQ(character.GetDna(), "000000000");
    EXPECT_EQ(character.GetLoyalty().GetThousandths(), 75000);
    EXPECT_EQ(character.GetBirthDate(), CDate());
    EXPECT_FALSE(ErrorLines().empty());

    CCharacter shortDna;
    ReadText(shortDna, "dna=\"ab\"\n");
    EXPECT_EQ(shortDna.GetDna(), "ab0000000");
}

// Three cases in one block: unknown letters give the empty tag and one error line, "---" gives the
// empty tag without an error, and a known country is taken. The single line expected must name
// ZZZ, which shows that the other two were accepted.
TEST_F(CharacterRecordTest, CountriesThatDoNotExistAreDropped)
{
    CCharacter character;
    ReadText(character, "country = \"ZZZ\"\nhome_country = \"---\"\nprisoner_home = \"ROM\"\n");
    EXPECT_EQ(character.GetCountryTag().GetLetters(), "---");
    EXPECT_EQ(character.GetPrisonerHome().GetLetters(), "ROM");
    ASSERT_EQ(ErrorLines().size(), 1u);
    EXPECT_NE(ErrorLines()[0].find("ZZZ"), std::string::npos);
}

// The list gets five entries more than the limit, with ids that all differ, so none can drop out
// as a duplicate. The loyalty behind the list shows that the surplus was read past up to the
// closing brace and the rest of the block still counted.
TEST_F(CharacterRecordTest, ListsFromASaveAreBounded)
{
    std::string text = "friends={\n";
    for (int32_t i = 0; i < CCharacter::MAX_LIST_ENTRIES + 5; ++i)
        text += "{ id=" + std::to_string(i + 100) + " type=44 }\n";
    text += "}\nloyalty=10.000\n";
    CCharacter character;
    ReadText(character, text);
    EXPECT_EQ(character.GetFriends().GetCount(), CCharacter::MAX_LIST_ENTRIES);
    EXPECT_EQ(character.GetLoyalty().GetThousandths(), 10000);
    EXPECT_FALSE(ErrorLines().empty());
}
} // namespace

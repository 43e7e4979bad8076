#include "game/character/tests/charactersupport.h"

#include "game/character/family.h"
#include "game/definitions/directorysettings.h"
#include "game/definitions/tests/settingsfixture.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using charactertest::CharacterTest;
using scripttest::RoundTrip;
using scripttest::WriteStatements;
using scripttest::WriteText;

// The characters of the sample world: one history file per character, named
// by his id number, read as the history loader reads them.
class SampleCharactersTest : public CharacterTest
{
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        CTraitDatabase::GetInstance().Load(*typestest::OpenDataFile("common/traits.txt"));
        {
            const CWorkingDirectory data(typestest::DATA_DIR);
            // The sample world's countries in place of the fixture's.
            GetCountryDatabase().Load(*typestest::OpenDataFile("common/countries.txt"));
            CFamilyDatabase::GetInstance().Load();
        }
        CFamilyDatabase::GetInstance().ReadHistoryCharacters(typestest::DATA_DIR + "/history/characters");
    }
    void TearDown() override
    {
        CFamilyDatabase::Destroy();
        DestroyDirectorySettings();
        CharacterTest::TearDown();
    }
};

TEST_F(SampleCharactersTest, EveryCharacterLoadsAndRoundTrips)
{
    const CList<CCharacter*>& characters = CFamilyDatabase::GetInstance().GetPending();
    ASSERT_GE(characters.GetCount(), 15);
    EXPECT_TRUE(ErrorLines().empty()) << ErrorLines().front();
    for (const auto* node = characters.GetHead(); node != nullptr; node = node->GetNext()) {
        const CCharacter& character = *node->GetValue();
        SCOPED_TRACE(character.GetName());
        EXPECT_TRUE(character.GetCountryTag().IsValid());
        EXPECT_TRUE(character.GetFamily().IsValid());
        EXPECT_FALSE(character.GetTraits().IsEmpty());
        for (const CCharacterRef& parent : {character.GetFatherRef(), character.GetMotherRef()})
            if (!parent.GetId().IsNull()) {
                EXPECT_NE(FindCharacter(parent), nullptr);
            }
        for (const bool binary : {false, true}) {
            CCharacter copy;
            RoundTrip(character, copy, binary);
            EXPECT_EQ(WriteText(copy), WriteText(character)) << (binary ? "binary" : "text");
            EXPECT_EQ(WriteStatements(copy, true).GetBytes(), WriteStatements(character, true).GetBytes());
        }
    }
    EXPECT_TRUE(ErrorLines().empty()) << ErrorLines().front();
}

TEST_F(SampleCharactersTest, FamiliesAndCountriesHaveTheirPeople)
{
    const CDate start("474.1.1");
    const CFamily& fabii = CFamilyDatabase::GetInstance().GetFamily("fabii");
    EXPECT_EQ(fabii.GetMembers().GetCount(), 3);
    for (const auto* node = fabii.GetMembers().GetHead(); node != nullptr; node = node->GetNext())
        node->GetValue()->UpdateAge(start);
    ASSERT_NE(fabii.GetLeadingMember(start), nullptr);
    EXPECT_EQ(fabii.GetLeadingMember(start)->GetName(), "Aulus Fabius Rufus");

    std::map<std::string, int32_t> perCountry;
    for (const auto* node = CFamilyDatabase::GetInstance().GetPending().GetHead(); node != nullptr;
         node = node->GetNext())
        ++perCountry[node->GetValue()->GetCountryTag().GetLetters()];
    for (const char* letters : {"ALD", "EAS", "NOR", "RED", "WES"})
        EXPECT_GE(perCountry[letters], 3) << letters;
}
} // namespace

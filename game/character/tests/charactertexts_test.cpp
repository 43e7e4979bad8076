// The information tooltip of a character and the tooltip of a dismissal,
// against their expected texts.
#include "game/character/tests/courtsupport.h"

#include "game/character/charactermessages.h"
#include "game/character/job.h"
#include "game/character/title.h"
#include "game/character/trait.h"
#include "game/definitions/culture.h"
#include "game/definitions/localise.h"
#include "game/definitions/religion.h"

#include <gmock/gmock.h>

namespace
{
using courttest::CourtTest;

// The byte 0xA7 and a letter form a colour code in these texts. Y stands before a highlighted
// value and W after it, so each expected string has to carry both codes or the comparison fails.
const std::string Y = "\xA7" "Y";
const std::string W = "\xA7" "W";

// Looks a text up by its key, so the expectations follow the loaded texts and pin only their
// order, punctuation and colours.
std::string T(const char* key)
{
    return Localise(key);
}

// Gives each test one man of NOR's court whose figures are fixed in SetUp and repeated as literals
// in the expected strings. Changing a figure there means changing it in Standing or in the tests
// as well.
class CharacterTextsTest : public CourtTest
{
protected:
    void SetUp() override
    {
        CourtTest::SetUp();
        m_character = &Member(100, "NOR", false, 40);
        m_character->SetName("Lykon");
        m_character->SetMartial(3);
        m_character->SetCharisma(5);
        m_character->SetFinesse(7);
        // Amounts are given in thousandths: 12340 is 12.340 and shows as 12.3, 60000 is 60.000 and
        // shows as 60.0%. Corruption is a fraction instead, so 453 is 0.453 and shows as 45%,
        // without a decimal.
        m_character->SetWealth(CFixedPoint::FromThousandths(12340));
        m_character->SetLoyalty(CFixedPoint::FromThousandths(60000));
        m_character->SetPopularity(CFixedPoint::FromThousandths(50000));
        m_character->AddCorruption(CFixedPoint::FromThousandths(453));
        m_character->SetProminence(CFixedPoint::FromThousandths(12500));
        // Standing reads the names of both through pointers, so culture and religion have to be
        // set before it is called.
        m_character->SetCulture(&Country("NOR").GetPrimaryCulture());
        m_character->SetReligion(&Country("NOR").GetReligion());
    }
    // The body's lines from the loyalty on, which every character has.
    std::string Standing(const CCharacter& character) const
    {
        // Only culture and religion come from the character; the percentages are those of SetUp,
        // so this fits m_character alone while they are unchanged. The location is expected empty,
        // its two colour codes side by side, and no line break follows it.
        return T("STAT_LOYALTY") + ": " + Y + "60.0%" + W + "\n" + T("STAT_POPULARITY") + ": " + Y + "50.0%" + W +
               "\n" + T("STAT_CORRUPT") + ": " + Y + "45%" + W + "\n" + T("STAT_PROMINENCE") + ": " + Y + "12.5%" +
               W + "\n" + T("STAT_CULTURE") + ": " + Y + character.GetCulture()->GetName() + W + "\n" +
               T("STAT_RELIGION") + ": " + Y + character.GetReligion()->GetName() + W + "\n" + T("CHAR_LOCATION") +
               ": " + Y + W;
    }

    CCharacter* m_character = nullptr;
};

TEST_F(CharacterTextsTest, TheInformationListsAttributesStandingTraitsAndTitles)
{
    EXPECT_TRUE(CCharacter::GetNullCharacter().GetInfoText().GetHeader().empty());
    EXPECT_TRUE(CCharacter::GetNullCharacter().GetInfoText().GetBody().empty());

    const std::string attributes = T("STAT_MARTIAL") + ": " + Y + "3" + W + ", " + T("STAT_CHARISMA") + ": " + Y +
                                   "5" + W + ", " + T("STAT_FINESSE") + ": " + Y + "7" + W + "\n";
    const std::string wealth = T("STAT_WEALTH") + ": " + Y + "12.3" + W + "\xA4\n";
    CTooltipText info = m_character->GetInfoText();
    EXPECT_EQ(info.GetHeader(), m_character->GetDisplayName());
    // The whole body is compared, so a heading for traits or titles he does not have yet would
    // fail here.
    EXPECT_EQ(info.GetBody(),
              attributes + T("CHARACTER_AGE") + " " + Y + "40" + W + ", " + wealth + Standing(*m_character));

    // Traits in his order; titles from the last granted to the first.
    m_character->AddTrait(CTraitDatabase::GetInstance().GetTrait("brave"));
    m_character->AddTrait(CTraitDatabase::GetInstance().GetTrait("tactician"));
    const CTitle& priest = CTitleDatabase::GetInstance().GetTitle("title_high_priest");
    const CTitle& senator = CTitleDatabase::GetInstance().GetTitle("title_senator");
    m_character->AddTitle(priest, false);
    const std::string culture = Country("NOR").GetPrimaryCulture().GetName();
    // The earlier text was built before the traits and the title were added, so it has to be asked
    // for again.
    info = m_character->GetInfoText();
    const std::string traits = T("TRAITS") + ": " + Y + CTraitDatabase::GetInstance().GetTrait("brave").GetName() +
                               W + ", " + Y + CTraitDatabase::GetInstance().GetTrait("tactician").GetName() + W + "\n";
    // The expected piece runs from the wealth through traits and titles to the loyalty label,
    // which proves that nothing stands between them.
    EXPECT_THAT(info.GetBody(), ::testing::HasSubstr(wealth + traits + T("TITLES") + ": " + Y +
                                                     priest.GetNameForCulture(culture) + W + "\n" + T("STAT_LOYALTY")));
    m_character->AddTitle(senator, false);
    // The senator's title was granted second and is expected first.
    EXPECT_THAT(m_character->GetInfoText().GetBody(),
                ::testing::HasSubstr(T("TITLES") + ": " + Y + senator.GetNameForCulture(culture) + W + ", " + Y +
                                     priest.GetNameForCulture(culture) + W + "\n"));
}

TEST_F(CharacterTextsTest, ADeadPrisonerShowsWhoHoldsHimAndTheAgeHeReached)
{
    m_character->Imprison(Tag("NOR"));
    m_character->Die(m_game.date);
    const std::string body = m_character->GetInfoText().GetBody();
    // Keeps the first line with its line break. Without any break, find gives npos, adding 1 wraps
    // to 0, and the empty string fails the comparison.
    EXPECT_EQ(body.substr(0, body.find('\n') + 1),
              T("IMPRISONED_BY") + " " + Y + Country("NOR").GetName() + W + "\n");
    EXPECT_THAT(body, ::testing::HasSubstr(T("CHARACTER_DEAD") + " " + Y + "40" + W + ", "));
    EXPECT_THAT(body, ::testing::HasSubstr(T("CHAR_LOCATION")));
}

TEST_F(CharacterTextsTest, OnlyAnAdultOfARepublicShowsHisParty)
{
    CCharacter& senator = Member(101, "ALD", false, 40);
    senator.SetParty(PARTY_CIVIC);
    // Stops at the opening bracket, so what follows the party's name is left open.
    EXPECT_THAT(senator.GetInfoText().GetBody(),
                ::testing::HasSubstr("\n" + T("PARTY_ALLEGIANCE") + ": " + GetPartyColorCode(PARTY_CIVIC) +
                                     GetPartyName(PARTY_CIVIC) + W + " ("));
    CCharacter& boy = Member(102, "ALD", false, 8);
    EXPECT_THAT(boy.GetInfoText().GetBody(), ::testing::Not(::testing::HasSubstr(T("PARTY_ALLEGIANCE"))));
    // The boy lacks the line for his age, this man of 40 because NOR is a monarchy.
    EXPECT_THAT(m_character->GetInfoText().GetBody(), ::testing::Not(::testing::HasSubstr(T("PARTY_ALLEGIANCE"))));
}

TEST_F(CharacterTextsTest, ThePlayersOwnAdultsOfAMonarchyShowTheHeirTheySupport)
{
    CCountry& norway = Country("NOR");
    CCharacter& ruler = Member(101, "NOR", false, 60);
    CCharacter& son = Member(102, "NOR", false, 20);
    Parent(son, &ruler, nullptr);
    norway.SetMonarch(ruler);
    // Leaves out the colour code before the label, so the search finds the line whether it is
    // green or red.
    const std::string line = T("PREFERRED_HEIR") + W + " ";
    // NOR is not yet the player's country, so the line has to be missing.
    EXPECT_THAT(m_character->GetInfoText().GetBody(), ::testing::Not(::testing::HasSubstr(line)));
    m_game.playerIndex = Tag("NOR").GetIndex();
    const std::string body = m_character->GetInfoText().GetBody();
    ASSERT_THAT(body, ::testing::HasSubstr(line));
    int64_t score = 0;
    const CCharacter& preferred = m_character->GetPreferredHeir(score);
    // Green marks a preferred heir who is also the primary heir, red another one. The validity
    // check keeps a null preferred heir from counting as primary merely because both ids are
    // unset.
    const bool primary = norway.GetPrimaryHeirId() == preferred.GetId() && preferred.IsValid();
    EXPECT_THAT(body, ::testing::EndsWith("\n" + std::string(primary ? "\xA7" "G" : "\xA7" "R") + T("PREFERRED_HEIR") +
                                          W + " " + preferred.GetDisplayName()));
    // The player's country stays NOR, so only the end of the game in progress can remove the line.
    m_game.inGame = false;
    EXPECT_THAT(m_character->GetInfoText().GetBody(), ::testing::Not(::testing::HasSubstr(line)));
}

TEST_F(CharacterTextsTest, TheDismissalNamesTheTermThePronounAndWarnsOfADisloyalGovernor)
{
    m_game.playerIndex = Tag("NOR").GetIndex();
    CCountry& norway = Country("NOR");
    norway.SetMonarch(Member(101, "NOR", false, 60));
    norway.GetTitledPosts().emplace_back("title_high_priest", CId());
    m_character->AddTitle(CTitleDatabase::GetInstance().GetTitle("title_high_priest"), false);
    // At loyalty 50.000 the body is expected to end after the effect and its blank line, with no
    // warning.
    m_character->SetLoyalty(CFixedPoint::FromThousandths(50000));
    const CTooltipText loyal = m_character->GetDismissalText("title_high_priest");
    EXPECT_EQ(loyal.GetBody(), RenderText("CHAR_DISMISS_EFFECT_DRO", {{"PRONOUN", T("EV_HIM")}}) + "\n\n");
    EXPECT_EQ(loyal.GetHeader(),
              RenderText("CHAR_DISMISS_EFFECT_IRO", {{"CHAR", "Lykon"}, {"DURATION", T("TERM_FOR_LIFE")}}));

    CCharacter& woman = Member(102, "NOR", true, 40);
    woman.SetLoyalty(CFixedPoint::FromThousandths(10000));
    // She needs the governor's job as well as the low loyalty of 10.000, since the warning is
    // about a governor.
    woman.SetJob(std::make_unique<CProvinceJob>(woman, Tag("NOR"), "north_coast", m_game.date));
    const std::string body = woman.GetDismissalText("title_governor").GetBody();
    EXPECT_EQ(body, RenderText("CHAR_DISMISS_EFFECT_DRO", {{"PRONOUN", T("EV_HER")}}) + "\n\n" +
                        T("CHAR_DISMISS_GOV_WARNING") + "\n");
}

TEST_F(CharacterTextsTest, NoDismissalIsDescribedWhereTheTitlesDismissalDoesNotHold)
{
    // The sample's clan chief keeps his title while he leads the clan.
    m_game.playerIndex = Tag("NOR").GetIndex();
    m_character->SetClanChief(true);
    const CTooltipText chief = m_character->GetDismissalText("title_clan_chief");
    EXPECT_EQ(chief.GetHeader(), "");
    EXPECT_EQ(chief.GetBody(), "");
    // Clearing the flag is the only change between the two requests, so the empty texts above come
    // from his leading the clan and not from the title or the player's country.
    m_character->SetClanChief(false);
    EXPECT_NE(m_character->GetDismissalText("title_clan_chief").GetHeader(), "");
}
} // namespace

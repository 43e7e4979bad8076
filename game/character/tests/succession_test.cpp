// Whether a monarchy's court is divided enough over the heir to threaten
// the succession: the governors and office holders by the heirs they prefer.
#include "game/character/tests/courtsupport.h"

#include "engine/script/tests/scriptroundtrip.h"

#include <gmock/gmock.h>

namespace
{
class SuccessionTest : public courttest::CourtTest
{
protected:
    void SetUp() override
    {
        CourtTest::SetUp();
        CCountry& country = Country("NOR");
        country.GetOwnedProvinces().PushBack(20);
        // The rebels hold nothing: a civil war waits but is not fought.
        country.SetCivilWarOpponent(Tag("REB"));
        CCharacter& ruler = Member(200, "NOR", false, 60);
        m_elder = &Member(201, "NOR", false, 28);
        m_younger = &Member(202, "NOR", false, 25);
        Parent(*m_elder, &ruler, nullptr);
        Parent(*m_younger, &ruler, nullptr);
        country.SetMonarch(ruler);
    }
    // A courtier holding a post (the first by the governorship of a
    // region); a dissenter is the elder son's rival.
    void Judge(uint32_t number, bool dissents)
    {
        CCharacter& courtier = Member(number, "NOR", false, 40, "juni");
        if (dissents)
            courtier.AddRival(*m_elder, m_game.date);
        CCountry& country = Country("NOR");
        if (country.GetGovernorRecords().empty())
            scripttest::ReadText(country, "governor = { key = \"north\" id = { id = " + std::to_string(number) +
                                              " type = 44 } }");
        else
            country.GetTitledPosts().emplace_back("post", courtier.GetId());
    }

    CCharacter* m_elder = nullptr;
    CCharacter* m_younger = nullptr;
};

TEST_F(SuccessionTest, TwoDissentersAgainstThreeSupportersContestIt)
{
    ASSERT_EQ(Country("NOR").GetPrimaryHeirId(), m_elder->GetId());
    Judge(210, true);
    Judge(211, true);
    Judge(212, false);
    Judge(213, false);
    Judge(214, false);
    int64_t score = 0;
    ASSERT_EQ(&Member(215, "NOR", false, 40, "juni").GetPreferredHeir(score), m_elder);
    EXPECT_TRUE(Country("NOR").IsSuccessionContested());
}

TEST_F(SuccessionTest, OneDissenterAgainstThreeSupportersDoesNot)
{
    Judge(210, true);
    Judge(211, false);
    Judge(212, false);
    Judge(213, false);
    EXPECT_FALSE(Country("NOR").IsSuccessionContested());
    // Nobody dissenting contests nothing.
    CCountry& eastfold = Country("EAS");
    eastfold.GetOwnedProvinces().PushBack(21);
    eastfold.SetCivilWarOpponent(Tag("REB"));
    EXPECT_FALSE(eastfold.IsSuccessionContested());
}

TEST_F(SuccessionTest, OnlyAMonarchyWaitingForItsCivilWarWithLandIsJudged)
{
    Judge(210, true);
    CCountry& country = Country("NOR");
    EXPECT_TRUE(country.IsSuccessionContested());
    // A civil war already fought.
    country.SetCivilWarOpponent(Tag("EAS"));
    EXPECT_FALSE(country.IsSuccessionContested());
    // No opponent waiting.
    country.SetCivilWarOpponent(CCountryTag());
    EXPECT_FALSE(country.IsSuccessionContested());
    country.SetCivilWarOpponent(Tag("REB"));
    // A single province.
    country.GetOwnedProvinces().RemoveItem(20);
    EXPECT_FALSE(country.IsSuccessionContested());
    country.GetOwnedProvinces().PushBack(20);
    // Another kind of government.
    country.SetGovernment(*GetGovernmentDatabase().GetGovernment("oligarchic_republic"));
    EXPECT_FALSE(country.IsSuccessionContested());
}
} // namespace

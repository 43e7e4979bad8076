// How much of a country's homeland the enemy holds, on the sample world's
// territories.
#include "game/country/tests/territorysupport.h"
#include "game/military/war.h"

#include <gmock/gmock.h>

namespace
{
class HomelandTest : public territorytest::TerritoryTest
{
protected:
    void SetUp() override
    {
        TerritoryTest::SetUp();
        // Aldmoor holds 1-5 and 16-20 as cores, its capital in 1.
        for (const int32_t id : {1, 2, 3, 4, 5, 16, 17, 18, 19, 20})
            Province(id).AddCore(Tag("ALD"));
        Country("ALD").SetCapital(1);
    }
    void TearDown() override
    {
        m_war.reset();
        TerritoryTest::TearDown();
    }

    static int32_t Occupation() { return Country("ALD").GetHomelandOccupation().GetThousandths(); }

    std::unique_ptr<CWar> m_war;
};

TEST_F(HomelandTest, CountsTheCoresInAndNextToTheCapitalsTerritoryWhileAtWar)
{
    ASSERT_EQ(Province(19).GetValue(), 2); // every province counts alike
    TakeControl(19, "EAS");
    EXPECT_EQ(Occupation(), 0); // at peace

    m_war = std::make_unique<CWar>();
    m_war->AddAttacker(Tag("EAS"));
    m_war->AddDefender(Tag("ALD"));
    // 18 is cut off, 19 lies next to the capital's territory: 1 of 9 held.
    EXPECT_EQ(Occupation(), 1000 - 16000 / 18);

    // The capital falls: its own territory is the homeland now, with the
    // rest of Aldmoor's block next to it; 19 is no longer next to it.
    TakeControl(1, "EAS");
    EXPECT_EQ(Occupation(), 1000 - 14000 / 16 + 100);
}

TEST_F(HomelandTest, NothingHeldIsNothingLost)
{
    m_war = std::make_unique<CWar>();
    m_war->AddAttacker(Tag("EAS"));
    m_war->AddDefender(Tag("ALD"));
    EXPECT_EQ(Occupation(), 0);
    // A country without cores counts a total of 1 and holds none of it.
    Country("EAS").SetCapital(6);
    EXPECT_EQ(Country("EAS").GetHomelandOccupation().GetThousandths(), 1000);
}
} // namespace

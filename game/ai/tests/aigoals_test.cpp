// The goals a strategy takes from the conditions of missions and decisions:
// which it refuses, how an entry's weight grows and falls, and how long
// each list may grow.
#include "game/ai/aistrategy.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/tests/typessupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class AIGoalsTest : public typestest::TypeDatabaseTest
{
protected:
    void SetUp() override
    {
        TypeDatabaseTest::SetUp();
        std::string countries;
        for (const char* letters : {"ROM", "CAR", "SPA", "GAL", "EGY", "MAC", "PAR", "ARM", "PON"})
            countries += std::string(letters) + " = { }\n";
        typestest::CTextReader reader(countries);
        GetCountryDatabase().Load(reader.Get());
        m_strategy.SetOwner(Tag("ROM"));
    }
    void TearDown() override
    {
        DestroyCountryDatabase();
        TypeDatabaseTest::TearDown();
    }
    static CCountryTag Tag(const char* letters) { return GetCountryDatabase().FindTag(letters); }
    std::vector<std::string> Hostile() const
    {
        std::vector<std::string> letters;
        for (const CAIStrategyEntry& entry : m_strategy.GetEntries(CAIStrategy::HOSTILITY))
            letters.push_back(entry.GetCountry().GetLetters() + "=" + std::to_string(entry.GetValue()));
        return letters;
    }

    CAIStrategy m_strategy;
};

TEST_F(AIGoalsTest, HostilityGrowsFallsAndKeepsTheHeaviestSeven)
{
    m_strategy.AddHostileGoal(Tag("ROM"), 50); // its own country
    m_strategy.AddHostileGoal(Tag("CAR"), 0);
    m_strategy.AddHostileGoal(Tag("CAR"), -10); // no entry to lower
    EXPECT_TRUE(Hostile().empty());

    m_strategy.AddHostileGoal(Tag("CAR"), 10);
    m_strategy.AddHostileGoal(Tag("SPA"), 20);
    m_strategy.AddHostileGoal(Tag("CAR"), 15);
    EXPECT_EQ(Hostile(), (std::vector<std::string>{"CAR=25", "SPA=20"}));
    m_strategy.AddHostileGoal(Tag("CAR"), -25);
    EXPECT_EQ(Hostile(), (std::vector<std::string>{"SPA=20"}));

    int32_t weight = 1;
    for (const char* letters : {"GAL", "EGY", "MAC", "PAR", "ARM", "PON", "CAR"})
        m_strategy.AddHostileGoal(Tag(letters), weight++);
    EXPECT_EQ(Hostile(), (std::vector<std::string>{"SPA=20", "CAR=7", "PON=6", "ARM=5", "PAR=4", "MAC=3", "EGY=2"}));
}

TEST_F(AIGoalsTest, FriendsKeepFour)
{
    int32_t weight = 10;
    for (const char* letters : {"CAR", "SPA", "GAL", "EGY", "MAC"})
        m_strategy.AddFriendGoal(Tag(letters), weight--);
    const std::vector<CAIStrategyEntry>& friends = m_strategy.GetEntries(CAIStrategy::FRIENDS);
    ASSERT_EQ(friends.size(), 4u);
    EXPECT_EQ(friends.back().GetCountry(), Tag("EGY"));
}

TEST_F(AIGoalsTest, WantedProvincesKeepTheNewestTwenty)
{
    for (int32_t province = 1; province <= 21; ++province)
        m_strategy.AddProvinceGoal(province, 100 - province);
    m_strategy.AddProvinceGoal(5, 1);
    const std::vector<CAIStrategyEntry>& wanted = m_strategy.GetEntries(CAIStrategy::CONQUEST);
    ASSERT_EQ(wanted.size(), 20u);
    for (const CAIStrategyEntry& entry : wanted)
        EXPECT_NE(entry.GetProvince(), 1);
    EXPECT_EQ(wanted.front().GetProvince(), 2);
    m_strategy.AddBuildingGoal("temple", 0, 5);
    m_strategy.AddBuildingGoal("temple", 0, 5);
    ASSERT_EQ(m_strategy.GetEntries(CAIStrategy::BUILDINGS).size(), 1u);
    EXPECT_EQ(m_strategy.GetEntries(CAIStrategy::BUILDINGS)[0].GetValue(), 10);
}
} // namespace

// The goals a strategy takes from the conditions of missions and decisions:
// which it refuses, how an entry's weight grows and falls, and how long
// each list may grow.
#include "game/ai/aistrategy.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/tests/typessupport.h"
#include "engine/script/tests/scriptroundtrip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Runs a strategy's weighted lists through additions, subtractions, loading, scaling and merging,
// and compares the entries left and their order. The fixture loads a small country database before
// a test body runs, because the lists are keyed by tags looked up there, and makes ROM the owner
// of the shared strategy. Tests that need a clean list for each table row, or two strategies at
// once, build their own and set the owner themselves. The lists are expected heaviest first, so a
// cap cuts from the back. References returned by GetEntries are read again after later additions,
// so they must keep following the live list.
class AIGoalsTest : public typestest::TypeDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the countries exist only while
        // its databases do.
        TypeDatabaseTest::SetUp();
        std::string countries;
        // ROM is the owner; the other eight are just enough to fill the longest country list,
        // whose cap is 8.
        for (const char* letters : {"ROM", "CAR", "SPA", "GAL", "EGY", "MAC", "PAR", "ARM", "PON"})
            countries += std::string(letters) + " = { }\n";
        typestest::CTextReader reader(countries);
        GetCountryDatabase().Load(reader.Get());
        // The strategy is constructed with the fixture, before any tag can be looked up, so its
        // owner can be set only after the load.
        m_strategy.SetOwner(Tag("ROM"));
    }
    void TearDown() override
    {
        DestroyCountryDatabase();
        TypeDatabaseTest::TearDown();
    }
    // Finds a country by its letters in the loaded database, so it is of use only between SetUp
    // and TearDown.
    static CCountryTag Tag(const char* letters) { return GetCountryDatabase().FindTag(letters); }
    // Writes the list as "CAR=25" strings in its stored order, so one comparison checks members,
    // weights and order together.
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
    m_strategy.AddHostilityTarget(Tag("ROM"), 50); // its own country
    m_strategy.AddHostilityTarget(Tag("CAR"), 0);
    m_strategy.AddHostilityTarget(Tag("CAR"), -10); // no entry to lower
    EXPECT_TRUE(Hostile().empty());

    m_strategy.AddHostilityTarget(Tag("CAR"), 10);
    m_strategy.AddHostilityTarget(Tag("SPA"), 20);
    m_strategy.AddHostilityTarget(Tag("CAR"), 15);
    // CAR's second addition joins its first, 10 + 15 = 25, and that lifts it past SPA's 20.
    EXPECT_EQ(Hostile(), (std::vector<std::string>{"CAR=25", "SPA=20"}));
    m_strategy.AddHostilityTarget(Tag("CAR"), -25);
    // 25 - 25 = 0, and an entry that falls to 0 leaves the list instead of staying with no weight.
    EXPECT_EQ(Hostile(), (std::vector<std::string>{"SPA=20"}));

    int32_t weight = 1;
    for (const char* letters : {"GAL", "EGY", "MAC", "PAR", "ARM", "PON", "CAR"})
        m_strategy.AddHostilityTarget(Tag(letters), weight++);
    // With SPA still held, the seven additions make eight entries; CAR, added last with 7, pushes
    // out GAL, the lightest with 1.
    EXPECT_EQ(Hostile(), (std::vector<std::string>{"SPA=20", "CAR=7", "PON=6", "ARM=5", "PAR=4", "MAC=3", "EGY=2"}));
}

TEST_F(AIGoalsTest, FriendsKeepFour)
{
    int32_t weight = 10;
    for (const char* letters : {"CAR", "SPA", "GAL", "EGY", "MAC"})
        m_strategy.AddFriend(Tag(letters), weight--);
    const std::vector<CAIStrategyEntry>& friends = m_strategy.GetEntries(CAIStrategy::FRIENDS);
    ASSERT_EQ(friends.size(), 4u);
    // The weights run 10, 9, 8, 7, 6, so MAC with 6 is the fifth and drops out, leaving EGY with 7
    // at the back.
    EXPECT_EQ(friends.back().GetCountry(), Tag("EGY"));
}

TEST_F(AIGoalsTest, WantedProvincesKeepTheHeaviestTwenty)
{
    // Province n weighs 100 - n, from 99 for province 1 down to 79 for province 21.
    for (int32_t province = 1; province <= 21; ++province)
        m_strategy.AddConquestProvince(province, 100 - province);
    m_strategy.AddConquestProvince(5, 1);
    const std::vector<CAIStrategyEntry>& wanted = m_strategy.GetEntries(CAIStrategy::CONQUEST);
    ASSERT_EQ(wanted.size(), 20u);
    // The lightest, the last added, went.
    for (const CAIStrategyEntry& entry : wanted)
        EXPECT_NE(entry.GetProvince(), 21);
    EXPECT_EQ(wanted.front().GetProvince(), 1);
    // The held 95 grows by 1; had the addition replaced the weight, this would read 1.
    EXPECT_EQ(m_strategy.GetConquestValue(5), 96);
    // Lowered below 1, an entry goes.
    m_strategy.AddConquestProvince(5, -96);
    EXPECT_EQ(m_strategy.GetConquestValue(5), 0);
    // The removal leaves a gap: province 21, cut earlier, does not come back to fill it.
    EXPECT_EQ(wanted.size(), 19u);
    m_strategy.AddBuildingProvince("temple", 0, 5);
    m_strategy.AddBuildingProvince("temple", 0, 5);
    // The same building in the same province is one entry whose value adds up, 5 + 5 = 10.
    // Province id 0 is accepted as part of the key.
    ASSERT_EQ(m_strategy.GetEntries(CAIStrategy::BUILDINGS).size(), 1u);
    EXPECT_EQ(m_strategy.GetEntries(CAIStrategy::BUILDINGS)[0].GetValue(), 10);
}

TEST_F(AIGoalsTest, AFullProvinceListKeepsOutAnEqualNewcomerAndASavedLongerListIsCutAtTheNextAddition)
{
    // A saved block may hold more entries than the cap.
    std::string block;
    for (int32_t province = 1; province <= 22; ++province)
        block += "conquer_prov = { id = " + std::to_string(province) + " value = 50 }\n";
    // Reading applies no cap, so all 22 entries stay until an addition trims the list.
    scripttest::ReadText(m_strategy, block);
    const std::vector<CAIStrategyEntry>& wanted = m_strategy.GetEntries(CAIStrategy::CONQUEST);
    ASSERT_EQ(wanted.size(), 22u);
    // Equal to the last, the newcomer goes behind it and is cut off with the
    // entries beyond the cap.
    m_strategy.AddConquestProvince(30, 50);
    ASSERT_EQ(wanted.size(), 20u);
    EXPECT_EQ(m_strategy.GetConquestValue(30), 0);
    // Provinces 21 and 22 go along with 30, since equal values keep the order in which they were
    // read.
    EXPECT_EQ(wanted.back().GetProvince(), 20);
    // A larger one enters first and pushes out the last.
    m_strategy.AddConquestProvince(31, 51);
    ASSERT_EQ(wanted.size(), 20u);
    EXPECT_EQ(wanted.front().GetProvince(), 31);
    EXPECT_EQ(wanted.back().GetProvince(), 19);
    // A province pushed out starts afresh when it is added again.
    m_strategy.AddConquestProvince(20, 49);
    // Its old 50 is forgotten: 49 alone sorts behind the remaining 50s and is cut at once. Had the
    // old weight counted, 99 would have put it at the front.
    EXPECT_EQ(m_strategy.GetConquestValue(20), 0);
    m_strategy.AddConquestProvince(20, 60);
    EXPECT_EQ(m_strategy.GetConquestValue(20), 60);
    // Province 20 now enters near the top with 60, so the last of the 50s, province 19, is pushed
    // out.
    EXPECT_EQ(wanted.back().GetProvince(), 18);
}

TEST_F(AIGoalsTest, CountryListsKeepTheirCapsAndTheirOrderOfArrival)
{
    // One row per country list: the member functions that add to and read it, its identifier and
    // its cap. Member pointers let the same steps run on all six lists.
    struct SCase
    {
        void (CAIStrategy::*add)(const CCountryTag&, int32_t);
        int32_t (CAIStrategy::*get)(const CCountryTag&) const;
        CAIStrategy::EList list;
        size_t cap;
    };
    const SCase cases[] = {
        {&CAIStrategy::AddThreat, &CAIStrategy::GetThreat, CAIStrategy::THREATS, 8},
        {&CAIStrategy::AddRival, &CAIStrategy::GetRival, CAIStrategy::RIVALS, 4},
        {&CAIStrategy::AddHostilityTarget, &CAIStrategy::GetHostilityTarget, CAIStrategy::HOSTILITY, 7},
        {&CAIStrategy::AddFriend, &CAIStrategy::GetFriend, CAIStrategy::FRIENDS, 4},
        {&CAIStrategy::AddVassalTarget, &CAIStrategy::GetVassalTarget, CAIStrategy::VASSALS, 8},
        {&CAIStrategy::AddProtege, &CAIStrategy::GetProtege, CAIStrategy::PROTEGES, 4},
    };
    const char* const others[] = {"CAR", "SPA", "GAL", "EGY", "MAC", "PAR", "ARM", "PON"};
    for (const SCase& entry : cases) {
        // A new strategy for each row keeps the entries of one list out of the next row's checks.
        CAIStrategy strategy;
        strategy.SetOwner(Tag("ROM"));
        (strategy.*entry.add)(Tag("ROM"), 50);
        (strategy.*entry.add)(Tag("CAR"), -3);
        EXPECT_TRUE(strategy.GetEntries(entry.list).empty()) << entry.list;
        (strategy.*entry.add)(Tag("CAR"), 5);
        (strategy.*entry.add)(Tag("CAR"), -5);
        EXPECT_EQ((strategy.*entry.get)(Tag("CAR")), 0) << entry.list;
        // Equal values keep their order of arrival; beyond the cap the
        // smallest go (the threats and vassals here hold all eight).
        for (const char* letters : others)
            (strategy.*entry.add)(Tag(letters), 10);
        const auto& entries = strategy.GetEntries(entry.list);
        ASSERT_EQ(entries.size(), entry.cap) << entry.list;
        for (size_t i = 0; i < entries.size(); ++i)
            EXPECT_EQ(entries[i].GetCountry(), Tag(others[i])) << entry.list;
        // At the cap a larger newcomer displaces the last, a smaller one
        // never enters.
        if (entry.cap < 8) {
            (strategy.*entry.add)(Tag("PON"), 11);
            EXPECT_EQ(entries.front().GetCountry(), Tag("PON")) << entry.list;
            EXPECT_EQ(entries.size(), entry.cap);
            // PON is the eighth name, so it was cut from every list shorter than eight and arrives
            // here as a newcomer. With a cap of 4 it displaces EGY, at index 3. In a list of eight
            // it would already be held and would only grow, hence the condition.
            EXPECT_EQ((strategy.*entry.get)(Tag(others[entry.cap - 1])), 0) << entry.list;
        }
        EXPECT_EQ((strategy.*entry.get)(Tag("ROM")), 0);
    }
}

TEST_F(AIGoalsTest, AListToppedAboveTheCapIsScaledAndRounded)
{
    struct SCase
    {
        std::vector<int32_t> values;
        std::vector<int32_t> scaled;
    };
    // The largest value sets the factor. 800 against 400 halves the list, and the halves round to
    // the even neighbour: 3.5 to 4, 2.5 to 2, 0.5 to 0. 1200 gives a third, so 500 becomes 167 and
    // 2 becomes 1. A top of exactly 400 changes nothing, and an empty list stays empty.
    const SCase cases[] = {
        {{800, 600, 7, 5, 1}, {400, 300, 4, 2, 0}},
        {{400, 399, 1}, {400, 399, 1}},
        {{1200, 500, 2}, {400, 167, 1}},
        {{}, {}},
    };
    const char* const others[] = {"CAR", "SPA", "GAL", "EGY", "MAC"};
    for (const SCase& entry : cases) {
        CAIStrategy strategy;
        strategy.SetOwner(Tag("ROM"));
        // The values in each row descend, so the order of arrival is also the order by weight and
        // the names can be matched by index.
        for (size_t i = 0; i < entry.values.size(); ++i)
            strategy.AddThreat(Tag(others[i]), entry.values[i]);
        strategy.Normalize(CAIStrategy::THREATS, 400);
        std::vector<int32_t> values;
        for (const CAIStrategyEntry& held : strategy.GetEntries(CAIStrategy::THREATS))
            values.push_back(held.GetValue());
        EXPECT_EQ(values, entry.scaled);
        // The entries stay in their order, even those scaled to 0.
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ(strategy.GetEntries(CAIStrategy::THREATS)[i].GetCountry(), Tag(others[i]));
    }
}

TEST_F(AIGoalsTest, AnotherStrategyIsAddedListByList)
{
    CAIStrategy base;
    base.SetOwner(Tag("ROM"));
    base.AddConquestProvince(3, 40);
    base.AddColonisationProvince(9, 15);
    base.AddBuildingProvince("temple", 3, 5);
    base.AddThreat(Tag("CAR"), 30);
    base.AddRival(Tag("CAR"), 20);
    base.AddVassalTarget(Tag("GAL"), 12);
    CAIStrategy working;
    working.SetOwner(Tag("ROM"));
    working.AddThreat(Tag("CAR"), 5);
    // Merging adds to weights already held and creates entries that are absent; the second merge
    // shows that it accumulates rather than overwrites.
    working.AddStrategy(base);
    working.AddStrategy(base);
    EXPECT_EQ(working.GetConquestValue(3), 80);
    EXPECT_EQ(working.GetBuildingValue("temple", 3), 10);
    // The building's name alone does not match; the province must agree too.
    EXPECT_EQ(working.GetBuildingValue("temple", 4), 0);
    // Its own 5 plus 30 from each of the two merges.
    EXPECT_EQ(working.GetThreat(Tag("CAR")), 65);
    EXPECT_EQ(working.GetRival(Tag("CAR")), 40);
    EXPECT_EQ(working.GetVassalTarget(Tag("GAL")), 24);
    ASSERT_EQ(working.GetEntries(CAIStrategy::COLONISATION).size(), 1u);
    EXPECT_EQ(working.GetEntries(CAIStrategy::COLONISATION)[0].GetValue(), 30);
}
} // namespace

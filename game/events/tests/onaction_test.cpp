// The on-action lists: reading them, the weighted draw, and firing the drawn
// event in the caller's scope.
#include "engine/platform/system.h"
#include "game/events/onactiondatabase.h"
#include "game/events/tests/eventsupport.h"
#include "game/script/tests/effectsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using effecttest::EffectWorldTest;
using eventtest::CRecordingPoster;

class OnActionTest : public EffectWorldTest
{
protected:
    void SetUp() override
    {
        EffectWorldTest::SetUp();
        GetEventManager().SetEventPoster(&m_poster);
        GetEventManager().SetChoiceSource([] { return 0; });
    }
    void TearDown() override
    {
        GetEventManager().SetEventPoster(nullptr);
        GetEventManager().SetChoiceSource(nullptr);
        EffectWorldTest::TearDown();
    }
    static void Load(COnActionDatabase& database, const std::string& text)
    {
        modifiertest::CTextReader reader(text);
        database.Load(reader.Get());
    }
    static int32_t Treasury(const char* letters) { return Country(letters).GetTreasury().GetThousandths(); }

    CRecordingPoster m_poster;
};

// Weights 30 and 70: remainders 0 to 29 give the first entry, 30 to 99 the
// second; the remainder is taken of the whole draw.
TEST_F(OnActionTest, TheDrawsRemainderWalksTheWeights)
{
    COnActionDatabase database;
    Load(database, "on_battle_won = { 30 = 6001 70 = 6005 }");
    const CActionList& list = *database.Find("on_battle_won");
    EXPECT_EQ(list.GetTotalWeight(), 100);
    struct SCase
    {
        int32_t draw;
        int32_t event;
    };
    for (const SCase& c : {SCase{0, 6001}, SCase{29, 6001}, SCase{30, 6005}, SCase{99, 6005}, SCase{100, 6001},
                           SCase{129, 6001}, SCase{130, 6005}, SCase{2147483647, 6005}}) {
        const CActionList::SEntry* entry = list.PickEntry(c.draw);
        ASSERT_NE(entry, nullptr) << c.draw;
        EXPECT_EQ(entry->eventId, c.event) << c.draw;
    }
}

// A total weight of 0 draws nothing and picks nothing; one entry is always
// the pick, with one draw of the synchronised generator.
TEST_F(OnActionTest, ATotalWeightOfZeroDrawsNothing)
{
    COnActionDatabase database;
    Load(database, "empty = { 0 = 6001 } single = { 5 = 6001 } nothing = { }");
    const int32_t before = GetSystem()->GetRandomCount();
    EXPECT_EQ(database.Find("empty")->PickEvent(), nullptr);
    EXPECT_EQ(database.Find("nothing")->PickEvent(), nullptr);
    EXPECT_EQ(GetSystem()->GetRandomCount(), before);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(database.Find("single")->PickEvent(), FindEvent(6001));
    EXPECT_EQ(GetSystem()->GetRandomCount(), before + 5);
}

// Two lists of one name: the later is found and run; each list is logged.
TEST_F(OnActionTest, TheLaterOfTwoSameNamedListsRuns)
{
    COnActionDatabase database;
    m_log->lines.clear();
    Load(database, "on_siege_won = { 10 = 6005 }\non_siege_won = { 10 = 6001 20 = 6001 }");
    ASSERT_EQ(database.GetLists().size(), 2u);
    EXPECT_EQ(database.Find("on_siege_won"), database.GetLists()[1].get());
    EXPECT_EQ(database.Find("on_siege_lost"), nullptr);
    std::vector<std::string> lines;
    for (const auto& line : m_log->lines)
        if (line.second.rfind("ActionList", 0) == 0)
            lines.push_back(line.second);
    EXPECT_EQ(lines, (std::vector<std::string>{"ActionList #0 tag = on_siege_won entries = 1\n",
                                               "ActionList #1 tag = on_siege_won entries = 2\n"}));

    CScope scope = ScopeOf("ALD");
    database.Trigger("on_siege_won", scope);
    ASSERT_EQ(m_poster.posted.size(), 1u);
    EXPECT_EQ(m_poster.posted[0]->GetEvent().GetId().GetNumber(), 6001u);
}

// The drawn event fires only when its trigger holds; no other entry is tried.
// An entry naming no event, and a name without a list, fire nothing.
TEST_F(OnActionTest, TheDrawnEventFiresOnlyWhenItsTriggerHolds)
{
    COnActionDatabase database;
    // 6001 needs a stability of at least 0.
    Load(database, "on_x = { 10 = 6001 } on_none = { 10 = 9999 }");
    CScope scope = ScopeOf("ALD");
    Country("ALD").SetStability(CFixedPoint::FromThousandths(-1000));
    const int32_t before = Treasury("ALD");
    database.Trigger("on_x", scope);
    database.Trigger("on_none", scope);
    database.Trigger("on_unknown", scope);
    EXPECT_EQ(Treasury("ALD"), before);
    EXPECT_TRUE(m_poster.posted.empty());
    Country("ALD").SetStability(CFixedPoint::FromThousandths(1000));
    database.Trigger("on_x", scope);
    EXPECT_EQ(Treasury("ALD") - before, 10000);
    EXPECT_EQ(m_poster.posted.size(), 1u);
}

// The game's hook runs the sample file's lists, loaded at start-up.
TEST_F(OnActionTest, TheGameRunsTheSampleLists)
{
    const CActionList* list = GetOnActionDatabase().Find("on_civil_war_lost");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetEntries().size(), 1u);
    CScope scope = ScopeOf("ALD");
    GetGameLink()->TriggerOnAction("on_civil_war_lost", scope);
    ASSERT_EQ(m_poster.posted.size(), 1u);
    EXPECT_EQ(m_poster.posted[0]->GetEvent().GetId().GetNumber(), 6005u);
}
} // namespace

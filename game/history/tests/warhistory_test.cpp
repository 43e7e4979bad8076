// A war's history: its sides and name replayed both ways, the shared root
// that takes every block and statement a war's file gives, and the battles
// that the war and its leaders file, with the lines the leaders' histories
// show for them.
#include "game/history/warhistory.h"

#include "engine/script/idtables.h"
#include "engine/script/tests/scriptroundtrip.h"
#include "game/character/character.h"
#include "game/character/characterhistory.h"
#include "game/character/family.h"
#include "game/country/countrydatabase.h"
#include "game/military/battleresult.h"
#include "game/military/subunitcategory.h"
#include "game/state/gamestate.h"
#include "game/history/historyentry.h"
#include "game/military/war.h"
#include "game/state/tests/worldsupport.h"

#include <gmock/gmock.h>

#include <string>

namespace
{
using statetest::WorldTest;

// A character of the game, by id number and name.
CCharacter& MakeCharacter(uint32_t number, const char* name)
{
    // A character has to exist under his number before a script naming him is read, as "leader =
    // 901" has to find him.
    auto* character = new CCharacter(CId(CCharacter::ID_TYPE, number));
    character->SetName(name);
    CFamilyDatabase::GetInstance().AddCharacter(*character);
    return *character;
}

// The character's battle entries, in date order.
std::vector<const CCharacterHistoryBattle*> Battles(const CCharacter& character)
{
    // The pointers refer to entries that the character's history owns, so they are good only while
    // that history keeps them.
    std::vector<const CCharacterHistoryBattle*> battles;
    for (const auto& block : character.GetHistory().GetChildren())
        for (const auto& entry : block->GetChildren())
            if (const auto* battle = dynamic_cast<const CCharacterHistoryBattle*>(entry.get()))
                battles.push_back(battle);
    return battles;
}

// The shared root is made without a war, yet replaying it changes this one: each entry carries the
// war it was read for.
TEST_F(WorldTest, AWarsFileFillsItsHistoryAndTheSharedRootAndReplaysItsSidesAndName)
{
    LoadWorld();
    m_log->lines.clear();
    CWarHistoryRoot shared(nullptr);
    CWar war;
    CWarHistoryRoot root(&war, &shared);
    scripttest::ReadText(root, "name = \"The First War\"\n"
                               "466.4.1 = { add_attacker = RED add_defender = WES }\n"
                               "468.1.1 = { name = \"The Long War\" rem_defender = WES add_defender = NOR }\n"
                               "whatever = 3\n"
                               "add_attacker = QQQ\n");
    // Four entries: the name, the two dated blocks and the side with the unknown tag. "whatever =
    // 3" gives none and no message either.
    EXPECT_EQ(root.GetChildCount(), 4u);
    // The lists hold shared pointers, so equality here means the same entry objects in the same
    // order, not entries that look alike.
    EXPECT_EQ(shared.GetChildren(), root.GetChildren());
    EXPECT_EQ(root.GetStartDate(), CDate("466.4.1"));
    // Only the unknown tag is reported.
    EXPECT_EQ(m_log->ErrorLines(), (std::vector<std::string>{"Unknown countrytag for QQQ add_attacker in \n"}));

    const CCountryTag red = GetCountryDatabase().FindTag("RED");
    const CCountryTag nor = GetCountryDatabase().FindTag("NOR");
    // Forward to 470 both blocks run. WES joins in 466 and leaves in 468 as NOR joins, so NOR is
    // the only defender left. The entry with the unknown tag does nothing.
    shared.ExecuteBetween(g_historyBeforeStart, CDate("470.1.1"));
    EXPECT_EQ(war.GetName(), "The Long War");
    EXPECT_EQ(war.GetAttackers(), std::vector<CCountryTag>{red});
    EXPECT_EQ(war.GetDefenders(), std::vector<CCountryTag>{nor});
    // Going back to 467 undoes only the block of 468.1.1: the earlier name returns, WES is a
    // defender again and NOR is not.
    shared.ExecuteBetween(CDate("470.1.1"), CDate("467.1.1"));
    EXPECT_EQ(war.GetName(), "The First War");
    EXPECT_TRUE(war.IsDefender(GetCountryDatabase().FindTag("WES")));
    EXPECT_FALSE(war.IsDefender(nor));
    shared.ExecuteBetween(CDate("467.1.1"), g_historyBeforeStart);
    EXPECT_TRUE(war.GetAttackers().empty());
    // The name ends up empty because that was the war's name when the first name entry was
    // applied.
    EXPECT_EQ(war.GetName(), "");

    // Dropping what follows a date leaves both roots without it.
    root.DropAfter(CDate("467.1.1"));
    EXPECT_EQ(root.GetChildCount(), 3u);
    EXPECT_EQ(shared.GetChildren(), root.GetChildren());
}

TEST_F(WorldTest, AWarsFileReadsItsBattlesWhichWriteBackAndReplayToNothing)
{
    LoadWorld();
    // A battle's place is a province of the game.
    GetGameState()->SetProvinces();
    MakeCharacter(901, "Aulus");
    m_log->lines.clear();
    CWar war;
    CWarHistoryRoot root(&war);
    // The expected writing gives losses as numbers of men: 10% of 6000 is 600, and 30% of 5000 is
    // 1500.
    const std::string battle = "battle={\nname=\"Pinecrest\"\nlocation=16\nresult=yes\n"
                               "attacker={\n    leader=901\n    militia=6000\n    losses=600\n}\n"
                               "defender={\n    militia=5000\n    losses=1500\n}\n}\n";
    scripttest::ReadText(root, "477.7.12 = { battle = { name = \"Pinecrest\" location = 16 result = yes\n"
                               "    attacker = { leader = 901 militia = 6000 losses = 10 }\n"
                               "    defender = { militia = 5000 losses = 30 } } }\n"
                               "478.1.1 = { battle = { name = \"Nowhere\" } }\n");
    // The battle without a location is reported but still gives its entry, so both blocks count.
    ASSERT_EQ(root.GetChildCount(), 2u);
    // The first child of the root is the dated block, and the first child of the block the battle.
    const auto* read = dynamic_cast<const CWarHistoryBattle*>(root.GetChildren()[0]->GetChildren()[0].get());
    ASSERT_NE(read, nullptr);
    // The losses of a file are shares of the men: 10% and 30%.
    EXPECT_EQ(read->GetResult()->GetAttacker().GetLosses(), 600);
    EXPECT_EQ(read->GetResult()->GetDefender().GetLosses(), 1500);
    EXPECT_EQ(read->GetResult()->GetAttacker().GetLeader()->GetName(), "Aulus");
    EXPECT_EQ(m_log->ErrorLines(), (std::vector<std::string>{"Battleresult missing location for Nowhere\n"}));
    EXPECT_EQ(scripttest::WriteText(*root.GetChildren()[0]), battle);
    // A replay leaves the war's battles to the war.
    root.ExecuteBetween(g_historyBeforeStart, CDate("480.1.1"));
    root.ExecuteBetween(CDate("480.1.1"), g_historyBeforeStart);
    // Executing the history does not fill the war's list of battles; RecordHistoricalBattles and
    // ListHistoricalBattles do that on request.
    EXPECT_TRUE(war.GetBattles().empty());
}

// One result object serves the war, its history and both leaders. The test follows it to each
// place and then checks the lines built from it for each side.
TEST_F(WorldTest, ABattleFoughtInAWarIsFiledInItsHistoryAndInBothLeadersHistories)
{
    LoadWorld();
    CCharacter& aulus = MakeCharacter(901, "Aulus");
    CCharacter& ptolemaios = MakeCharacter(902, "Ptolemaios");
    CWar war;
    // The two fights differ only in winner, place and date, so any difference in the descriptions
    // comes from these. The attacker has 6000 militia and 2000 archers, which the descriptions add
    // up to 8000 men.
    const auto fight = [&](bool attackerWon, int32_t location, const char* date) {
        auto result = std::make_unique<CBattleResult>();
        result->SetName("Pinecrest");
        result->SetLocation(GetMap()->GetProvince(location));
        result->SetAttackerWon(attackerWon);
        result->GetAttacker().SetLeader(&aulus);
        result->GetAttacker().SetCount(SUBUNIT_MILITIA, 6000);
        result->GetAttacker().SetCount(SUBUNIT_ARCHERS, 2000);
        result->GetAttacker().SetLosses(700);
        result->GetDefender().SetLeader(&ptolemaios);
        result->GetDefender().SetCount(SUBUNIT_MILITIA, 5000);
        result->GetDefender().SetLosses(1500);
        war.AddBattleResult(std::move(result), CDate(date));
    };
    fight(true, 16, "477.7.12");
    fight(false, 33, "478.2.1");

    // The war keeps both, and its history has a block of each date.
    ASSERT_EQ(war.GetBattles().size(), 2u);
    const CWarHistoryRoot& history = war.GetHistory();
    ASSERT_EQ(history.GetChildCount(), 2u);
    EXPECT_EQ(history.GetChildren()[1]->GetDate(), CDate("478.2.1"));
    const auto* filed = dynamic_cast<const CWarHistoryBattle*>(history.GetChildren()[0]->GetChildren()[0].get());
    ASSERT_NE(filed, nullptr);
    EXPECT_EQ(filed->GetDate(), CDate("477.7.12"));

    // Each leader has both, sharing the war's copy of the result.
    const auto attacker = Battles(aulus);
    const auto defender = Battles(ptolemaios);
    ASSERT_EQ(attacker.size(), 2u);
    ASSERT_EQ(defender.size(), 2u);
    // Addresses are compared, not contents: the leaders' entries must point to the very result
    // that the war's history holds.
    EXPECT_EQ(&attacker[0]->GetResult(), filed->GetResult().get());
    EXPECT_EQ(&defender[0]->GetResult(), filed->GetResult().get());
    EXPECT_EQ(attacker[1]->GetDate(), CDate("478.2.1"));

    struct SCase
    {
        const CCharacterHistoryBattle* entry;
        const char* title;
        const char* description;
    };
    // Each fight is told twice, with the numbers swapped to suit the reader: the attacker lost 700
    // against 1500, the defender 1500 against 700. The title follows whether the leader's own side
    // won.
    const SCase cases[] = {
        {attacker[0], "Won the Battle of Pinecrest",
         "Led 8000 men against 5000 under Ptolemaios: lost 700, the enemy 1500"},
        {defender[0], "Lost the Battle of Pinecrest",
         "Led 5000 men against 8000 under Aulus: lost 1500, the enemy 700"},
        // At sea, and the defenders won.
        {attacker[1], "Lost the Battle of Pinecrest",
         "Led 8000 ships against 5000 under Ptolemaios: lost 700, the enemy 1500"},
        {defender[1], "Won the Battle of Pinecrest",
         "Led 5000 ships against 8000 under Aulus: lost 1500, the enemy 700"},
    };
    for (const SCase& test : cases) {
        EXPECT_EQ(test.entry->GetTitle(), test.title);
        EXPECT_EQ(test.entry->GetDescription(), test.description);
    }

    // A character's save leaves his battles out.
    EXPECT_FALSE(aulus.GetHistory().HasSavedEntries());
    EXPECT_THAT(scripttest::WriteText(aulus), testing::Not(testing::HasSubstr("battle")));
}
} // namespace

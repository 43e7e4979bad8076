// A war's history: its sides and name replayed both ways, and the shared
// root that takes every block and statement a war's file gives.
#include "game/history/warhistory.h"

#include "engine/script/tests/scriptroundtrip.h"
#include "game/country/countrydatabase.h"
#include "game/history/historyentry.h"
#include "game/military/war.h"
#include "game/state/tests/worldsupport.h"

#include <string>

namespace
{
using statetest::WorldTest;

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
    EXPECT_EQ(root.GetChildCount(), 4u);
    EXPECT_EQ(shared.GetChildren(), root.GetChildren());
    EXPECT_EQ(root.GetStartDate(), CDate("466.4.1"));
    // Only the unknown tag is reported.
    EXPECT_EQ(m_log->ErrorLines(), (std::vector<std::string>{"Unknown countrytag for QQQ add_attacker in \n"}));

    const CCountryTag red = GetCountryDatabase().FindTag("RED");
    const CCountryTag nor = GetCountryDatabase().FindTag("NOR");
    shared.ExecuteBetween(g_historyBeforeStart, CDate("470.1.1"));
    EXPECT_EQ(war.GetName(), "The Long War");
    EXPECT_EQ(war.GetAttackers(), std::vector<CCountryTag>{red});
    EXPECT_EQ(war.GetDefenders(), std::vector<CCountryTag>{nor});
    shared.ExecuteBetween(CDate("470.1.1"), CDate("467.1.1"));
    EXPECT_EQ(war.GetName(), "The First War");
    EXPECT_TRUE(war.IsDefender(GetCountryDatabase().FindTag("WES")));
    EXPECT_FALSE(war.IsDefender(nor));
    shared.ExecuteBetween(CDate("467.1.1"), g_historyBeforeStart);
    EXPECT_TRUE(war.GetAttackers().empty());
    EXPECT_EQ(war.GetName(), "");

    // Dropping what follows a date leaves both roots without it.
    root.DropAfter(CDate("467.1.1"));
    EXPECT_EQ(root.GetChildCount(), 3u);
    EXPECT_EQ(shared.GetChildren(), root.GetChildren());
}
} // namespace

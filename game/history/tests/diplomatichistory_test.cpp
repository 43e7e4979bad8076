// The diplomacy history on the sample world: the entries a file's relation
// gives, their replay into and out of force, and a saved history that reads
// back its ending entries.
#include "game/history/diplomatichistory.h"

#include "engine/script/tests/scriptroundtrip.h"
#include "game/country/countrydatabase.h"
#include "game/country/diplomacy.h"
#include "game/history/historyentry.h"
#include "game/state/tests/worldsupport.h"

#include <string>

namespace
{
using statetest::WorldTest;

void ReadFile(CDiplomaticHistoryRoot& root, const std::string& text)
{
    CByteBuffer buffer;
    buffer.AppendData(text.data(), static_cast<int>(text.size()));
    root.ReadFile(*scripttest::MakeReader(buffer, false));
}

TEST_F(WorldTest, ARelationGivesAnEntryAtItsStartAndOneAtItsEndThatKeepTheirDates)
{
    LoadWorld();
    CDiplomaticHistoryRoot root;
    ReadFile(root, "alliance = { first = \"ALD\" second = \"EAS\" start_date = 460.1.1 }\n"
                   "tribute = { first = \"NOR\" second = \"RED\" start_date = 466.3.1 end_date = 480.1.1 }\n"
                   "alliance = { first = \"ALD\" second = \"EAS\" start_date = 470.1.1 end_date = 1.1.1 }\n"
                   "guarantee = { first = \"ALD\" second = \"NOR\" start_date = 470.1.1 }\n"
                   "nothing = 7\n");
    ASSERT_EQ(root.GetChildCount(), 4u);
    std::vector<std::string> entries;
    for (const CHistoryEntry::Pointer& child : root.GetChildren())
        entries.push_back(child->GetTitle() + (static_cast<const CDiplomaticHistory&>(*child).IsEnding() ? " ends " : " ") +
                          child->GetDate().ToString());
    EXPECT_EQ(entries, (std::vector<std::string>{"alliance 460.1.1", "tribute 466.3.1", "alliance 470.1.1",
                                                 "tribute ends 480.1.1"}));

    // Into force going forward, out of it at the end and going back.
    CDiplomacy& diplomacy = GetDiplomacy();
    root.ExecuteBetween(g_historyYearTwo, CDate("470.1.1"));
    EXPECT_EQ(diplomacy.GetRelations().size(), 3u);
    root.ExecuteBetween(CDate("470.1.1"), CDate("481.1.1"));
    EXPECT_EQ(diplomacy.GetRelations().size(), 2u);
    root.ExecuteBetween(CDate("481.1.1"), CDate("470.1.1"));
    EXPECT_EQ(diplomacy.GetRelations().size(), 3u);
    root.ExecuteBetween(CDate("470.1.1"), g_historyYearTwo);
    EXPECT_TRUE(diplomacy.GetRelations().empty());

    // Saved, an ending entry carries "cancel" and reads back as one; each
    // entry keeps its date.
    const std::string saved = scripttest::WriteText(root);
    CDiplomaticHistoryRoot again;
    scripttest::ReadText(again, saved);
    ASSERT_EQ(again.GetChildCount(), 4u);
    ASSERT_EQ(again.GetChildren()[3]->GetChildCount(), 1u);
    const CHistoryEntry& ending = *again.GetChildren()[3]->GetChildren()[0];
    EXPECT_TRUE(static_cast<const CDiplomaticHistory&>(ending).IsEnding());
    EXPECT_EQ(ending.GetDate(), CDate("480.1.1"));
    EXPECT_EQ(scripttest::WriteText(again), saved);
    EXPECT_NE(saved.find("cancel=yes"), std::string::npos) << saved;
    again.ExecuteBetween(g_historyYearTwo, CDate("470.1.1"));
    EXPECT_EQ(diplomacy.GetRelations().size(), 3u);
    again.ExecuteBetween(CDate("470.1.1"), g_historyYearTwo);
}
} // namespace

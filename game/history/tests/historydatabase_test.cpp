// The history database on the sample world: the files it reads and the
// lines it logs, a mod's files over the base's, and the replay of every
// history to the start and back, which leaves the world as it found it.
#include "game/history/historydatabase.h"

#include "engine/script/tests/scriptroundtrip.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/definitions/directorysettings.h"
#include "game/history/countryhistory.h"
#include "game/history/diplomatichistory.h"
#include "game/history/historyentry.h"
#include "game/history/provincehistory.h"
#include "game/map/map.h"
#include "game/country/diplomacy.h"
#include "game/map/province.h"
#include "game/military/war.h"
#include "game/history/warhistory.h"
#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "engine/script/token.h"
#include "game/character/character.h"
#include "game/character/characterhistory.h"
#include "game/character/family.h"
#include "game/state/tests/worldsupport.h"

#include <algorithm>
#include <map>
#include <regex>
#include <fstream>
#include <string>

namespace
{
using statetest::Tag;
using statetest::WorldTest;

// Every province's, country's and character's save block: what a replay may
// change.
std::string World()
{
    std::string text;
    const CMap& map = *GetMap();
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id)
        text += scripttest::WriteText(*map.GetProvince(id));
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 1; index < countries.GetCount(); ++index)
        text += scripttest::WriteText(*countries.GetCountry(index));
    // The characters by id, whichever list they stand in.
    std::map<uint32_t, std::string> characters;
    const CFamilyDatabase& families = CFamilyDatabase::GetInstance();
    for (const CList<CCharacter*>* list : {&families.GetLiving(), &families.GetPending(), &families.GetDead()})
        for (const CCharacter* character : *list)
            characters[character->GetId().GetNumber()] = scripttest::WriteText(*character);
    for (const auto& [number, block] : characters)
        text += block;
    return text;
}

// The text without its "party_convictions" blocks.
std::string WithoutConvictions(const std::string& text)
{
    // The summed modifiers go too: a character's takes in his convictions.
    static const std::regex convictions("(party_convictions|summed_modifier)=\\{[^}]*\\}\n");
    return std::regex_replace(text, convictions, "");
}

// The relations in force, as "alliance ALD EAS".
std::vector<std::string> Relations()
{
    std::vector<std::string> relations;
    for (const auto& relation : GetDiplomacy().GetRelations())
        relations.push_back(GetTokenText(relation->GetType()) + " " + relation->GetFirst().GetLetters() + " " +
                            relation->GetSecond().GetLetters());
    return relations;
}

std::vector<std::string> Names(const std::vector<const CWar*>& wars)
{
    std::vector<std::string> names;
    for (const CWar* war : wars)
        names.push_back(war->GetName());
    return names;
}

using Texts = std::vector<std::string>;

class HistoryDatabaseTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
    }

    void Write(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories((m_root / path).parent_path());
        std::ofstream(m_root / path) << text;
    }
    bool Logged(const std::string& start) const
    {
        return std::any_of(m_log->lines.begin(), m_log->lines.end(),
                           [&start](const auto& line) { return line.second.find(start) == 0; });
    }
};

TEST_F(HistoryDatabaseTest, AModThatExtendsHidesTheBaseFilesOfItsNamesWhateverTheirCase)
{
    Write("base/provinces/1 - One.txt", "");
    Write("base/provinces/2 - Two.txt", "");
    Write("base/provinces/notes.md", "");
    Write("mod/provinces/1 - ONE.txt", "");
    Write("mod/provinces/3 - Three.txt", "");
    struct SCase
    {
        int32_t mode;
        std::vector<std::string> files;
    };
    const SCase cases[] = {
        {MOD_MODE_NONE, {"base\\provinces\\1 - One.txt", "base\\provinces\\2 - Two.txt"}},
        {MOD_MODE_REPLACE, {"mod\\provinces\\1 - ONE.txt", "mod\\provinces\\3 - Three.txt"}},
        {MOD_MODE_EXTEND,
         {"base\\provinces\\2 - Two.txt", "mod\\provinces\\1 - ONE.txt", "mod\\provinces\\3 - Three.txt"}},
    };
    for (const SCase& step : cases)
        EXPECT_EQ(CHistoryDatabase::ListFiles("base", "mod", step.mode, "provinces"), step.files) << step.mode;
    // A missing folder gives nothing.
    EXPECT_TRUE(CHistoryDatabase::ListFiles("none", "none", MOD_MODE_EXTEND, "wars").empty());
}

TEST_F(HistoryDatabaseTest, LoadingReadsEachFileIntoItsHistoryAndLogsIt)
{
    Write("history/countries/ald - extra.txt", "capital = 2\n");
    Write("history/countries/QQQ - Nobody.txt", "capital = 2\n");
    Write("history/countries/XXX.txt", "capital = 2\n");
    Write("history/provinces/1 - Aldmoor again.txt", "480.1.1 = { population = 3 }\n");
    Write("history/provinces/0 - Nowhere.txt", "owner = ALD\n");
    Write("history/provinces/9999 - Beyond.txt", "owner = ALD\n");
    Write("history/provinces/Notes.txt", "owner = ALD\n");
    m_log->lines.clear();
    CHistoryDatabase& history = GetHistoryDatabase();
    history.Load("history", "", MOD_MODE_NONE);

    // Two files of one province both fill its history, in order.
    const CProvinceHistoryRoot* aldmoor = history.GetProvinceHistory(1);
    ASSERT_NE(aldmoor, nullptr);
    EXPECT_EQ(aldmoor->GetChildren().back()->GetDate(), CDate("480.1.1"));
    EXPECT_TRUE(Logged("History loaded for #1 filename = history\\provinces\\1 - Aldmoor again.txt entires = "));
    EXPECT_TRUE(Logged("History loaded for #1 filename = history\\provinces\\1 - Aldmoor.txt entires = "));
    // A second file of a tag adds to what the first gave.
    EXPECT_TRUE(Logged("History loaded for #ALD filename = history\\countries\\ALD - Aldmoor.txt entires = 2"));
    EXPECT_TRUE(Logged("History loaded for #ALD filename = history\\countries\\ald - extra.txt entires = 3"));
    EXPECT_TRUE(Logged("History loaded for #1.txt"));
    for (const char* file : {"QQQ - Nobody.txt", "XXX.txt"})
        EXPECT_TRUE(Logged(std::string("Unknown history file in country database - history\\countries\\") + file))
            << file;
    // Provinces outside the map are passed over without a word.
    for (const char* file : {"0 - Nowhere", "9999 - Beyond", "Notes"})
        EXPECT_FALSE(std::any_of(m_log->lines.begin(), m_log->lines.end(), [file](const auto& line) {
            return line.second.find(file) != std::string::npos;
        })) << file;
    EXPECT_EQ(history.GetProvinceHistory(GetMap()->GetProvinceCount()), nullptr);

    // Read again, the files replace what the first reading gave: no war,
    // relation or character twice.
    const size_t wars = history.GetOtherWars().size();
    const size_t relations = history.GetDiplomaticHistory().GetChildCount();
    const size_t characters = history.GetCharacterHistories().size();
    history.Load("history", "", MOD_MODE_NONE);
    EXPECT_EQ(history.GetOtherWars().size(), wars);
    EXPECT_EQ(history.GetDiplomaticHistory().GetChildCount(), relations);
    EXPECT_EQ(history.GetCharacterHistories().size(), characters);
    EXPECT_EQ(CFamilyDatabase::GetInstance().GetPending().GetCount(), static_cast<int32_t>(characters));
    history.Reset();
    EXPECT_TRUE(history.IsEmpty());
}

TEST_F(HistoryDatabaseTest, TheStartUpReplayGivesTheFilesWorldAndABookmarkReplayBackAndForthLeavesItUnchanged)
{
    CFamilyDatabase::GetInstance().DeleteAllCharacters();
    CHistoryDatabase& history = GetHistoryDatabase();
    history.Load("history", "", MOD_MODE_NONE);
    const CDate start = GetDefines().GetStartDate();
    history.Execute(g_historyBeforeStart, g_historyYearTwo);
    // The undated statements hold; the dated blocks wait for their dates.
    EXPECT_EQ(GetMap()->GetProvince(1)->GetOwner(), Tag("ALD"));
    EXPECT_EQ(GetMap()->GetProvince(1)->GetCivilizationValue().GetThousandths(), 36000);
    history.Execute(g_historyYearTwo, start);
    EXPECT_EQ(GetMap()->GetProvince(1)->GetCivilizationValue().GetThousandths(), 43000);
    EXPECT_EQ(GetMap()->GetProvince(7)->GetOwner(), Tag("EAS"));
    EXPECT_EQ(GetMap()->GetProvince(7)->GetController(), Tag("EAS"));
    EXPECT_TRUE(Logged("Executing History from 2.1.1 to  " + start.ToString()));
    // The rulers, relations and wars of the files at the start.
    const CCountryDatabase& countries = GetCountryDatabase();
    EXPECT_EQ(countries.GetCountry(Tag("EAS"))->GetMonarch().GetId().GetNumber(), 5u);
    EXPECT_EQ(countries.GetCountry(Tag("RED"))->GetMonarch().GetId().GetNumber(), 11u);
    EXPECT_EQ(Relations(), (Texts{"alliance ALD EAS", "tribute NOR RED", "royal_marriage ALD RED"}));
    EXPECT_TRUE(history.GetActiveWars().empty());
    EXPECT_EQ(Names(history.GetOtherWars()), (Texts{"The Border War", "The Marsh War"}));
    const CWar& marsh = *history.GetOtherWars()[1];
    EXPECT_TRUE(marsh.GetAttackers().empty());

    // A war is active while it has both sides; a relation is in force from
    // its start to its end.
    history.Execute(start, CDate("478.1.1"));
    EXPECT_EQ(Names(history.GetActiveWars()), (Texts{"The Border War"}));
    EXPECT_EQ(Relations(), (Texts{"alliance ALD EAS", "tribute NOR RED", "royal_marriage ALD RED", "royal_marriage WES RED"}));
    EXPECT_TRUE(countries.GetCountry(Tag("ALD"))->IsAtWarWith(Tag("NOR")));
    history.Execute(CDate("478.1.1"), CDate("468.1.1"));
    EXPECT_EQ(Names(history.GetActiveWars()), (Texts{"The Marsh War"}));
    // Undone last first, the sides come back in the reverse order.
    EXPECT_EQ(marsh.GetDefenders(), (std::vector<CCountryTag>{Tag("NOR"), Tag("WES")}));
    EXPECT_FALSE(countries.GetCountry(Tag("ALD"))->IsAtWarWith(Tag("NOR")));
    EXPECT_EQ(countries.GetCountry(Tag("RED"))->GetMonarch().GetId().GetNumber(), 13u);
    history.Execute(CDate("468.1.1"), start);
    EXPECT_TRUE(history.GetActiveWars().empty());

    const std::string atStart = World();
    for (const char* bookmark : {"2.1.1", "470.1.1", "520.1.1", "1.1.1"}) {
        history.Execute(start, CDate(bookmark));
        history.Execute(CDate(bookmark), start);
        EXPECT_EQ(World(), atStart) << bookmark;
    }
    // All the way back: the undated statements are undone too.
    const std::string province = scripttest::WriteText(*GetMap()->GetProvince(1));
    history.Execute(start, g_historyBeforeStart);
    EXPECT_NE(scripttest::WriteText(*GetMap()->GetProvince(1)), province);
    history.Execute(g_historyBeforeStart, start);
    // The characters' convictions are what the game's recalculations of
    // their modifiers added up since they were made, not what the history
    // tells: undone before the characters' first statements, they count
    // again from the replay.
    EXPECT_EQ(WithoutConvictions(World()), WithoutConvictions(atStart));
    EXPECT_EQ(Relations(), (Texts{"alliance ALD EAS", "tribute NOR RED", "royal_marriage ALD RED"}));
}

TEST_F(HistoryDatabaseTest, ANewGameTakesTheWarsBegunByItsStartAndTheirEntriesForgetThemWhenTheyGo)
{
    CHistoryDatabase& history = GetHistoryDatabase();
    history.Load("history", "", MOD_MODE_NONE);
    const CDate start("478.1.1");
    history.Execute(g_historyBeforeStart, g_historyYearTwo);
    history.Execute(g_historyYearTwo, start);
    const size_t entries = history.GetWarHistory().GetChildCount();
    history.ExecuteUpTo(start);

    // The active war, without its block after the start, and the ended
    // one; the dropped block leaves the shared root too.
    ASSERT_EQ(GetActiveWars().GetCount(), 1);
    ASSERT_EQ(GetPreviousWars().GetCount(), 1);
    CWar& border = *GetActiveWars().GetWars()[0];
    EXPECT_EQ(border.GetName(), "The Border War");
    EXPECT_EQ(border.GetStartDate(), CDate("477.5.1"));
    EXPECT_EQ(GetPreviousWars().GetWars()[0]->GetStartDate(), CDate("466.4.1"));
    EXPECT_EQ(history.GetWarHistory().GetChildCount(), entries - 1);
    EXPECT_TRUE(history.GetActiveWars().empty());
    EXPECT_TRUE(history.GetOtherWars().empty());
    // The wars keep their own histories, and the battles fought by the
    // start are in their leaders' histories with their dates.
    EXPECT_EQ(border.FindHistory()->GetStartDate(), CDate("477.5.1"));
    const struct
    {
        uint32_t leader;
        const char* date;
    } battles[] = {{3, "477.7.12"}, {10, "477.7.12"}, {11, "468.6.20"}, {14, "468.6.20"}};
    for (const auto& battle : battles) {
        const CCharacter& leader = *FindObjectById<CCharacter>(CId(CCharacter::ID_TYPE, battle.leader));
        std::vector<CDate> dates;
        for (const auto& block : leader.GetHistory().GetChildren())
            for (const auto& entry : block->GetChildren())
                if (entry->GetToken() == KEYWORD_BATTLE)
                    dates.push_back(entry->GetDate());
        EXPECT_EQ(dates, std::vector<CDate>{CDate(battle.date)}) << battle.leader;
    }
    // Each character's own history holds what his file tells up to the
    // start, with its dates: Aulus was born and married, and dies later.
    const CCharacter& aulus = *FindObjectById<CCharacter>(CId(CCharacter::ID_TYPE, 1));
    std::vector<std::string> dated;
    for (const auto& child : aulus.GetHistory().GetChildren())
        if (child->GetChildCount() > 0)
            dated.push_back(child->GetDate().ToString() + " " + GetTokenText(child->GetChildren()[0]->GetToken()));
    EXPECT_EQ(dated, (Texts{"430.3.12 birth", "455.6.1 add_spouse"}));

    // The game's wars go as a game's reset makes them go; a replay then
    // reaches none of them.
    for (CWarList* wars : {&GetActiveWars(), &GetPreviousWars()})
        for (const std::unique_ptr<CWar>& war : wars->GetWars())
            history.ForgetWar(*war);
    GetActiveWars().Clear();
    GetPreviousWars().Clear();
    EXPECT_EQ(history.GetWarHistory().GetChildCount(), 0u);
    history.Execute(start, g_historyYearTwo);
    history.Execute(g_historyYearTwo, start);
}
} // namespace

// The histories the live provinces, countries, diplomacy and wars keep in a
// game: what a new game hands them from the history database, their save
// blocks read back, a relation that ends in play while its entries live on,
// and the battles a war takes from its history.
#include "game/history/historydatabase.h"

#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "engine/script/tests/scriptroundtrip.h"
#include "engine/script/token.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/diplomacy.h"
#include "game/definitions/directorysettings.h"
#include "game/history/countryhistory.h"
#include "game/history/diplomatichistory.h"
#include "game/history/provincehistory.h"
#include "game/history/tests/historysupport.h"
#include "game/history/warhistory.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/military/battleresult.h"
#include "game/military/war.h"
#include "game/state/tests/worldsupport.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
using statetest::WorldTest;
using Pointers = std::vector<const CHistoryEntry*>;

// The children of the history dated up to the date, or all of them.
Pointers Children(const CHistoryEntry& history, const CDate* upTo = nullptr)
{
    Pointers children;
    for (const CHistoryEntry::Pointer& child : history.GetChildren())
        if (upTo == nullptr || !(*upTo < child->GetDate()))
            children.push_back(child.get());
    return children;
}

// The history written, read into a fresh root of its kind and written again.
template <typename Root, typename... Owner>
std::string ReadBack(const Root& history, bool binary, Owner... owner)
{
    Root copy(owner...);
    scripttest::RoundTrip(history, copy, binary);
    return scripttest::WriteText(copy);
}

class LiveHistoryTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
    }
    void TearDown() override
    {
        // The game's wars go as a game's reset makes them go.
        for (CWarList* wars : {&GetActiveWars(), &GetPreviousWars()})
            for (const std::unique_ptr<CWar>& war : wars->GetWars())
                GetHistoryDatabase().ForgetWar(*war);
        GetActiveWars().Clear();
        GetPreviousWars().Clear();
        WorldTest::TearDown();
    }

    // The history loaded and replayed to the date, and a new game begun there.
    CHistoryDatabase& StartAt(const CDate& start)
    {
        CHistoryDatabase& history = GetHistoryDatabase();
        history.Load("history", "", MOD_MODE_NONE);
        history.Execute(g_historyBeforeStart, g_historyYearTwo);
        history.Execute(g_historyYearTwo, start);
        history.ExecuteUpTo(start);
        return history;
    }
};

TEST_F(LiveHistoryTest, ANewGameHandsEachProvinceCountryAndTheDiplomacyTheSameEntriesUpToItsStart)
{
    const CDate start("478.1.1");
    const CHistoryDatabase& history = StartAt(start);
    const CMap& map = *GetMap();
    size_t handed = 0;
    for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
        EXPECT_EQ(Children(map.GetProvince(id)->GetHistory()), Children(*history.GetProvinceHistory(id), &start))
            << id;
        handed += map.GetProvince(id)->GetHistory().GetChildCount();
    }
    EXPECT_GT(handed, 0u);
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 1; index < countries.GetCount(); ++index)
        EXPECT_EQ(Children(countries.GetCountry(index)->GetHistory()),
                  Children(*history.GetCountryHistory(index), &start))
            << index;
    // The alliance, the tribute and the two marriages begun by 478; the
    // tribute's end in 480 stays in the database.
    const CDiplomaticHistoryRoot& diplomacy = GetDiplomacy().GetHistory();
    EXPECT_EQ(Children(diplomacy), Children(history.GetDiplomaticHistory(), &start));
    EXPECT_EQ(diplomacy.GetChildCount(), 4u);
    EXPECT_EQ(history.GetDiplomaticHistory().GetChildCount(), 5u);
    // Play records after what the files gave, in date order.
    CProvince& aldmoor = *map.GetProvince(1);
    const size_t before = aldmoor.GetHistory().GetChildCount();
    aldmoor.AddHistoryEntry(std::make_shared<CProvinceHistoryText>(&aldmoor, KEYWORD_CAPITAL, "Aldport"),
                            CDate("478.2.1"));
    ASSERT_EQ(aldmoor.GetHistory().GetChildCount(), before + 1);
    EXPECT_EQ(historytest::StatementsOf(aldmoor.GetHistory(), CDate("478.2.1")),
              (std::vector<historytest::SStatement>{{KEYWORD_CAPITAL, "Aldport"}}));
    EXPECT_EQ(history.GetProvinceHistory(1)->GetChildCount(), Children(*history.GetProvinceHistory(1)).size());
}

// Each kind's save block carries its history, which reads back as written,
// in both forms; the diplomacy's ending entry comes back ending.
TEST_F(LiveHistoryTest, EachLiveHistoryReadsBackFromItsSaveBlock)
{
    const CDate start("481.1.1");
    StartAt(start);
    const CMap& map = *GetMap();
    const CCountryDatabase& countries = GetCountryDatabase();
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
            CProvince* province = map.GetProvince(id);
            if (province->GetHistory().GetChildCount() == 0)
                continue;
            EXPECT_NE(scripttest::WriteText(*province).find("\nhistory={\n"), std::string::npos) << id;
            EXPECT_EQ(ReadBack(province->GetHistory(), binary, province), scripttest::WriteText(province->GetHistory()))
                << id;
        }
        int32_t withHistory = 0;
        for (int32_t index = 1; index < countries.GetCount(); ++index) {
            CCountry* country = countries.GetCountry(index);
            if (country->GetHistory().GetChildCount() == 0)
                continue;
            ++withHistory;
            EXPECT_EQ(scripttest::WriteText(*country).rfind("history={\n", 0), 0u) << index;
            EXPECT_EQ(ReadBack(country->GetHistory(), binary, country), scripttest::WriteText(country->GetHistory()))
                << index;
        }
        EXPECT_EQ(withHistory, 5);
        const CDiplomaticHistoryRoot& diplomacy = GetDiplomacy().GetHistory();
        EXPECT_NE(scripttest::WriteText(GetDiplomacy()).find("history={\n"), std::string::npos);
        CDiplomaticHistoryRoot copy;
        scripttest::RoundTrip(diplomacy, copy, binary);
        EXPECT_EQ(scripttest::WriteText(copy), scripttest::WriteText(diplomacy));
        ASSERT_EQ(copy.GetChildCount(), 5u);
        std::vector<std::string> read;
        copy.ForEachStatement([&read](const CHistoryEntry& entry) {
            const auto* relation = dynamic_cast<const CDiplomaticHistory*>(&entry);
            read.push_back(entry.GetDate().ToString() + " " + GetTokenText(entry.GetToken()) +
                           (relation != nullptr && relation->IsEnding() ? " ends" : ""));
        });
        EXPECT_EQ(read, (std::vector<std::string>{"460.1.1 alliance", "466.3.1 tribute", "471.5.1 royal_marriage",
                                                  "477.1.1 royal_marriage", "480.1.1 tribute ends"}));
    }
}

// A save's country history: "law" and "add_law" come back as "decision", a
// ruler entry without a character is not written; a province's as written.
TEST_F(LiveHistoryTest, ACountrysSavedHistoryWritesLawsAsDecisions)
{
    CCountry& aldmoor = *GetCountryDatabase().FindTag("ALD").GetCountry();
    struct SCase
    {
        const char* read;
        const char* written;
    };
    for (const SCase& c : {
             SCase{"law = \"lex_a\"", "decision=\"lex_a\"\n"},
             SCase{"add_law = \"lex_b\"", "decision=\"lex_b\"\n"},
             SCase{"470.1.1 = { law = \"lex_c\" set_country_flag = \"founded\" }",
                   "470.1.1={\ndecision=\"lex_c\"\nset_country_flag=\"founded\"\n}\n"},
             SCase{"capital = 7 clr_country_flag = \"founded\"", "capital=7\nclr_country_flag=\"founded\"\n"},
         }) {
        CCountryHistoryRoot root(&aldmoor);
        scripttest::ReadText(root, c.read);
        EXPECT_EQ(scripttest::WriteText(root), c.written) << c.read;
    }
    aldmoor.AddHistoryEntry(std::make_shared<CCountryHistoryRuler>(&aldmoor), CDate("478.1.1"));
    EXPECT_EQ(scripttest::WriteText(aldmoor.GetHistory()), "478.1.1={\n}\n");
}

// A relation in force that ends in play leaves the list at once and goes
// when the last history entry holding it goes; saving in between writes it
// from the entries. One that no entry holds goes as it ends.
TEST_F(LiveHistoryTest, ARelationThatEndsInPlayLivesOnWithItsEntriesOnly)
{
    CHistoryDatabase& history = StartAt(CDate("478.1.1"));
    CDiplomacy& diplomacy = GetDiplomacy();
    std::weak_ptr<CDiplomaticRelation> alliance;
    for (const auto& relation : diplomacy.GetRelations())
        if (relation->GetType() == KEYWORD_ALLIANCE)
            alliance = relation;
    ASSERT_FALSE(alliance.expired());
    const size_t inForce = diplomacy.GetRelations().size();
    diplomacy.EndRelation(alliance.lock().get());
    EXPECT_EQ(diplomacy.GetRelations().size(), inForce - 1);
    ASSERT_FALSE(alliance.expired());

    // The save: the relation's entry writes it, though it is in force no more.
    const std::string saved = scripttest::WriteText(diplomacy);
    const size_t kept = saved.find("history={");
    ASSERT_NE(kept, std::string::npos) << saved;
    EXPECT_EQ(saved.substr(0, kept).find("alliance="), std::string::npos) << saved;
    EXPECT_NE(saved.find("alliance={", kept), std::string::npos) << saved;

    // Both holders go: the relation with them, once.
    diplomacy.ResetHistory();
    EXPECT_FALSE(alliance.expired());
    history.Reset();
    EXPECT_TRUE(alliance.expired());

    std::shared_ptr<CDiplomaticRelation> made = CreateDiplomaticRelation(KEYWORD_ALLIANCE);
    made->SetParties(GetCountryDatabase().FindTag("NOR").GetCountry()->GetTag(),
                     GetCountryDatabase().FindTag("WES").GetCountry()->GetTag(), CDate("478.1.1"));
    made->Apply();
    diplomacy.AddRelation(made);
    diplomacy.AddRelation(made);
    EXPECT_EQ(diplomacy.GetRelations().size(), inForce);
    const std::weak_ptr<CDiplomaticRelation> alone = made;
    made.reset();
    diplomacy.EndRelation(alone.lock().get());
    EXPECT_TRUE(alone.expired());
}

// A war taken from the history lists its battles once, sharing each result
// with its history; a battle fought in play joins both; a war read from a
// save lists the battles its history holds.
TEST_F(LiveHistoryTest, AWarTakenFromTheHistoryListsItsBattlesOnce)
{
    StartAt(CDate("478.1.1"));
    ASSERT_EQ(GetActiveWars().GetCount(), 1);
    ASSERT_EQ(GetPreviousWars().GetCount(), 1);
    for (CWarList* wars : {&GetActiveWars(), &GetPreviousWars()}) {
        CWar& war = *wars->GetWars()[0];
        std::vector<const CBattleResult*> filed;
        war.GetHistory().ForEachStatement([&filed](const CHistoryEntry& entry) {
            if (const auto* battle = dynamic_cast<const CWarHistoryBattle*>(&entry))
                filed.push_back(battle->GetResult().get());
        });
        ASSERT_EQ(filed.size(), 1u) << war.GetName();
        ASSERT_EQ(war.GetBattles().size(), 1u) << war.GetName();
        EXPECT_EQ(war.GetBattles()[0].result.get(), filed[0]);
    }
    CWar& border = *GetActiveWars().GetWars()[0];
    EXPECT_EQ(border.GetBattles()[0].date, CDate("477.7.12"));
    EXPECT_EQ(border.GetBattles()[0].result->GetName(), "Pinecrest");

    auto fought = std::make_unique<CBattleResult>();
    const CBattleResult* result = fought.get();
    border.AddBattleResult(std::move(fought), CDate("478.3.1"));
    ASSERT_EQ(border.GetBattles().size(), 2u);
    EXPECT_EQ(border.GetBattles()[1].result.get(), result);
    size_t battles = 0;
    border.GetHistory().ForEachStatement([&](const CHistoryEntry& entry) {
        if (const auto* battle = dynamic_cast<const CWarHistoryBattle*>(&entry)) {
            ++battles;
            if (entry.GetDate() == CDate("478.3.1")) {
                EXPECT_EQ(battle->GetResult().get(), result);
            }
        }
    });
    EXPECT_EQ(battles, 2u);

    const CWar& marsh = *GetPreviousWars().GetWars()[0];
    for (const bool binary : {false, true}) {
        CWar copy;
        scripttest::RoundTrip(marsh, copy, binary);
        ASSERT_EQ(copy.GetBattles().size(), 1u) << binary;
        EXPECT_EQ(copy.GetBattles()[0].result->GetName(), "Vale of Vire");
        EXPECT_EQ(copy.GetBattles()[0].date, CDate("468.6.20"));
    }
}
} // namespace

// The country's day with its court: the ruler's term of office and the
// succession of a dead ruler, with the on-action of the government's kind,
// and the prisoners and envoys after each member's day.
#include "game/character/tests/courtsupport.h"

#include "engine/script/tests/scriptroundtrip.h"
#include "game/character/job.h"
#include "game/definitions/culture.h"
#include "game/definitions/government.h"
#include "game/definitions/religion.h"
#include "game/definitions/tests/typessupport.h"
#include "game/history/countryhistory.h"
#include "game/military/horde.h"
#include "game/military/unit.h"
#include "game/script/scope.h"

#include <gmock/gmock.h>

namespace
{
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The court tests' game, recording the on-actions that run.
class CRulerChangeGame final : public CGameLink
{
public:
    // The recorder takes the place of the link it wraps, and its destructor puts that one back. It
    // therefore has to be destroyed while the wrapped game still lives.
    explicit CRulerChangeGame(CGameLink& game) : m_game(&game) { SetGameLink(this); }
    ~CRulerChangeGame() override { SetGameLink(m_game); }

    CDate GetDate() const override { return m_game->GetDate(); }
    bool IsInGame() const override { return m_game->IsInGame(); }
    int32_t GetPlayerTagIndex() const override { return m_game->GetPlayerTagIndex(); }
    // The call is noted down and not passed on, so the wrapped game never hears of it. Each entry
    // joins the name, the country's letters and the date with blanks, as in
    // "on_republic_ruler_change ALD 480.1.1".
    void TriggerOnAction(const std::string& name, CScope& scope) override
    {
        onActions.push_back(name + " " + scope.GetThis().GetLetters() + " " + scope.GetDate().ToString());
    }

    std::vector<std::string> onActions;

private:
    CGameLink* m_game;
};

class CountryDayTest : public courttest::CourtTest
{
protected:
    void SetUp() override
    {
        CourtTest::SetUp();
        GetGovernmentDatabase().LoadOfficeTerms(*typestest::OpenDataFile("common/officeterms.txt"));
        // Created last, because it wraps m_game and has to be the link in force once the base
        // set-up is done.
        m_recorder.emplace(m_game);
    }
    void TearDown() override
    {
        // Goes before the base tears down the court, so that m_game is the link again by then.
        m_recorder.reset();
        CourtTest::TearDown();
    }

    // The ruler of the country, a man of 40, on the throne since the date:
    // crowned then, which records his accession.
    CCharacter& Ruler(uint32_t number, const char* letters, const char* since)
    {
        CCharacter& ruler = Member(number, letters, false, 40);
        const CDate today = m_game.date;
        // The clock is turned back for the crowning alone, since the accession takes the game's
        // date at that moment. It must be forward again before a test runs the day's update.
        m_game.date = CDate(since);
        Country(letters).SetMonarch(ruler);
        m_game.date = today;
        ruler.SetLastRulerTerm(CDate(since));
        return ruler;
    }
    const std::vector<std::string>& OnActions() const { return m_recorder->onActions; }

    std::optional<CRulerChangeGame> m_recorder;
};

struct STermCase
{
    const char* country;
    // Sets the kingdom's term of the ruler title when not -1.
    int32_t kingdomTerm;
    const char* since;
    // Empty when the ruler is to stay; the test derives from this whether it expects a
    // replacement.
    const char* onAction;
};

class RulerTermTest : public CountryDayTest, public ::testing::WithParamInterface<STermCase>
{
};

TEST_P(RulerTermTest, TheTermRuleReplacesOnlyARulerWhoServedHisTerm)
{
    const STermCase& c = GetParam();
    // The term has to be in place before the daily update. A case of -1 leaves the government as
    // loaded, while 0 really is added as a term.
    if (c.kingdomTerm != -1)
        GetGovernmentDatabase().GetGovernment("kingdom")->GetOfficeTerms().AddTerm("title_ruler", c.kingdomTerm);
    CCharacter& ruler = Ruler(50, c.country, c.since);
    CCountry& country = Country(c.country);

    country.DailyUpdate();

    const bool replaced = c.onAction[0] != '\0';
    EXPECT_EQ(country.GetMonarch().GetId() != ruler.GetId(), replaced);
    EXPECT_EQ(ruler.IsRuler(), !replaced);
    // A replaced ruler has his last term moved to the day he leaves office; one who stays keeps
    // the date he was given.
    EXPECT_EQ(ruler.GetLastRulerTerm(), replaced ? m_game.date : CDate(c.since));
    if (replaced)
        EXPECT_THAT(OnActions(), ElementsAre(std::string(c.onAction) + " " + c.country + " 480.1.1"));
    else
        EXPECT_THAT(OnActions(), IsEmpty());
}

// Today is 480.1.1. Counted from there, 474.1.1 is six years back and 478.1.1 two, against a term
// of five. For the chief, 470.1.1 is exactly ten years back and counts as served, while 470.1.2 is
// one day short.
INSTANTIATE_TEST_SUITE_P(
    Terms, RulerTermTest,
    ::testing::Values(
        // A republic's five years, served and not.
        STermCase{"ALD", -1, "474.1.1", "on_republic_ruler_change"}, STermCase{"ALD", -1, "478.1.1", ""},
        // Ten years of a chief, to the day.
        STermCase{"EAS", -1, "470.1.1", "on_tribal_ruler_change"}, STermCase{"EAS", -1, "470.1.2", ""},
        // A kingdom has no term for its ruler; a term of 0 is none either.
        STermCase{"NOR", -1, "400.1.1", ""}, STermCase{"NOR", 0, "400.1.1", ""},
        STermCase{"NOR", 1, "3.1.1", "on_monarchy_ruler_change"},
        // A ruler from before year 3 never reaches his term.
        STermCase{"NOR", 1, "2.12.1", ""}));

TEST_F(CountryDayTest, ARulerFirstSeenUnderATermIsRecordedFromToday)
{
    CCharacter& predecessor = Member(40, "ALD", false, 60);
    // With this record the list of rulers is not empty, unlike in the next test, where the
    // accession has to come from the history.
    Country("ALD").AddRulerByDate(MakeCharacterRef(predecessor), CDate("470.1.1"));
    CCharacter& ruler = Member(41, "ALD", false, 40);
    Country("ALD").SetMonarch(ruler);

    Country("ALD").DailyUpdate();

    const auto& records = Country("ALD").GetRulersByDate();
    // One record for the predecessor and one for the ruler: the crowning and the day's update
    // together must not enter him twice.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records.back().first.GetId(), ruler.GetId());
    EXPECT_EQ(records.back().second, m_game.date);
    EXPECT_EQ(Country("ALD").GetMonarch().GetId(), ruler.GetId());
}

TEST_F(CountryDayTest, WithoutRecordsTheHistoryGivesTheAccession)
{
    // A ruler the history files crowned, as a new game's start replays
    // them: his entry holds his accession, no record does.
    CCharacter& ruler = Member(42, "ALD", false, 40);
    auto entry = std::make_shared<CCountryHistoryRuler>(&Country("ALD"));
    entry->SetRuler(MakeCharacterRef(ruler));
    Country("ALD").AddHistoryEntry(entry, CDate("474.1.1"));
    // Executing the entry crowns the ruler without adding a record. The two assertions below make
    // sure of that, as otherwise the test would not reach the history at all.
    entry->Execute(true);
    ASSERT_EQ(Country("ALD").GetMonarch().GetId(), ruler.GetId());
    ASSERT_TRUE(Country("ALD").GetRulersByDate().empty());
    EXPECT_EQ(Country("ALD").FindRulerDate(ruler.GetId(), CDate()), CDate("474.1.1"));
    // Given the accession date itself as the second argument, the search returns an empty date: an
    // entry of that very day does not count.
    EXPECT_EQ(Country("ALD").FindRulerDate(ruler.GetId(), CDate("474.1.1")), CDate());

    Country("ALD").DailyUpdate();

    // From 474.1.1 to 480.1.1 he has served six years of a five-year term, which the update can
    // know only from the history entry.
    EXPECT_NE(Country("ALD").GetMonarch().GetId(), ruler.GetId());
    EXPECT_THAT(OnActions(), ElementsAre("on_republic_ruler_change ALD 480.1.1"));
}

TEST_F(CountryDayTest, ADeadRulerIsSucceededByHisHeir)
{
    CCharacter& king = Member(60, "NOR", false, 70);
    CCharacter& son = Member(61, "NOR", false, 30);
    Parent(son, &king, nullptr);
    Country("NOR").SetMonarch(king);
    // The crowning has already ranked the heirs, which is why the son must be linked to his father
    // before it.
    ASSERT_EQ(Country("NOR").GetPrimaryHeirId(), son.GetId());
    // Only the date of death is written, without calling Die, which would settle the succession at
    // once. The dead king is thus still on the throne when the daily update finds him.
    king.SetDeathDate(CDate("479.12.31"));

    Country("NOR").DailyUpdate();

    EXPECT_EQ(Country("NOR").GetMonarch().GetId(), son.GetId());
    EXPECT_THAT(OnActions(), ElementsAre("on_monarchy_ruler_change NOR 480.1.1"));
}

TEST_F(CountryDayTest, AnEmptyThroneIsFilledOnlyInANormalCountryWithLand)
{
    Country("NOR").DailyUpdate();
    EXPECT_TRUE(Country("NOR").GetMonarch().Get() != nullptr);
    EXPECT_THAT(OnActions(), ElementsAre("on_monarchy_ruler_change NOR 480.1.1"));

    // RED has lost its land; the barbarians own none.
    Country("RED").GetOwnedProvinces().Clear();
    Country("RED").DailyUpdate();
    Country("BAR").DailyUpdate();
    EXPECT_TRUE(Country("RED").GetMonarch().Get() == nullptr);
    // Still the single entry from NOR, so neither of the other two updates ran an on-action.
    EXPECT_EQ(OnActions().size(), 1u);
}

TEST_F(CountryDayTest, PrisonersWithoutACauseGoFree)
{
    // RED has lost its land.
    Country("RED").GetOwnedProvinces().Clear();
    struct SCase
    {
        const char* home;
        int32_t age;
        bool freed;
    };
    uint32_t number = 70;
    std::vector<std::pair<CCharacter*, bool>> prisoners;
    // RED's man is freed because his home has no land left. The barbarians have none either, yet
    // their man stays a prisoner, as does the one from EAS, which still has land.
    for (const SCase& c : {SCase{"RED", 30, true}, SCase{"EAS", 30, false}, SCase{"BAR", 30, false},
                           // Held by his own country: a child may not be.
                           SCase{"ALD", 30, false}, SCase{"ALD", 10, true}}) {
        CCharacter& prisoner = Member(number++, c.home, false, c.age, "juni");
        prisoner.Imprison(Tag("ALD"));
        ASSERT_TRUE(prisoner.IsPrisoner());
        prisoners.emplace_back(&prisoner, c.freed);
    }

    Country("ALD").DailyUpdate();

    for (const auto& [prisoner, freed] : prisoners) {
        EXPECT_EQ(prisoner->IsPrisoner(), !freed) << prisoner->GetName();
        if (freed) {
            // The man from RED belongs to his former captor once freed and is not sent back to a
            // country without land.
            EXPECT_EQ(prisoner->GetCountryTag(), Tag("ALD")) << prisoner->GetName();
        }
    }
}

TEST_F(CountryDayTest, AnEnvoyComesHomeOnceHisMissionIsOver)
{
    CCharacter& envoy = Member(80, "EAS", false, 35, "juni");
    CFamilyDatabase::SendEnvoy(envoy, Tag("ALD"));
    // Read while the mission lasts, because the job is no longer valid once the envoy is home. The
    // cast relies on SendEnvoy having given him a diplomatic job.
    const CDate end = static_cast<const CDiploJob&>(envoy.GetJob()).GetEndDate();

    // The end date still belongs to the mission; he goes home with the update 24 hours later.
    // Until then he counts as a member of ALD, so it is ALD's update that sends him back.
    m_game.date = end;
    Country("ALD").DailyUpdate();
    EXPECT_EQ(envoy.GetCountryTag(), Tag("ALD"));
    EXPECT_TRUE(envoy.GetJob().IsDiploJob());

    m_game.date = CDate::FromHours(end.GetHours() + 24);
    Country("ALD").DailyUpdate();
    EXPECT_EQ(envoy.GetCountryTag(), Tag("EAS"));
    EXPECT_FALSE(envoy.GetJob().IsValid());
}
TEST_F(CountryDayTest, AHordesGeneralRulesTheCountryItTakesOverWithANewCourt)
{
    CCharacter& general = Member(85, "BAR", false, 35, "juni");
    // A Samnite horde led by him, without an army, as a save game gives it.
    CHorde horde;
    scripttest::ReadText(horde, "culture = samnite\ngeneral = { id = " + std::to_string(general.GetId().GetNumber()) +
                                    " type = " + std::to_string(general.GetId().GetType()) + " }\n");
    const size_t court = Country("ALD").GetCharacters().size();

    Country("ALD").BarbarianTakeover(&horde);

    EXPECT_EQ(general.GetCountryTag(), Tag("ALD"));
    EXPECT_EQ(Country("ALD").GetMonarch().GetId(), general.GetId());
    const std::vector<CIdRef>& members = Country("ALD").GetCharacters();
    // Six more members are the general and five newcomers. The loop below takes the last five
    // places, so the general has to join the court before them.
    ASSERT_EQ(members.size(), court + 6);
    for (size_t i = members.size() - 5; i < members.size(); ++i) {
        const CCharacter* newcomer = FindCharacter(members[i]);
        ASSERT_NE(newcomer, nullptr);
        EXPECT_EQ(newcomer->GetCulture(), &GetCultureDatabase().GetCulture("samnite"));
    }
}

TEST_F(CountryDayTest, AUnitGoingOverToTheCivilWarOpponentTakesItsLeaderAlong)
{
    Country("ALD").SetCivilWarOpponent(Tag("EAS"));
    CCharacter& claimant = Member(86, "EAS", false, 45);
    CCharacter& general = Member(87, "ALD", false, 45, "juni");
    auto army = std::make_unique<CArmy>(CId());
    army->BindLeader(MakeCharacterRef(general));
    for (int32_t i = 0; i < 2; ++i) {
        auto regiment = std::make_unique<CRegiment>(CId());
        regiment->SetPersonalLoyalty(&claimant);
        army->AddSubunit(std::move(regiment));
    }
    // The reference is taken before the pointer is moved away. It stays usable after the update
    // because the same unit changes hands, not a copy of it.
    CUnit& unit = *army;
    Country("ALD").AddUnit(std::move(army));

    Country("ALD").DailyUpdate();

    EXPECT_EQ(unit.GetOwner(), Tag("EAS"));
    EXPECT_EQ(general.GetCountryTag(), Tag("EAS"));
    EXPECT_TRUE(Country("ALD").GetUnits().IsEmpty());
    Country("EAS").RemoveUnit(unit);
}
} // namespace

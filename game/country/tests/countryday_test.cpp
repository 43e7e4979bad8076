// The country's day on the sample world: the barbarian takeover with and
// without a horde, a landless country's units, old diplomatic actions, the
// end of an omen, and troops loyal to the other side of a civil war.
#include "game/country/tests/collapsesupport.h"

#include "game/definitions/culture.h"
#include "game/definitions/omen.h"
#include "game/definitions/religion.h"
#include "engine/script/tests/scriptroundtrip.h"
#include "game/character/character.h"
#include "game/definitions/tests/fakecharacter.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/military/horde.h"
#include "game/military/hordes.h"
#include "game/state/messagehandler.h"

#include <gmock/gmock.h>

namespace
{
using collapsetest::CRecordingGame;
using collapsetest::Date;
using collapsetest::Fixed;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// An action of no kind in particular, addressed to a country.
class CTestAction final : public CNullDiplomaticAction
{
public:
    int32_t GetSaveKeyword() const override { return 1; }
};

class CountryDayTest : public collapsetest::CollapseTest
{
protected:
    void SetUp() override
    {
        CollapseTest::SetUp();
        InitIdTables(0, 0);
        CMessageHandler::GetInstance().TakePosted();
        // Every playable country has a living ruler, so that no succession
        // runs unasked.
        uint32_t id = 900;
        for (const char* letters : {"ALD", "EAS", "NOR", "RED", "WES"}) {
            CFakeCharacter& ruler = Character(id++, letters);
            Country(letters).InstallMonarch(CIdRef(ruler.GetId(), "ruler"), false);
        }
    }
    void TearDown() override
    {
        CMessageHandler::GetInstance().TakePosted();
        m_characters.clear();
        FreeIdTables();
        CollapseTest::TearDown();
    }

    CFakeCharacter& Character(uint32_t id, const char* letters)
    {
        auto& character = *m_characters.emplace_back(std::make_unique<CFakeCharacter>(CId(44, id)));
        character.SetCountryTag(Tag(letters));
        return character;
    }
    // The owned provinces whose controller is not the country.
    static int32_t Occupied(const char* letters)
    {
        int32_t count = 0;
        for (const int32_t id : Country(letters).GetOwnedProvinces())
            count += Province(id).GetController() == Tag(letters) ? 0 : 1;
        return count;
    }
    // The barbarians hold every owned province of ALD but the given ones,
    // which NOR holds; the counts are refreshed, and ALD has as many cities
    // as the barbarians hold provinces.
    static void BarbariansTakeAldmoor(std::initializer_list<int32_t> heldByNorthreach)
    {
        CCountry& aldmoor = Country("ALD");
        for (const int32_t id :
             std::vector<int32_t>(aldmoor.GetOwnedProvinces().begin(), aldmoor.GetOwnedProvinces().end()))
            TakeControl(id, std::find(heldByNorthreach.begin(), heldByNorthreach.end(), id) != heldByNorthreach.end()
                                ? "NOR"
                                : "BAR");
        aldmoor.Refresh();
        aldmoor.SetNumOfCities(aldmoor.GetNumOfBarbarianProvinces());
    }

    std::vector<std::unique_ptr<CFakeCharacter>> m_characters;
};

TEST_F(CountryDayTest, ATakeoverWithoutAHordeOnlySettlesTheLand)
{
    // ALD owns 1 to 5 and 16 to 20; its capital is 1. It holds 6 of EAS.
    BarbariansTakeAldmoor({3});
    TakeControl(6, "ALD");
    CWar& war = War({"ALD"}, {"EAS"});
    CUnit& raiders = MakeUnit("BAR", false, 2, {"levy_spearmen"});
    MakeUnit("BAR", false, 7, {"levy_spearmen"});
    CCountry& aldmoor = Country("ALD");
    const std::string culture = aldmoor.GetPrimaryCulture().GetName();
    const std::string government = aldmoor.GetGovernment().GetName();
    const CFixedPoint stability = aldmoor.GetStability();
    ASSERT_EQ(aldmoor.GetNumOfBarbarianProvinces(), 9);
    CRecordingGame game(m_game);

    aldmoor.DailyUpdate();

    EXPECT_EQ(Holders(1), "ALD/ALD");
    EXPECT_EQ(Holders(2), "ALD/ALD");
    EXPECT_EQ(Holders(3), "NOR/NOR");
    EXPECT_EQ(Holders(6), "EAS/EAS");
    EXPECT_EQ(Occupied("ALD"), 0);
    EXPECT_TRUE(war.GetAttackers().empty());
    // The barbarians' army in Aldmoor's land serves Aldmoor now.
    EXPECT_EQ(raiders.GetOwner(), Tag("ALD"));
    EXPECT_TRUE(aldmoor.GetUnits().Contains(&raiders));
    EXPECT_EQ(Country("BAR").GetUnits().GetCount(), 1);
    EXPECT_EQ(aldmoor.GetNumOfBarbarianProvinces(), 0);
    EXPECT_EQ(aldmoor.GetPrimaryCulture().GetName(), culture);
    EXPECT_EQ(aldmoor.GetGovernment().GetName(), government);
    EXPECT_EQ(aldmoor.GetStability(), stability);
    EXPECT_EQ(aldmoor.GetMonarch().GetId(), CId(44, 900));
    EXPECT_THAT(CMessageHandler::GetInstance().TakePosted(), IsEmpty());
    EXPECT_EQ(game.requests.at(0), "rebels ALD");
    EXPECT_EQ(game.requests.at(1), "combats ---");
}

TEST_F(CountryDayTest, AHordeHoldingTheCapitalTakesTheCountryOver)
{
    BarbariansTakeAldmoor({});
    CProvince& capital = Province(1);
    capital.SetCivilizationValue(Fixed(30000));
    // The game's horde holding the capital, as a save game gives it: Samnite,
    // of civilization 10.000, of the religion of Greyhill where it rose. Its
    // army stands there, outside Aldmoor's land.
    Province(7).SetReligion(*GetReligionDatabase().GetReligion("zoroastrianism"));
    auto raised = std::make_unique<CArmy>(CId(45, 7001));
    raised->SetOwner(Tag("BAR"));
    for (int32_t i = 0; i < 2; ++i)
        raised->AddSubunit(std::make_unique<CRegiment>(CId())).SetType(&Type("levy_spearmen"));
    CUnit* army = raised.get();
    Country("BAR").AddUnit(std::move(raised));
    army->SetLocation(7);
    CHordes hordes;
    auto read = std::make_unique<CHorde>();
    scripttest::ReadText(*read, "country = \"BAR\"\nculture = samnite\ncivilization_value = 10.000\n"
                                "province = 7\nlocation = 7\narmy = { id = 7001 type = 45 }\nprovinces = { 1 }\n");
    CHorde& horde = *read;
    hordes.AddHorde(std::move(read));
    CRecordingGame game(m_game);
    CCountry& aldmoor = Country("ALD");
    aldmoor.SetStability(Fixed(1000));

    aldmoor.DailyUpdate();

    EXPECT_EQ(aldmoor.GetPrimaryCulture().GetName(), "samnite");
    EXPECT_EQ(aldmoor.GetReligion().GetName(), "zoroastrianism");
    EXPECT_EQ(aldmoor.GetGovernment().GetName(), Country("BAR").GetGovernment().GetName());
    // A horde of civilization 10.000 takes 40 % of the capital's.
    EXPECT_EQ(capital.GetCivilizationValue().GetThousandths(), 18000);
    EXPECT_EQ(aldmoor.GetStability().GetThousandths(), -2000);
    EXPECT_EQ(army->GetOwner(), Tag("ALD"));
    EXPECT_TRUE(aldmoor.GetUnits().Contains(army));
    EXPECT_EQ(horde.GetArmy(), nullptr);
    EXPECT_TRUE(horde.IsDissolved());
    EXPECT_TRUE(horde.IsRuler());
    const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
    const auto takeover = std::find_if(posted.begin(), posted.end(),
                                       [](const CMessage& message) { return message.GetType() == "BARBARIAN_TAKEOVER"; });
    ASSERT_NE(takeover, posted.end());
    ASSERT_NE(takeover->GetVariables().Find("NAME"), nullptr);
    EXPECT_EQ(*takeover->GetVariables().Find("NAME"), horde.GetCountryName());
    ASSERT_NE(takeover->GetVariables().Find("COUNTRY"), nullptr);
    EXPECT_EQ(*takeover->GetVariables().Find("COUNTRY"), aldmoor.GetName());
}

TEST_F(CountryDayTest, TheBarbariansMustHoldAsManyProvincesAsTheCountryHasCities)
{
    BarbariansTakeAldmoor({3});
    CCountry& aldmoor = Country("ALD");
    aldmoor.SetNumOfCities(aldmoor.GetNumOfBarbarianProvinces() + 1);
    CRecordingGame game(m_game);

    aldmoor.DailyUpdate();

    EXPECT_EQ(Holders(2), "ALD/BAR");
    EXPECT_THAT(game.requests, IsEmpty());
}

TEST_F(CountryDayTest, ALandlessCountryLosesItsUnitsAndAComputerCountryItsEmptyOnes)
{
    // RED owns nothing.
    MakeUnit("RED", false, 18, {"levy_spearmen"}).SetName("first");
    MakeUnit("RED", true, 18, {}).SetName("second");
    // ALD's empty army goes the same day; EAS, the player's, keeps its own.
    MakeUnit("ALD", false, 1, {}).SetName("hollow");
    CUnit& kept = MakeUnit("EAS", false, 6, {});
    m_game.playerTagIndex = Tag("EAS").GetIndex();
    CRecordingGame game(m_game);

    for (const char* letters : {"RED", "ALD", "EAS"})
        Country(letters).DailyUpdate();

    EXPECT_TRUE(Country("RED").GetUnits().IsEmpty());
    EXPECT_TRUE(Country("ALD").GetUnits().IsEmpty());
    ASSERT_EQ(Country("EAS").GetUnits().GetCount(), 1);
    EXPECT_EQ(Country("EAS").GetUnits().GetHead()->GetValue(), &kept);
    // The units were deleted by the game's own rules; nothing else was asked.
    EXPECT_THAT(game.requests, IsEmpty());
}

// Every machine drops them alike, from the computer's countries and the
// players' (a player's own screen takes his at once; another machine's
// inbox of his would only grow).
TEST_F(CountryDayTest, EveryCountryDropsDiplomaticActionsOlderThanThreeDays)
{
    m_game.playerTagIndex = Tag("EAS").GetIndex();
    for (const char* letters : {"ALD", "EAS"})
        for (const char* date : {"479.12.28", "479.12.29", "479.12.31"}) {
            m_game.date = Date(date);
            Country(letters).AddToProposalInbox(std::make_unique<CTestAction>());
        }
    m_game.date = Date("480.1.1");

    for (const char* letters : {"ALD", "EAS"})
        Country(letters).DailyUpdate();

    // 480.1.1 less 72 hours is 479.12.29, which stays.
    for (const char* letters : {"ALD", "EAS"}) {
        std::vector<CDate> dates;
        for (const auto& action : Country(letters).GetProposalInbox())
            dates.push_back(action->GetLastCommandDate());
        EXPECT_THAT(dates, ElementsAre(Date("479.12.31"), Date("479.12.29"))) << letters;
    }
}

TEST_F(CountryDayTest, AnOmenPastItsYearEnds)
{
    const COmen& omen = *GetOmenDatabase().GetElements().back();
    Country("ALD").SetOmen(omen, Fixed(1000), Date("479.1.2"));
    Country("EAS").SetOmen(omen, Fixed(1000), Date("479.1.1"));

    for (const char* letters : {"ALD", "EAS"})
        Country(letters).DailyUpdate();

    EXPECT_EQ(&Country("ALD").GetOmen(), &omen);
    EXPECT_EQ(&Country("EAS").GetOmen(), &GetNoOmen());
}

// ALD fights a civil war against EAS; EAS's general, an ALD officer and an
// officer serving NOR have troops in ALD's units.
class LoyaltyTest : public CountryDayTest
{
protected:
    void SetUp() override
    {
        CountryDayTest::SetUp();
        Country("ALD").SetCivilWarOpponent(Tag("EAS"));
        m_rebel = &Person(1, "EAS");
        m_officer = &Person(2, "ALD");
        m_foreigner = &Person(3, "NOR");
    }
    void TearDown() override
    {
        m_people.clear();
        CountryDayTest::TearDown();
    }

    // A character of the country's, outside its court.
    CCharacter& Person(uint32_t id, const char* letters)
    {
        CCharacter& character = *m_people.emplace_back(std::make_unique<CCharacter>(CId(CCharacter::ID_TYPE, id)));
        character.SetCountryTag(Tag(letters));
        return character;
    }
    // An army of ALD in province 2 with one regiment loyal to each of the
    // characters given (null: loyal to nobody).
    CUnit& Army(const std::vector<CCharacter*>& loyalties)
    {
        CUnit& army = MakeUnit("ALD", false, 2, {});
        army.SetName("Legion");
        for (CCharacter* character : loyalties) {
            auto regiment = std::make_unique<CRegiment>(CId());
            regiment->SetType(&Type("levy_spearmen"));
            regiment->SetPersonalLoyalty(character);
            army.AddSubunit(std::move(regiment));
        }
        return army;
    }
    // The ids of the characters its regiments follow; 0 for none.
    static std::vector<uint32_t> Loyalties(const CUnit& unit)
    {
        std::vector<uint32_t> ids;
        for (const auto& subunit : unit.GetSubunits())
            ids.push_back(subunit->HasPersonalLoyalty() ? subunit->GetLoyalCharacter()->GetId().GetNumber() : 0);
        return ids;
    }

    std::vector<std::unique_ptr<CCharacter>> m_people;
    CCharacter* m_rebel = nullptr;
    CCharacter* m_officer = nullptr;
    CCharacter* m_foreigner = nullptr;
};

TEST_F(LoyaltyTest, TwoOfFourLoyalToTheOpponentLeaveInANewUnit)
{
    CUnit& army = Army({m_rebel, m_officer, m_rebel, m_foreigner});
    CRecordingGame game(m_game);

    Country("ALD").DailyUpdate();

    ASSERT_EQ(army.GetOwner(), Tag("ALD"));
    // The foreign officer's regiment follows nobody now.
    EXPECT_THAT(Loyalties(army), ElementsAre(2u, 0u));
    ASSERT_EQ(Country("EAS").GetUnits().GetCount(), 1);
    const CUnit& raised = *Country("EAS").GetUnits().GetHead()->GetValue();
    EXPECT_TRUE(raised.IsArmy());
    EXPECT_EQ(raised.GetLocation(), 2);
    EXPECT_EQ(raised.GetOwner(), Tag("EAS"));
    EXPECT_FALSE(raised.GetName().empty());
    EXPECT_THAT(Loyalties(raised), ElementsAre(1u, 1u));
}

TEST_F(LoyaltyTest, MoreThanHalfTakeTheWholeUnitOver)
{
    struct Case
    {
        std::vector<CCharacter*> loyalties;
        bool changesSides;
        // The regiments the unit keeps.
        int32_t kept;
    };
    const Case cases[] = {
        {{m_rebel, m_rebel, m_rebel, m_officer}, true, 4},
        {{m_rebel}, true, 1},
        {{m_rebel, m_officer}, false, 1},
        {{m_officer, nullptr, m_officer}, false, 3},
    };
    for (const Case& c : cases) {
        CUnit& army = Army(c.loyalties);
        const size_t size = c.loyalties.size();
        CRecordingGame game(m_game);

        Country("ALD").DailyUpdate();

        EXPECT_EQ(army.GetOwner() == Tag("EAS"), c.changesSides) << size;
        EXPECT_EQ(Country("EAS").GetUnits().Contains(&army), c.changesSides) << size;
        EXPECT_EQ(Country("ALD").GetUnits().Contains(&army), !c.changesSides) << size;
        EXPECT_EQ(army.GetSubunitCount(), c.kept) << size;
        for (const char* letters : {"ALD", "EAS"})
            for (CUnit* unit :
                 std::vector<CUnit*>(Country(letters).GetUnits().begin(), Country(letters).GetUnits().end()))
                Country(letters).RemoveUnit(*unit);
    }
}

TEST_F(LoyaltyTest, TheDayWalksOnOverUnitsThatLeaveTheList)
{
    CUnit& deserters = Army({m_rebel, m_rebel});
    MakeUnit("ALD", false, 2, {}).SetName("hollow");
    CUnit& divided = Army({m_rebel, m_officer});
    CUnit& loyal = Army({m_officer});
    CRecordingGame game(m_game);

    Country("ALD").DailyUpdate();

    EXPECT_EQ(deserters.GetOwner(), Tag("EAS"));
    EXPECT_THAT(game.requests, IsEmpty());
    std::vector<const CUnit*> kept(Country("ALD").GetUnits().begin(), Country("ALD").GetUnits().end());
    EXPECT_THAT(kept, ElementsAre(&divided, &loyal));
    EXPECT_THAT(Loyalties(divided), ElementsAre(2u));
    EXPECT_EQ(Country("EAS").GetUnits().GetCount(), 2);
}

TEST_F(LoyaltyTest, NoRegimentMovesInBattleOrWhenTheOpponentHoldsNothing)
{
    CUnit& fighting = Army({m_rebel, m_rebel});
    fighting.SetInCombat(true);
    Country("ALD").DailyUpdate();
    EXPECT_EQ(fighting.GetOwner(), Tag("ALD"));

    Country("ALD").SetCivilWarOpponent(Tag("RED"));
    m_rebel = &Person(4, "RED");
    CUnit& idle = Army({m_rebel, m_rebel, m_foreigner});
    Country("ALD").DailyUpdate();
    EXPECT_EQ(idle.GetOwner(), Tag("ALD"));
    // Without a civil war no regiment goes over; the unit's own day then
    // ends the loyalties to characters who serve other countries.
    EXPECT_THAT(Loyalties(idle), ElementsAre(0u, 0u, 0u));
    EXPECT_TRUE(Country("RED").GetUnits().IsEmpty());
}
TEST_F(LoyaltyTest, ALoyaltyIsSavedWhileItNamesACharacter)
{
    for (const bool binary : {false, true}) {
        CRegiment loyal;
        loyal.SetPersonalLoyalty(m_rebel);
        CRegiment copy;
        const auto [first, second] = countrytest::WriteReadWrite(loyal, copy, binary);
        EXPECT_EQ(first, second);
        ASSERT_TRUE(copy.HasPersonalLoyalty());
        EXPECT_EQ(copy.GetLoyalCharacter(), m_rebel);
        // Read back, it stands in his list beside the one it was copied from.
        EXPECT_THAT(m_rebel->GetLoyalSubunits(), ElementsAre(&loyal, &copy));
        if (!binary) {
            EXPECT_NE(first.find("loyalty="), std::string::npos) << first;
        }

        // A loyalty to nobody who exists is dropped as it is read.
        CRegiment forsaken;
        scripttest::ReadText(forsaken, "name = \"Gone\" loyalty = { id = 77 type = 44 }");
        EXPECT_EQ(forsaken.GetName(), "Gone");
        EXPECT_FALSE(forsaken.HasPersonalLoyalty());
        forsaken.SetName(std::string());
        EXPECT_EQ(countrytest::Written(forsaken, binary), countrytest::Written(CRegiment(), binary));
    }
    EXPECT_TRUE(m_rebel->GetLoyalSubunits().empty());
}

// The subunits and their character keep each other's lists: a subunit that
// goes leaves his list, and one whose man goes follows nobody.
TEST_F(LoyaltyTest, ASubunitAndItsCharacterLetGoOfEachOther)
{
    auto first = std::make_unique<CRegiment>();
    auto second = std::make_unique<CRegiment>();
    first->SetPersonalLoyalty(m_rebel);
    second->SetPersonalLoyalty(m_rebel);
    second->SetPersonalLoyalty(m_officer);
    EXPECT_THAT(m_rebel->GetLoyalSubunits(), ElementsAre(first.get()));
    EXPECT_THAT(m_officer->GetLoyalSubunits(), ElementsAre(second.get()));
    second->SetPersonalLoyalty(&CCharacter::GetNullCharacter());
    EXPECT_FALSE(second->HasPersonalLoyalty());
    EXPECT_TRUE(m_officer->GetLoyalSubunits().empty());

    first.reset();
    EXPECT_TRUE(m_rebel->GetLoyalSubunits().empty());
    second->SetPersonalLoyalty(m_foreigner);
    m_people.pop_back();
    EXPECT_FALSE(second->HasPersonalLoyalty());
}
} // namespace

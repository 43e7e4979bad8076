// Constructions on the sample world: regiments and ships completing into
// named units one at a time, buildings, colonies, and items read from saves.
#include "game/country/tests/economysupport.h"

#include "engine/platform/tests/logcapture.h"
#include "game/definitions/building.h"
#include "game/definitions/culture.h"
#include "game/map/construction.h"
#include "game/military/constructionrules.h"
#include "game/country/countrycommands.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/military/war.h"
#include "game/state/messagehandler.h"

#include <gmock/gmock.h>

#include <optional>

namespace
{
using countrytest::Date;

// Keeps what the game would send; answers for the computers when asked to.
class CKeepingPoster final : public IDiplomacyPoster
{
public:
    // Constructing the object registers it as the game's diplomacy poster, so a local variable is
    // enough to catch what is posted while it is in scope.
    explicit CKeepingPoster(bool forComputers) : m_forComputers(forComputers) { SetDiplomacyPoster(this); }
    // Puts back null rather than whatever poster stood before, so no pointer to a dead object
    // stays registered. Ending an inner poster would also leave an outer one unregistered, so keep
    // one at a time.
    ~CKeepingPoster() override { SetDiplomacyPoster(nullptr); }
    bool ChoosesForComputers() const override { return m_forComputers; }
    // Takes ownership of the command and only stores it. Nothing is carried out, so a posted
    // cancellation does not itself remove the item from its queue.
    void PostCommand(std::unique_ptr<CCommand> command) override { posted.push_back(std::move(command)); }

    std::vector<std::unique_ptr<CCommand>> posted;

private:
    bool m_forComputers;
};
using economytest::Fixed;

class ConstructionTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        // The base comes first, then the date is set: the completion dates written in the tests
        // are counted from 480.1.1.
        EconomyTest::SetUp();
        m_game.date = Date("480.1.1");
    }

    // Lets the days pass up to the date, each day's queue work done.
    void RunUntil(CProvince& province, const std::string& date)
    {
        // The date moves before the update, so the starting day gets no update and the end day
        // does: from 480.1.1 to 480.1.5 makes four updates. An end that is not later than the
        // current date does nothing. Only the given province's queue is worked, though the date is
        // the whole game's.
        const CDate end = Date(date);
        while (m_game.date < end) {
            m_game.date = CDate::FromHours(m_game.date.GetHours() + CDate::kHoursPerDay);
            province.UpdateConstructions(m_game.date);
        }
    }
    // Queues a regiment or ship that starts today and is due on the given date. The province owns
    // the item, so the returned reference must not be used once the item has completed or been
    // removed.
    CMilitaryConstruction& Recruit(CProvince& province, const char* type, const std::string& until,
                                   const char* country = "ALD")
    {
        auto item = std::make_unique<CMilitaryConstruction>(Type(type), CId(), CId(), false);
        item->SetCountry(Tag(country));
        item->Start(m_game.date, Date(until));
        return static_cast<CMilitaryConstruction&>(province.AddConstruction(std::move(item)));
    }
    // The first neighbour of the province that the country owns.
    static CProvince& OwnedNeighbour(int32_t id, const char* letters)
    {
        // Takes neighbours in the order of the map's adjacency list and throws when none fits, so
        // a caller gets a usable reference or the test fails.
        const CProvinceTemplate& place = *GetMap()->GetProvinceTemplate(id);
        for (int32_t i = 0; i < place.GetAdjacencyCount(); ++i)
            if (CProvince& neighbour = Province(place.GetNeighbourId(i)); neighbour.GetOwner() == Tag(letters))
                return neighbour;
        throw std::logic_error("no owned neighbour");
    }

    // Built with the fixture, before SetUp runs. It is optional so that a test can reset it and
    // see how items complete when no rules exist.
    std::optional<CConstructionRules> m_rules{std::in_place};
};

TEST_F(ConstructionTest, RegimentsTrainOneAtATimeAndJoinNamedArmies)
{
    CProvince& province = Province(1);
    CMilitaryConstruction& first = Recruit(province, "hoplites", "480.1.11");
    CMilitaryConstruction& second = Recruit(province, "levy_spearmen", "480.1.6");
    RunUntil(province, "480.1.5");
    // The spearmen need five days and were due on 480.1.6. Each of the four updates spent on the
    // hoplites pushed that back a day, to 480.1.10.
    EXPECT_EQ(second.GetCompletionDate(), Date("480.1.10"));
    // Progress is a percentage: four of the ten days from 480.1.1 to 480.1.11 are done.
    EXPECT_EQ(first.GetProgress(), 40);
    RunUntil(province, "480.1.11");
    // The first is done; the second waited nine days.
    ASSERT_EQ(province.GetConstructions().size(), 1u);
    EXPECT_EQ(province.GetConstructions()[0].get(), &second);
    // Ten updates have run, but the one that completed the hoplites did not push the spearmen
    // back: 480.1.6 and nine days make 480.1.15.
    EXPECT_EQ(second.GetCompletionDate(), Date("480.1.15"));
    RunUntil(province, "480.1.15");
    EXPECT_FALSE(province.HasConstruction());

    const CCountry& country = Country("ALD");
    // The spearmen do not join the army already standing in the province. Each finished regiment
    // gets a unit of its own, the earlier one at the head of the list.
    ASSERT_EQ(country.GetUnits().GetCount(), 2);
    const CUnit& army = *country.GetUnits().GetHead()->GetValue();
    EXPECT_TRUE(army.IsArmy());
    EXPECT_EQ(army.GetName(), "1st Legion");
    EXPECT_EQ(army.GetLocation(), 1);
    ASSERT_EQ(army.GetSubunitCount(), 1);
    const CSubunit& regiment = *army.GetSubunits()[0];
    EXPECT_EQ(regiment.GetName(), "1st Cohort of " + province.GetName());
    EXPECT_EQ(regiment.GetType(), &Type("hoplites"));
    EXPECT_EQ(regiment.GetHome(), 1);
    EXPECT_EQ(country.GetUnits().GetHead()->GetNext()->GetValue()->GetName(), "2nd Legion");
}

TEST_F(ConstructionTest, ShipsJoinNaviesAndPiratesRaiseThemWithoutLand)
{
    Recruit(Province(1), "triremes", "480.1.3");
    RunUntil(Province(1), "480.1.3");
    const CUnit& navy = *Country("ALD").GetUnits().GetHead()->GetValue();
    EXPECT_TRUE(navy.IsNavy());
    EXPECT_EQ(navy.GetName(), "1st Classis");
    // The ship takes its name from the country's own list, unlike a regiment, which is numbered
    // and named after its home province.
    EXPECT_THAT(Country("ALD").GetShipNames(), testing::Contains(navy.GetSubunits()[0]->GetName()));

    // Experience from the modifiers, pirates' morale from their navy: the
    // naval morale of their technology raised by the modifier.
    AddModifier(Country("PIR"), "global_start_experience = 0.2 naval_morale = 0.5");
    Recruit(Province(2), "triremes", "480.1.5", "PIR");
    RunUntil(Province(2), "480.1.5");
    const CSubunit& ship = *Country("PIR").GetUnits().GetHead()->GetValue()->GetSubunits()[0];
    // Fixed values count thousandths, so 20000 is 20: a start experience of 0.2 is a share of 100.
    // The morale of 1500 below is likewise 1.5.
    EXPECT_EQ(ship.GetExperience(), Fixed(20000));
    EXPECT_EQ(ship.GetMorale(), Fixed(1500));

    // A normal country without land raises nothing.
    Recruit(Province(3), "hoplites", "480.1.7", "WES");
    RunUntil(Province(3), "480.1.7");
    EXPECT_TRUE(Country("WES").GetUnits().IsEmpty());
}

TEST_F(ConstructionTest, ABuildingIsSetWhenItsDateComes)
{
    const CBuilding& barracks = *GetBuildingDatabase().GetBuilding("barracks");
    auto item = std::make_unique<CBuildingConstruction>(barracks);
    item->SetCountry(Tag("ALD"));
    item->Start(m_game.date, Date("480.1.4"));
    Province(2).AddConstruction(std::move(item));
    // Stopping one day short pins the boundary: the building must appear with the update of its
    // completion date and not before.
    RunUntil(Province(2), "480.1.3");
    EXPECT_FALSE(Province(2).HasBuilding(barracks));
    RunUntil(Province(2), "480.1.4");
    EXPECT_TRUE(Province(2).HasBuilding(barracks));
    EXPECT_FALSE(Province(2).HasConstruction());
}

TEST_F(ConstructionTest, AColonyTakesSettlersAndBecomesAnOwnedCore)
{
    CCountry& country = Country("ALD");
    CProvince& colony = Province(5);
    // Ownership is recorded twice, in the province and in the country's lists. Both are cleared by
    // hand here, so the checks at the end show that the finished colony restored both.
    colony.SetOwner(CCountryTag(), CDate(), false, false);
    colony.SetController(CCountryTag(), CDate(), false);
    country.RemoveOwnedProvince(5);
    country.RemoveControlledProvince(5);
    CProvince& source = OwnedNeighbour(5, "ALD");
    source.SetPopulation(1, Fixed(12000));
    source.SetCivilizationValue(Fixed(60000));
    // The capital has exactly 10 people: it gives nobody.
    country.SetCapital(16);
    Province(16).SetPopulation(0, Fixed(10000));

    auto item = std::make_unique<CColonyConstruction>();
    item->SetCountry(Tag("ALD"));
    item->Start(m_game.date, Date("480.2.1"));
    // Adding the item already has effects: the culture is settled and the settlers leave their
    // home. Both are checked before a single day passes.
    CColonyConstruction& placed = static_cast<CColonyConstruction&>(colony.AddConstruction(std::move(item)));
    EXPECT_EQ(&placed.GetCulture(), &country.GetPrimaryCulture());
    // The neighbour had 12000 and gave 4000, the same number that is found in the colony once it
    // is finished.
    EXPECT_EQ(source.GetTotalPopulation(), Fixed(8000));
    EXPECT_EQ(Province(16).GetTotalPopulation(), Fixed(10000));

    RunUntil(colony, "480.2.1");
    EXPECT_EQ(colony.GetOwner(), Tag("ALD"));
    EXPECT_EQ(colony.GetController(), Tag("ALD"));
    EXPECT_TRUE(colony.IsCore(Tag("ALD")));
    EXPECT_TRUE(colony.IsColony());
    EXPECT_EQ(colony.GetTotalPopulation(), Fixed(4000));
    EXPECT_TRUE(country.GetOwnedProvinces().Contains(5));
    EXPECT_TRUE(country.GetControlledProvinces().Contains(5));
}

TEST_F(ConstructionTest, ItemsReadBackWithTheirProvince)
{
    CProvince& province = Province(4);
    // The queue holds one item of each kind, in the order regiment, colony, building. The indices
    // used on the copy below rely on that order.
    Recruit(province, "hoplites", "480.3.1");
    auto colony = std::make_unique<CColonyConstruction>();
    colony->SetCountry(Tag("NOR"));
    colony->Start(m_game.date, Date("480.4.1"));
    colony->SetCulture(Country("NOR").GetPrimaryCulture());
    province.AddConstruction(std::move(colony));
    auto building = std::make_unique<CBuildingConstruction>(*GetBuildingDatabase().GetBuilding("academy"));
    building->Start(m_game.date, Date("480.5.1"));
    province.AddConstruction(std::move(building));

    for (const bool binary : {false, true}) {
        // Each format reads into a fresh province, so the count of three cannot include items left
        // from the round before.
        CProvince copy(4, province.GetName());
        const auto [first, second] = countrytest::WriteReadWrite(province, copy, binary);
        // The province as written and the copy as written after reading must be the same text or
        // bytes, which covers fields not checked one by one.
        EXPECT_EQ(first, second);
        ASSERT_EQ(copy.GetConstructions().size(), 3u);
        // The cast is unchecked: it holds only because the count was asserted first and the colony
        // was queued second.
        const auto& culture = static_cast<const CColonyConstruction&>(*copy.GetConstructions()[1]).GetCulture();
        EXPECT_EQ(culture.GetName(), "greek");
        // From 480.1.1 to 480.5.1 is 31 + 28 + 31 + 30 = 120 days, with no leap day counted.
        EXPECT_EQ(copy.GetConstructions()[2]->GetDuration(), 120);
    }
    EXPECT_THAT(countrytest::Written(province, false), testing::HasSubstr("hoplites"));
}

TEST_F(ConstructionTest, ANewControllerEndsTheWorkAndANewOwnerLosesOnlyTheTraining)
{
    CProvince& province = Province(1);
    ASSERT_EQ(province.GetOwner(), Tag("ALD"));
    // The academy is queued between two regiments, so the change of owner has to drop items on
    // both sides of it and keep the middle one.
    Recruit(province, "hoplites", "480.3.1");
    auto academy = std::make_unique<CBuildingConstruction>(*GetBuildingDatabase().GetBuilding("academy"));
    academy->SetCountry(Tag("ALD"));
    academy->Start(m_game.date, Date("480.5.1"));
    province.AddConstruction(std::move(academy));
    Recruit(province, "levy_spearmen", "480.3.1");

    // Handed over whole: the regiments in training are lost, the building
    // goes on for the new owner.
    province.ChangeOwner(Tag("EAS"), m_game.date, false, true);
    ASSERT_EQ(province.GetConstructions().size(), 1u);
    EXPECT_TRUE(province.GetConstructions()[0]->IsBuilding());
    // The kept building is also reassigned: it was begun for ALD and now belongs to the new owner.
    EXPECT_EQ(province.GetConstructions()[0]->GetCountry(), Tag("EAS"));

    // A capture that leaves the controller as it was leaves the work too.
    province.ResolveCapture(Tag("WES"));
    EXPECT_EQ(province.GetController(), Tag("EAS"));
    EXPECT_EQ(province.GetConstructions().size(), 1u);

    // Taken by an enemy, nothing under way is left.
    CWar war;
    // No war was set up for the capture by WES above, and it changed nothing. This one makes ALD
    // and EAS enemies, so the next capture does hand over control and empties the queue.
    war.AddAttacker(Tag("ALD"));
    war.AddDefender(Tag("EAS"));
    province.ResolveCapture(Tag("ALD"));
    EXPECT_EQ(province.GetController(), Tag("ALD"));
    EXPECT_THAT(province.GetConstructions(), testing::IsEmpty());
}

TEST_F(ConstructionTest, TooltipsNameWhatIsBuiltAndWhen)
{
    CMilitaryConstruction& regiment = Recruit(Province(1), "hoplites", "480.3.1");
    EXPECT_THAT(regiment.GetTooltipText(), testing::StartsWith("Raising hoplites until 1 March"));
    CMilitaryConstruction& ship = Recruit(Province(1), "triremes", "480.3.1");
    // The ship stands behind the regiment in the same queue. Only the wording before the date is
    // compared, which is what differs between regiments and ships.
    EXPECT_THAT(ship.GetTooltipText(), testing::StartsWith("Building triremes until"));
    auto colony = std::make_unique<CColonyConstruction>();
    colony->SetCountry(Tag("ALD"));
    colony->Start(m_game.date, Date("480.4.1"));
    EXPECT_THAT(colony->GetTooltipText(), testing::EndsWith("\nSettlers from " + Tag("ALD").GetName()));
    // This item has no country, no dates and no place in a queue, so its text must not depend on
    // any of them to be produced. Only the beginning is compared.
    CBuildingConstruction building(*GetBuildingDatabase().GetBuilding("barracks"));
    EXPECT_THAT(building.GetTooltipText(), testing::StartsWith("Building " +
                                                               GetBuildingDatabase().GetBuilding("barracks")->GetName()));
}

TEST_F(ConstructionTest, ItemsNamingNothingAreDroppedAndShortOnesTakeADay)
{
    // A province apart from the one on the map, so its queue holds nothing but what the text below
    // puts there.
    CProvince province(4, "Dunharrow");
    countrytest::CTextReader reader(
        "building_construction = { start_date = \"480.1.1\" date = \"480.2.1\" building = 999 }\n"
        "building_construction = { start_date = \"480.1.1\" date = \"480.2.1\" building = 0 }\n"
        "military_construction = { start_date = \"480.1.1\" date = \"480.2.1\" type = catapults }\n"
        "military_construction = { start_date = \"480.1.1\" date = \"480.1.1\" type = hoplites }\n");
    reader.Get().Read(province);
    // Exactly three errors, in reading order. The fourth entry, whose two dates are equal, is
    // accepted without one.
    EXPECT_THAT(LinesOn(LOG_ERROR), testing::ElementsAre(testing::HasSubstr("building 999"),
                                                         testing::HasSubstr("building 0"),
                                                         testing::HasSubstr("catapults")));
    ASSERT_EQ(province.GetConstructions().size(), 1u);
    // Starting and ending on 480.1.1 would be a duration of 0 days; it is raised to 1.
    EXPECT_EQ(province.GetConstructions()[0]->GetDuration(), 1);
}
TEST_F(ConstructionTest, WithoutTheRulesAnItemCompletesWithoutConsequenceLoggedOnlyInARunningGame)
{
    // From here on nothing can turn a finished item into a unit. The item must still leave the
    // queue, or it would block those behind it.
    m_rules.reset();
    // No game runs: in silence.
    {
        // The block ends this capture before the second one begins, so each sees only its own half
        // of the test.
        platformtest::CLogCapture log;
        Recruit(Province(1), "hoplites", "480.1.3");
        RunUntil(Province(1), "480.1.3");
        EXPECT_FALSE(Province(1).HasConstruction());
        EXPECT_TRUE(Country("ALD").GetUnits().IsEmpty());
        EXPECT_THAT(log.GetTexts(LOG_ERROR), testing::IsEmpty());
    }
    // A running game without them: each item is logged.
    m_game.inGame = true;
    platformtest::CLogCapture log;
    Recruit(Province(1), "hoplites", "480.1.6");
    RunUntil(Province(1), "480.1.6");
    EXPECT_FALSE(Province(1).HasConstruction());
    EXPECT_TRUE(Country("ALD").GetUnits().IsEmpty());
    EXPECT_TRUE(log.Contains(LOG_ERROR, "No construction rules in the running game: a regiment or ship completed"));
}

// An item whose type the province can no longer raise is cancelled once, by
// the machine that answers for the computers, at its place among the
// military items; a besieged province cancels what it trains too.
TEST_F(ConstructionTest, AnItemThatCanNoLongerBeRaisedIsCancelledOnce)
{
    // A province whose goods and routes offer no triremes.
    const CSubunitType& ships = Type("triremes");
    CProvince* inland = nullptr;
    // Ids start at 1, and the loop condition ends the search at the first match. The assertion
    // after it stops the test if the sample map offers no such province.
    for (int32_t id = 1; id < GetMap()->GetProvinceCount() && inland == nullptr; ++id)
        if (Province(id).GetOwner() == Tag("ALD") && !Province(id).CanRecruitUnitType(ships.GetCategory()))
            inland = &Province(id);
    ASSERT_NE(inland, nullptr);
    // The order of the rounds matters: the first empties the queue at its end, while the second
    // leaves its items behind, which is harmless only because it is last.
    for (const bool forComputers : {true, false}) {
        SCOPED_TRACE(forComputers);
        CKeepingPoster poster(forComputers);
        // The start date is copied into the lambda. RunUntil moves the game's date, and reading
        // that instead would make later(9) mean a different day after the run.
        const auto later = [start = m_game.date](int32_t days) {
            return CDate::FromHours(start.GetHours() + days * CDate::kHoursPerDay).ToString();
        };
        auto academy = std::make_unique<CBuildingConstruction>(*GetBuildingDatabase().GetBuilding("academy"));
        academy->SetCountry(Tag("ALD"));
        // At 100 days the academy is still under way on day 9, so it stands at the front of the
        // queue throughout the round.
        academy->Start(m_game.date, Date(later(100)));
        inland->AddConstruction(std::move(academy));
        Recruit(*inland, "levy_spearmen", later(5));
        Recruit(*inland, "triremes", later(5));
        // The ship waits its turn behind the militia, which any province
        // raises, then is found out, once.
        RunUntil(*inland, later(9));
        if (!forComputers) {
            EXPECT_TRUE(poster.posted.empty());
            continue;
        }
        // Several updates follow the day the militia is done, yet the command is posted a single
        // time rather than once a day.
        ASSERT_EQ(poster.posted.size(), 1u);
        const auto* cancel = dynamic_cast<const CCancelUnitCommand*>(poster.posted[0].get());
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->GetProvince(), inland->GetId());
        EXPECT_EQ(cancel->GetUnitType(), &ships);
        // The position counts military items only: the militia is finished and the academy ahead
        // is skipped, so the ship is number 0.
        EXPECT_EQ(cancel->GetPosition(), 0);
        EXPECT_EQ(cancel->GetCountry(), Tag("ALD"));
        // The kept command was not carried out and the academy is unfinished, so the queue is
        // emptied by hand for the next round.
        while (inland->HasConstruction())
            inland->RemoveConstruction(0);
    }
}

// What is finished in the player's country is told: a building with its
// name and province, a colony with the country's texts.
TEST_F(ConstructionTest, ThePlayerHearsOfFinishedBuildingsAndColonies)
{
    m_game.playerTagIndex = Tag("ALD").GetIndex();
    // Throws away messages posted earlier, so that the count of one below covers only the
    // barracks.
    CMessageHandler::GetInstance().TakePosted();
    const CBuilding& barracks = *GetBuildingDatabase().GetBuilding("barracks");
    auto item = std::make_unique<CBuildingConstruction>(barracks);
    item->SetCountry(Tag("ALD"));
    item->Start(m_game.date, Date("480.1.3"));
    Province(2).AddConstruction(std::move(item));
    RunUntil(Province(2), "480.1.3");
    std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].GetType(), "BUILDING_DONE");
    EXPECT_EQ(*posted[0].GetVariables().Find("NAME"), barracks.GetName());
    EXPECT_EQ(*posted[0].GetVariables().Find("PROV"), Province(2).GetName());
    EXPECT_EQ(posted[0].GetProvince(), 2);

    CProvince& colony = Province(5);
    // As for any new colony here, province and country are both cleared of the old ownership
    // before the settlers are sent.
    colony.SetOwner(CCountryTag(), CDate(), false, false);
    colony.SetController(CCountryTag(), CDate(), false);
    Country("ALD").RemoveOwnedProvince(5);
    Country("ALD").RemoveControlledProvince(5);
    auto settlers = std::make_unique<CColonyConstruction>();
    settlers->SetCountry(Tag("ALD"));
    settlers->Start(m_game.date, Date("480.1.5"));
    colony.AddConstruction(std::move(settlers));
    RunUntil(colony, "480.1.5");
    posted = CMessageHandler::GetInstance().TakePosted();
    // Other messages may come with the colony, so the number is left open and the last one is
    // examined. Calling back() on an empty vector would be undefined, hence the assertion.
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back().GetType(), "COLSUCCESS");
    EXPECT_EQ(*posted.back().GetVariables().Find("PROV"), colony.GetName());
    EXPECT_NE(posted.back().GetVariables().Find("COUNTRY"), nullptr);
}
} // namespace

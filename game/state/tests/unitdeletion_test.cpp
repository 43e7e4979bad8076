// Deleting units in a running game: a navy takes the armies it carries
// with it, an embarked army leaves its navy, the selection lets go first,
// a commander loses his post, a misplaced unit is logged and still freed
// from whichever country lists it, and the end of the day's tick deletes
// what the day queued.
#include "game/state/tests/worldsupport.h"

#include "game/character/character.h"
#include "game/character/characterref.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/map/gamelink.h"
#include "game/military/unit.h"
#include "game/military/unitrules.h"
#include "game/state/headlessgame.h"
#include "game/state/unitdeletion.h"

namespace
{
using statetest::Country;
using statetest::Tag;
using statetest::WorldTest;

// Remembers the units that left the selection, and whether their country
// still listed them then.
class CSelectionScreen final : public IGameScreen
{
public:
    CSelectionScreen() { SetGameScreen(this); }
    ~CSelectionScreen() override { SetGameScreen(nullptr); }
    void RequestUpdate(int32_t) override {}
    void RequestProvinceUpdate(int32_t, int32_t) override {}
    void OnUnitLeavesOwner(const CUnit& unit) override
    {
        const CCountry* owner = unit.GetOwner().GetCountry();
        const bool listed = owner != nullptr && owner->GetUnits().Contains(const_cast<CUnit*>(&unit));
        const CArmy* army = unit.AsArmy();
        deselected.push_back(unit.GetName() + (listed || (army != nullptr && army->IsEmbarked()) ? "" : " (gone)"));
    }
    std::vector<std::string> deselected;
};

class UnitDeletionTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
        StartHeadlessGame(GetDefines().GetStartDate(), 7);
        m_log->lines.clear();
    }

    // A unit of the country in its capital, with one regiment or ship.
    template <typename T>
    static std::unique_ptr<T> Make(const char* name, const char* country)
    {
        auto unit = std::make_unique<T>(CId());
        unit->SetName(name);
        unit->AddSubunit(std::make_unique<CRegiment>(CId()));
        unit->SetOwner(Tag(country));
        unit->SetLocation(Country(country).GetCapital());
        return unit;
    }
    // The unit joins the country's units.
    template <typename T>
    static T& Raise(const char* name, const char* country)
    {
        std::unique_ptr<T> unit = Make<T>(name, country);
        T& raised = *unit;
        Country(country).AddUnit(std::move(unit));
        return raised;
    }
    // An army of the country boards the navy.
    static CArmy& Board(CNavy& navy, const char* name)
    {
        CArmy& army = Raise<CArmy>(name, navy.GetOwner().GetLetters().c_str());
        navy.AddCarriedArmy(army);
        return army;
    }
    static bool Exists(const CId& id) { return FindObjectById<CUnit>(id) != nullptr; }
    // The units the capital's province lists.
    static size_t UnitsInCapital(const char* country)
    {
        return FindUnitsIn(Country(country).GetCapital()).size();
    }
};

TEST_F(UnitDeletionTest, ANavyCarryingTwoArmiesDeletesAllThree)
{
    CCountry& aldmoor = Country("ALD");
    const size_t before = static_cast<size_t>(aldmoor.GetUnits().GetCount());
    CNavy& navy = Raise<CNavy>("Fleet", "ALD");
    Board(navy, "First");
    Board(navy, "Second");
    const std::vector<CArmy*> cargo = navy.GetCarriedArmies();
    ASSERT_EQ(cargo.size(), 2u);
    const std::vector<CId> ids = {navy.GetId(), cargo[0]->GetId(), cargo[1]->GetId()};
    for (CArmy* army : cargo)
        EXPECT_EQ(army->GetTransport(), &navy);

    CGameState::DeleteUnit(&navy);

    for (const CId& id : ids)
        EXPECT_FALSE(Exists(id)) << id.GetNumber();
    EXPECT_EQ(static_cast<size_t>(aldmoor.GetUnits().GetCount()), before);
    EXPECT_TRUE(m_log->ErrorLines().empty());
}

TEST_F(UnitDeletionTest, AnEmbarkedArmyLeavesItsNavyAndNothingIsLogged)
{
    CNavy& navy = Raise<CNavy>("Fleet", "ALD");
    Board(navy, "First");
    Board(navy, "Second");
    CArmy* first = navy.GetCarriedArmies()[0];
    CArmy* second = navy.GetCarriedArmies()[1];

    DeleteUnit(*first);

    EXPECT_EQ(navy.GetCarriedArmies(), std::vector<CArmy*>{second});
    EXPECT_TRUE(Exists(navy.GetId()));
    EXPECT_TRUE(m_log->ErrorLines().empty());
    DeleteUnit(navy);
}

TEST_F(UnitDeletionTest, TheSelectionLetsGoFirstTheArmiesAboardThenTheNavy)
{
    CSelectionScreen screen;
    CNavy& navy = Raise<CNavy>("Fleet", "ALD");
    Board(navy, "First");
    Board(navy, "Second");
    Board(navy, "Third");
    navy.SetSelected(true);
    navy.GetCarriedArmies()[0]->SetSelected(true);
    navy.GetCarriedArmies()[2]->SetSelected(true);
    CArmy& ashore = Raise<CArmy>("Ashore", "ALD");

    DeleteUnit(navy);
    DeleteUnit(ashore);

    // Only the selected ones, each while its country or its navy still
    // holds it.
    EXPECT_EQ(screen.deselected, (std::vector<std::string>{"First", "Third", "Fleet"}));
}

TEST_F(UnitDeletionTest, ACommanderOfADeletedArmyLosesHisPost)
{
    CCountry& aldmoor = Country("ALD");
    CCharacter* general = nullptr;
    for (const CIdRef& member : aldmoor.GetCharacters())
        if (CCharacter* character = FindObjectById<CCharacter>(member.GetId());
            character != nullptr && !character->GetJob().IsValid() && character->IsValid())
            general = character;
    ASSERT_NE(general, nullptr);
    CArmy& army = Raise<CArmy>("Legion", "ALD");
    army.BindLeader(MakeCharacterRef(*general));
    general->SetJob(std::make_unique<CUnitJob>(*general, Tag("ALD"), CIdRef(army.GetId(), army.GetName()), false,
                                               GetGameState()->GetDate()));
    ASSERT_TRUE(general->GetJob().IsUnitJob());

    DeleteUnit(army);

    EXPECT_FALSE(general->GetJob().IsValid());
}

TEST_F(UnitDeletionTest, AUnitItsOwnerDoesNotListIsLoggedAndTakenFromTheCountryThatDoes)
{
    // Eastmarch's army in Aldmoor's list.
    std::unique_ptr<CArmy> made = Make<CArmy>("Stray", "EAS");
    CArmy& stray = *made;
    Country("ALD").AddUnit(std::move(made));
    stray.SetOwner(Tag("EAS"));
    const CId id = stray.GetId();

    DeleteUnit(stray);

    const std::vector<std::string> errors = m_log->ErrorLines();
    ASSERT_EQ(errors.size(), 5u);
    EXPECT_EQ(errors[0], "pUnit->GetCountry().GetCountry().GetUnits().Contains(pUnit) != true\n");
    EXPECT_EQ(errors[1], "pUnit->GetCountry(): " + Tag("EAS").GetName() + " (" +
                             std::to_string(Tag("EAS").GetIndex()) + ") \n");
    EXPECT_EQ(errors[2], "pUnit->IsArmy(): 1   pUnit->GetLocation(): " +
                             FindProvince(Tag("EAS").GetCountry()->GetCapital())->GetName() + "\n");
    EXPECT_EQ(errors[3], "pUnit->GetNumSubUnits(): 1\n");
    EXPECT_EQ(errors[4], "Unit is actually in " + Tag("ALD").GetName() + " instead of " + Tag("EAS").GetName() + "\n");
    // Gone, and no list points at it.
    EXPECT_FALSE(Exists(id));
    for (const CUnit* unit : Country("ALD").GetUnits())
        EXPECT_NE(unit->GetId(), id);
}

TEST_F(UnitDeletionTest, TheEndOfTheDaysTickDeletesWhatTheDayQueuedAndDropsWhatIsGone)
{
    CArmy& first = Raise<CArmy>("First", "ALD");
    CArmy& second = Raise<CArmy>("Second", "ALD");
    CArmy& gone = Raise<CArmy>("Gone", "ALD");
    const std::vector<CId> ids = {first.GetId(), second.GetId(), gone.GetId()};
    const size_t inCapital = UnitsInCapital("ALD");
    // Queued twice, and one deleted before the tick ends.
    DeleteUnitNext(first);
    DeleteUnitNext(first);
    DeleteUnitNext(gone);
    DeleteUnitNext(second);
    DeleteUnit(gone);
    EXPECT_EQ(CGameState::GetPendingDeletionCount(), 4u);
    EXPECT_TRUE(Exists(ids[0]));

    GetGameState()->AdvanceDay();

    EXPECT_EQ(CGameState::GetPendingDeletionCount(), 0u);
    for (const CId& id : ids)
        EXPECT_FALSE(Exists(id));
    EXPECT_EQ(UnitsInCapital("ALD"), inCapital - 3);
    EXPECT_TRUE(m_log->ErrorLines().empty());
}

TEST_F(UnitDeletionTest, AResetForgetsTheQueue)
{
    CArmy& army = Raise<CArmy>("Queued", "ALD");
    DeleteUnitNext(army);
    GetGameState()->Reset();
    EXPECT_EQ(CGameState::GetPendingDeletionCount(), 0u);
}
// A game that ends takes every unit with it, the armies aboard a navy and
// the selected ones too, and the provinces list none of them afterwards.
TEST_F(UnitDeletionTest, TheEndOfAGameTakesEveryUnitAway)
{
    CSelectionScreen screen;
    CNavy& navy = Raise<CNavy>("Fleet", "ALD");
    Board(navy, "First");
    CArmy& selected = Raise<CArmy>("Selected", "RED");
    selected.SetSelected(true);
    std::vector<CId> ids = {navy.GetId(), navy.GetCarriedArmies()[0]->GetId(), selected.GetId()};
    CGameState::DeleteUnitNext(selected);

    DeleteAllUnits();

    for (const CId& id : ids)
        EXPECT_FALSE(Exists(id)) << id.GetNumber();
    const CCountryDatabase& countries = GetCountryDatabase();
    for (int32_t index = 0; index < countries.GetCount(); ++index)
        EXPECT_EQ(countries.GetCountry(index)->GetUnits().GetCount(), 0) << index;
    EXPECT_EQ(UnitsInCapital("ALD"), 0u);
    EXPECT_EQ(UnitsInCapital("RED"), 0u);
    EXPECT_EQ(screen.deselected, std::vector<std::string>{"Selected"});
    EXPECT_EQ(CGameState::GetPendingDeletionCount(), 0u);
    EXPECT_TRUE(m_log->ErrorLines().empty());
}
} // namespace

// The unit commands: their blocks, the host's sender check, what IsValid
// refuses, and what they do on every machine.
#include "game/country/tests/economysupport.h"

#include "engine/platform/random.h"
#include "engine/platform/system.h"
#include "engine/script/idtables.h"
#include "engine/session/commandauthority.h"
#include "engine/session/commandregistry.h"
#include "engine/session/gameversion.h"
#include "engine/session/session.h"
#include "engine/session/tests/commandroundtrip.h"
#include "game/country/countrycommands.h"
#include "game/map/pathfinder.h"
#include "game/map/port.h"
#include "game/military/combatmanager.h"
#include "game/military/unitcommands.h"
#include "game/military/unitrules.h"
#include "game/state/messagehandler.h"

#include <gmock/gmock.h>

#include <functional>

namespace
{
using commandtest::RoundTrip;
using economytest::Fixed;

// Machine 2 plays EAS; nobody else plays anything.
class CEastfoldAtMachineTwo final : public CPlayerDirectory
{
public:
    std::string GetPlayerName(int32_t machineId) const override { return machineId == 2 ? "Livia" : ""; }
    bool PlaysCountry(int32_t machineId, const std::string& tag) const override
    {
        return machineId == 2 && tag == "EAS";
    }
};

class UnitCommandsTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        InitIdTables(0, 0);
        SetSystem(std::make_unique<CWinSystem>());
        GetSystem()->SetRandomSeed(4512);
        SeedGlobalRandom();
        InstallUnitCommandTypes();
        RegisterAllCommands();
    }
    void TearDown() override
    {
        ClearCommandRegistry();
        SetPlayerDirectory(nullptr);
        CCombatManager::Destroy();
        DeleteSystem();
        EconomyTest::TearDown();
        FreeIdTables();
    }
    // A unit under a new run-time id, as the commands find units by id.
    static CUnit& Registered(const char* country, bool navy, int32_t location, std::initializer_list<const char*> types)
    {
        CUnit& unit = MakeUnit(country, navy, location, types);
        EXPECT_EQ(FindObjectById<CUnit>(unit.GetId()), &unit);
        return unit;
    }
};

TEST_F(UnitCommandsTest, AMoveOrderTravelsWithItsFieldsFirstAndReadsBack)
{
    CUnit& army = Registered("ALD", false, 1, {"hoplites"});
    const int32_t target = LandNeighbours(1).front();
    const CMoveOrderCommand order(army, target, true);
    const std::string text = commandtest::Text(order);
    EXPECT_EQ(text.find("move_order={\nunit={"), 0u) << text;
    EXPECT_LT(text.find("clear=yes"), text.find("tickstamp")) << text;
    for (const bool binary : {false, true}) {
        const auto copy = RoundTrip(order, binary);
        const auto* read = dynamic_cast<const CMoveOrderCommand*>(copy.get());
        ASSERT_NE(read, nullptr) << binary;
        EXPECT_EQ(read->GetProvince(), target);
        EXPECT_TRUE(read->IsClear());
        EXPECT_TRUE(read->IsValid());
        EXPECT_EQ(read->GetActingCountry(), "ALD");
    }
}

// The route an order carries may stand in for the path search only while
// it still leads from where the unit stands to the province: with any route
// the order is valid exactly when the same order without one is.
TEST_F(UnitCommandsTest, AMoveOrderWithARouteIsValidExactlyWhenOneWithoutIs)
{
    CUnit& army = Registered("ALD", false, 1, {"hoplites"});
    // A province of our own land at least two steps away.
    int32_t target = 0;
    CList<int32_t> found;
    for (int32_t id = 2; id <= 5 && target == 0; ++id) {
        CList<int32_t> path;
        if (CPathFinder().FindPath(CUnitPathView(army), Province(1), Province(id), path) && path.GetCount() >= 2) {
            target = id;
            found = path;
        }
    }
    ASSERT_NE(target, 0);
    auto route = std::make_shared<CMoveOrderCommand::SRoute>();
    route->start = 1;
    for (const int32_t step : found)
        route->steps.push_back(step);
    // A route that jumps straight to the province.
    auto jump = std::make_shared<CMoveOrderCommand::SRoute>();
    jump->start = 1;
    jump->steps = {target};
    const auto agree = [&](const char* when) {
        const CMoveOrderCommand plain(army, target, true);
        EXPECT_TRUE(plain.GetProvince() == target);
        const bool expected = plain.IsValid();
        struct SCase
        {
            std::shared_ptr<const CMoveOrderCommand::SRoute> route;
            size_t length;
        };
        for (const SCase& given : {SCase{route, route->steps.size()}, SCase{route, 1}, SCase{jump, 1}}) {
            CMoveOrderCommand routed(army, target, true);
            routed.SetRoute(given.route, given.length);
            EXPECT_EQ(routed.IsValid(), expected) << when << ", route of " << given.route->steps.size()
                                                  << " steps taken to step " << given.length;
        }
        return expected;
    };
    EXPECT_TRUE(agree("the way open"));
    // The unit stands elsewhere: the route does not start there.
    army.SetLocation(target);
    agree("the unit at the province");
    army.SetLocation(1);
    // Every other land province is given to a country we have no access
    // to: no way leads there any more, the route's steps included.
    for (int32_t id = 2; id < GetMap()->GetSeaStart(); ++id)
        if (id != target) {
            Hold(id, "NOR");
            TakeControl(id, "NOR");
        }
    EXPECT_FALSE(agree("the way shut"));
}

TEST_F(UnitCommandsTest, TheHostDropsAnOrderForAnotherCountrysArmyFromAJoinedMachine)
{
    CEastfoldAtMachineTwo directory;
    SetPlayerDirectory(&directory);
    CUnit& theirs = Registered("ALD", false, 1, {"hoplites"});
    CUnit& own = Registered("EAS", false, 6, {"hoplites"});
    std::unique_ptr<CCommand> forged = std::make_unique<CMoveOrderCommand>(theirs, LandNeighbours(1).front(), true);
    EXPECT_FALSE(AuthoriseCommand(forged, 2));
    std::unique_ptr<CCommand> allowed = std::make_unique<CMoveOrderCommand>(own, LandNeighbours(6).front(), true);
    EXPECT_TRUE(AuthoriseCommand(allowed, 2));
    // An id that names no unit acts for nobody.
    std::unique_ptr<CCommand> stray = std::make_unique<CCancelMovementCommand>(theirs);
    DeleteUnit(theirs);
    EXPECT_FALSE(AuthoriseCommand(stray, 2));
}

// Every unit command as a joined machine might send it, the machine
// playing Eastfold: for its own units it is taken; for Aldmoor's units,
// regiments or ships, or mixing them with its own, it is refused by the
// host or by the command's validity, and running the refused ones through
// a session changes no unit.
TEST_F(UnitCommandsTest, AJoinedMachineOrdersOnlyItsOwnUnits)
{
    CEastfoldAtMachineTwo directory;
    SetPlayerDirectory(&directory);
    CUnit& own = Registered("EAS", false, 6, {"hoplites", "hoplites"});
    CUnit& ownSecond = Registered("EAS", false, 6, {"hoplites"});
    CUnit& ownNavy = Registered("EAS", true, 6, {"triremes", "triremes", "triremes"});
    CUnit& theirs = Registered("ALD", false, 6, {"hoplites", "hoplites"});
    CUnit& theirNavy = Registered("ALD", true, 6, {"triremes", "triremes", "triremes"});
    // A neighbour of Eastfold's own, where its army may go.
    int32_t next = 0;
    for (const int32_t id : LandNeighbours(6))
        if (next == 0 && id >= 6 && id <= 10)
            next = id;
    ASSERT_NE(next, 0);
    struct SCase
    {
        const char* what;
        std::function<std::unique_ptr<CCommand>()> make;
        bool taken;
    };
    const SCase cases[] = {
        {"a move of its army", [&] { return std::make_unique<CMoveOrderCommand>(own, next, true); }, true},
        {"a move of theirs", [&] { return std::make_unique<CMoveOrderCommand>(theirs, next, true); }, false},
        {"a stop of theirs", [&] { return std::make_unique<CCancelMovementCommand>(theirs); }, false},
        {"boarding its navy", [&] { return std::make_unique<CEmbarkArmyCommand>(*ownSecond.AsArmy(), *ownNavy.AsNavy()); },
         true},
        {"boarding their navy",
         [&] { return std::make_unique<CEmbarkArmyCommand>(*ownSecond.AsArmy(), *theirNavy.AsNavy()); }, false},
        {"their army boarding its navy",
         [&] { return std::make_unique<CEmbarkArmyCommand>(*theirs.AsArmy(), *ownNavy.AsNavy()); }, false},
        {"disbanding theirs", [&] { return std::make_unique<CDisbandUnitCommand>(theirs); }, false},
        {"disbanding their regiment",
         [&] { return std::make_unique<CDisbandRegimentCommand>(*theirs.GetSubunits()[0]); }, false},
        {"merging its own",
         [&] { return std::make_unique<CMergeUnitsCommand>(std::vector<const CUnit*>{&own, &ownSecond}); }, true},
        {"merging theirs into its own",
         [&] { return std::make_unique<CMergeUnitsCommand>(std::vector<const CUnit*>{&own, &theirs}); }, false},
        {"merging its own into theirs",
         [&] { return std::make_unique<CMergeUnitsCommand>(std::vector<const CUnit*>{&theirs, &own}); }, false},
        {"its regiment into its other army",
         [&] { return std::make_unique<CTransferSubunitCommand>(ownSecond, *own.GetSubunits()[0], false); }, true},
        {"their regiment into its army",
         [&] { return std::make_unique<CTransferSubunitCommand>(own, *theirs.GetSubunits()[0], false); }, false},
        {"its regiment into their army",
         [&] { return std::make_unique<CTransferSubunitCommand>(theirs, *own.GetSubunits()[0], false); }, false},
        // No window of a joined machine sends one; it would form a unit
        // that starts no battle.
        {"a transfer for the joined machines only",
         [&] { return std::make_unique<CTransferSubunitCommand>(ownSecond, *own.GetSubunits()[0], true); }, false},
        {"consolidating theirs", [&] { return std::make_unique<CConsolidateCommand>(theirs); }, false},
        {"renaming theirs", [&] { return std::make_unique<CRenameUnitCommand>(theirs, "Mine"); }, false},
        {"assaulting with theirs", [&] { return std::make_unique<CAssaultCommand>(theirs); }, false},
        {"a plan mark on theirs", [&] { return std::make_unique<CArmyPlanCommand>(*theirs.AsArmy(), 6, next); }, false},
    };
    const auto snapshot = [] {
        std::string units;
        for (const char* tag : {"ALD", "EAS"})
            for (const CUnit* unit : Country(tag).GetUnits())
                units += std::string(tag) + ":" + unit->GetName() + "@" + std::to_string(unit->GetLocation()) + "x" +
                         std::to_string(unit->GetSubunitCount()) + (unit->IsMoving() ? "m" : "") + " ";
        return units;
    };
    const std::string before = snapshot();
    CSession session("UnitCommands", "NoAdress", SESSION_MODE_LOCAL, 666, 32, 0, 0, CGameVersion());
    for (const SCase& row : cases) {
        SCOPED_TRACE(row.what);
        std::unique_ptr<CCommand> command = row.make();
        const bool authorised = AuthoriseCommand(command, 2);
        EXPECT_EQ(authorised && command->IsValid(), row.taken);
        if (authorised && !row.taken)
            session.PostCommand(std::move(command));
    }
    for (int32_t pass = 0; pass < 3; ++pass)
        session.ExecuteCommands();
    EXPECT_EQ(snapshot(), before);
    // The host's own transfer for the joined machines is its to send.
    std::unique_ptr<CCommand> hosts = std::make_unique<CTransferSubunitCommand>(ownSecond, *own.GetSubunits()[0], true);
    EXPECT_TRUE(AuthoriseCommand(hosts, kHostMachineId));
}

TEST_F(UnitCommandsTest, OrdersNamingNothingOrTheWrongKindAreInvalid)
{
    CUnit& army = Registered("ALD", false, 1, {"hoplites"});
    CUnit& navy = Registered("ALD", true, 1, {"triremes"});
    CUnit& foreign = Registered("EAS", false, 1, {"hoplites"});
    EXPECT_FALSE(CMoveOrderCommand(army, 0, true).IsValid());
    EXPECT_FALSE(CMoveOrderCommand(army, 9999, true).IsValid());
    // Boarding: another country's army, or more regiments than ships.
    EXPECT_FALSE(CEmbarkArmyCommand(*foreign.AsArmy(), *navy.AsNavy()).IsValid());
    army.AddSubunit(std::make_unique<CRegiment>(CId())).SetType(&Type("hoplites"));
    EXPECT_FALSE(CEmbarkArmyCommand(*army.AsArmy(), *navy.AsNavy()).IsValid());
    EXPECT_FALSE(CAssaultCommand(army).IsValid()); // besieges nothing
    army.SetRetreating(true);
    EXPECT_FALSE(CCancelMovementCommand(army).IsValid());
}

TEST_F(UnitCommandsTest, DisbandingARegimentReturnsItsMenAndMergingKeepsTheFirstUnit)
{
    CCountry& aldmoor = Country("ALD");
    CUnit& first = Registered("ALD", false, 1, {"hoplites"});
    CUnit& second = Registered("ALD", false, 1, {"hoplites", "hoplites"});
    second.GetSubunits()[0]->SetStrength(Fixed(400));
    const CFixedPoint before = aldmoor.GetManpower();
    CDisbandRegimentCommand disband(*second.GetSubunits()[0]);
    ASSERT_TRUE(disband.IsValid());
    disband.Execute();
    EXPECT_EQ(aldmoor.GetManpower().GetThousandths(), before.GetThousandths() + 400);
    EXPECT_EQ(second.GetSubunitCount(), 1);

    const CId gone = second.GetId();
    CMergeUnitsCommand merge({&first, &second});
    ASSERT_TRUE(merge.IsValid());
    merge.Execute();
    EXPECT_EQ(first.GetSubunitCount(), 2);
    EXPECT_EQ(FindObjectById<CUnit>(gone), nullptr);
    // A merge across owners is refused.
    CUnit& foreign = Registered("EAS", false, 1, {"hoplites"});
    EXPECT_FALSE(CMergeUnitsCommand({&first, &foreign}).IsValid());
}

TEST_F(UnitCommandsTest, ConsolidatingTwoRegimentsOfSixHundredFillsTheSecond)
{
    CUnit& army = Registered("ALD", false, 1, {"hoplites", "hoplites"});
    army.GetSubunits()[0]->SetStrength(Fixed(600));
    army.GetSubunits()[1]->SetStrength(Fixed(600));
    CConsolidateCommand consolidate(army);
    consolidate.Execute();
    ASSERT_EQ(army.GetSubunitCount(), 2);
    EXPECT_EQ(army.GetSubunits()[0]->GetStrength(), Fixed(200));
    EXPECT_EQ(army.GetSubunits()[1]->GetStrength(), Fixed(1000));
}

TEST_F(UnitCommandsTest, AnAssaultTurnsTheSiegeOnceAndRenamingNamesTheUnit)
{
    CUnit& army = Registered("ALD", false, 6, {"hoplites"});
    auto siege = std::make_shared<CSiegeCombat>(6);
    army.SetSiege(siege);
    CAssaultCommand assault(army);
    ASSERT_TRUE(assault.IsValid());
    assault.Execute();
    EXPECT_TRUE(siege->IsAssault());
    EXPECT_FALSE(assault.IsValid());

    CRenameUnitCommand rename(army, "Legio X");
    ASSERT_TRUE(rename.IsValid());
    rename.Execute();
    EXPECT_EQ(army.GetName(), "Legio X");
    army.ClearSiege();
}

// A new unit or regiment takes the command's ids: one an object holds
// already is refused, so that no second object answers to it.
TEST_F(UnitCommandsTest, ANewUnitOrRegimentNeedsIdsNoObjectHolds)
{
    CCountry& country = Country("ALD");
    const int32_t capital = country.GetCapital();
    CUnit& army = Registered("ALD", false, capital, {"hoplites"});
    EXPECT_TRUE(CCreateUnitCommand(Tag("ALD"), capital, CId::Generate(), false, false).IsValid());
    EXPECT_FALSE(CCreateUnitCommand(Tag("ALD"), capital, army.GetId(), false, false).IsValid());

    // The pirates raise anywhere: only the ids decide.
    const CSubunitType* type = CSubunitTypeDatabase::GetInstance().Find("triremes");
    ASSERT_NE(type, nullptr);
    const auto build = [&](const CId& unit, const CId& regiment) {
        return CBuildUnitCommand(Tag("PIR"), capital, type, unit, regiment, false).IsValid();
    };
    ASSERT_TRUE(build(CId::Generate(), CId::Generate()));
    EXPECT_FALSE(build(army.GetId(), CId::Generate()));
    EXPECT_FALSE(build(CId::Generate(), army.GetId()));
}

// A name is saved as a quoted string: one the save could not read back is
// refused on every machine, and the unit keeps its name.
TEST_F(UnitCommandsTest, ARenameToANameTheSaveCannotHoldIsRefused)
{
    CUnit& army = Registered("ALD", false, 6, {"hoplites"});
    army.SetName("Legio I");
    struct SCase
    {
        std::string name;
        bool valid;
    };
    const SCase cases[] = {
        {"Legio \"X\"", false},           {std::string("Legio\nX"), false}, {std::string("Legio\x01"), false},
        {std::string("Legio\x7f"), false}, {std::string(64, 'a'), true},    {std::string(65, 'a'), false},
        {"Legio \xA7Y", true},             {"", true},
    };
    for (const SCase& entry : cases) {
        CRenameUnitCommand rename(army, entry.name);
        EXPECT_EQ(rename.IsValid(), entry.valid) << entry.name;
    }
    EXPECT_EQ(army.GetName(), "Legio I");
}
TEST_F(UnitCommandsTest, DisbandingChargesTheOwnerTheDisbandCostAsALandExpense)
{
    CCountry& country = Country("ALD");
    CUnit& unit = Registered("ALD", false, country.GetCapital(), {"hoplites", "hoplites"});
    // A quarter of each regiment's cost, as the disband dialog shows it.
    int64_t quarters = 0;
    for (const auto& subunit : unit.GetSubunits())
        quarters += country.GetRegimentCost(subunit->GetCategory(), subunit->IsMercenary()).GetThousandths() / 4;
    const CFixedPoint cost = unit.GetDisbandCost();
    EXPECT_EQ(cost.GetThousandths(), quarters);
    ASSERT_GT(cost.GetThousandths(), 0);
    const int64_t before = country.GetLedger().GetThisMonthExpenses().at(2).GetThousandths();
    const int64_t treasury = country.GetTreasury().GetThousandths();
    CDisbandUnitCommand order(unit);
    ASSERT_TRUE(order.IsValid());
    order.Execute();
    EXPECT_EQ(country.GetLedger().GetThisMonthExpenses().at(2).GetThousandths() - before, cost.GetThousandths());
    EXPECT_EQ(treasury - country.GetTreasury().GetThousandths(), cost.GetThousandths());
}

TEST_F(UnitCommandsTest, OnlyThePlayerHearsThatHisUnitWasDisbanded)
{
    m_game.playerTagIndex = Tag("ALD").GetIndex();
    CMessageHandler::GetInstance().TakePosted();
    struct Case
    {
        const char* country;
        bool navy;
        const char* messenger; // null: no message
    };
    // The admiral tells of an army, the marshal of a navy.
    for (const Case c : {Case{"ALD", false, "From the admiral"}, Case{"ALD", true, "From the marshal"},
                         Case{"EAS", false, nullptr}}) {
        const int32_t where = c.navy ? GetMap()->GetSeaStart() : Country(c.country).GetCapital();
        CUnit& unit = Registered(c.country, c.navy, where, {c.navy ? "triremes" : "hoplites"});
        unit.SetName("Doomed");
        const CId id = unit.GetId();
        CDisbandUnitCommand order(unit);
        ASSERT_TRUE(order.IsValid());
        order.Execute();
        EXPECT_EQ(FindObjectById<CUnit>(id), nullptr);
        const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
        if (c.messenger == nullptr) {
            EXPECT_TRUE(posted.empty()) << c.country;
            continue;
        }
        ASSERT_EQ(posted.size(), 1u) << c.navy;
        EXPECT_EQ(posted[0].GetType(), "DISBAND");
        EXPECT_EQ(*posted[0].GetVariables().Find("UNIT"), "Doomed");
        EXPECT_EQ(*posted[0].GetVariables().Find("MESSENGER"), c.messenger) << c.navy;
        EXPECT_EQ(posted[0].GetFirstTag(), Tag("ALD"));
        EXPECT_FALSE(posted[0].GetSecondTag().IsValid());
        EXPECT_EQ(posted[0].GetProvince(), where);
    }
}
} // namespace

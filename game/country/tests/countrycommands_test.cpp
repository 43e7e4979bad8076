// The country commands: their blocks, the host's sender check and what they
// do on every machine.
#include "game/country/tests/economysupport.h"

#include "engine/session/commandauthority.h"
#include "engine/session/tests/commandroundtrip.h"
#include "engine/session/commandregistry.h"
#include "game/country/countrycommands.h"
#include "game/definitions/building.h"
#include "game/definitions/governmentdatabase.h"
#include "game/definitions/idea.h"
#include "game/ai/aiagent.h"
#include "game/definitions/omen.h"
#include "game/military/combat.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/military/constructionrules.h"
#include "game/state/messagehandler.h"

#include "engine/platform/random.h"

#include <functional>
#include <optional>

#include <gmock/gmock.h>

namespace
{
using commandtest::RoundTrip;
using commandtest::Text;
using economytest::Fixed;

// Machine 2 plays ALD; nobody else plays anything.
class CAldmoorAtMachineTwo final : public CPlayerDirectory
{
public:
    // An unknown machine gets an empty name instead of an error, so a caller can ask about machine
    // 3 as freely as about machine 2.
    std::string GetPlayerName(int32_t machineId) const override { return machineId == 2 ? "Livia" : ""; }
    // Machine and tag must both match. Machine 2 asking for EAS and machine 3 asking for ALD both
    // get false, and the host's checks below rest on those two refusals.
    bool PlaysCountry(int32_t machineId, const std::string& tag) const override
    {
        return machineId == 2 && tag == "ALD";
    }
};

// Sets up the economy test world with the command types installed and the registry filled, so that
// blocks can be read back into commands by name. The helpers put regiments straight into a
// province's queue, past the commands, so tests of cancelling start from a treasury and manpower
// that no order has touched.
class CountryCommandsTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        InstallCountryCommandTypes();
        RegisterAllCommands();
    }
    // The teardown undoes the setup in reverse. The directories that tests install are locals of
    // the test body and are gone by now, so the global pointer has to be cleared before anything
    // asks it again.
    void TearDown() override
    {
        ClearCommandRegistry();
        SetPlayerDirectory(nullptr);
        EconomyTest::TearDown();
    }


    // A regiment of the type in training for the country in the province.
    static void Queue(int32_t province, const char* country, const char* type, bool mercenary)
    {
        // The two empty ids stand where a real order names its unit and regiment. Nothing is paid
        // and no men are taken here, so a later refund shows up as a plain gain.
        auto item = std::make_unique<CMilitaryConstruction>(Type(type), CId(), CId(), mercenary);
        item->SetCountry(Tag(country));
        // Ownership goes to the province. The item lands at the end of the queue, so the order of
        // the calls to this helper decides the positions that the cancel command names.
        Province(province).AddConstruction(std::move(item));
    }
    // Counts the military items alone, so a building or a colony under way in the same province
    // does not disturb the number.
    static int32_t CountQueued(int32_t province) { return Province(province).CountMilitaryConstructions(); }
};

TEST_F(CountryCommandsTest, BothCommandsTravelInTextAndBinaryInTheirKeyOrder)
{
    // Fixed takes thousandths: 500 is the 0.500 and 250 the 0.250 of the expected text.
    const CChangeMaintenanceCommand maintenance(Tag("ALD"), Fixed(500), Fixed(250));
    // The whole block is compared as one string, which pins the order of the keys as well as their
    // values. The first three keys are the part shared by the commands, here with the values of a
    // command that has not been sent.
    EXPECT_EQ(Text(maintenance), "change_maintenance={\ntickstamp=65535\nistargetasynchronous=no\nidentity=0\n"
                                 "country=\"ALD\"\nland_maintenance=0.500\nnaval_maintenance=0.250\n}\n");
    // The last argument is the position in the province's queue, counted from 0. In the block it
    // travels under the key count, so count=2 means the third item and not two items.
    const CCancelUnitCommand cancel(Tag("EAS"), 7, &Type("hoplites"), 2);
    EXPECT_EQ(Text(cancel), "cancel_unit={\ntickstamp=65535\nistargetasynchronous=no\nidentity=0\n"
                            "country=\"EAS\"\nprovince=7\nunit=\"hoplites\"\ncount=2\n}\n");
    // Text and binary go through the same checks, because a key known to one form and missing in
    // the other would otherwise pass unnoticed.
    for (const bool binary : {false, true}) {
        const auto copy = RoundTrip(maintenance, binary);
        // The copy keeps ownership and the cast pointer only looks into it. A null result means
        // that the reader built another type or nothing, and the assertion stops before the
        // getters would follow it.
        const auto* read = dynamic_cast<const CChangeMaintenanceCommand*>(copy.get());
        ASSERT_NE(read, nullptr) << binary;
        EXPECT_EQ(read->GetCountry(), Tag("ALD"));
        EXPECT_EQ(read->GetLand(), Fixed(500));
        EXPECT_EQ(read->GetNaval(), Fixed(250));
        const auto cancelCopy = RoundTrip(cancel, binary);
        const auto* readCancel = dynamic_cast<const CCancelUnitCommand*>(cancelCopy.get());
        ASSERT_NE(readCancel, nullptr) << binary;
        EXPECT_EQ(readCancel->GetCountry(), Tag("EAS"));
        EXPECT_EQ(readCancel->GetProvince(), 7);
        // Comparing addresses shows that the name in the block was resolved to the database's own
        // entry and not to an equal copy.
        EXPECT_EQ(readCancel->GetUnitType(), &Type("hoplites"));
        EXPECT_EQ(readCancel->GetPosition(), 2);
    }
    // Without further keys both settings are full.
    CChangeMaintenanceCommand bare;
    // This reads the inside of a block straight into an existing command, without the name in
    // front and without the registry. The two missing keys leave the values that the default
    // constructor set, 1.000 each.
    scripttest::ReadText(bare, "country = \"ALD\"\n");
    EXPECT_EQ(bare.GetLand(), Fixed(1000));
    EXPECT_EQ(bare.GetNaval(), Fixed(1000));
}

TEST_F(CountryCommandsTest, TheHostTakesThemOnlyFromTheMachinePlayingTheCountry)
{
    const CAldmoorAtMachineTwo directory;
    SetPlayerDirectory(&directory);
    std::unique_ptr<CCommand> own = std::make_unique<CChangeMaintenanceCommand>(Tag("ALD"), Fixed(0), Fixed(0));
    // Accepted because the directory says that machine 2 plays ALD. The settings of 0 play no part
    // in the decision.
    EXPECT_TRUE(AuthoriseCommand(own, 2));
    std::unique_ptr<CCommand> forged = std::make_unique<CChangeMaintenanceCommand>(Tag("EAS"), Fixed(0), Fixed(0));
    // The same sender and the same kind of command, with the tag alone changed to a country that
    // the sender does not play.
    EXPECT_FALSE(AuthoriseCommand(forged, 2));
    std::unique_ptr<CCommand> cancel = std::make_unique<CCancelUnitCommand>(Tag("EAS"), 6, &Type("hoplites"), 0);
    EXPECT_FALSE(AuthoriseCommand(cancel, 2));
    std::unique_ptr<CCommand> stranger = std::make_unique<CCancelUnitCommand>(Tag("ALD"), 1, &Type("hoplites"), 0);
    // ALD is the right country, but machine 3 plays nothing. A check that asked merely whether
    // somebody plays ALD would let this one through.
    EXPECT_FALSE(AuthoriseCommand(stranger, 3));
    std::unique_ptr<CCommand> host = std::make_unique<CCancelUnitCommand>(Tag("EAS"), 6, &Type("hoplites"), 0);
    // The directory gives EAS to no machine at all, so the host's command passes by its sender id
    // and not by the lookup.
    EXPECT_TRUE(AuthoriseCommand(host, kHostMachineId));
}

TEST_F(CountryCommandsTest, NewMaintenanceSettingsRebuildTheSummedModifier)
{
    // The static modifiers have to be loaded before the first sum, since the effect of maintenance
    // on morale is looked for in the summed modifier.
    LoadStaticModifiers();
    CCountry& country = Country("ALD");
    country.RecalculateModifier();
    // A copy taken before the command runs, so the comparison below is not with a value that has
    // moved along.
    const CFixedPoint fullMorale = country.GetModifierValue(KEYWORD_LAND_MORALE);
    CChangeMaintenanceCommand command(Tag("ALD"), Fixed(0), Fixed(500));
    ASSERT_TRUE(command.IsValid());
    // Execute has to rebuild the sum itself. The test does not call RecalculateModifier again, so
    // a command that merely stored the two levels would leave morale at its old value and fail the
    // last comparison.
    command.Execute();
    EXPECT_EQ(country.GetLandMaintenance(), Fixed(0));
    EXPECT_EQ(country.GetNavalMaintenance(), Fixed(500));
    EXPECT_NE(country.GetModifierValue(KEYWORD_LAND_MORALE), fullMorale);
    // A command without a country is refused even though both of its levels are in range.
    EXPECT_FALSE(CChangeMaintenanceCommand(CCountryTag(), Fixed(0), Fixed(0)).IsValid());
}

// Queues a regular regiment, a mercenary one and a ship at positions 0, 1 and 2 and cancels
// position 0 three times. Each removal moves the rest up by one, so the three kinds of refund are
// met in that order, and the sums build on one another: the order of the steps cannot be changed
// freely.
TEST_F(CountryCommandsTest, ACancelledRegimentRefundsHalfItsRegularCostAndItsMen)
{
    // An ALD province on the border, its foreign neighbours' pools full.
    int32_t border = 0;
    // Filled from one province at a time. The search stops at the first province that has a
    // neighbour of another owner, so the list holds the neighbours of that single province and of
    // no other.
    std::vector<int32_t> foreign;
    for (const int32_t id : Country("ALD").GetOwnedProvinces()) {
        for (const int32_t neighbour : LandNeighbours(id))
            if (!(Province(neighbour).GetOwner() == Tag("ALD")))
                foreign.push_back(neighbour);
        if (!foreign.empty()) {
            border = id;
            break;
        }
    }
    // 0 is the mark for nothing found. Without this check a changed sample map would make the rest
    // of the test work on a province that does not exist.
    ASSERT_NE(border, 0);
    for (const char* other : {"EAS", "NOR"}) {
        Country(other).SetMaxManpower(Fixed(4000));
        Country(other).SetManpower(Fixed(1000));
    }
    for (const int32_t id : foreign)
        SetPool(Province(id), 5000);
    // Sums the pools in 64 bits and in thousandths. Only differences of this sum are used, so it
    // does not matter what the neighbours held at the start.
    auto pools = [&] {
        int64_t sum = 0;
        for (const int32_t id : foreign)
            sum += Province(id).GetMercenary().GetThousandths();
        return sum;
    };

    CCountry& country = Country("ALD");
    country.SetTreasury(Fixed(100000));
    Queue(border, "ALD", "hoplites", false);
    Queue(border, "ALD", "hoplites", true);
    Queue(border, "ALD", "triremes", false);
    // The halving is a whole-number division of thousandths, so a cost of 10001 gives 5000. The
    // argument false asks for the regular price, and the same half is expected for the mercenary
    // further down.
    const CFixedPoint half = Fixed(country.GetRegimentCost(SUBUNIT_HEAVY_INFANTRY, false).GetThousandths() / 2);

    // The type must match the item at that position.
    CCancelUnitCommand wrongType(Tag("ALD"), border, &Type("levy_spearmen"), 0);
    ASSERT_TRUE(wrongType.IsValid());
    wrongType.Execute();
    EXPECT_EQ(CountQueued(border), 3);

    CCancelUnitCommand regular(Tag("ALD"), border, &Type("hoplites"), 0);
    regular.Execute();
    EXPECT_EQ(CountQueued(border), 2);
    // The treasury started at 100.000 and the helper took nothing for the queued items, so the
    // difference is exactly the refund.
    EXPECT_EQ(country.GetTreasury().GetThousandths(), 100000 + half.GetThousandths());
    // The men come back in full while the money comes back by half. The sum equals one regiment's
    // size, entry 4 of the military defines, because ALD's manpower was not raised by this test
    // beforehand.
    EXPECT_EQ(country.GetManpower(), GetDefines().GetMilitary(4));
    // The refund is not booked as income. It goes into entry 2 of the month's expenses, the one
    // for land regiments, with a minus sign.
    EXPECT_EQ(country.GetLedger().GetThisMonthExpenses()[2], Fixed(-half.GetThousandths()));

    // The mercenary is now first: still half the regular cost, no men, and
    // the pools around the province take one regiment back (each share cut
    // to the thousandth).
    const int64_t before = pools();
    // Position 0 again: the removal of the regular regiment has moved the mercenary up from
    // position 1.
    CCancelUnitCommand mercenary(Tag("ALD"), border, &Type("hoplites"), 0);
    mercenary.Execute();
    // Two halves of the regular price by now. A refund by the dearer mercenary price would
    // overshoot this sum.
    EXPECT_EQ(country.GetTreasury().GetThousandths(), 100000 + 2 * half.GetThousandths());
    EXPECT_EQ(country.GetManpower(), GetDefines().GetMilitary(4));
    // A regiment is 1000 thousandths, shared out among the neighbours. Shares are cut downwards,
    // so the pools may gain a little less than 1000 but never more. With three neighbours a gain
    // from 994 to 1000 passes, two thousandths of slack for each.
    EXPECT_LE(pools() - before, 1000);
    EXPECT_GE(pools() - before, 1000 - static_cast<int64_t>(foreign.size()) * 2);

    // A ship gives back money only, booked as naval expense.
    CCancelUnitCommand ship(Tag("ALD"), border, &Type("triremes"), 0);
    ship.Execute();
    EXPECT_EQ(CountQueued(border), 0);
    // Still the men of the one regular regiment, after three cancelled items: neither the
    // mercenary nor the ship has added to it.
    EXPECT_EQ(country.GetManpower(), GetDefines().GetMilitary(4));
    // Entry 3 is the naval line of the ledger. It is checked for its sign alone, which is enough
    // to show that the ship's refund did not go to the land entry.
    EXPECT_LT(country.GetLedger().GetThisMonthExpenses()[3].GetThousandths(), 0);
}

TEST_F(CountryCommandsTest, ACancelOutsideTheQueueOrForAnotherCountrysRegimentDoesNothing)
{
    Queue(1, "ALD", "hoplites", false);
    const CFixedPoint treasury = Country("EAS").GetTreasury();
    // With one item in the queue 0 is the one position that exists. -1 lies before it, 1 is the
    // first past the end, and 1000000 would be far outside any list that was indexed without a
    // check.
    for (const int32_t position : {-1, 1, 1000000}) {
        CCancelUnitCommand command(Tag("ALD"), 1, &Type("hoplites"), position);
        command.Execute();
        EXPECT_EQ(CountQueued(1), 1) << position;
    }
    // Province, type and position all fit the queued item, and the country alone is wrong. The
    // item must stay, and EAS must not be paid for a regiment that ALD ordered.
    CCancelUnitCommand foreign(Tag("EAS"), 1, &Type("hoplites"), 0);
    foreign.Execute();
    EXPECT_EQ(CountQueued(1), 1);
    EXPECT_EQ(Country("EAS").GetTreasury(), treasury);
    // An unknown province and a missing type are refused by IsValid already, whereas a bad
    // position passes it and is caught in Execute.
    EXPECT_FALSE(CCancelUnitCommand(Tag("ALD"), 99999, &Type("hoplites"), 0).IsValid());
    EXPECT_FALSE(CCancelUnitCommand(Tag("ALD"), 1, nullptr, 0).IsValid());
}
// Every number a country command carries, as a block arriving from another
// machine: a maintenance level is kept within the sliders' 0 to 1.000, a
// province that the game does not hold is refused, and a queue position
// outside the queue takes nothing out of it.
TEST_F(CountryCommandsTest, EveryNumberOfACountryCommandIsBoundedOrRefused)
{
    // One item serves the whole table. The single case that removes it has to stay last, since the
    // cases before it expect to find the queue unchanged.
    Queue(1, "ALD", "hoplites", false);
    // A case marks the half that does not concern it with -1, and the loop then skips the
    // comparison for that half.
    struct SCase
    {
        const char* block;
        bool valid;
        int32_t land; // thousandths stored after execution, -1 for no maintenance command
        int32_t naval;
        int32_t queued; // military items left in province 1, -1 for no cancel
    };
    // 2147483.647 is the largest value that 32 bits of thousandths can hold, and -0.001 and 1.001
    // lie one step outside the range. Levels out of range are pulled to the nearer end and the
    // command stays valid, while a bad province makes the command invalid.
    const SCase cases[] = {
        {"change_maintenance = { country=\"ALD\" land_maintenance=-1000.000 naval_maintenance=2147483.647 }",
         true, 0, 1000, -1},
        {"change_maintenance = { country=\"ALD\" land_maintenance=2147483.647 naval_maintenance=-1000.000 }",
         true, 1000, 0, -1},
        {"change_maintenance = { country=\"ALD\" land_maintenance=-0.001 naval_maintenance=1.001 }", true, 0,
         1000, -1},
        {"change_maintenance = { country=\"ALD\" land_maintenance=0.000 naval_maintenance=1.000 }", true, 0, 1000,
         -1},
        {"change_maintenance = { country=\"ALD\" land_maintenance=0.250 naval_maintenance=0.750 }", true, 250,
         750, -1},
        {"cancel_unit = { country=\"ALD\" province=1 unit=\"hoplites\" count=-2147483648 }", true, -1, -1, 1},
        {"cancel_unit = { country=\"ALD\" province=1 unit=\"hoplites\" count=2147483647 }", true, -1, -1, 1},
        {"cancel_unit = { country=\"ALD\" province=-2147483648 unit=\"hoplites\" count=0 }", false, -1, -1, 1},
        {"cancel_unit = { country=\"ALD\" province=2147483647 unit=\"hoplites\" count=0 }", false, -1, -1, 1},
        {"cancel_unit = { country=\"ALD\" province=1 unit=\"hoplites\" count=0 }", true, -1, -1, 0},
    };
    for (const SCase& entry : cases) {
        // Both levels go back to 0.500 before each block, a value that no case expects, so a
        // result left over from the case before cannot pass for a new one.
        Country("ALD").SetMaintenance(Fixed(500), Fixed(500));
        const std::string text = entry.block;
        CByteBuffer buffer;
        buffer.AppendData(text.data(), static_cast<int>(text.size()));
        std::unique_ptr<CScriptReader> reader = scripttest::MakeReader(buffer, false);
        // The factory turns the name in front of the block into a command object, as it does for a
        // block from another machine. This is why the fixture has to fill the registry first.
        CCommandFactory factory;
        std::unique_ptr<CPersistent> object = reader->ReadObject(factory);
        // The object keeps ownership and lives to the end of this pass, so the command pointer
        // must not be kept beyond it.
        auto* command = dynamic_cast<CCommand*>(object.get());
        ASSERT_NE(command, nullptr) << entry.block;
        // Validity is settled before anything is executed. A refused command is not run, and its
        // case then shows that the queue still holds its one item.
        ASSERT_EQ(command->IsValid(), entry.valid) << entry.block;
        if (entry.valid)
            command->Execute();
        if (entry.land >= 0) {
            EXPECT_EQ(Country("ALD").GetLandMaintenance(), Fixed(entry.land)) << entry.block;
            EXPECT_EQ(Country("ALD").GetNavalMaintenance(), Fixed(entry.naval)) << entry.block;
        }
        if (entry.queued >= 0) {
            EXPECT_EQ(CountQueued(1), entry.queued) << entry.block;
        }
    }
}

// A command block as it arrives from another machine, made by the registry.
std::unique_ptr<CCommand> ReadBlock(const std::string& text)
{
    CByteBuffer buffer;
    buffer.AppendData(text.data(), static_cast<int>(text.size()));
    std::unique_ptr<CScriptReader> reader = scripttest::MakeReader(buffer, false);
    CCommandFactory factory;
    std::unique_ptr<CPersistent> object = reader->ReadObject(factory);
    auto* command = dynamic_cast<CCommand*>(object.get());
    if (command == nullptr)
        return nullptr;
    // Ownership is given up only after the cast has succeeded. On the early return the object
    // still holds what was read and deletes it, and from here on the returned pointer is its one
    // owner.
    object.release();
    return std::unique_ptr<CCommand>(command);
}

TEST_F(CountryCommandsTest, BuildingColonistBoostAndSuccessionBlocksTravelInTextAndBinary)
{
    const CBuilding& temple = *GetBuildingDatabase().GetBuilding("temple");
    // The command names a building and a province but no country. Who pays and who may send it
    // both follow from the owner of the province.
    const CConstructBuildingCommand build(&temple, 3);
    // The building travels as its number in the database and not by name, unlike unit types and
    // ideas. Sender and receiver therefore need the same buildings in the same order.
    EXPECT_EQ(Text(build), "constructbuilding={\ntickstamp=65535\nistargetasynchronous=no\nidentity=0\n"
                           "building=" + std::to_string(temple.GetIndex()) + "\nprovince=3\n}\n");
    const CSendColonistCommand colonist(Tag("NOR"), 31);
    EXPECT_EQ(Text(colonist), "send_colonist={\ntickstamp=65535\nistargetasynchronous=no\nidentity=0\n"
                              "country=\"NOR\"\nlocation=31\n}\n");
    const CBoostStabilityCommand boost(Tag("EAS"));
    EXPECT_EQ(Text(boost), "boost={\ntickstamp=65535\nistargetasynchronous=no\nidentity=0\ncountry=\"EAS\"\n}\n");
    // This command is made from a block, and writing it out again shows that the three tags were
    // read into their own places and not mixed up.
    const auto war = ReadBlock("create_succession_war = { target=\"NOR\" first=\"ALD\" second=\"EAS\" }");
    ASSERT_NE(war, nullptr);
    EXPECT_EQ(Text(*war), "create_succession_war={\ntickstamp=65535\nistargetasynchronous=no\nidentity=0\n"
                          "target=\"NOR\"\nfirst=\"ALD\"\nsecond=\"EAS\"\n}\n");
    for (const bool binary : {false, true}) {
        const auto buildCopy = RoundTrip(build, binary);
        const auto* readBuild = dynamic_cast<const CConstructBuildingCommand*>(buildCopy.get());
        ASSERT_NE(readBuild, nullptr) << binary;
        // The number in the block has led back to the database's own entry, so the address can be
        // compared.
        EXPECT_EQ(readBuild->GetBuilding(), &temple);
        EXPECT_EQ(readBuild->GetProvince(), 3);
        const auto colonistCopy = RoundTrip(colonist, binary);
        const auto* readColonist = dynamic_cast<const CSendColonistCommand*>(colonistCopy.get());
        ASSERT_NE(readColonist, nullptr) << binary;
        EXPECT_EQ(readColonist->GetCountry(), Tag("NOR"));
        EXPECT_EQ(readColonist->GetLocation(), 31);
        const auto boostCopy = RoundTrip(boost, binary);
        const auto* readBoost = dynamic_cast<const CBoostStabilityCommand*>(boostCopy.get());
        ASSERT_NE(readBoost, nullptr) << binary;
        EXPECT_EQ(readBoost->GetCountry(), Tag("EAS"));
        const auto warCopy = RoundTrip(*war, binary);
        const auto* readWar = dynamic_cast<const CCreateSuccessionWarCommand*>(warCopy.get());
        ASSERT_NE(readWar, nullptr) << binary;
        EXPECT_EQ(readWar->GetTarget(), Tag("NOR"));
        EXPECT_EQ(readWar->GetFirst(), Tag("ALD"));
        EXPECT_EQ(readWar->GetSecond(), Tag("EAS"));
    }
}

TEST_F(CountryCommandsTest, TheHostTakesABuildingOnlyFromThePlayerOfTheProvincesOwner)
{
    const CAldmoorAtMachineTwo directory;
    SetPlayerDirectory(&directory);
    const CBuilding* temple = GetBuildingDatabase().GetBuilding("temple");
    // Provinces 1 to 5 are ALD's, 6 to 10 EAS's.
    struct SCase
    {
        // A function that makes the command, so that each case is built when its turn comes and
        // the table itself holds no owning pointers.
        std::function<std::unique_ptr<CCommand>()> make;
        bool accepted;
    };
    // The host has to go from the province to its owner and from there to the player: province 2
    // is ALD's and passes, province 7 is EAS's and does not. Province 99999 has no owner to ask
    // about, and the command is refused and not looked up blindly.
    const SCase cases[] = {
        {[&] { return std::make_unique<CConstructBuildingCommand>(temple, 2); }, true},
        {[&] { return std::make_unique<CConstructBuildingCommand>(temple, 7); }, false},
        {[&] { return std::make_unique<CConstructBuildingCommand>(temple, 99999); }, false},
        {[&] { return std::make_unique<CSendColonistCommand>(Tag("ALD"), 3); }, true},
        {[&] { return std::make_unique<CSendColonistCommand>(Tag("EAS"), 3); }, false},
        {[&] { return std::make_unique<CBoostStabilityCommand>(Tag("ALD")); }, true},
        {[&] { return std::make_unique<CBoostStabilityCommand>(Tag("NOR")); }, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::unique_ptr<CCommand> command = cases[i].make();
        EXPECT_EQ(AuthoriseCommand(command, 2), cases[i].accepted) << i;
    }
    // The succession war is the host's alone.
    std::unique_ptr<CCommand> war = ReadBlock("create_succession_war = { first=\"ALD\" second=\"EAS\" }");
    // ALD is one of the claimants and machine 2 plays it, and still the command is refused, so no
    // tag in the block can open the way for a joined machine.
    EXPECT_FALSE(AuthoriseCommand(war, 2));
}

TEST_F(CountryCommandsTest, ABuildingIsQueuedAndPaidByTheProvincesOwner)
{
    // The barracks is what the sample's first level of learning allows.
    const CBuilding& barracks = *GetBuildingDatabase().GetBuilding("barracks");
    CCountry& owner = Country("EAS");
    owner.SetTreasury(Fixed(500000));
    // Price and building time are read before the order, because a queued building counts towards
    // the price of the next one.
    const CFixedPoint cost = owner.GetBuildingCost(barracks);
    const int32_t days = owner.GetBuildTime(barracks);
    ASSERT_GT(cost.GetThousandths(), 0);

    CConstructBuildingCommand command(&barracks, 7);
    ASSERT_TRUE(command.IsValid());
    // The command was given province 7 and no country. That EAS is the one to pay follows from the
    // ownership of the province at this moment.
    command.Execute();
    ASSERT_EQ(Province(7).GetConstructions().size(), 1u);
    // A reference into the province's list, whose item the province owns. It is used before
    // anything further is queued there.
    const CConstruction& item = *Province(7).GetConstructions()[0];
    ASSERT_TRUE(item.IsBuilding());
    EXPECT_EQ(static_cast<const CBuildingConstruction&>(item).GetBuilding(), &barracks);
    EXPECT_EQ(item.GetCountry(), Tag("EAS"));
    EXPECT_EQ(item.GetStartDate(), m_game.date);
    // The dates are compared in hours, so a building time of 10 days has to show as a difference
    // of 240.
    EXPECT_EQ(item.GetCompletionDate().GetHours() - m_game.date.GetHours(), days * 24);
    EXPECT_EQ(owner.GetTreasury().GetThousandths(), 500000 - cost.GetThousandths());
    // Entry 4 of the expenses takes buildings. The cost is booked as a positive number, where the
    // refunds of the cancel command are negative.
    EXPECT_EQ(owner.GetLedger().GetThisMonthExpenses()[4], cost);
    // The next copy of a temple is dearer: a queued one counts.
    const CBuilding& temple = *GetBuildingDatabase().GetBuilding("temple");
    const CFixedPoint templeCost = owner.GetBuildingCost(temple);
    // Put into the queue directly, so nothing is paid and only the effect on the next price is
    // seen. It stands in province 6 while the price is the country's, which shows that the count
    // runs over the country's provinces.
    Province(6).AddConstruction(std::make_unique<CBuildingConstruction>(temple));
    EXPECT_GT(owner.GetBuildingCost(temple).GetThousandths(), templeCost.GetThousandths());

    // One civil item at a time; a regiment in training does not block one.
    EXPECT_FALSE(CConstructBuildingCommand(&barracks, 7).IsValid());
    // Province 8 has not been used yet, so the regiment is the only item there, and a refusal
    // could come from nothing else.
    Queue(8, "EAS", "hoplites", false);
    EXPECT_TRUE(CConstructBuildingCommand(&barracks, 8).IsValid());
    // Unknown building, no province, a province the game does not hold, and
    // a building index read from a block that names no building.
    EXPECT_FALSE(CConstructBuildingCommand(nullptr, 8).IsValid());
    EXPECT_FALSE(CConstructBuildingCommand(&barracks, -1).IsValid());
    EXPECT_FALSE(CConstructBuildingCommand(&barracks, 99999).IsValid());
    // Only what the owner may raise there, as the building window and the
    // computer players offer it: nothing its learning does not allow (no
    // technology of the sample allows a forum), no second barracks, no
    // academy beside one, no palace outside the capital, even with its
    // forum and temple.
    const CBuilding& forum = *GetBuildingDatabase().GetBuilding("forum");
    const CBuilding& academy = *GetBuildingDatabase().GetBuilding("academy");
    const CBuilding& palace = *GetBuildingDatabase().GetBuilding("palace");
    owner.GetTechnology().SetLevel(*GetTechnologyDatabase().GetTechnology("land_tech"), 2, false);
    // The palace check needs a province that is not the capital, and provinces 6, 7 and 8 already
    // have something in their queues. That leaves 9, or 10 when 9 is the capital.
    const int32_t free = owner.GetCapital() != 9 ? 9 : 10;
    // The counterpart to the refusals that follow: here a barracks is still allowed, so they come
    // from the building rules and not from the province.
    ASSERT_TRUE(CConstructBuildingCommand(&barracks, free).IsValid());
    EXPECT_FALSE(CConstructBuildingCommand(&forum, free).IsValid());
    Province(free).SetBuilding(barracks, false);
    EXPECT_FALSE(CConstructBuildingCommand(&barracks, free).IsValid());
    EXPECT_FALSE(CConstructBuildingCommand(&academy, free).IsValid());
    // With forum and temple in place the palace cannot be refused for want of them, and what
    // remains is that the province is not the capital.
    Province(free).SetBuilding(forum, false);
    Province(free).SetBuilding(temple, false);
    EXPECT_FALSE(CConstructBuildingCommand(&palace, free).IsValid());
    // Asking IsValid has changed nothing: the many questions about this province have left no item
    // in its queue.
    EXPECT_EQ(Province(free).GetConstructions().size(), 0u);
    // A number before the first building, one past the end of the list and the largest 32-bit
    // value. Each has to give a null building instead of reaching outside the database, and a null
    // building makes the command invalid.
    for (const char* index : {"-1", "1000", "2147483647"}) {
        const auto read = ReadBlock(std::string("constructbuilding = { building=") + index + " province=8 }");
        ASSERT_NE(read, nullptr) << index;
        // The cast is unchecked. It is right because the registry built the object from the name
        // constructbuilding and the line before has ruled out null.
        EXPECT_EQ(static_cast<const CConstructBuildingCommand&>(*read).GetBuilding(), nullptr) << index;
        EXPECT_FALSE(read->IsValid()) << index;
    }
}

TEST_F(CountryCommandsTest, AColonistGoesOnlyWhereTheCountryMayColonise)
{
    // Province 4 loses its owner; ALD's neighbours of it could send settlers
    // (10 people, a civilization of 50), EAS's not (49.999).
    Province(4).SetOwner(CCountryTag(), CDate(), false, false);
    ASSERT_FALSE(Province(4).HasOwner());
    const CProvinceTemplate& place = *GetMap()->GetProvinceTemplate(4);
    std::vector<CProvince*> ours;
    for (int32_t i = 0; i < place.GetAdjacencyCount(); ++i) {
        CProvince* neighbour = FindProvince(place.GetNeighbourId(i));
        // An adjacency may lead to an id without a province or to land that nobody owns. Neither
        // can send settlers, and the pointer must be checked before its owner is asked.
        if (neighbour == nullptr || !neighbour->HasOwner())
            continue;
        const bool ald = neighbour->GetOwner() == Tag("ALD");
        // 50000 is exactly the 50.000 that is needed and 49999 lies one thousandth below it. EAS
        // fails on this alone, since its people are set to the same numbers as ALD's.
        neighbour->SetCivilizationValue(Fixed(ald ? 50000 : 49999));
        neighbour->SetPopulation(0, Fixed(10000));
        // The other two population classes are emptied, so the 10.000 of class 0 decides and no
        // remainder of the sample world can help a province over the limit.
        neighbour->SetPopulation(1, Fixed(0));
        neighbour->SetPopulation(2, Fixed(0));
        if (ald)
            ours.push_back(neighbour);
    }
    ASSERT_FALSE(ours.empty()) << "the fixture's province 4 borders on ALD";
    struct SCase
    {
        const char* country;
        int32_t location;
        bool valid;
    };
    // A province of its own is no colony.
    const SCase cases[] = {
        {"ALD", 4, true},  {"EAS", 4, false},  {"ALD", 2, false},     {"EAS", 2, false},
        {"---", 4, false}, {"ALD", -1, false}, {"ALD", 99999, false},
    };
    for (const SCase& entry : cases)
        EXPECT_EQ(CSendColonistCommand(Tag(entry.country), entry.location).IsValid(), entry.valid)
            << entry.country << " " << entry.location;
    // One person too few in each of ALD's neighbours, and none may go.
    for (CProvince* neighbour : ours)
        neighbour->SetPopulation(0, Fixed(9999));
    // 9999 is 9.999, just under the 10.000 that is needed. All of ALD's neighbours are lowered
    // together, because a single one that still qualified would be enough to keep the command
    // valid.
    EXPECT_FALSE(CSendColonistCommand(Tag("ALD"), 4).IsValid());
    // Put back at the limit, so the execution below runs with the smallest population that is
    // allowed.
    for (CProvince* neighbour : ours)
        neighbour->SetPopulation(0, Fixed(10000));

    CSendColonistCommand command(Tag("ALD"), 4);
    ASSERT_TRUE(command.IsValid());
    command.Execute();
    ASSERT_EQ(Province(4).GetConstructions().size(), 1u);
    const CConstruction& item = *Province(4).GetConstructions()[0];
    EXPECT_EQ(item.GetType(), KEYWORD_COLONY_CONSTRUCTION);
    EXPECT_EQ(item.GetCountry(), Tag("ALD"));
    // 24 hours, so the journey takes one day from these neighbours.
    EXPECT_EQ(item.GetCompletionDate().GetHours() - item.GetStartDate().GetHours(), 24);
    // The colony in progress holds the province for now.
    EXPECT_FALSE(CSendColonistCommand(Tag("ALD"), 4).IsValid());
}

TEST_F(CountryCommandsTest, StabilityIsBoughtAtMostOnceInTheDefinesMonths)
{
    LoadStaticModifiers();
    CCountry& country = Country("ALD");
    // The modifier is summed before the price is asked, so the test and the command work from the
    // same state of the country.
    country.RecalculateModifier();
    country.SetStability(Fixed(0));
    const CFixedPoint cost = country.GetStabilityCost();
    ASSERT_GT(cost.GetThousandths(), 0);

    // Too poor by a thousandth, then just rich enough.
    country.SetTreasury(Fixed(cost.GetThousandths() - 1));
    EXPECT_FALSE(CBoostStabilityCommand(Tag("ALD")).IsValid());
    country.SetTreasury(Fixed(cost.GetThousandths() + 100000));
    CBoostStabilityCommand boost(Tag("ALD"));
    ASSERT_TRUE(boost.IsValid());
    boost.Execute();
    // From 0 to 1.000: one boost buys one whole point.
    EXPECT_EQ(country.GetStability(), Fixed(1000));
    // The treasury held the price plus 100.000, and exactly the price is gone. Entry 5 of the
    // expenses has to show the same amount.
    EXPECT_EQ(country.GetTreasury(), Fixed(100000));
    EXPECT_EQ(country.GetLedger().GetThisMonthExpenses()[5], cost);
    EXPECT_EQ(country.GetLastStabilityBoost(), m_game.date);

    // Again only once the boost date plus the months lies before today.
    const int32_t months = GetDefines().GetCountry(20).GetThousandths() / 1000;
    // Filled up far beyond the price, so that a refusal below can come only from the waiting time.
    country.SetTreasury(Fixed(10000000));
    CDate limit = m_game.date;
    limit.SetMonth(limit.GetMonth() + months);
    // On the limit itself and 10 days before it the boost is refused, and 10 days after it is
    // allowed. The comparison is strict, so the day on which the months are just over does not
    // count yet.
    for (const int32_t hours : {0, 24 * 10, -24 * 10}) {
        m_game.date = CDate::FromHours(limit.GetHours() + hours);
        EXPECT_EQ(CBoostStabilityCommand(Tag("ALD")).IsValid(), hours > 0) << hours;
    }
    EXPECT_FALSE(CBoostStabilityCommand(CCountryTag()).IsValid());
}

TEST_F(CountryCommandsTest, ASuccessionWarNeedsTwoLivingClaimantsAtPeaceAndChangesNothing)
{
    struct SCase
    {
        const char* block;
        bool valid;
    };
    // WES owns no province in the sample world.
    const SCase cases[] = {
        {"create_succession_war = { target=\"NOR\" first=\"ALD\" second=\"EAS\" }", true},
        {"create_succession_war = { first=\"ALD\" second=\"EAS\" }", true},
        {"create_succession_war = { target=\"NOR\" first=\"ALD\" second=\"WES\" }", false},
        {"create_succession_war = { target=\"NOR\" first=\"ALD\" second=\"ZZZ\" }", false},
        {"create_succession_war = { target=\"NOR\" first=\"ALD\" }", false},
    };
    for (const SCase& entry : cases) {
        const auto command = ReadBlock(entry.block);
        ASSERT_NE(command, nullptr) << entry.block;
        EXPECT_EQ(command->IsValid(), entry.valid) << entry.block;
    }
    const CFixedPoint treasury = Country("ALD").GetTreasury();
    const auto command = ReadBlock(cases[0].block);
    // The command runs to its end without any effect: neither money nor the peace between the two
    // claimants may change. It still has to be readable and checkable, as the table above shows.
    command->Execute();
    EXPECT_EQ(Country("ALD").GetTreasury(), treasury);
    EXPECT_FALSE(Country("ALD").IsAtWarWith(Tag("EAS")));
}

// The pointer belongs to the database, so tests can compare addresses to tell whether a country
// holds this very idea.
const CIdea* Idea(const char* name)
{
    return GetIdeaDatabase().GetIdea(name);
}

// As with ideas, the database keeps ownership and the address identifies the government.
const CGovernment* Government(const char* name)
{
    return GetGovernmentDatabase().GetGovernment(name);
}

TEST_F(CountryCommandsTest, IdeaAndGovernmentBlocksTravelInTextAndBinary)
{
    // The slot travels under the key value and is written before the idea. Both are pinned by the
    // string below.
    const CChangeIdeaCommand idea(Tag("ALD"), Idea("free_markets"), 2);
    EXPECT_EQ(Text(idea), "changeidea={\ntickstamp=65535\nistargetasynchronous=no\nidentity=0\n"
                          "country=\"ALD\"\nvalue=2\nidea=\"free_markets\"\n}\n");
    // In the block the change of government is called changefog. The registry finds the command by
    // that name, so it has to stay the same on both sides.
    const CChangeGovernmentCommand fog(Tag("EAS"), Government("oligarchic_republic"));
    EXPECT_EQ(Text(fog), "changefog={\ntickstamp=65535\nistargetasynchronous=no\nidentity=0\n"
                         "country=\"EAS\"\ngovernment=\"oligarchic_republic\"\n}\n");
    for (const bool binary : {false, true}) {
        const auto ideaCopy = RoundTrip(idea, binary);
        const auto* readIdea = dynamic_cast<const CChangeIdeaCommand*>(ideaCopy.get());
        ASSERT_NE(readIdea, nullptr) << binary;
        EXPECT_EQ(readIdea->GetCountry(), Tag("ALD"));
        EXPECT_EQ(readIdea->GetIdea(), Idea("free_markets"));
        EXPECT_EQ(readIdea->GetSlot(), 2);
        const auto fogCopy = RoundTrip(fog, binary);
        const auto* readFog = dynamic_cast<const CChangeGovernmentCommand*>(fogCopy.get());
        ASSERT_NE(readFog, nullptr) << binary;
        EXPECT_EQ(readFog->GetCountry(), Tag("EAS"));
        EXPECT_EQ(readFog->GetGovernment(), Government("oligarchic_republic"));
    }
    // Unknown names read as none, and the commands are refused.
    const auto unknownIdea = ReadBlock("changeidea = { country=\"ALD\" value=0 idea=\"no_such_idea\" }");
    // An unknown name still yields a command, merely one without an idea. A null result would mean
    // instead that the block itself was not understood.
    ASSERT_NE(unknownIdea, nullptr);
    EXPECT_EQ(static_cast<const CChangeIdeaCommand&>(*unknownIdea).GetIdea(), nullptr);
    EXPECT_FALSE(unknownIdea->IsValid());
    const auto unknownFog = ReadBlock("changefog = { country=\"ALD\" government=\"no_such_rule\" }");
    ASSERT_NE(unknownFog, nullptr);
    EXPECT_FALSE(unknownFog->IsValid());

    const CAldmoorAtMachineTwo directory;
    SetPlayerDirectory(&directory);
    // An idea the player chooses in the country view; a government only
    // the computer players change, so no joined machine sends one.
    std::unique_ptr<CCommand> chosen = std::make_unique<CChangeIdeaCommand>(Tag("ALD"), Idea("free_markets"), 0);
    EXPECT_TRUE(AuthoriseCommand(chosen, 2));
    std::unique_ptr<CCommand> changed = std::make_unique<CChangeGovernmentCommand>(Tag("ALD"), Government("kingdom"));
    // Machine 2 does play ALD, so the refusal comes from the kind of command and not from the
    // country. The host's copy below is accepted with the same contents.
    EXPECT_FALSE(AuthoriseCommand(changed, 2));
    std::unique_ptr<CCommand> hostFog = std::make_unique<CChangeGovernmentCommand>(Tag("ALD"), Government("kingdom"));
    EXPECT_TRUE(AuthoriseCommand(hostFog, kHostMachineId));
}

TEST_F(CountryCommandsTest, AReplacedIdeaCostsThreeStabilityAndAnEmptySlotNothing)
{
    CCountry& country = Country("ALD");
    // The number of slots depends on the government, so it is set here and not left to what the
    // sample world gives ALD.
    country.SetGovernment(*Government("kingdom"));
    const int32_t slots = Government("kingdom")->GetIdeaSlotTotal();
    // Slot 1 is used further down for the same idea a second time. With a single slot that refusal
    // would prove nothing, as the slot itself would be out of range.
    ASSERT_GT(slots, 1);
    country.SetStability(Fixed(2000));

    struct SCase
    {
        const char* country;
        const char* idea;
        int32_t slot;
        bool valid;
    };
    // Slots count from 0, so slots - 1 is the last that exists and slots the first outside. With
    // three slots 2 would pass and 3 would be refused.
    const SCase cases[] = {
        {"ALD", "free_markets", 0, true},     {"ALD", "free_markets", slots - 1, true},
        {"ALD", "free_markets", slots, false}, {"ALD", "free_markets", -1, false},
        {"ALD", nullptr, 0, false},            {"---", "free_markets", 0, false},
    };
    for (const SCase& entry : cases)
        EXPECT_EQ(CChangeIdeaCommand(Tag(entry.country), entry.idea != nullptr ? Idea(entry.idea) : nullptr,
                                     entry.slot)
                      .IsValid(),
                  entry.valid)
            << entry.country << " " << (entry.idea != nullptr ? entry.idea : "null") << " " << entry.slot;
    // Only an idea the country may take up, as the country view offers
    // them: the divine mandate wants stability 2 or a war.
    EXPECT_TRUE(CChangeIdeaCommand(Tag("ALD"), Idea("divine_mandate"), 0).IsValid());
    country.SetStability(Fixed(1000));
    EXPECT_FALSE(CChangeIdeaCommand(Tag("ALD"), Idea("divine_mandate"), 0).IsValid());
    country.SetStability(Fixed(2000));

    // Into the empty slot: free.
    const size_t posted = CMessageHandler::GetInstance().GetPosted().size();
    CChangeIdeaCommand first(Tag("ALD"), Idea("free_markets"), 0);
    first.Execute();
    EXPECT_EQ(country.GetIdeas()[0], Idea("free_markets"));
    EXPECT_EQ(country.GetStability(), Fixed(2000));
    ASSERT_EQ(CMessageHandler::GetInstance().GetPosted().size(), posted + 1);
    // ALD is not yet the player's own country at this point. The message is the one told about
    // others, and setting the player's tag further down changes it.
    EXPECT_EQ(CMessageHandler::GetInstance().GetPosted().back().GetType(), "NEWIDEAOTHER");
    // An idea is held once: the same idea in another slot is refused.
    EXPECT_FALSE(CChangeIdeaCommand(Tag("ALD"), Idea("free_markets"), 1).IsValid());

    // Replacing it costs three points, down to the bottom of the range; the
    // player's own country hears of it in its own words.
    m_game.playerTagIndex = Tag("ALD").GetIndex();
    CChangeIdeaCommand second(Tag("ALD"), Idea("road_building"), 0);
    ASSERT_TRUE(second.IsValid());
    second.Execute();
    EXPECT_EQ(country.GetIdeas()[0], Idea("road_building"));
    // 2.000 less 3.000. The idea that was in the slot made the difference, as the first command
    // into the same slot, then empty, cost nothing.
    EXPECT_EQ(country.GetStability(), Fixed(-1000));
    EXPECT_EQ(CMessageHandler::GetInstance().GetPosted().back().GetType(), "NEWIDEAWE");
    EXPECT_EQ(CMessageHandler::GetInstance().GetPosted().back().GetFirstTag(), Tag("ALD"));
}

// The loss is twice the conversion value with the fraction cut off: 1.5 gives 3, and 1.25 gives
// 2.5 and so 2. A government that the old one does not list costs 1 point.
TEST_F(CountryCommandsTest, ANewGovernmentEmptiesTheSlotsAndCostsTwiceItsConversionInWholePoints)
{
    struct SCase
    {
        const char* from;
        const char* to;
        int32_t lost; // stability points
    };
    // kingdom lists the republic at 1.5, the republic the kingdom at 1.25;
    // the kingdom does not list the tribal chiefdom.
    const SCase cases[] = {
        {"kingdom", "oligarchic_republic", 3},
        {"oligarchic_republic", "kingdom", 2},
        {"kingdom", "tribal_chiefdom", 1},
    };
    CCountry& country = Country("ALD");
    for (const SCase& entry : cases) {
        country.SetGovernment(*Government(entry.from));
        // Slot 0 is filled anew for each case, since the case before has emptied it and an empty
        // slot would pass the check without proving anything.
        country.SetIdea(*Idea("written_laws"), 0, false);
        // A start of 3.000 leaves room for the dearest change, which ends at 0, so the whole loss
        // can be seen.
        country.SetStability(Fixed(3000));
        CChangeGovernmentCommand command(Tag("ALD"), Government(entry.to));
        ASSERT_TRUE(command.IsValid()) << entry.to;
        command.Execute();
        EXPECT_EQ(&country.GetGovernment(), Government(entry.to));
        EXPECT_EQ(country.GetStability(), Fixed(3000 - entry.lost * 1000)) << entry.from << " " << entry.to;
        // An emptied slot does not hold a null pointer but an idea that reports itself as not
        // valid. That is why the loop may follow the pointers without a check.
        for (const CIdea* idea : country.GetIdeas())
            EXPECT_FALSE(idea->IsValid()) << entry.to;
        EXPECT_EQ(CMessageHandler::GetInstance().GetPosted().back().GetType(), "NEWFOGOTHER");
    }
    EXPECT_FALSE(CChangeGovernmentCommand(Tag("ALD"), nullptr).IsValid());
    EXPECT_FALSE(CChangeGovernmentCommand(CCountryTag(), Government("kingdom")).IsValid());
}

// --- the type a country raises, regiments, new armies, omens, tributaries ---

TEST_F(CountryCommandsTest, UnitOmenAndVassalBlocksTravelInTextAndBinary)
{
    const CChangePreferredUnitCommand preferred(Tag("ALD"), &Type("hoplites"));
    EXPECT_EQ(Text(preferred), "change_prefered_unit={\ntickstamp=65535\nistargetasynchronous=no\nidentity=0\n"
                               "country=\"ALD\"\nunit=\"hoplites\"\n}\n");
    // An id is given as type and number. In the text the number comes first: CId(41, 3) is written
    // as id=3 and then type=41.
    const CBuildUnitCommand build(Tag("EAS"), 7, &Type("triremes"), CId(41, 5), CId(40, 9), true);
    const CCreateUnitCommand army(Tag("NOR"), 12, CId(41, 3), false, false);
    const CCreateUnitCommand navy(Tag("NOR"), 40, CId(41, 4), true, true);
    // The flags of a new unit are written only when set.
    EXPECT_EQ(Text(army), "create_unit={\ntickstamp=65535\nistargetasynchronous=no\nidentity=0\n"
                          "country=\"NOR\"\nprovince=12\nid={\n    id=3\n    type=41\n}\n}\n");
    // Only the end of the block is compared. Together with the army above, which has neither key,
    // it shows that an absent flag reads as no.
    EXPECT_NE(Text(navy).find("navy=yes\nclient_only=yes\n}"), std::string::npos) << Text(navy);
    const CCallOmenCommand omen(Tag("ALD"), "omen_of_war");
    EXPECT_EQ(Text(omen), "call_omen={\ntickstamp=65535\nistargetasynchronous=no\nidentity=0\n"
                          "country=\"ALD\"\ntag=\"omen_of_war\"\n}\n");
    const auto vassal = ReadBlock("createvassal = { from=\"RED\" to=\"ALD\" }");
    ASSERT_NE(vassal, nullptr);
    EXPECT_EQ(Text(*vassal), "createvassal={\ntickstamp=65535\nistargetasynchronous=no\nidentity=0\n"
                             "from=\"RED\"\nto=\"ALD\"\n}\n");
    for (const bool binary : {false, true}) {
        const auto preferredCopy = RoundTrip(preferred, binary);
        const auto* readPreferred = dynamic_cast<const CChangePreferredUnitCommand*>(preferredCopy.get());
        ASSERT_NE(readPreferred, nullptr) << binary;
        EXPECT_EQ(readPreferred->GetCountry(), Tag("ALD"));
        EXPECT_EQ(readPreferred->GetUnitType(), &Type("hoplites"));
        const auto buildCopy = RoundTrip(build, binary);
        const auto* readBuild = dynamic_cast<const CBuildUnitCommand*>(buildCopy.get());
        ASSERT_NE(readBuild, nullptr) << binary;
        EXPECT_EQ(readBuild->GetCountry(), Tag("EAS"));
        EXPECT_EQ(readBuild->GetProvince(), 7);
        EXPECT_EQ(readBuild->GetUnitType(), &Type("triremes"));
        EXPECT_EQ(readBuild->GetUnitId(), CId(41, 5));
        EXPECT_EQ(readBuild->GetRegimentId(), CId(40, 9));
        EXPECT_TRUE(readBuild->IsMercenary());
        // Both units go through the same checks, so the flags are tested once left out and once
        // written, in text and in binary.
        for (const CCreateUnitCommand* unit : {&army, &navy}) {
            const auto unitCopy = RoundTrip(*unit, binary);
            const auto* readUnit = dynamic_cast<const CCreateUnitCommand*>(unitCopy.get());
            ASSERT_NE(readUnit, nullptr) << binary;
            EXPECT_EQ(readUnit->GetCountry(), Tag("NOR"));
            EXPECT_EQ(readUnit->GetProvince(), unit->GetProvince());
            EXPECT_EQ(readUnit->GetUnitId(), unit->GetUnitId());
            EXPECT_EQ(readUnit->IsNavy(), unit->IsNavy());
            EXPECT_EQ(readUnit->IsClientOnly(), unit->IsClientOnly());
        }
        const auto omenCopy = RoundTrip(omen, binary);
        const auto* readOmen = dynamic_cast<const CCallOmenCommand*>(omenCopy.get());
        ASSERT_NE(readOmen, nullptr) << binary;
        EXPECT_EQ(readOmen->GetCountry(), Tag("ALD"));
        // The omen travels as a name and stays a string in the command. Whether such an omen
        // exists is a matter for IsValid.
        EXPECT_EQ(readOmen->GetOmen(), "omen_of_war");
        const auto vassalCopy = RoundTrip(*vassal, binary);
        const auto* readVassal = dynamic_cast<const CCreateVassalCommand*>(vassalCopy.get());
        ASSERT_NE(readVassal, nullptr) << binary;
        EXPECT_EQ(readVassal->GetFrom(), Tag("RED"));
        EXPECT_EQ(readVassal->GetTo(), Tag("ALD"));
    }
    // A type no database knows reads as none and is refused.
    const auto unknown = ReadBlock("buildunit = { country=\"ALD\" province=2 unit=\"no_such_unit\" }");
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(static_cast<const CBuildUnitCommand&>(*unknown).GetUnitType(), nullptr);
    EXPECT_FALSE(unknown->IsValid());
}

TEST_F(CountryCommandsTest, TheHostTakesUnitOmenAndVassalCommandsOnlyFromThePlayerOfTheCountry)
{
    const CAldmoorAtMachineTwo directory;
    SetPlayerDirectory(&directory);
    struct SCase
    {
        std::function<std::unique_ptr<CCommand>()> make;
        bool accepted;
    };
    // For a new tributary the sender has to play the country in to, the one that gives up land.
    // The released country in from has no player to ask, which is why the block with to=EAS is
    // refused.
    const SCase cases[] = {
        {[&] { return std::make_unique<CChangePreferredUnitCommand>(Tag("ALD"), &Type("hoplites")); }, true},
        {[&] { return std::make_unique<CChangePreferredUnitCommand>(Tag("EAS"), &Type("hoplites")); }, false},
        {[&] { return std::make_unique<CBuildUnitCommand>(Tag("ALD"), 2, &Type("hoplites"), CId(), CId(), false); },
         true},
        {[&] { return std::make_unique<CBuildUnitCommand>(Tag("EAS"), 7, &Type("hoplites"), CId(), CId(), false); },
         false},
        {[&] { return std::make_unique<CBuildUnitCommand>(Tag("PIR"), 7, &Type("triremes"), CId(), CId(), false); },
         false},
        {[&] { return std::make_unique<CCreateUnitCommand>(Tag("ALD"), 2, CId(), false, false); }, true},
        {[&] { return std::make_unique<CCreateUnitCommand>(Tag("NOR"), 12, CId(), false, false); }, false},
        // One the host would skip and the others run: only the host sends it.
        {[&] { return std::make_unique<CCreateUnitCommand>(Tag("ALD"), 2, CId(), false, true); }, false},
        {[&] { return std::make_unique<CCallOmenCommand>(Tag("ALD"), "omen_of_war"); }, true},
        {[&] { return std::make_unique<CCallOmenCommand>(Tag("EAS"), "omen_of_war"); }, false},
        {[&] { return ReadBlock("createvassal = { from=\"RED\" to=\"ALD\" }"); }, true},
        {[&] { return ReadBlock("createvassal = { from=\"RED\" to=\"EAS\" }"); }, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::unique_ptr<CCommand> command = cases[i].make();
        ASSERT_NE(command, nullptr) << i;
        EXPECT_EQ(AuthoriseCommand(command, 2), cases[i].accepted) << i;
    }
    // The same contents as the refused case with the last flag set. The flag is thus a matter of
    // who sends it and does not make the command wrong in itself.
    std::unique_ptr<CCommand> hosts = std::make_unique<CCreateUnitCommand>(Tag("ALD"), 2, CId(), false, true);
    EXPECT_TRUE(AuthoriseCommand(hosts, kHostMachineId));
}

TEST_F(CountryCommandsTest, APreferredTypeMustBeEnabledAndUpgradesTheRegularRegimentsAndTheQueue)
{
    CCountry& country = Country("ALD");
    // Setting the level does not by itself refresh what is allowed, so RebuildAllowed has to
    // follow before the enabled types are read.
    country.GetTechnology().SetLevel(*GetTechnologyDatabase().GetTechnology("land_tech"), 0, false);
    country.GetTechnology().RebuildAllowed();
    const auto& enabled = country.GetTechnology().GetEnabledUnitTypes();
    // The two assertions fix the starting point: one type enabled, one not. Without them the
    // answers of IsValid could be right for some other reason.
    ASSERT_NE(std::find(enabled.begin(), enabled.end(), &Type("levy_spearmen")), enabled.end());
    ASSERT_EQ(std::find(enabled.begin(), enabled.end(), &Type("hoplites")), enabled.end());
    EXPECT_TRUE(CChangePreferredUnitCommand(Tag("ALD"), &Type("levy_spearmen")).IsValid());
    EXPECT_FALSE(CChangePreferredUnitCommand(Tag("ALD"), &Type("hoplites")).IsValid());
    EXPECT_FALSE(CChangePreferredUnitCommand(Tag("ALD"), nullptr).IsValid());
    EXPECT_FALSE(CChangePreferredUnitCommand(CCountryTag(), &Type("levy_spearmen")).IsValid());

    // With the level that enables heavy infantry its category takes the
    // type (the upgrade of the regiments is the country's own).
    country.GetTechnology().SetLevel(*GetTechnologyDatabase().GetTechnology("land_tech"), 1, false);
    country.GetTechnology().RebuildAllowed();
    // The category is emptied first, so hoplites can get there only through the command and not
    // through the sample world or the new level.
    country.SetSubunitType(SUBUNIT_HEAVY_INFANTRY, nullptr);
    CChangePreferredUnitCommand command(Tag("ALD"), &Type("hoplites"));
    ASSERT_TRUE(command.IsValid());
    command.Execute();
    EXPECT_EQ(country.GetSubunitType(SUBUNIT_HEAVY_INFANTRY), &Type("hoplites"));
}


// An ALD province with foreign neighbours whose pools offer mercenaries; ALD
// holds its core, raises hoplites and can pay for regiments.
class BuildUnitTest : public CountryCommandsTest
{
protected:
    // Looks for the first ALD province with a neighbour of another owner, then gives ALD what an
    // order needs: a core there, a type for heavy infantry and for triremes, money and men. Tests
    // take away one of these at a time.
    void SetUp() override
    {
        CountryCommandsTest::SetUp();
        for (const int32_t id : Country("ALD").GetOwnedProvinces()) {
            for (const int32_t neighbour : LandNeighbours(id))
                if (!(Province(neighbour).GetOwner() == Tag("ALD")))
                    m_foreign.push_back(neighbour);
            if (!m_foreign.empty()) {
                m_border = id;
                break;
            }
        }
        ASSERT_NE(m_border, 0);
        for (const char* other : {"EAS", "NOR"}) {
            Country(other).SetMaxManpower(Fixed(4000));
            Country(other).SetManpower(Fixed(1000));
        }
        for (const int32_t id : m_foreign)
            SetPool(Province(id), 5000);
        // A core of ALD, because a regular regiment needs the type of a country that holds a core
        // in the province. Mercenaries do without one.
        Province(m_border).AddCore(Tag("ALD"));
        CCountry& country = Country("ALD");
        country.SetSubunitType(SUBUNIT_HEAVY_INFANTRY, &Type("hoplites"));
        country.SetSubunitType(SUBUNIT_TRIREME, &Type("triremes"));
        country.SetTreasury(Fixed(100000));
        // The maximum matters as well as the stock: the rise in war exhaustion is the size of the
        // regiment divided by this 4.000.
        country.SetMaxManpower(Fixed(4000));
        country.SetManpower(Fixed(3000));
        country.SetWarExhaustion(Fixed(0));
    }
    // The sum of the neighbours' pools in thousandths. Tests take it before and after an order and
    // compare the difference.
    int64_t Pools() const
    {
        int64_t sum = 0;
        for (const int32_t id : m_foreign)
            sum += Province(id).GetMercenary().GetThousandths();
        return sum;
    }

    // 0 until the setup has found a province. The setup fails on 0, so tests may use the field
    // without a check of their own.
    int32_t m_border = 0;
    std::vector<int32_t> m_foreign;
};

TEST_F(BuildUnitTest, ARegimentNeedsAnOwnProvinceTheMeansAndACoreCountrysType)
{
    const int32_t border = m_border;
    // ALD's province without ALD's core, and an EAS province.
    int32_t uncored = 0;
    for (const int32_t id : Country("ALD").GetOwnedProvinces())
        if (id != border && !Province(id).IsCore(Tag("ALD")))
            uncored = id;
    ASSERT_NE(uncored, 0);
    const int32_t foreign = Country("EAS").GetOwnedProvinces().GetHead()->GetValue();
    // 999 is 0.999. The two helpers leave a remainder instead of 0, so a check that merely asked
    // for something above zero would not pass the table.
    auto noMoney = [] { Country("ALD").SetTreasury(Fixed(999)); };
    auto noMen = [] { Country("ALD").SetManpower(Fixed(999)); };
    // Declared ahead of the table, because a case fills it through a captured reference and it has
    // to stay alive while IsValid looks at the province.
    std::shared_ptr<CLandCombat> battle;
    struct SCase
    {
        const char* name;
        const char* country;
        int32_t province;
        const char* type;
        bool mercenary;
        std::function<void()> prepare;
        bool valid;
    };
    // The expected value for a mercenary without a core is computed from the pools: it is valid
    // when at least one regiment of 1.000 can be hired there. The cases without men show that
    // neither mercenaries nor ships draw on manpower, and pirates need neither money nor
    // ownership, but still a type and an existing province.
    const SCase cases[] = {
        {"regular", "ALD", border, "hoplites", false, nullptr, true},
        {"ship", "ALD", border, "triremes", false, nullptr, true},
        {"mercenary", "ALD", border, "hoplites", true, nullptr, true},
        {"no core country raises it", "ALD", uncored, "hoplites", false, nullptr, false},
        {"a mercenary needs no core", "ALD", uncored, "hoplites", true, nullptr, Province(uncored).GetAvailableMercenaries().GetThousandths() >= 1000},
        {"another's province", "EAS", border, "hoplites", false, nullptr, false},
        {"a province of another", "ALD", foreign, "hoplites", false, nullptr, false},
        {"no province", "ALD", -1, "hoplites", false, nullptr, false},
        {"a province the game lacks", "ALD", 99999, "hoplites", false, nullptr, false},
        {"no type", "ALD", border, nullptr, false, nullptr, false},
        {"no money", "ALD", border, "hoplites", false, noMoney, false},
        {"no men", "ALD", border, "hoplites", false, noMen, false},
        {"no men for a mercenary", "ALD", border, "hoplites", true, noMen, true},
        {"no men for a ship", "ALD", border, "triremes", false, noMen, true},
        {"occupied", "ALD", border, "hoplites", false, [&] { TakeControl(border, "EAS"); }, false},
        {"in battle", "ALD", border, "hoplites", false,
         [&] {
             battle = std::make_shared<CLandCombat>();
             Province(border).SetBattle(battle);
         },
         false},
        {"pirates anywhere", "PIR", foreign, "triremes", false, noMoney, true},
        {"pirates need a type", "PIR", foreign, nullptr, false, nullptr, false},
        {"pirates need a province", "PIR", 99999, "triremes", false, nullptr, false},
    };
    // Treasury, manpower, control and battle are restored before each case, because a preparation
    // changes the shared world and would otherwise decide the cases after it.
    for (const SCase& entry : cases) {
        Country("ALD").SetTreasury(Fixed(100000));
        Country("ALD").SetManpower(Fixed(3000));
        TakeControl(border, "ALD");
        battle.reset();
        Province(border).ClearBattle();
        if (entry.prepare)
            entry.prepare();
        const CBuildUnitCommand command(Tag(entry.country), entry.province,
                                        entry.type != nullptr ? &Type(entry.type) : nullptr, CId(), CId(),
                                        entry.mercenary);
        EXPECT_EQ(command.IsValid(), entry.valid) << entry.name;
    }
}

TEST_F(BuildUnitTest, ARegimentCostsMenExhaustionOrMercenariesAndIsPaidInItsLedger)
{
    CCountry& country = Country("ALD");
    const CFixedPoint size = GetDefines().GetMilitary(4);
    // The three prices are taken before the first order, and the sums at the end are checked
    // against them. An order must therefore not change the price of the next regiment.
    const int32_t landCost = country.GetRegimentCost(SUBUNIT_HEAVY_INFANTRY, false).GetThousandths();
    const int32_t mercenaryCost = country.GetRegimentCost(SUBUNIT_HEAVY_INFANTRY, true).GetThousandths();
    const int32_t shipCost = country.GetRegimentCost(SUBUNIT_TRIREME, false).GetThousandths();

    // A regular land regiment: the men go, exhaustion rises by the size over
    // the maximum manpower, the item trains for the recruiting time.
    CBuildUnitCommand regular(Tag("ALD"), m_border, &Type("hoplites"), CId(41, 7), CId(40, 8), false);
    ASSERT_TRUE(regular.IsValid());
    regular.Execute();
    ASSERT_EQ(CountQueued(m_border), 1);
    // The newest item stands at the end of the list. The cast holds because the count above has
    // shown that the one thing queued is military.
    const auto& item = static_cast<const CMilitaryConstruction&>(*Province(m_border).GetConstructions().back());
    EXPECT_EQ(item.GetUnitType(), &Type("hoplites"));
    EXPECT_EQ(item.GetUnitId(), CId(41, 7));
    EXPECT_EQ(item.GetRegimentId(), CId(40, 8));
    EXPECT_FALSE(item.IsMercenary());
    EXPECT_EQ(item.GetCountry(), Tag("ALD"));
    // The recruiting time is in days and depends on the category and the province. The product is
    // formed in 64 bits, like the hours it is compared with.
    EXPECT_EQ(item.GetCompletionDate().GetHours() - GetToday().GetHours(),
              int64_t{country.GetRecruitTime(SUBUNIT_HEAVY_INFANTRY, Province(m_border))} * CDate::kHoursPerDay);
    EXPECT_EQ(country.GetManpower(), Fixed(3000 - size.GetThousandths()));
    // With a size of 1000 this is 1000 * 1000 / 4000 = 250, a rise of 0.250 from the 0 of the
    // setup. The product is formed in 64 bits and narrowed only after the division.
    EXPECT_EQ(country.GetWarExhaustion(), Fixed(static_cast<int32_t>(int64_t{size.GetThousandths()} * 1000 / 4000)));
    EXPECT_EQ(country.GetTreasury(), Fixed(100000 - landCost));
    EXPECT_EQ(country.GetLedger().GetThisMonthExpenses()[2], Fixed(landCost));

    // A mercenary takes a regiment from the neighbours' pools instead, at
    // its dearer price; a ship takes neither men nor mercenaries.
    const CFixedPoint men = country.GetManpower();
    const CFixedPoint exhaustion = country.GetWarExhaustion();
    const int64_t pools = Pools();
    CBuildUnitCommand mercenary(Tag("ALD"), m_border, &Type("hoplites"), CId(), CId(), true);
    ASSERT_TRUE(mercenary.IsValid());
    mercenary.Execute();
    EXPECT_TRUE(static_cast<const CMilitaryConstruction&>(*Province(m_border).GetConstructions().back()).IsMercenary());
    EXPECT_EQ(country.GetManpower(), men);
    EXPECT_EQ(country.GetWarExhaustion(), exhaustion);
    // The same slack for cut shares as when a mercenary is given back: the pools may lose up to
    // 1000 thousandths and at least 1000 less two for each neighbour.
    EXPECT_GE(pools - Pools(), 1000 - static_cast<int64_t>(m_foreign.size()) * 2);
    EXPECT_LE(pools - Pools(), 1000);
    // Mercenaries go into the same entry as regular regiments, so it now holds both prices.
    EXPECT_EQ(country.GetLedger().GetThisMonthExpenses()[2], Fixed(landCost + mercenaryCost));

    const int64_t poolsBeforeShip = Pools();
    CBuildUnitCommand ship(Tag("ALD"), m_border, &Type("triremes"), CId(), CId(), false);
    ASSERT_TRUE(ship.IsValid());
    ship.Execute();
    EXPECT_EQ(CountQueued(m_border), 3);
    EXPECT_EQ(country.GetManpower(), men);
    EXPECT_EQ(country.GetWarExhaustion(), exhaustion);
    EXPECT_EQ(Pools(), poolsBeforeShip);
    // The naval entry starts from nothing here and holds the ship alone, which shows that the two
    // land orders did not touch it.
    EXPECT_EQ(country.GetLedger().GetThisMonthExpenses()[3], Fixed(shipCost));
}

TEST_F(BuildUnitTest, ThePiratesShipIsReadyAtOnceAndFree)
{
    // The object is not used by name again. It stays alive to the end of the test, so the rules
    // are there while Execute completes the ship at once instead of queueing it.
    std::optional<CConstructionRules> rules{std::in_place};
    CCountry& pirates = Country("PIR");
    // With an empty treasury the order must still be valid, and the treasury must still be 0
    // afterwards, so the ship is neither checked against money nor paid.
    pirates.SetTreasury(Fixed(0));
    const int32_t sea = GetMap()->GetSeaStart();
    const int32_t before = pirates.GetUnits().GetCount();
    CBuildUnitCommand command(Tag("PIR"), sea, &Type("triremes"), CId(41, 31), CId(40, 32), false);
    ASSERT_TRUE(command.IsValid());
    command.Execute();
    EXPECT_FALSE(Province(sea).HasConstruction());
    ASSERT_EQ(pirates.GetUnits().GetCount(), before + 1);
    // New units are added at the end of the country's list, and the count above has shown that
    // there is exactly one more.
    const CUnit& navy = *pirates.GetUnits().GetTail()->GetValue();
    EXPECT_TRUE(navy.IsNavy());
    // The unit takes the id from the command, so that each machine running it ends up with the
    // same id.
    EXPECT_EQ(navy.GetId(), CId(41, 31));
    EXPECT_EQ(navy.GetLocation(), sea);
    ASSERT_EQ(navy.GetSubunitCount(), 1);
    // The command was given false for the mercenary flag, and the ship comes out as a mercenary
    // all the same: that is how pirates raise them.
    EXPECT_TRUE(navy.GetSubunits().front()->IsMercenary());
    EXPECT_EQ(pirates.GetTreasury(), Fixed(0));
}

// Hears of new armies and navies.
class CUnitListener final : public CAIAgent
{
public:
    // The listener belongs to no country, so its tag is empty. It merely notes the units, without
    // owning them, and its lists are good as long as those units exist.
    CUnitListener() : CAIAgent(CCountryTag()) {}
    CAIAgent* GetKing() override { return nullptr; }
    void OnArmyCreated(CUnit& army) override { armies.push_back(&army); }
    void OnNavyCreated(CUnit& navy) override { navies.push_back(&navy); }
    std::vector<CUnit*> armies;
    std::vector<CUnit*> navies;
};

TEST_F(CountryCommandsTest, ANewArmyOrNavyIsNamedPlacedAndAnnounced)
{
    // The subscriptions hold a pointer to this local, so they have to be cleared at the end of the
    // test, before it goes away.
    CUnitListener listener;
    CAIAgentSubscribe(AI_EVENT_ARMY_CREATED, &listener, false);
    CAIAgentSubscribe(AI_EVENT_NAVY_CREATED, &listener, false);
    CCountry& country = Country("NOR");
    // A new unit is split off one that stands there.
    const int32_t place = 12;
    MakeUnit("NOR", false, place, {"hoplites"});
    const int32_t before = country.GetUnits().GetCount();
    CCreateUnitCommand army(Tag("NOR"), place, CId(41, 51), false, false);
    ASSERT_TRUE(army.IsValid());
    army.Execute();
    // IsValid is not asked here: it would want a navy standing in the province, and the setup made
    // only an army. This part is about what Execute builds and announces.
    CCreateUnitCommand navy(Tag("NOR"), place, CId(41, 52), true, false);
    navy.Execute();
    ASSERT_EQ(country.GetUnits().GetCount(), before + 2);
    ASSERT_EQ(listener.armies.size(), 1u);
    ASSERT_EQ(listener.navies.size(), 1u);
    EXPECT_FALSE(listener.armies[0]->IsNavy());
    EXPECT_EQ(listener.armies[0]->GetId(), CId(41, 51));
    EXPECT_EQ(listener.armies[0]->GetLocation(), place);
    // The new army arrives without regiments. They are not moved by this command.
    EXPECT_EQ(listener.armies[0]->GetSubunitCount(), 0);
    EXPECT_FALSE(listener.armies[0]->GetName().empty());
    EXPECT_TRUE(listener.navies[0]->IsNavy());
    EXPECT_EQ(listener.navies[0]->GetId(), CId(41, 52));
    EXPECT_NE(listener.navies[0]->GetName(), listener.armies[0]->GetName());
    // The section is left as it was found.
    EXPECT_FALSE(IsInSyncSection());

    // Meant for the joined machines only: a game of one machine skips it.
    CCreateUnitCommand clientOnly(Tag("NOR"), place, CId(41, 53), false, true);
    clientOnly.Execute();
    // The same number as before the flagged command, so it ran without making a unit.
    EXPECT_EQ(country.GetUnits().GetCount(), before + 2);
    EXPECT_FALSE(CCreateUnitCommand(Tag("NOR"), 99999, CId(), false, false).IsValid());
    EXPECT_FALSE(CCreateUnitCommand(CCountryTag(), place, CId(), false, false).IsValid());
    CAIAgentClearSubscriptions();
}

TEST_F(CountryCommandsTest, ANewUnitIsSplitOffOneOfTheCountrysOwnOfItsKindStandingThere)
{
    CCountry& country = Country("NOR");
    const int32_t place = 12;
    MakeUnit("NOR", false, place, {"hoplites"});
    MakeUnit("NOR", false, place, {"hoplites", "hoplites"});
    // Units with regiments and units without are counted apart, because a province may hold as
    // many empty ones as it has manned ones.
    int32_t manned = 0;
    int32_t empty = 0;
    int32_t elsewhere = -1;
    for (const CListNode<CUnit*>* node = country.GetUnits().GetHead(); node != nullptr; node = node->GetNext()) {
        const CUnit& unit = *node->GetValue();
        if (!unit.IsNavy() && unit.GetLocation() == place)
            ++(unit.GetSubunitCount() > 0 ? manned : empty);
    }
    // Searches for a province of NOR where none of its units stands, so that ownership is given
    // and only the unit to split from is missing. The last match is kept.
    for (const int32_t id : country.GetOwnedProvinces()) {
        bool held = false;
        for (const CListNode<CUnit*>* node = country.GetUnits().GetHead(); node != nullptr; node = node->GetNext())
            held = held || node->GetValue()->GetLocation() == id;
        if (!held && id != place)
            elsewhere = id;
    }
    ASSERT_GE(elsewhere, 0);
    // Exactly the two armies made above. A unit from the sample world in this province would shift
    // the limit tested below.
    ASSERT_EQ(manned, 2);
    // Nowhere without a unit of the country's to split off: a joined machine
    // could otherwise raise empty armies in any province, as many as it sends.
    EXPECT_FALSE(CCreateUnitCommand(Tag("NOR"), elsewhere, CId(41, 60), false, false).IsValid());
    EXPECT_FALSE(CCreateUnitCommand(Tag("EAS"), place, CId(41, 61), false, false).IsValid());
    // No navy is split off an army.
    EXPECT_FALSE(CCreateUnitCommand(Tag("NOR"), place, CId(41, 62), true, false).IsValid());
    // One empty unit more there for each unit with regiments, and no more.
    uint32_t number = 63;
    // Starts from the empty units already there. With none the loop runs twice, for ids 63 and 64,
    // and the third attempt after it is refused, because two empty units now stand beside two
    // manned ones.
    for (int32_t made = empty; made < manned; ++made) {
        CCreateUnitCommand split(Tag("NOR"), place, CId(41, number++), false, false);
        ASSERT_TRUE(split.IsValid()) << made;
        split.Execute();
    }
    EXPECT_FALSE(CCreateUnitCommand(Tag("NOR"), place, CId(41, number), false, false).IsValid());
}

TEST_F(CountryCommandsTest, AnOmensChanceAndFailedPowerFollowTheModifier)
{
    struct SCase
    {
        const char* modifier;
        int32_t chance;
        int32_t failed; // thousandths
    };
    // The chance is in whole percent, held between 0 and 90, with the fraction cut off: 0.456
    // gives 45. A failure has the omen's power with a minus sign, raised by the penalty: 0.5 times
    // 1.5 gives -0.750.
    const SCase cases[] = {
        {"omen_chance = 0.9", 90, 0},
        {"omen_chance = 2", 90, 0},
        {"omen_chance = 0", 0, 0},
        {"omen_chance = -1", 0, 0},
        {"omen_chance = 0.456", 45, 0},
        {"omen_power = 0.5 omen_failure_penalty = 0.5", 0, -750},
        {"omen_power = 0.5", 0, -500},
    };
    for (const SCase& entry : cases) {
        CCountry& country = Country("EAS");
        // The modifier is replaced by an empty one each time, as the entries would otherwise add
        // up from case to case.
        country.GetModifier() = CModifier();
        AddModifier(country, entry.modifier);
        EXPECT_EQ(CCallOmenCommand::GetChance(country), entry.chance) << entry.modifier;
        EXPECT_EQ(CCallOmenCommand::GetFailedPower(country), Fixed(entry.failed)) << entry.modifier;
    }
}

TEST_F(CountryCommandsTest, AnOmenIsDrawnOnceAndToldToEverybody)
{
    COmenDatabase& omens = GetOmenDatabase();
    // The database is shared between tests, so it is loaded only when an earlier test has not done
    // so.
    if (omens.GetOmen("omen_of_war") == nullptr) {
        CScriptReader reader(std::make_unique<CTextTokenSource>(std::string(TARN_DATA_DIR) + "/common/omens.txt"),
                             "UNNAMED_SESSION");
        omens.Load(reader);
    }
    const COmen* war = omens.GetOmen("omen_of_war");
    ASSERT_NE(war, nullptr);
    economytest::CRecordingSounds& sounds = economytest::InstallRecordingSounds();
    CCountry& country = Country("ALD");
    // ALD becomes the player's own country, which is needed for the sound of a failed omen to be
    // played at all.
    m_game.playerTagIndex = Tag("ALD").GetIndex();
    // Any omen of the list may be called, at no cost and whatever the
    // country's religion; nothing else, not the null omen.
    for (const char* forged : {"no_such_omen", "noOmen", ""})
        EXPECT_FALSE(CCallOmenCommand(Tag("ALD"), forged).IsValid()) << forged;
    EXPECT_FALSE(CCallOmenCommand(CCountryTag(), "omen_of_war").IsValid());

    // A sure success (a chance of 90 and more is 90, and the draw decides
    // against it) and a sure failure, each on the seed's next draw.
    for (const bool wantSuccess : {true, false}) {
        // A copy of the generator. Drawing from it tells what the command will draw while the real
        // generator stays where it is.
        CRandom next = GetGlobalRandom();
        const int32_t draw = next.Next() % 100;
        // The omen is cleared for each round, because an active omen makes the next command
        // invalid.
        country.SetOmen(GetNoOmen(), Fixed(0), CDate());
        country.GetModifier() = CModifier();
        // Chance 90 wins every draw of 0 to 90; chance 0 only a draw of 0.
        if (wantSuccess == (draw <= 90))
            AddModifier(country, "omen_chance = 1 omen_power = 0.5 omen_failure_penalty = 0.5");
        else
            AddModifier(country, "omen_chance = 0 omen_power = 0.5 omen_failure_penalty = 0.5");
        // The expectation comes from the draw and the chance and not from the wish in wantSuccess,
        // so the checks below hold for each possible draw. The chance itself counts as a success.
        const bool success = draw <= CCallOmenCommand::GetChance(country);
        const CCallOmenCommand command(Tag("ALD"), "omen_of_war");
        ASSERT_TRUE(command.IsValid());
        const size_t posted = CMessageHandler::GetInstance().GetPosted().size();
        const size_t played = sounds.started.size();
        const int32_t drawsBefore = GetSystem()->GetRandomCount();
        // Runs on a copy, because the original is const and is asked again below whether it is
        // still valid.
        CCallOmenCommand(command).Execute();
        // Exactly one draw. Machines that run the same command have to stay at the same place in
        // the random sequence, so a further draw would let their games drift apart.
        EXPECT_EQ(GetSystem()->GetRandomCount(), drawsBefore + 1);
        EXPECT_EQ(&country.GetOmen(), war);
        EXPECT_EQ(country.GetOmenPower(), Fixed(success ? 500 : -750)) << draw;
        EXPECT_EQ(country.GetOmenStart(), GetToday());
        EXPECT_FALSE(command.IsValid()) << "an omen is active";
        ASSERT_EQ(CMessageHandler::GetInstance().GetPosted().size(), posted + 1);
        const CMessage& message = CMessageHandler::GetInstance().GetPosted().back();
        EXPECT_EQ(message.GetType(), "OMEN");
        EXPECT_EQ(message.GetFirstTag(), Tag("ALD"));
        // Only a failure of the player's own omen is heard.
        EXPECT_EQ(sounds.started.size(), played + (success ? 0 : 1)) << draw;
    }
    // The recording sounds are taken out again, so that later tests do not play into them.
    SetSoundManager(nullptr);
}

TEST_F(CountryCommandsTest, AReleasedTributaryTakesItsCoresThatTheReleaserHoldsButNotItsCapital)
{
    CCountry& releaser = Country("ALD");
    CCountry& released = Country("RED");
    ASSERT_FALSE(released.Exists());
    // Copied into a list of its own, because the release takes provinces away from the country
    // while the numbers are still needed.
    std::vector<int32_t> owned;
    for (const int32_t id : releaser.GetOwnedProvinces())
        owned.push_back(id);
    ASSERT_GE(owned.size(), 4u);
    const int32_t capital = releaser.GetCapital();
    // RED's cores: ALD's capital, one ALD holds, one EAS occupies, and one of
    // EAS's own.
    int32_t held = 0;
    int32_t occupied = 0;
    // The first province that is not the capital becomes the one ALD holds, the second the one
    // that EAS is to occupy.
    for (const int32_t id : owned)
        if (id != capital) {
            if (held == 0)
                held = id;
            else if (occupied == 0)
                occupied = id;
        }
    const int32_t foreign = Country("EAS").GetOwnedProvinces().GetHead()->GetValue();
    for (const int32_t id : {capital, held, occupied, foreign}) {
        // A core is kept on both sides, in the province and in the country's own list, and the
        // test has to fill both.
        Province(id).AddCore(Tag("RED"));
        released.AddCoreProvince(id);
    }
    // Control changes while ownership stays with ALD. The province must not be handed over, since
    // the releaser does not hold it.
    TakeControl(occupied, "EAS");
    releaser.SetBadboy(Fixed(5000));
    // Read before the command runs, so the expectation rests on the state that the command found.
    const bool annex = released.GetReligion().GetAnnex();

    const auto command = ReadBlock("createvassal = { from=\"RED\" to=\"ALD\" }");
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->IsValid());
    command->Execute();
    EXPECT_EQ(Province(held).GetOwner(), Tag("RED"));
    EXPECT_EQ(Province(capital).GetOwner(), Tag("ALD"));
    EXPECT_EQ(Province(occupied).GetOwner(), Tag("ALD"));
    EXPECT_EQ(Province(foreign).GetOwner(), Tag("EAS"));
    EXPECT_TRUE(released.Exists());
    // The release takes 1.000 off the badboy value, unless the released country's religion has the
    // annex setting, in which case it stays at 5.000.
    EXPECT_EQ(releaser.GetBadboy(), Fixed(annex ? 5000 : 4000));
    // The tribute is recorded from both sides: ALD sees a payer in RED, and RED sees a receiver in
    // ALD.
    EXPECT_TRUE(Record("ALD", "RED").OtherPaysTribute());
    EXPECT_TRUE(Record("RED", "ALD").OtherReceivesTribute());
    EXPECT_EQ(&released.GetGovernment(), &releaser.GetGovernment());
    // Now it owns land: a second release is refused.
    EXPECT_FALSE(command->IsValid());
    // A release that would hand over nothing is refused: the country would
    // stay without land, to be released again and again, a tribute more
    // each time.
    CCountry& landless = Country("WES");
    // The ids are collected first, because changing the owner alters the very list that the loop
    // would be walking through.
    std::vector<int32_t> western;
    for (const int32_t id : landless.GetOwnedProvinces())
        western.push_back(id);
    for (const int32_t id : western)
        Province(id).ChangeOwner(Tag("EAS"), GetToday(), false, true);
    ASSERT_FALSE(landless.Exists());
    // WES has no land, which a release needs, but ALD holds nothing that could be handed over. The
    // two lines below are refused for their tags: a country released from itself, and no country
    // at all.
    EXPECT_FALSE(ReadBlock("createvassal = { from=\"WES\" to=\"ALD\" }")->IsValid());
    EXPECT_FALSE(ReadBlock("createvassal = { from=\"ALD\" to=\"ALD\" }")->IsValid());
    EXPECT_FALSE(ReadBlock("createvassal = { from=\"---\" to=\"ALD\" }")->IsValid());
}
} // namespace

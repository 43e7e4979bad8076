// The country commands: their blocks, the host's sender check and what they
// do on every machine.
#include "game/country/tests/economysupport.h"

#include "engine/session/commandauthority.h"
#include "engine/session/tests/commandroundtrip.h"
#include "engine/session/commandregistry.h"
#include "game/country/countrycommands.h"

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
    std::string GetPlayerName(int32_t machineId) const override { return machineId == 2 ? "Livia" : ""; }
    bool PlaysCountry(int32_t machineId, const std::string& tag) const override
    {
        return machineId == 2 && tag == "ALD";
    }
};

class CountryCommandsTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        InstallCountryCommandTypes();
        RegisterAllCommands();
    }
    void TearDown() override
    {
        ClearCommandRegistry();
        SetPlayerDirectory(nullptr);
        EconomyTest::TearDown();
    }


    // A regiment of the type in training for the country in the province.
    static void Queue(int32_t province, const char* country, const char* type, bool mercenary)
    {
        auto item = std::make_unique<CMilitaryConstruction>(Type(type), CId(), CId(), mercenary);
        item->SetCountry(Tag(country));
        Province(province).AddConstruction(std::move(item));
    }
    static int32_t CountQueued(int32_t province) { return Province(province).CountMilitaryConstructions(); }
};

TEST_F(CountryCommandsTest, BothCommandsTravelInTextAndBinaryInTheirKeyOrder)
{
    const CChangeMaintenanceCommand maintenance(Tag("ALD"), Fixed(500), Fixed(250));
    EXPECT_EQ(Text(maintenance), "change_maintenance={\ntickstamp=65535\nistargetasynchronous=no\nidentity=0\n"
                                 "country=\"ALD\"\nland_maintenance=0.500\nnaval_maintenance=0.250\n}\n");
    const CCancelUnitCommand cancel(Tag("EAS"), 7, &Type("hoplites"), 2);
    EXPECT_EQ(Text(cancel), "cancel_unit={\ntickstamp=65535\nistargetasynchronous=no\nidentity=0\n"
                            "country=\"EAS\"\nprovince=7\nunit=\"hoplites\"\ncount=2\n}\n");
    for (const bool binary : {false, true}) {
        const auto copy = RoundTrip(maintenance, binary);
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
        EXPECT_EQ(readCancel->GetUnitType(), &Type("hoplites"));
        EXPECT_EQ(readCancel->GetPosition(), 2);
    }
    // Without further keys both settings are full.
    CChangeMaintenanceCommand bare;
    scripttest::ReadText(bare, "country = \"ALD\"\n");
    EXPECT_EQ(bare.GetLand(), Fixed(1000));
    EXPECT_EQ(bare.GetNaval(), Fixed(1000));
}

TEST_F(CountryCommandsTest, TheHostTakesThemOnlyFromTheMachinePlayingTheCountry)
{
    const CAldmoorAtMachineTwo directory;
    SetPlayerDirectory(&directory);
    std::unique_ptr<CCommand> own = std::make_unique<CChangeMaintenanceCommand>(Tag("ALD"), Fixed(0), Fixed(0));
    EXPECT_TRUE(AuthoriseCommand(own, 2));
    std::unique_ptr<CCommand> forged = std::make_unique<CChangeMaintenanceCommand>(Tag("EAS"), Fixed(0), Fixed(0));
    EXPECT_FALSE(AuthoriseCommand(forged, 2));
    std::unique_ptr<CCommand> cancel = std::make_unique<CCancelUnitCommand>(Tag("EAS"), 6, &Type("hoplites"), 0);
    EXPECT_FALSE(AuthoriseCommand(cancel, 2));
    std::unique_ptr<CCommand> stranger = std::make_unique<CCancelUnitCommand>(Tag("ALD"), 1, &Type("hoplites"), 0);
    EXPECT_FALSE(AuthoriseCommand(stranger, 3));
    std::unique_ptr<CCommand> host = std::make_unique<CCancelUnitCommand>(Tag("EAS"), 6, &Type("hoplites"), 0);
    EXPECT_TRUE(AuthoriseCommand(host, kHostMachineId));
}

TEST_F(CountryCommandsTest, NewMaintenanceSettingsRebuildTheSummedModifier)
{
    LoadStaticModifiers();
    CCountry& country = Country("ALD");
    country.RecalculateModifier();
    const CFixedPoint fullMorale = country.GetModifierValue(KEYWORD_LAND_MORALE);
    CChangeMaintenanceCommand command(Tag("ALD"), Fixed(0), Fixed(500));
    ASSERT_TRUE(command.IsValid());
    command.Execute();
    EXPECT_EQ(country.GetLandMaintenance(), Fixed(0));
    EXPECT_EQ(country.GetNavalMaintenance(), Fixed(500));
    EXPECT_NE(country.GetModifierValue(KEYWORD_LAND_MORALE), fullMorale);
    EXPECT_FALSE(CChangeMaintenanceCommand(CCountryTag(), Fixed(0), Fixed(0)).IsValid());
}

TEST_F(CountryCommandsTest, ACancelledRegimentRefundsHalfItsRegularCostAndItsMen)
{
    // An ALD province on the border, its foreign neighbours' pools full.
    int32_t border = 0;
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
    ASSERT_NE(border, 0);
    for (const char* other : {"EAS", "NOR"}) {
        Country(other).SetMaxManpower(Fixed(4000));
        Country(other).SetManpower(Fixed(1000));
    }
    for (const int32_t id : foreign)
        SetPool(Province(id), 5000);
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
    const CFixedPoint half = Fixed(country.GetRegimentCost(SUBUNIT_HEAVY_INFANTRY, false).GetThousandths() / 2);

    // The type must match the item at that position.
    CCancelUnitCommand wrongType(Tag("ALD"), border, &Type("levy_spearmen"), 0);
    ASSERT_TRUE(wrongType.IsValid());
    wrongType.Execute();
    EXPECT_EQ(CountQueued(border), 3);

    CCancelUnitCommand regular(Tag("ALD"), border, &Type("hoplites"), 0);
    regular.Execute();
    EXPECT_EQ(CountQueued(border), 2);
    EXPECT_EQ(country.GetTreasury().GetThousandths(), 100000 + half.GetThousandths());
    EXPECT_EQ(country.GetManpower(), GetDefines().GetMilitary(4));
    EXPECT_EQ(country.GetLedger().GetThisMonthExpenses()[2], Fixed(-half.GetThousandths()));

    // The mercenary is now first: still half the regular cost, no men, and
    // the pools around the province take one regiment back (each share cut
    // to the thousandth).
    const int64_t before = pools();
    CCancelUnitCommand mercenary(Tag("ALD"), border, &Type("hoplites"), 0);
    mercenary.Execute();
    EXPECT_EQ(country.GetTreasury().GetThousandths(), 100000 + 2 * half.GetThousandths());
    EXPECT_EQ(country.GetManpower(), GetDefines().GetMilitary(4));
    EXPECT_LE(pools() - before, 1000);
    EXPECT_GE(pools() - before, 1000 - static_cast<int64_t>(foreign.size()) * 2);

    // A ship gives back money only, booked as naval expense.
    CCancelUnitCommand ship(Tag("ALD"), border, &Type("triremes"), 0);
    ship.Execute();
    EXPECT_EQ(CountQueued(border), 0);
    EXPECT_EQ(country.GetManpower(), GetDefines().GetMilitary(4));
    EXPECT_LT(country.GetLedger().GetThisMonthExpenses()[3].GetThousandths(), 0);
}

TEST_F(CountryCommandsTest, ACancelOutsideTheQueueOrForAnotherCountrysRegimentDoesNothing)
{
    Queue(1, "ALD", "hoplites", false);
    const CFixedPoint treasury = Country("EAS").GetTreasury();
    for (const int32_t position : {-1, 1, 1000000}) {
        CCancelUnitCommand command(Tag("ALD"), 1, &Type("hoplites"), position);
        command.Execute();
        EXPECT_EQ(CountQueued(1), 1) << position;
    }
    CCancelUnitCommand foreign(Tag("EAS"), 1, &Type("hoplites"), 0);
    foreign.Execute();
    EXPECT_EQ(CountQueued(1), 1);
    EXPECT_EQ(Country("EAS").GetTreasury(), treasury);
    EXPECT_FALSE(CCancelUnitCommand(Tag("ALD"), 99999, &Type("hoplites"), 0).IsValid());
    EXPECT_FALSE(CCancelUnitCommand(Tag("ALD"), 1, nullptr, 0).IsValid());
}
// Every number a country command carries, as a block arriving from another
// machine: a maintenance level is kept within the sliders' 0 to 1.000, a
// province that the game does not hold is refused, and a queue position
// outside the queue takes nothing out of it.
TEST_F(CountryCommandsTest, EveryNumberOfACountryCommandIsBoundedOrRefused)
{
    Queue(1, "ALD", "hoplites", false);
    struct SCase
    {
        const char* block;
        bool valid;
        int32_t land; // thousandths stored after execution, -1 for no maintenance command
        int32_t naval;
        int32_t queued; // military items left in province 1, -1 for no cancel
    };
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
        Country("ALD").SetMaintenance(Fixed(500), Fixed(500));
        const std::string text = entry.block;
        CByteBuffer buffer;
        buffer.AppendData(text.data(), static_cast<int>(text.size()));
        std::unique_ptr<CScriptReader> reader = scripttest::MakeReader(buffer, false);
        CCommandFactory factory;
        std::unique_ptr<CPersistent> object = reader->ReadObject(factory);
        auto* command = dynamic_cast<CCommand*>(object.get());
        ASSERT_NE(command, nullptr) << entry.block;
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
} // namespace

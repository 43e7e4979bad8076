// The "governor" command on the sample world: the host takes it only from
// the machine that plays its country, and every machine refuses one for a
// character of another court, for the capital's region, or for a region in
// which the country holds no province in peace (owned, controlled by it,
// not under siege).
#include "game/state/tests/worldsupport.h"

#include "engine/session/commandauthority.h"
#include "game/character/job.h"
#include "game/definitions/defines.h"
#include "game/map/province.h"
#include "game/military/siegecombat.h"
#include "game/military/unitcommands.h"
#include "game/state/headlessgame.h"

#include <functional>

namespace
{
using statetest::Country;
using statetest::Tag;
using statetest::WorldTest;

// Machine 2 plays Aldmoor; nobody else plays anything.
class CAldmoorAtMachineTwo final : public CPlayerDirectory
{
public:
    std::string GetPlayerName(int32_t machineId) const override { return machineId == 2 ? "Livia" : ""; }
    bool PlaysCountry(int32_t machineId, const std::string& tag) const override
    {
        return machineId == 2 && tag == "ALD";
    }
};

// A character who may govern for the country.
CCharacter* GovernorFor(const char* letters)
{
    for (const CIdRef& reference : Country(letters).GetCharacters())
        if (auto* character = FindObjectById<CCharacter>(reference.GetId());
            character != nullptr && CanAppointGovernor(*character, Tag(letters), ""))
            return character;
    return nullptr;
}

class GovernorCommandTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
        StartHeadlessGame(GetDefines().GetStartDate(), 7);
        // Aldmoor takes a province of the Redmarsh region, which is not
        // the region of its capital.
        FindProvince(kTaken)->ChangeOwner(Tag("ALD"), GetToday(), false, true);
    }
    void TearDown() override
    {
        SetPlayerDirectory(nullptr);
        FindProvince(kTaken)->SetSiege(nullptr);
        WorldTest::TearDown();
    }

    static constexpr int32_t kTaken = 20;
};

TEST_F(GovernorCommandTest, EveryMachineRefusesAnAppointmentOutsideTheCountrysPeacefulProvinces)
{
    CCharacter* own = GovernorFor("ALD");
    CCharacter* foreign = GovernorFor("EAS");
    ASSERT_NE(own, nullptr);
    ASSERT_NE(foreign, nullptr);
    CProvince& taken = *FindProvince(kTaken);
    ASSERT_EQ(taken.GetController(), Tag("ALD"));

    struct SCase
    {
        const char* name;
        const char* region;
        const CCharacter* character;
        std::function<void()> before;
        bool valid;
    };
    const std::vector<SCase> cases = {
        {"own man, held province", "redmarsh_region", own, [] {}, true},
        {"removal, held province", "redmarsh_region", nullptr, [] {}, true},
        {"another court's man", "redmarsh_region", foreign, [] {}, false},
        {"the capital's region", "aldmoor_region", own, [] {}, false},
        {"a region without a province of the country", "westmere_region", own, [] {}, false},
        {"no such region", "nowhere_region", own, [] {}, false},
        {"occupied by another", "redmarsh_region", own,
         [&] { taken.SetController(Tag("EAS"), GetToday(), false); }, false},
        {"under siege", "redmarsh_region", own,
         [&] { taken.SetSiege(std::make_shared<CSiegeCombat>(kTaken)); }, false},
    };
    for (const SCase& test : cases) {
        taken.SetController(Tag("ALD"), GetToday(), false);
        taken.SetSiege(nullptr);
        test.before();
        EXPECT_EQ(CGovernorCommand(test.region, Tag("ALD"), test.character).IsValid(), test.valid) << test.name;
    }
    taken.SetController(Tag("ALD"), GetToday(), false);
    taken.SetSiege(nullptr);

    // The honest form is carried out.
    CGovernorCommand appointment("redmarsh_region", Tag("ALD"), own);
    ASSERT_TRUE(appointment.IsValid());
    appointment.Execute();
    EXPECT_EQ(Country("ALD").GetGovernorId("redmarsh_region"), own->GetId());
}

TEST_F(GovernorCommandTest, TheHostDropsAnAppointmentForAnotherCountryFromAJoinedMachine)
{
    CAldmoorAtMachineTwo directory;
    SetPlayerDirectory(&directory);
    CCharacter* own = GovernorFor("ALD");
    CCharacter* foreign = GovernorFor("EAS");
    ASSERT_NE(own, nullptr);
    ASSERT_NE(foreign, nullptr);
    // The host judges the sender before anything else.
    std::unique_ptr<CCommand> forged = std::make_unique<CGovernorCommand>("redmarsh_region", Tag("EAS"), foreign);
    EXPECT_FALSE(AuthoriseCommand(forged, 2));
    std::unique_ptr<CCommand> allowed = std::make_unique<CGovernorCommand>("redmarsh_region", Tag("ALD"), own);
    EXPECT_TRUE(AuthoriseCommand(allowed, 2));
    bool refused = false;
    for (const auto& [channel, text] : m_log->lines)
        refused = refused || text.find("from machine 2: the sender does not play that country") != std::string::npos;
    EXPECT_TRUE(refused);
}
} // namespace

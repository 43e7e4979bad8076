// Free hands for a governor on the sample map: the provinces of his region
// that his country both owns and holds carry the free hands for a year.
#include "game/country/tests/economysupport.h"

#include "engine/script/idtables.h"
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/definitions/timedmodifier.h"
#include "game/country/country.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/map/province.h"

#include <gtest/gtest.h>

namespace
{
using economytest::Fixed;

class FreeHandsTest : public economytest::EconomyTest
{
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        InitIdTables(0, 0);
        m_game.date = countrytest::Date("480.3.1");
        // Northreach's region is 14 to 17: it owns and holds 14 and 15,
        // owns 16 held by Eastfold, and 17 is Eastfold's.
        for (const int32_t id : {14, 15, 16, 17}) {
            const char* owner = id == 17 ? "EAS" : "NOR";
            const char* controller = id >= 16 ? "EAS" : "NOR";
            Province(id).SetOwner(Tag(owner), CDate(), false, false);
            Province(id).SetController(Tag(controller), CDate(), false);
        }
        m_character = std::make_unique<CCharacter>(CId(CCharacter::ID_TYPE, 1));
        scripttest::ReadText(*m_character, "country = \"NOR\"");
    }
    void TearDown() override
    {
        m_character.reset();
        FreeIdTables();
        EconomyTest::TearDown();
    }
    static size_t Marks(int32_t id) { return Province(id).GetTimedModifiers().size(); }
    void Give()
    {
        CGiveFreeHandsAction hands(CIdRef(m_character->GetId(), m_character->GetName()), Tag("NOR"), Tag("NOR"),
                                   GetToday());
        hands.SetTargetCharacter(*m_character);
        ASSERT_TRUE(hands.IsPossible());
        hands.Execute();
    }

    std::unique_ptr<CCharacter> m_character;
};

TEST_F(FreeHandsTest, AGovernorsRegionIsMarkedWhereTheCountryOwnsAndHolds)
{
    std::vector<size_t> before;
    for (const int32_t id : {14, 15, 16, 17})
        before.push_back(Marks(id));
    // Without a post nothing is marked.
    Give();
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(Marks(14 + static_cast<int32_t>(i)), before[i]);
    m_character->SetJob(std::make_unique<CProvinceJob>(*m_character, Tag("NOR"), "northreach_region", GetToday()));
    Give();
    EXPECT_EQ(Marks(14), before[0] + 1);
    EXPECT_EQ(Marks(15), before[1] + 1);
    EXPECT_EQ(Marks(16), before[2]);
    EXPECT_EQ(Marks(17), before[3]);
    // The mark lasts 365 days.
    CDate end = GetToday();
    end = CDate::FromHours(end.GetHours() + 365 * CDate::kHoursPerDay);
    EXPECT_EQ(Province(14).GetTimedModifiers().back().GetDate(), end);
}
} // namespace

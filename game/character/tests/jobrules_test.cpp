// Who may hold which post: available characters, offices bound by their
// titles, and the envoys each kind of government may send.
#include "game/character/tests/courtsupport.h"

#include "game/character/job.h"
#include "game/definitions/governmentdatabase.h"

#include <gtest/gtest.h>

namespace
{
using courttest::CourtTest;

class JobRulesTest : public CourtTest
{
protected:
    CCharacter& Man(uint32_t number, const char* letters, int32_t age = 30)
    {
        return Member(number, letters, false, age);
    }
};

TEST_F(JobRulesTest, APostNeedsALivingFreeAdultOfTheCountry)
{
    const CCountryTag nor = Tag("NOR");
    CCharacter& man = Man(1, "NOR");
    EXPECT_TRUE(IsAvailableForPost(man, nor));
    EXPECT_FALSE(IsAvailableForPost(man, Tag("EAS")));
    EXPECT_FALSE(IsAvailableForPost(Man(2, "NOR", 10), nor));
    CCharacter& dead = Man(3, "NOR");
    dead.SetDeathDate(CDate("479.1.1"));
    EXPECT_FALSE(IsAvailableForPost(dead, nor));
    CCharacter& prisoner = Man(4, "NOR");
    prisoner.Imprison(nor);
    EXPECT_FALSE(IsAvailableForPost(prisoner, nor));

    // An office whose title he may be granted.
    EXPECT_TRUE(CanAppointGovernor(man, nor, "north"));
    EXPECT_TRUE(CanCommandUnit(man, nor, true));
    EXPECT_FALSE(CanCommandUnit(prisoner, nor, false));
}

TEST_F(JobRulesTest, EnvoysAreMenWithoutPostsHonoursThroneOrClaim)
{
    const CCountryTag nor = Tag("NOR");
    CCountry& country = Country("NOR");
    ASSERT_EQ(country.GetGovernment().GetKind(), GOVERNMENT_MONARCHY);
    CCharacter& king = Man(10, "NOR");
    country.SetMonarch(king);
    CCharacter& heir = Man(11, "NOR");
    CCharacter& fourth = Man(12, "NOR");
    CCharacter& courtier = Man(13, "NOR");
    country.GetHeirList() = {MakeCharacterRef(heir), MakeCharacterRef(Man(14, "NOR")),
                             MakeCharacterRef(Man(15, "NOR")), MakeCharacterRef(fourth)};
    CCharacter& woman = Member(16, "NOR", true, 30);
    CCharacter& governor = Man(17, "NOR");
    governor.SetJob(std::make_unique<CProvinceJob>(governor, nor, "north", m_game.date));

    EXPECT_FALSE(CanActAsEnvoy(king, nor));
    EXPECT_FALSE(CanActAsEnvoy(heir, nor));
    EXPECT_TRUE(CanActAsEnvoy(fourth, nor));
    EXPECT_TRUE(CanActAsEnvoy(courtier, nor));
    EXPECT_FALSE(CanActAsEnvoy(woman, nor));
    EXPECT_FALSE(CanActAsEnvoy(governor, nor));
    courtier.AddTitle(CTitleDatabase::GetInstance().GetTitle("title_high_priest"), false);
    ASSERT_TRUE(courtier.HasCourtierOrSenatorialTitle());
    EXPECT_FALSE(CanActAsEnvoy(courtier, nor));

    // A tribe keeps its clan chiefs at home, not its heirs.
    country.SetGovernment(*GetGovernmentDatabase().GetGovernment("tribal_chiefdom"));
    ASSERT_EQ(country.GetGovernment().GetKind(), GOVERNMENT_TRIBAL);
    country.GetClanChiefList() = {MakeCharacterRef(fourth)};
    EXPECT_FALSE(CanActAsEnvoy(fourth, nor));
    EXPECT_TRUE(CanActAsEnvoy(heir, nor));
}
} // namespace

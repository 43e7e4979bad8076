// Who may hold which post: available characters, offices bound by their
// titles, and the envoys each kind of government may send.
#include "game/character/tests/courtsupport.h"

#include "engine/script/keywordids.h"
#include "game/character/job.h"
#include "game/definitions/governmentdatabase.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using courttest::CourtTest;

class JobRulesTest : public CourtTest
{
protected:
    // Thirty is old enough for every post tested here; a test of the age limit passes a lower age.
    CCharacter& Man(uint32_t number, const char* letters, int32_t age = 30)
    {
        return Member(number, letters, false, age);
    }
};

TEST_F(JobRulesTest, APostNeedsALivingFreeAdultOfTheCountry)
{
    const CCountryTag nor = Tag("NOR");
    CCharacter& man = Man(1, "NOR");
    // The plain case must pass first: each refusal below then differs from it in a single point,
    // be it country, age, death or captivity.
    EXPECT_TRUE(IsAvailableForPost(man, nor));
    EXPECT_FALSE(IsAvailableForPost(man, Tag("EAS")));
    EXPECT_FALSE(IsAvailableForPost(Man(2, "NOR", 10), nor));
    CCharacter& dead = Man(3, "NOR");
    dead.SetDeathDate(CDate("479.1.1"));
    EXPECT_FALSE(IsAvailableForPost(dead, nor));
    CCharacter& prisoner = Man(4, "NOR");
    // Held by his own country, and still not available to it.
    prisoner.Imprison(nor);
    EXPECT_FALSE(IsAvailableForPost(prisoner, nor));

    // An office whose title he may be granted.
    EXPECT_TRUE(CanAppointGovernor(man, nor, "north"));
    EXPECT_TRUE(CanCommandUnit(man, nor, true));
    EXPECT_FALSE(CanCommandUnit(prisoner, nor, false));

    // The office titles as the country names them.
    const CTitleDatabase& titles = CTitleDatabase::GetInstance();
    const std::string culture = Country("NOR").GetPrimaryCulture().GetName();
    EXPECT_EQ(GetGovernorTitleName(nor), titles.GetTitleByType(TITLE_GOVERNOR).GetNameForCulture(culture));
    // The flag picks the admiral's title. Both names depend on the country's primary culture, so
    // they are compared with the title database and not with fixed words.
    EXPECT_EQ(GetCommanderTitleName(nor, true), titles.GetTitleByType(TITLE_ADMIRAL).GetNameForCulture(culture));
    // The jobs here are temporaries that are never given to the man, so he holds no post at any
    // time.
    EXPECT_EQ(CProvinceJob(man, nor, "north", m_game.date).GetOfficeTitleName(), GetGovernorTitleName(nor));
    EXPECT_EQ(CDiploJob(man, nor, Tag("EAS"), m_game.date).GetOfficeTitleName(),
              CDiploJob(man, nor, Tag("EAS"), m_game.date).GetOfficeName(culture));
    // The shared job of those without a post answers with an empty name, so callers need no check
    // for null.
    EXPECT_EQ(CNullJob::GetInstance().GetOfficeTitleName(), "");
}

TEST_F(JobRulesTest, EnvoysAreMenWithoutPostsHonoursThroneOrClaim)
{
    const CCountryTag nor = Tag("NOR");
    CCountry& country = Country("NOR");
    // Who is kept at home depends on the kind of government, so the first half means nothing
    // unless this is a monarchy.
    ASSERT_EQ(country.GetGovernment().GetKind(), GOVERNMENT_MONARCHY);
    CCharacter& king = Man(10, "NOR");
    country.SetMonarch(king);
    CCharacter& heir = Man(11, "NOR");
    CCharacter& fourth = Man(12, "NOR");
    CCharacter& courtier = Man(13, "NOR");
    // The place in the list decides: the first of these four is refused as an envoy and the last
    // is accepted. The two between them only fill the places.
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
    // Makes sure the title is of the kind that binds him, so that the refusal after it has the
    // right cause. The same man was accepted a few lines above without it.
    ASSERT_TRUE(courtier.HasCourtierOrSenatorialTitle());
    EXPECT_FALSE(CanActAsEnvoy(courtier, nor));

    // A tribe keeps its clan chiefs at home, not its heirs.
    country.SetGovernment(*GetGovernmentDatabase().GetGovernment("tribal_chiefdom"));
    ASSERT_EQ(country.GetGovernment().GetKind(), GOVERNMENT_TRIBAL);
    // The fourth heir, free to go under the monarchy, is now refused as a clan chief, while the
    // first heir becomes free to go.
    country.GetClanChiefList() = {MakeCharacterRef(fourth)};
    EXPECT_FALSE(CanActAsEnvoy(fourth, nor));
    EXPECT_TRUE(CanActAsEnvoy(heir, nor));
}
} // namespace

namespace
{
// Compares ids, since the country's lists hold references and not the characters themselves.
bool Lists(const std::vector<CIdRef>& list, const CCharacter& character)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const CIdRef& entry) { return entry.GetId() == character.GetId(); });
}

std::vector<charactertest::CHistoryChange> Entries(const CCharacter& character)
{
    return charactertest::HistoryChanges(character);
}

TEST_F(JobRulesTest, AnEnvoyLivesAtTheHostsCourtUntilRecalled)
{
    CCharacter& envoy = Man(30, "NOR");
    envoy.SetLoyalty(CFixedPoint::FromThousandths(50000));
    // Read before he is sent: the family comes from the loaded data, so only the change by one is
    // fixed and not the value.
    const int32_t prestige = envoy.GetFamily().GetPrestige();
    CFamilyDatabase::SendEnvoy(envoy, Tag("EAS"));
    EXPECT_EQ(envoy.GetCountryTag(), Tag("EAS"));
    // While abroad his country is the host and his employer the sender. Code that asks whom he
    // serves must use the employer.
    EXPECT_EQ(envoy.GetEmployerTag(), Tag("NOR"));
    EXPECT_TRUE(envoy.GetJob().IsDiploJob());
    EXPECT_EQ(envoy.GetLoyalty().GetThousandths(), 51000);
    EXPECT_EQ(envoy.GetFamily().GetPrestige(), prestige + 1);
    // The sender keeps him on its list of diplomats while his place among the characters passes to
    // the host, so he is in one court at a time.
    EXPECT_TRUE(Lists(Country("NOR").GetDiplomats(), envoy));
    EXPECT_TRUE(Lists(Country("EAS").GetCharacters(), envoy));
    EXPECT_FALSE(Lists(Country("NOR").GetCharacters(), envoy));
    // An envoy's post is no office: his history records nothing.
    EXPECT_TRUE(Entries(envoy).empty());

    CFamilyDatabase::RecallDiplomat(envoy);
    EXPECT_EQ(envoy.GetCountryTag(), Tag("NOR"));
    // The recall undoes the move and ends the post together, and both countries' lists must
    // follow.
    EXPECT_FALSE(envoy.HasJob());
    EXPECT_FALSE(Lists(Country("NOR").GetDiplomats(), envoy));
    EXPECT_TRUE(Lists(Country("NOR").GetCharacters(), envoy));
    EXPECT_FALSE(Lists(Country("EAS").GetCharacters(), envoy));
}

TEST_F(JobRulesTest, PostsAndCountryChangesAreRecordedInHisHistory)
{
    CCharacter& man = Man(40, "NOR");
    const CTitle& governor = CTitleDatabase::GetInstance().GetTitleByType(TITLE_GOVERNOR);
    // Without a valid title the keys compared below would say nothing about the governor's office.
    ASSERT_TRUE(governor.IsValid());
    man.SetJob(std::make_unique<CProvinceJob>(man, Tag("NOR"), "north", m_game.date));
    man.SetJob(nullptr);
    // The flag has the move recorded. Member placed him in NOR with the flag off, and no entry for
    // NOR is expected.
    man.SetCountry(Tag("EAS"), true);
    // The whole history is compared in order: post taken, post lost, country changed. An extra
    // entry fails as well as a missing one.
    EXPECT_EQ(Entries(man), (std::vector<charactertest::CHistoryChange>{{KEYWORD_GIVE_TITLE, governor.GetKey()},
                                                        {KEYWORD_REMOVE_TITLE, governor.GetKey()},
                                                        {KEYWORD_WHO, std::string("EAS")}}));
}
} // namespace

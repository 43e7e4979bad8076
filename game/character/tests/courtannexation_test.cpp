// What becomes of a court when its country is annexed, and of the
// characters of a country that is destroyed.
#include "game/character/tests/courtsupport.h"

#include "engine/platform/random.h"
#include "engine/script/idtables.h"
#include "game/character/character.h"
#include "game/country/countrydatabase.h"
#include "game/country/diplomacy.h"
#include "game/military/unit.h"
#include "game/military/war.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class CourtAnnexationTest : public courttest::CourtTest
{
};

// The characters differ in one respect each, so every outcome below can be laid to one rule:
// prominence for taken and passed, sex for the wife, age for the boy, captivity for the last two.
// The foreigner belongs to EAS and is only held by RED.
TEST_F(CourtAnnexationTest, TheAnnexerTakesMenOfTheAnnexedCourtByADrawAndEveryPrisonerGoesFree)
{
    CCharacter& taken = Member(1, "RED", false, 30);
    CCharacter& passed = Member(2, "RED", false, 40);
    CCharacter& wife = Member(3, "RED", true, 30);
    CCharacter& boy = Member(4, "RED", false, 5);
    CCharacter& ownPrisoner = Member(5, "RED", false, 30);
    CCharacter& foreigner = Member(6, "EAS", false, 30);
    ownPrisoner.Imprison(Tag("RED"));
    foreigner.Imprison(Tag("RED"));
    taken.SetProminence(CFixedPoint::FromThousandths(100000));
    taken.SetLoyalty(CFixedPoint::FromThousandths(80000));
    passed.SetProminence(CFixedPoint());
    // Draws go by until the next one takes a man of full prominence (the
    // draw modulo 500 below 100); a man without prominence is never taken.
    while (CRandom(GetGlobalRandom()).Next() % 500 >= 100)
        Random(0);
    // Built from the global generator's present state, so stepping it leaves the real one alone.
    // It has to be made after the loop above, which uses up draws, and before Annex. Two steps
    // stand for taken and passed; a draw for the wife, the boy or a prisoner would break the
    // comparison.
    CRandom expected(GetGlobalRandom());
    expected.Next();
    expected.Next();

    Country("ALD").Annex(Tag("RED"));

    EXPECT_EQ(GetGlobalRandom(), expected); // one draw for each man of age
    EXPECT_EQ(taken.GetCountryTag(), Tag("ALD"));
    EXPECT_TRUE(taken.IsPrisoner());
    // He began with loyalty 80.000 and prominence 100.000, so an annexation that moved him without
    // touching either would fail here.
    EXPECT_EQ(taken.GetLoyalty().GetThousandths(), 30000);
    EXPECT_EQ(taken.GetStoredProminence().GetThousandths(), 0);
    for (const CCharacter* stays : {&passed, &wife, &boy}) {
        EXPECT_EQ(stays->GetCountryTag(), Tag("RED")) << stays->GetName();
        EXPECT_FALSE(stays->IsPrisoner()) << stays->GetName();
    }
    EXPECT_FALSE(ownPrisoner.IsPrisoner());
    EXPECT_EQ(ownPrisoner.GetCountryTag(), Tag("RED"));
    // RED was his captor but not his country: he is freed and stays with EAS, not with the
    // annexer.
    EXPECT_FALSE(foreigner.IsPrisoner());
    EXPECT_EQ(foreigner.GetCountryTag(), Tag("EAS"));
}

TEST_F(CourtAnnexationTest, DestroyedCountriesLeaveTheirCharactersAliveAndTheirUnitsWarsAndRelationsGone)
{
    const CCharacter& ruler = Member(1, "RED", false, 40);
    const CCharacter& daughter = Member(2, "RED", true, 12);
    // Ids are kept instead of pointers, because the units are destroyed with their country and
    // only a lookup by id can be asked about them afterwards.
    std::vector<CId> units;
    for (uint32_t number = 1; number <= 2; ++number) {
        auto army = std::make_unique<CArmy>(CId(CSubunit::ID_TYPE, 100 + number));
        army->AddSubunit(std::make_unique<CRegiment>(CId(CSubunit::ID_TYPE, 200 + number)));
        // Both ids are read before the army is moved into the country; after the move the local
        // pointer is null. Armies get 101 and 102, regiments 201 and 202, since they share one id
        // type.
        units.push_back(army->GetId());
        units.push_back(army->GetSubunits().front()->GetId());
        Country("RED").AddUnit(std::move(army));
    }
    // Shows that the lookup finds each unit now, so that the null results at the end mean
    // destruction and not a wrong id.
    for (const CId& id : units)
        ASSERT_NE(FindObjectById(id), nullptr);
    CWar& war = GetActiveWars().Add(std::make_unique<CWar>());
    war.AddAttacker(Tag("RED"));
    war.AddDefender(Tag("EAS"));
    auto alliance = std::make_unique<CAllianceRelation>();
    alliance->SetParties(Tag("RED"), Tag("NOR"), m_game.date);
    // Applied while this test still holds the relation, since the next line hands it over to the
    // diplomacy.
    alliance->Apply();
    GetDiplomacy().AddRelation(std::move(alliance));

    DestroyCountryDatabase();

    // The wars and relations between the countries went first.
    EXPECT_EQ(GetActiveWars().GetCount(), 0);
    EXPECT_TRUE(GetDiplomacy().GetRelations().empty());

    for (const CId& id : units)
        EXPECT_EQ(FindObjectById(id), nullptr);
    for (const CCharacter* character : {&ruler, &daughter}) {
        // The characters are not the countries' property: the same objects must still be
        // registered under their ids.
        EXPECT_EQ(FindObjectById(character->GetId()), character);
        EXPECT_TRUE(character->IsLiving(m_game.date));
    }
}
} // namespace

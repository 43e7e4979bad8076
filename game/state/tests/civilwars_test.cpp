// Two countries of the sample world exchange their tags, as a civil-war
// faction that won takes over the old country's: the players, the land, the
// courts, the relations and the wars follow the countries.
#include "game/state/tests/worldsupport.h"

#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/countryrelation.h"
#include "game/definitions/defines.h"
#include "game/definitions/governmentdatabase.h"
#include "game/map/province.h"
#include "game/military/unit.h"
#include "game/military/war.h"
#include "game/state/headlessgame.h"

#include <vector>

namespace
{
using statetest::Tag;
using statetest::WorldTest;

constexpr int32_t kSeed = 3;

std::vector<int32_t> Owned(const CCountry& country)
{
    return {country.GetOwnedProvinces().begin(), country.GetOwnedProvinces().end()};
}

class ChangeTagTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
        StartHeadlessGame(GetDefines().GetStartDate(), kSeed);
        m_game = GetGameState();
        // The first day crowns the rulers.
        m_game->AdvanceDay();
        // The world's known data error was logged while loading.
        m_log->lines.clear();
    }
    CGameState* m_game = nullptr;
};

TEST_F(ChangeTagTest, WhileThePlayerPlaysAHePlaysBAndTheComputerRunsA)
{
    const CCountryTag a = Tag("ALD");
    const CCountryTag b = Tag("EAS");
    m_game->AddPlayer({"Livia", 1, CCountryTag()});
    ASSERT_TRUE(m_game->SetPlayerCountry(1, a, true));
    CCountry* x = a.GetCountry();
    CCountry* y = b.GetCountry();
    const std::vector<int32_t> ownedX = Owned(*x);
    const std::vector<int32_t> ownedY = Owned(*y);
    ASSERT_FALSE(ownedX.empty());
    ASSERT_FALSE(x->GetUnits().IsEmpty());
    ASSERT_FALSE(x->GetCharacters().empty());
    const CCharacter* ruler = x->GetMonarch().Get<CCharacter>();
    ASSERT_NE(ruler, nullptr);
    const std::vector<int32_t> coresOfB(y->GetCoreProvinces().begin(), y->GetCoreProvinces().end());
    ASSERT_FALSE(coresOfB.empty());
    const CColor colorX = x->GetColor();
    const CColor colorY = y->GetColor();
    CCountry& third = *Tag("NOR").GetCountry();
    third.GetRelation(a).SetValue(CFixedPoint::FromThousandths(77000));
    CWar& war = GetActiveWars().Add(std::make_unique<CWar>());
    war.AddAttacker(a);
    war.AddDefender(Tag("NOR"));

    m_game->ChangeTag(a, b);

    // The player follows his country to its new tag; the computer runs a.
    EXPECT_EQ(m_game->GetPlayerTagIndex(), b.GetIndex());
    EXPECT_EQ(m_game->FindPlayerEntry(1).country, b);
    EXPECT_FALSE(m_game->IsAIControlled(b));
    EXPECT_TRUE(m_game->IsAIControlled(a));
    // The countries stand at each other's index under each other's tag.
    EXPECT_EQ(b.GetCountry(), x);
    EXPECT_EQ(a.GetCountry(), y);
    EXPECT_EQ(x->GetTag(), b);
    EXPECT_EQ(x->GetTag().GetLetters(), "EAS");
    EXPECT_EQ(y->GetTag(), a);
    EXPECT_EQ(Owned(*x), ownedX);
    EXPECT_EQ(Owned(*y), ownedY);
    for (const int32_t id : ownedX) {
        EXPECT_EQ(FindProvince(id)->GetOwner(), b);
        EXPECT_EQ(FindProvince(id)->GetOwnerCountry(), x);
    }
    for (const int32_t id : ownedY)
        EXPECT_EQ(FindProvince(id)->GetOwner(), a);
    for (const CUnit* unit : x->GetUnits())
        EXPECT_EQ(unit->GetOwner(), b);
    EXPECT_EQ(ruler->GetCountryTag(), b);
    EXPECT_EQ(x->GetMonarch().Get<CCharacter>(), ruler);
    // The claims are the tags': the country now known as b holds b's.
    for (const int32_t id : coresOfB) {
        EXPECT_TRUE(FindProvince(id)->IsCore(b)) << id;
        EXPECT_TRUE(x->GetCoreProvinces().Contains(id)) << id;
        EXPECT_EQ(FindProvince(id)->IsCore(a), y->GetCoreProvinces().Contains(id)) << id;
    }
    EXPECT_EQ(x->GetColor(), colorY);
    EXPECT_EQ(y->GetColor(), colorX);
    // What others held toward the country is held toward its new tag.
    EXPECT_EQ(third.GetRelation(b).GetValue().GetThousandths(), 77000);
    EXPECT_EQ(third.GetRelation(a).GetValue().GetThousandths(), 0);
    EXPECT_TRUE(war.IsAttacker(b));
    EXPECT_FALSE(war.IsAttacker(a));
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

TEST_F(ChangeTagTest, ATagCannotChangeToItselfOrToTheNullCountry)
{
    const CCountryTag a = Tag("ALD");
    CCountry* x = a.GetCountry();
    m_log->lines.clear();
    m_game->ChangeTag(a, a);
    m_game->ChangeTag(a, CCountryTag());
    EXPECT_EQ(a.GetCountry(), x);
    EXPECT_EQ(x->GetTag(), a);
    EXPECT_EQ(m_log->ErrorLines().size(), 2u);
}

// A faction that took every province of its parent wins at the day's civil
// war pass and carries the parent's tag from then on; the old country, under
// the faction's tag, is left with nothing.
TEST_F(ChangeTagTest, AWinningFactionTakesOverTheOldCountrysTag)
{
    const CCountryTag parentTag = Tag("NOR");
    const CCountryTag factionTag = Tag("WES");
    CCountry* parent = parentTag.GetCountry();
    CCountry* faction = factionTag.GetCountry();
    // Westmere is Northreach's civil-war faction.
    for (const int32_t id : Owned(*faction))
        FindProvince(id)->ChangeOwner(parentTag, m_game->GetDate(), false, true);
    parent->SetCivilWarOpponent(factionTag);
    faction->SetCivilWarOpponent(parentTag);
    faction->SetCivilWarFaction(true);
    const std::vector<int32_t> land = Owned(*parent);
    for (const int32_t id : land)
        FindProvince(id)->ChangeOwner(factionTag, m_game->GetDate(), false, true);
    ASSERT_FALSE(parent->Exists());

    m_game->AdvanceDay();

    EXPECT_EQ(parentTag.GetCountry(), faction);
    EXPECT_EQ(faction->GetTag(), parentTag);
    EXPECT_FALSE(faction->IsCivilWarFaction());
    EXPECT_EQ(Owned(*faction).size(), land.size());
    for (const int32_t id : land)
        EXPECT_EQ(FindProvince(id)->GetOwner(), parentTag);
    EXPECT_EQ(factionTag.GetCountry(), parent);
    EXPECT_FALSE(parent->Exists());
    EXPECT_TRUE(parent->GetUnits().IsEmpty());
}
} // namespace

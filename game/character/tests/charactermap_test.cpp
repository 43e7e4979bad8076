// The character rules that need the map: a governor counts the provinces of
// his region that other countries own, a governor who changes sides takes
// the provinces of his region that his country holds, and the player hears
// of his death at the region's province.
#include "game/country/tests/territorysupport.h"

#include "engine/script/idtables.h"
#include "game/character/character.h"
#include "game/character/charactermoves.h"
#include "game/character/court.h"
#include "game/character/family.h"
#include "game/character/job.h"
#include "game/character/title.h"
#include "game/character/trait.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/staticmodifier.h"
#include "game/state/messagehandler.h"

#include <algorithm>
#include <optional>

namespace
{
// Northreach's region holds provinces 14 to 17: Northreach holds 14 and 15,
// Aldmoor 16 and 17.
class CharacterMapTest : public territorytest::TerritoryTest
{
protected:
    void SetUp() override
    {
        TerritoryTest::SetUp();
        FreeIdTables();
        InitIdTables(0, 0);
        CScriptReader titles(std::make_unique<CTextTokenSource>(std::string(TARN_DATA_DIR) + "/common/titles.txt"),
                             "UNNAMED_SESSION");
        CTitleDatabase::GetInstance().Load(titles);
        m_court.emplace();
        m_governor = std::make_unique<CCharacter>(CId(CCharacter::ID_TYPE, 100));
        m_governor->SetName("Lykon");
        m_governor->SetBirthDate(CDate("440.1.1"));
        m_governor->UpdateAge(m_game.date);
        m_governor->SetCountry(Tag("NOR"), false);
        m_governor->SetJob(std::make_unique<CProvinceJob>(*m_governor, Tag("NOR"), "northreach_region", m_game.date));
        CMessageHandler::GetInstance().TakePosted();
    }
    void TearDown() override
    {
        m_governor.reset();
        m_court.reset();
        CMessageHandler::GetInstance().TakePosted();
        CFamilyDatabase::Destroy();
        CTitleDatabase::Destroy();
        CTraitDatabase::Destroy();
        TerritoryTest::TearDown();
        FreeIdTables();
    }

    std::optional<CCourt> m_court;
    std::unique_ptr<CCharacter> m_governor;
};

// Once per province of his region that another country owns; a region held
// whole by his country makes him a core governor.
TEST_F(CharacterMapTest, AGovernorCountsTheForeignProvincesOfHisRegion)
{
    LoadStaticModifiers();
    const auto count = [this](const char* staticName) {
        const CStaticModifier* wanted = GetModifierDatabase().GetModifier(staticName);
        return static_cast<int32_t>(std::ranges::count(m_governor->GetModifier().GetChildren(), wanted));
    };
    m_governor->RecalculateModifiers();
    EXPECT_EQ(count("border_governor"), 2);
    EXPECT_EQ(count("core_governor"), 0);
    // His post's title is held with its layers.
    EXPECT_NE(m_governor->GetModifierPart(CCharacter::MODIFIER_PROVINCE).GetValue(3).GetThousandths(), 0);

    Hold(16, "NOR");
    Hold(17, "NOR");
    m_governor->RecalculateModifiers();
    EXPECT_EQ(count("border_governor"), 0);
    EXPECT_EQ(count("core_governor"), 1);
}

TEST_F(CharacterMapTest, AGovernorWhoChangesSidesTakesOnlyTheProvincesHisCountryOwnsAndHolds)
{
    ASSERT_EQ(Province(14).GetOwner(), Tag("NOR"));
    ASSERT_EQ(Province(15).GetOwner(), Tag("NOR"));
    TakeControl(15, "EAS");
    MoveCharacterToCountry(*m_governor, Tag("WES"), true, false, true);
    EXPECT_EQ(Province(14).GetOwner(), Tag("WES"));
    EXPECT_EQ(Province(14).GetController(), Tag("WES"));
    EXPECT_EQ(Province(15).GetOwner(), Tag("NOR"));
    EXPECT_EQ(Province(16).GetOwner(), Tag("ALD"));
    EXPECT_TRUE(m_governor->GetCountryTag() == Tag("WES"));
    EXPECT_FALSE(m_governor->HasJob());
}

TEST_F(CharacterMapTest, WithoutTakingCommandTheRegionStays)
{
    MoveCharacterToCountry(*m_governor, Tag("WES"), false, false, true);
    EXPECT_EQ(Province(14).GetOwner(), Tag("NOR"));
}

TEST_F(CharacterMapTest, ThePlayerHearsOfHisGovernorsDeathAtTheRegionsProvince)
{
    m_game.playerTagIndex = Tag("NOR").GetIndex();
    Country("NOR").SetGovernor(m_governor->GetId(), "northreach_region", false);
    Province(15).SetCivilizationValue(CFixedPoint::FromThousandths(40000));
    m_governor->Die(m_game.date, true, true);
    const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].GetType(), "GOVERNOR_DEATH");
    EXPECT_EQ(posted[0].GetProvince(), 15);
    EXPECT_EQ(*posted[0].GetVariables().Find("PROV"), Province(15).GetName());
}

// His country has given the region to another man: he dies as a plain
// courtier, where he is.
TEST_F(CharacterMapTest, AGovernorWhoseRegionIsNoLongerHisDiesAsAnybodyElse)
{
    m_game.playerTagIndex = Tag("NOR").GetIndex();
    CCharacter successor(CId(CCharacter::ID_TYPE, 101));
    successor.SetCountry(Tag("NOR"), false);
    Country("NOR").SetGovernor(successor.GetId(), "northreach_region", false);
    ASSERT_FALSE(m_governor->GetJob().IsCurrent());
    m_governor->Die(m_game.date, true, true);
    const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].GetType(), "CHAR_DEATH");
    EXPECT_EQ(*posted[0].GetVariables().Find("DESC"), "");
}
// A governor's post that ends frees the region's governorship only while it
// still names him: a successor already appointed keeps it.
TEST_F(CharacterMapTest, AnEndedGovernorshipFreesTheRegionUnlessItIsAnothersAlready)
{
    Country("NOR").SetGovernor(m_governor->GetId(), "northreach_region", false);
    m_governor->SetJob(nullptr);
    EXPECT_TRUE(Country("NOR").GetGovernorId("northreach_region").IsNull());

    CCharacter successor(CId(CCharacter::ID_TYPE, 101));
    successor.SetCountry(Tag("NOR"), false);
    m_governor->SetJob(std::make_unique<CProvinceJob>(*m_governor, Tag("NOR"), "northreach_region", m_game.date));
    Country("NOR").SetGovernor(successor.GetId(), "northreach_region", false);
    m_governor->SetJob(nullptr);
    EXPECT_EQ(Country("NOR").GetGovernorId("northreach_region"), successor.GetId());
}
// A new owner takes the province from its lord: his holdings are gone, and
// with them some loyalty; a lord of another province keeps his.
TEST_F(CharacterMapTest, ANewOwnerTakesTheProvinceFromItsLord)
{
    CCharacter other(CId(CCharacter::ID_TYPE, 102));
    other.SetCountry(Tag("NOR"), false);
    other.SetHoldings(15);
    m_governor->SetHoldings(14);
    m_governor->SetLoyalty(CFixedPoint::FromThousandths(60000));
    const CFixedPoint loyalty = m_governor->GetLoyalty();
    Province(14).ChangeOwner(Tag("WES"), m_game.date, true, true);
    EXPECT_EQ(m_governor->GetHoldings(), 0);
    EXPECT_EQ(m_governor->GetLoyalty().GetThousandths(), loyalty.GetThousandths() - 25000);
    EXPECT_EQ(other.GetHoldings(), 15);
}
} // namespace

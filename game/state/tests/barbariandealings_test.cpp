// Dealings through the diplomatic-action command on the sample world: a
// horde surrenders to a player (it rises on the steppe, Marrowsteppe, 13;
// Aldmoor's army stands beside it, Aldmoor's envoy demands its surrender and
// the barbarians accept), and a captive is ransomed home.
#include "game/state/tests/worldsupport.h"

#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/military/horde.h"
#include "game/military/hordes.h"
#include "game/military/subunittypedatabase.h"
#include "game/military/unit.h"
#include "game/state/headlessgame.h"
#include "game/state/messagehandler.h"

#include <algorithm>

namespace
{
using statetest::Tag;
using statetest::Country;
using statetest::WorldTest;

constexpr int32_t kSeed = 5;
constexpr int32_t kSteppe = 13;

class CRecordingPoster final : public IDiplomacyPoster
{
public:
    bool ChoosesForComputers() const override { return true; }
    void PostCommand(std::unique_ptr<CCommand> command) override { posted.push_back(std::move(command)); }

    std::vector<std::unique_ptr<CCommand>> posted;
};

class BarbarianDealingsTest : public WorldTest
{
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        LoadWorld();
        StartHeadlessGame(GetDefines().GetStartDate(), kSeed);
        m_game = GetGameState();
        m_game->AdvanceDay();
        SetDiplomacyPoster(&m_poster);
    }
    void TearDown() override
    {
        SetDiplomacyPoster(nullptr);
        Country("BAR").ClearProposalInbox();
        Country("ALD").ClearProposalInbox();
        m_men.Clear();
        WorldTest::TearDown();
    }

    // A new man of the country, thirty years old, who may go as its envoy:
    // the republic's own men stand for its elections.
    CCharacter& Man(const char* country)
    {
        CCharacter& man = m_men.Make(country);
        man.SetCharisma(6);
        return man;
    }

    CGameState* m_game = nullptr;
    CRecordingPoster m_poster;
    statetest::CNewMen m_men{992000, "Legate"};
};

TEST_F(BarbarianDealingsTest, AHordeSurrendersToAPlayersArmyAndIsDefeatedTwice)
{
    CProvince& steppe = *m_game->GetProvince(kSteppe);
    steppe.SetBarbarianPower(CFixedPoint::FromThousandths(7000));
    m_game->SpawnHordeOrArmy(&steppe, CFixedPoint());
    CHorde& horde = *m_game->GetHordes()->GetHordes().back();
    CUnit* hordeArmy = horde.GetArmy();
    ASSERT_NE(hordeArmy, nullptr);
    horde.AddTreasury(CFixedPoint::FromThousandths(10000));

    // Aldmoor holds a land neighbour of the steppe with twice the horde's
    // regiments, and is played here.
    const CProvinceTemplate& place = *GetMap()->GetProvinceTemplate(kSteppe);
    CProvince* border = nullptr;
    for (int32_t i = 0; i < place.GetAdjacencyCount() && border == nullptr; ++i)
        if (CProvince* neighbour = FindProvince(place.GetNeighbourId(i)); neighbour != nullptr && neighbour->IsLand())
            border = neighbour;
    ASSERT_NE(border, nullptr);
    border->ChangeOwner(Tag("ALD"), m_game->GetDate(), false, true);
    CCountry& aldmoor = Country("ALD");
    m_game->SetController(aldmoor.GetTag(), CGameState::CONTROLLER_LOCAL_HUMAN);
    auto army = std::make_unique<CArmy>(CId());
    for (int32_t i = 0; i < 2 * hordeArmy->GetSubunitCount(); ++i) {
        auto regiment = std::make_unique<CRegiment>(CId());
        regiment->SetType(CSubunitTypeDatabase::GetInstance().Find("levy_spearmen"));
        army->AddSubunit(std::move(regiment));
    }
    CUnit& ours = *army;
    aldmoor.AddUnit(std::move(army));
    ours.SetLocation(border->GetId());

    const CCharacter* ruler = aldmoor.GetMonarch().Get<CCharacter>();
    ASSERT_NE(ruler, nullptr);
    CCharacter* envoy = &Man("ALD");

    std::vector<std::unique_ptr<CDiplomaticAction>> offers;
    aldmoor.GetDiplomaticActions(offers, Tag("BAR"), &steppe);
    const auto surrender = std::find_if(offers.begin(), offers.end(), [](const auto& offer) {
        return offer->GetSaveKeyword() == KEYWORD_BARBARIAN_DEMAND_SURRENDER;
    });
    ASSERT_NE(surrender, offers.end());
    (*surrender)->SetCharacter(*envoy);
    (*surrender)->SetDate(m_game->GetDate());
    EXPECT_GT((*surrender)->GetAcceptChance(), 0);

    const std::unique_ptr<CDiplomaticActionCommand> demand = (*surrender)->CreateCommand();
    ASSERT_TRUE(demand->IsValid());
    demand->Execute();
    ASSERT_EQ(Country("BAR").GetProposalInbox().size(), 1u);
    Country("BAR").GetProposalInbox()[0]->Answer(ANSWER_ACCEPT);
    ASSERT_EQ(m_poster.posted.size(), 1u);
    auto* answer = dynamic_cast<CDiplomaticActionCommand*>(m_poster.posted[0].get());
    ASSERT_NE(answer, nullptr);
    ASSERT_TRUE(answer->IsValid());

    const int32_t treasury = aldmoor.GetTreasury().GetThousandths();
    const auto part = [](const CCharacter& victor) {
        const int32_t cut = std::min(200 + std::max(victor.GetCorruption().GetThousandths(), 0), 1000);
        return 10000 - 10000 * cut / 1000;
    };
    CMessageHandler::GetInstance().TakePosted();
    answer->Execute();

    // Both defeats share out the same 10.000: the envoy (abroad, but
    // Aldmoor's man) and then the ruler take their cut, and Aldmoor gains
    // the rest of each.
    EXPECT_EQ(aldmoor.GetTreasury().GetThousandths() - treasury, part(*envoy) + part(*ruler));
    EXPECT_GT(part(*envoy) + part(*ruler), 10000);
    std::vector<std::string> keys;
    for (const CMessage& message : CMessageHandler::GetInstance().TakePosted())
        keys.push_back(message.GetType());
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "BARBDEFEAT"), 2);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "BARB_SURRENDER_ACCEPT"), 1);
    EXPECT_TRUE(horde.IsDissolved());

    // The next day the horde is gone, and its army with it.
    const CId armyId = hordeArmy->GetId();
    const size_t hordes = m_game->GetHordes()->GetHordes().size();
    m_game->AdvanceDay();
    EXPECT_EQ(m_game->GetHordes()->GetHordes().size(), hordes - 1);
    EXPECT_EQ(FindObjectById<CUnit>(armyId), nullptr);
}
} // namespace

namespace
{
// The captive's way home on the sample world: Aldmoor offers Eastfold a
// ransom for one of its men whom Eastfold took, and Eastfold accepts.
TEST_F(BarbarianDealingsTest, ARansomBringsACaptiveHomeThroughTheCommand)
{
    CCountry& aldmoor = Country("ALD");
    const CCharacter* ruler = aldmoor.GetMonarch().Get<CCharacter>();
    std::vector<CCharacter*> court;
    for (const CIdRef& member : aldmoor.GetCharacters())
        if (CCharacter* character = member.Get<CCharacter>(); character != nullptr && character != ruler)
            court.push_back(character);
    ASSERT_GE(court.size(), 1u);
    CCharacter& envoy = Man("ALD");
    CCharacter& captive = *court[0];
    captive.Imprison(Tag("EAS"));
    ASSERT_TRUE(captive.IsPrisoner());
    ASSERT_EQ(captive.GetCountryTag(), Tag("EAS"));
    ASSERT_EQ(captive.GetPrisonerHome(), Tag("ALD"));
    // The treasury holds the price.
    aldmoor.SetTreasury(CFixedPoint::FromThousandths(20000));

    CRansomAction ransom(CIdRef(envoy.GetId(), envoy.GetName()), Tag("ALD"), Tag("EAS"), m_game->GetDate(),
                         CFixedPoint::FromThousandths(12500), CIdRef(captive.GetId(), captive.GetName()));
    const std::unique_ptr<CDiplomaticActionCommand> offer = ransom.CreateCommand();
    ASSERT_TRUE(offer->IsValid()) << ::testing::PrintToString(m_log->ErrorLines());
    offer->Execute();
    ASSERT_EQ(Country("EAS").GetProposalInbox().size(), 1u);
    Country("EAS").GetProposalInbox()[0]->Answer(ANSWER_ACCEPT);
    ASSERT_EQ(m_poster.posted.size(), 1u);
    auto* answer = dynamic_cast<CDiplomaticActionCommand*>(m_poster.posted[0].get());
    ASSERT_NE(answer, nullptr);
    ASSERT_TRUE(answer->IsValid());
    const int32_t paid = aldmoor.GetTreasury().GetThousandths();
    const int32_t received = Country("EAS").GetTreasury().GetThousandths();
    answer->Execute();
    EXPECT_FALSE(captive.IsPrisoner());
    EXPECT_EQ(captive.GetCountryTag(), Tag("ALD"));
    EXPECT_EQ(paid - aldmoor.GetTreasury().GetThousandths(), 12500);
    EXPECT_EQ(Country("EAS").GetTreasury().GetThousandths() - received, 12500);
    Country("EAS").ClearProposalInbox();
}
} // namespace

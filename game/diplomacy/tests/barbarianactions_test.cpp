// The dealings with a horde on the sample map. The horde, of strength 12,
// stands on the steppe (13) with an army of six full regiments (6.000);
// Northreach owns the steppe's first land neighbour and may stand its own
// regiments there. Its envoy has no charisma unless a case gives him some.
#include "game/military/tests/hordesupport.h"

#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countryrelation.h"
#include "game/country/diplomacy.h"
#include "game/country/ledger.h"
#include "game/country/tests/countrysupport.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/map/map.h"
#include "game/military/horde.h"
#include "game/state/messagehandler.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>

namespace
{
using hordetest::Fixed;
using hordetest::STEPPE;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Key under which the chance table stores the envoy's bonus of 0.5 in his total modifiers.
constexpr int32_t KIND_DIPLOMATIC_MISSIONS = 64;

// Rebuilds the same small world for each case: the horde and its army on the steppe, an envoy and
// a ruler for Northreach, and a defeat handler that only records its calls. Amounts are fixed
// point and compared in thousandths, so 3000 stands for 3.000.
class BarbarianActionTest : public hordetest::HordeTest
{
public:
    // The order matters. The army must exist before ReadHorde, which writes the army's id into the
    // horde's block, and both characters must exist before the ruler is installed and before
    // Action refers to the envoy.
    void SetUp() override
    {
        hordetest::HordeTest::SetUp();
        m_border = LandNeighbours(STEPPE).front();
        Province(m_border).SetOwner(Tag("NOR"), CDate(), false, false);
        Province(m_border).SetController(Tag("NOR"), CDate(), false);
        m_army = &MakeUnit("BAR", false, STEPPE, {"levy_spearmen", "levy_spearmen", "levy_spearmen", "levy_spearmen",
                                                  "levy_spearmen", "levy_spearmen"});
        ReadHorde("");
        m_envoy = &NewCharacter("NOR");
        m_ruler = &NewCharacter("NOR");
        Country("NOR").InstallMonarch(CIdRef(m_ruler->GetId(), m_ruler->GetName()), false);
        // Notes the treasury at the moment of each call, so a test can tell whether anything was
        // taken out between two defeats. The two lists grow together, one entry in each per call.
        m_hordes->SetDefeatHandler([this](CHorde& horde, CCharacter* victor) {
            m_victors.push_back(victor);
            m_treasuries.push_back(horde.GetTreasury().GetThousandths());
        });
        // The message handler is one object shared by all tests. Emptying it here keeps anything
        // posted during setup out of a test's count.
        CMessageHandler::GetInstance().TakePosted();
    }
    // One test also calls this in the middle of its run, so it must leave the fixture ready for
    // another SetUp. The victors are plain pointers into m_characters and are dropped before their
    // owners.
    void TearDown() override
    {
        CMessageHandler::GetInstance().TakePosted();
        m_victors.clear();
        m_treasuries.clear();
        m_characters.clear();
        hordetest::HordeTest::TearDown();
    }

    // The game's one horde, as a save gives it, with the block's further
    // lines.
    CHorde& ReadHorde(const std::string& extra)
    {
        auto horde = std::make_unique<CHorde>();
        scripttest::ReadText(*horde, "country = \"BAR\" culture = \"samnite\" treasury = 3.000 "
                                     "civilization_value = 20.000 strength = 12.000 province = 13 location = 13 "
                                     "army = { id = " +
                                         std::to_string(m_army->GetId().GetNumber()) +
                                         " type = " + std::to_string(m_army->GetId().GetType()) + " } " + extra);
        // The plain pointer is taken before the move, because the horde list owns the horde from
        // then on. It is good only until a DailyUpdate removes the horde, so tests read m_horde
        // before that call.
        m_horde = horde.get();
        m_hordes->AddHorde(std::move(horde));
        return *m_horde;
    }
    CCharacter& NewCharacter(const char* country)
    {
        // Numbers follow the count of characters held, so the envoy is 1 and the ruler 2. They
        // start at 1 again once TearDown has cleared the list.
        const auto number = static_cast<uint32_t>(m_characters.size() + 1);
        m_characters.push_back(std::make_unique<CCharacter>(CId(CCharacter::ID_TYPE, number)));
        scripttest::ReadText(*m_characters.back(), std::string("country = \"") + country + "\"");
        // A popularity of 10.000 leaves room to see a gain: a successful deal shows up as 15.000.
        m_characters.back()->SetPopularity(Fixed(10000));
        m_characters.back()->SetCharisma(0);
        return *m_characters.back();
    }
    // Northreach's regiments beside the steppe.
    void Forces(int32_t regiments)
    {
        // One unit per regiment, added to whatever already stands there. A test that wants an
        // exact number must first remove the earlier units.
        for (int32_t i = 0; i < regiments; ++i)
            MakeUnit("NOR", false, m_border, {"levy_spearmen"});
    }
    // Builds an action from Northreach to BAR by the envoy, passing extra arguments such as a
    // payoff's amount to the constructor. The type is left as constructed, so a test that wants an
    // answer carried out must set accepted or declined itself.
    template <typename T, typename... Args>
    std::unique_ptr<T> Action(Args&&... args)
    {
        auto action = std::make_unique<T>(CIdRef(m_envoy->GetId(), m_envoy->GetName()), Tag("NOR"), Tag("BAR"),
                                          GetToday(), std::forward<Args>(args)...);
        // This is the step that ties the action to an army: the action looks up the horde's army
        // from the province, so the horde must already be in place.
        action->SetTargetProvince(&Province(STEPPE));
        return action;
    }

    int32_t m_border = 0;
    CUnit* m_army = nullptr;
    // Owned by the horde list, not by the fixture.
    CHorde* m_horde = nullptr;
    CCharacter* m_envoy = nullptr;
    CCharacter* m_ruler = nullptr;
    // Owns the envoy and the ruler, to whom the fixture's other character pointers refer.
    std::vector<std::unique_ptr<CCharacter>> m_characters;
    std::vector<CCharacter*> m_victors;
    std::vector<int32_t> m_treasuries;
};

TEST_F(BarbarianActionTest, TheTargetProvincePointsTheActionAtItsHordesArmy)
{
    auto surrender = Action<CBarbarianSurrenderAction>();
    EXPECT_EQ(surrender->GetHordeArmy().GetId(), m_army->GetId());
    EXPECT_EQ(surrender->GetArmy(), m_army);
    EXPECT_EQ(surrender->GetHorde(), m_horde);
    EXPECT_TRUE(surrender->IsPossible());
    EXPECT_TRUE(surrender->NeedsAnswer());
    // The clone keeps the army, the target and the amount.
    auto payoff = Action<CBarbarianPayoffAction>(Fixed(7000));
    // Clone returns the base type. The casts below rely on the copy having the same concrete type
    // as the payoff it came from.
    const std::unique_ptr<CDiplomaticAction> copy = payoff->Clone();
    EXPECT_EQ(static_cast<CBarbarianPayoffAction&>(*copy).GetArmy(), m_army);
    EXPECT_EQ(static_cast<CBarbarianPayoffAction&>(*copy).GetAmount().GetThousandths(), 7000);
    EXPECT_EQ(copy->GetTargetProvince(), &Province(STEPPE));
}

TEST_F(BarbarianActionTest, AUnitFromABlockMustBeTheHordesArmy)
{
    // A character's id, an id naming nothing, and the army itself.
    struct SCase
    {
        std::string unit;
        bool possible;
    };
    // The real army comes last because all three rows share one horde, and carrying out the last
    // row dissolves it. In any other order the later rows would find it dissolved already.
    const SCase cases[] = {
        {"{ id = " + std::to_string(m_envoy->GetId().GetNumber()) + " type = " +
             std::to_string(m_envoy->GetId().GetType()) + " }",
         false},
        {"{ id = 99999 type = " + std::to_string(m_army->GetId().GetType()) + " }", false},
        {"{ id = " + std::to_string(m_army->GetId().GetNumber()) + " type = " +
             std::to_string(m_army->GetId().GetType()) + " }",
         true},
    };
    for (const SCase& entry : cases) {
        SCOPED_TRACE(entry.unit);
        CBarbarianPayoffAction read;
        // No target province is set here, so the army can come only from the unit in the block.
        // The negative amount must be read as 0; kept as -25.000, paying it would add 25 to
        // Northreach's treasury.
        scripttest::ReadText(read, "type = 2 actor = \"NOR\" recipient = \"BAR\" amount = -25.000 unit = " + entry.unit);
        read.SetCharacter(*m_envoy);
        EXPECT_EQ(read.GetAmount().GetThousandths(), 0);
        EXPECT_EQ(read.IsPossible(), entry.possible);
        // Nothing to pay and nothing for the barbarians to take.
        EXPECT_EQ(read.GetAcceptChance(), 0);
        // Execute does not weigh the chance again: in the last row the chance is 0, yet the horde
        // is dissolved.
        read.Execute();
        EXPECT_EQ(Country("NOR").GetTreasury().GetThousandths(), 0);
        EXPECT_EQ(m_horde->IsDissolved(), entry.possible);
    }
}

TEST_F(BarbarianActionTest, TheBarbariansWeighTheForcesAroundTheirArmy)
{
    // The expected chances below are all worked out from this strength of 6, so the test stops
    // here if it differs.
    ASSERT_EQ(m_army->GetTotalStrength().GetThousandths(), 6000);
    struct SCase
    {
        const char* name;
        int32_t regiments;
        bool listed;
        int32_t charisma;
        int32_t surrender;
        int32_t client;
        int32_t payoff5;
        int32_t payoff6;
        int32_t settle;
    };
    // S = 6, HS = 12, R = regiments / 6; the envoy of charisma 6 with
    // missions 0.5 adds 9, half that to the surrender. Surrender: 100 x
    // (1 - 1/2) - 10 d - 5 (N - d), times R. Client: 2 x R x d x 33. Payoff of 6: (6 - 3) / 6
    // x 25 - 10 d, times 2 R. Settle: 2 x R x m x 25.
    const SCase cases[] = {
        {"weaker than the horde (R < 1)", 5, false, 6, 0, 0, 0, 20 + 9, 41 + 9},
        {"as strong, no land of ours listed", 6, false, 0, 50, 0, 0, 25, 50},
        {"as strong, an envoy of charisma 6", 6, false, 6, 50 + 4, 0, 0, 25 + 9, 50 + 9},
        {"as strong, our border province listed", 6, true, 0, 40, 66, 0, 5, 100},
        {"twice as strong", 12, true, 0, 80, 100, 0, 10, 100},
    };
    for (const SCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        // The units are copied into a vector first, because RemoveUnit changes the collection that
        // would otherwise be walked.
        for (CUnit* unit : std::vector<CUnit*>(Country("NOR").GetUnits().begin(), Country("NOR").GetUnits().end()))
            Country("NOR").RemoveUnit(*unit);
        Forces(entry.regiments);
        // The horde is the same for every row, so a province listed by an earlier row has to go
        // before this one is set up.
        const_cast<std::vector<int32_t>&>(m_horde->GetProvinces()).clear();
        if (entry.listed)
            m_horde->AddProvince(m_border);
        m_envoy->SetCharisma(entry.charisma);
        // Charisma 6 raised by half gives the 9 of the table. The value is set back to 0 for rows
        // without charisma, so that it does not carry over.
        m_envoy->GetModifierPart(CCharacter::MODIFIER_TOTAL)
            .SetValue(KIND_DIPLOMATIC_MISSIONS, Fixed(entry.charisma != 0 ? 500 : 0));
        // Half of 9 is 4.5, cut to 4, which makes 54 in the third row.
        EXPECT_EQ(Action<CBarbarianSurrenderAction>()->GetAcceptChance(), entry.surrender);
        EXPECT_EQ(Action<CBarbarianClientAction>()->GetAcceptChance(), entry.client);
        // Less than the army's strength is never taken; its strength is.
        EXPECT_EQ(Action<CBarbarianPayoffAction>(Fixed(5000))->GetAcceptChance(), entry.payoff5);
        EXPECT_EQ(Action<CBarbarianPayoffAction>(Fixed(6000))->GetAcceptChance(), entry.payoff6);
        EXPECT_EQ(Action<CBarbarianSettleAction>()->GetAcceptChance(), entry.settle);
    }
}

TEST_F(BarbarianActionTest, AnArmyOfNoStrengthLeavesEveryChanceAtNothing)
{
    // Nothing to divide by: no chance, rather than one of no number.
    Forces(12);
    m_horde->AddProvince(m_border);
    // The regiments stay in the army and only their strength goes, so the action still finds an
    // army but has 0 to divide by.
    for (const auto& regiment : m_army->GetSubunits())
        regiment->SetStrength(CFixedPoint());
    ASSERT_EQ(m_army->GetTotalStrength().GetThousandths(), 0);
    // With twelve regiments, a listed province and a charming envoy everything else favours a
    // deal, so a 0 can come only from the army's missing strength.
    m_envoy->SetCharisma(6);
    EXPECT_EQ(Action<CBarbarianSurrenderAction>()->GetAcceptChance(), 0);
    EXPECT_EQ(Action<CBarbarianClientAction>()->GetAcceptChance(), 0);
    EXPECT_EQ(Action<CBarbarianPayoffAction>(Fixed(6000))->GetAcceptChance(), 0);
    EXPECT_EQ(Action<CBarbarianSettleAction>()->GetAcceptChance(), 0);
}

TEST_F(BarbarianActionTest, AnAcceptedSurrenderCreditsTheDefeatTwiceFromOneTreasury)
{
    // Makes Northreach the local player; without this the acceptance would post no message.
    m_game.playerTagIndex = Tag("NOR").GetIndex();
    auto surrender = Action<CBarbarianSurrenderAction>();
    // The type decides what Execute does: accepted carries the deal out, declined only reports it.
    surrender->SetType(ACTION_ACCEPTED);
    surrender->Execute();
    // The envoy first, then the ruler, each from the whole treasury.
    EXPECT_THAT(m_victors, ElementsAre(m_envoy, m_ruler));
    // Two entries of 3.000 show that the first defeat does not empty the treasury before the
    // second is credited.
    EXPECT_THAT(m_treasuries, ElementsAre(3000, 3000));
    // Dissolving only marks the horde. It stays in the list until the daily update, which is why
    // its name can still be read below.
    EXPECT_TRUE(m_horde->IsDissolved());
    EXPECT_EQ(m_envoy->GetPopularity().GetThousandths(), 15000);
    const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].GetType(), "BARB_SURRENDER_ACCEPT");
    EXPECT_EQ(posted[0].GetProvince(), STEPPE);
    ASSERT_NE(posted[0].GetVariables().Find("NAME"), nullptr);
    EXPECT_EQ(*posted[0].GetVariables().Find("NAME"), m_horde->GetCountryName());
    // The horde goes with the next day of the hordes, and its army with it.
    m_hordes->DailyUpdate();
    EXPECT_THAT(m_hordes->GetHordes(), IsEmpty());
}

// Each case on the actor's machine and on another's: only the actor hears.
TEST_F(BarbarianActionTest, OnlyTheActorHearsAndTheEffectsAreTheSameEverywhere)
{
    // One deal and its outcome: make prepares the world and the action, key names the message the
    // actor should get, with null for none, and expect checks effects that must hold on both
    // machines.
    struct SCase
    {
        const char* name;
        std::function<std::unique_ptr<CDiplomaticAction>(BarbarianActionTest&)> make;
        const char* key;
        bool dissolved;
        std::function<void(BarbarianActionTest&)> expect;
    };
    const SCase cases[] = {
        {"surrender declined",
         [](BarbarianActionTest& t) {
             auto action = t.Action<CBarbarianSurrenderAction>();
             action->SetType(ACTION_DECLINED);
             return std::unique_ptr<CDiplomaticAction>(std::move(action));
         },
         "BARB_SURRENDER_DECLINE", false,
         [](BarbarianActionTest& t) {
             EXPECT_THAT(t.m_victors, IsEmpty());
             EXPECT_EQ(t.m_envoy->GetPopularity().GetThousandths(), 10000);
         }},
        {"payoff of 25 accepted",
         [](BarbarianActionTest& t) {
             auto action = t.Action<CBarbarianPayoffAction>(Fixed(25000));
             action->SetType(ACTION_ACCEPTED);
             return std::unique_ptr<CDiplomaticAction>(std::move(action));
         },
         "BARB_PAYOFF_ACCEPT", true,
         [](BarbarianActionTest& t) {
             // Paid out, and handed to nobody.
             EXPECT_EQ(Country("NOR").GetTreasury().GetThousandths(), -25000);
             EXPECT_EQ(Country("NOR").GetLedger().GetExpenses()[EXPENSE_ACTION].GetThousandths(), 25000);
             EXPECT_EQ(Country("BAR").GetTreasury().GetThousandths(), 0);
             EXPECT_EQ(t.m_horde->GetTreasury().GetThousandths(), 3000);
         }},
        {"settling where the army stands",
         [](BarbarianActionTest& t) {
             // These values are set while the action is made, after the fresh SetUp, so each run
             // starts from a population of 24 and a civilization value of 5.
             Province(STEPPE).SetPopulation(1, Fixed(24000));
             Province(STEPPE).SetCivilizationValue(Fixed(5000));
             auto action = t.Action<CBarbarianSettleAction>();
             action->SetType(ACTION_ACCEPTED);
             return std::unique_ptr<CDiplomaticAction>(std::move(action));
         },
         "BARB_SETTLE_ACCEPT", true,
         [](BarbarianActionTest&) {
             // Country define 17 (1) x strength 12 settle where the army
             // stands; r = 12 / 24 = 0.500 moves civilization half way to
             // the horde's 20 and is no more than define 18 (0.5).
             EXPECT_EQ(Province(STEPPE).GetPopulation(1).GetThousandths(), 36000);
             // Half of the way from 5 to 20 is 7.5, which gives 12.500.
             EXPECT_EQ(Province(STEPPE).GetCivilizationValue().GetThousandths(), 12500);
             EXPECT_EQ(&Province(STEPPE).GetCulture(), &GetCultureDatabase().GetCulture("samnite"));
         }},
        {"a client without land of ours",
         [](BarbarianActionTest& t) {
             // Nothing of Northreach's is on the horde's list, so no client state arises: the
             // envoy still gains his popularity, but the army keeps its owner and the horde lives
             // on.
             auto action = t.Action<CBarbarianClientAction>();
             action->SetType(ACTION_ACCEPTED);
             return std::unique_ptr<CDiplomaticAction>(std::move(action));
         },
         nullptr, false,
         [](BarbarianActionTest& t) {
             EXPECT_EQ(t.m_envoy->GetPopularity().GetThousandths(), 15000);
             EXPECT_EQ(t.m_army->GetOwner(), Tag("BAR"));
         }},
        {"a payoff proposed and not yet answered",
         [](BarbarianActionTest& t) {
             // The type is not set, and until there is an answer Execute neither pays nor posts.
             return std::unique_ptr<CDiplomaticAction>(t.Action<CBarbarianPayoffAction>(Fixed(25000)));
         },
         nullptr, false,
         [](BarbarianActionTest&) { EXPECT_EQ(Country("NOR").GetTreasury().GetThousandths(), 0); }},
    };
    for (const SCase& entry : cases)
        for (const char* local : {"NOR", "WES"}) {
            SCOPED_TRACE(std::string(entry.name) + " on " + local);
            // The framework has already run SetUp once, so each pass first undoes the standing
            // world and builds a new one. The last one is left for the framework's own TearDown.
            TearDown();
            SetUp();
            m_game.playerTagIndex = Tag(local).GetIndex();
            std::unique_ptr<CDiplomaticAction> action = entry.make(*this);
            action->Execute();
            entry.expect(*this);
            EXPECT_EQ(m_horde->IsDissolved(), entry.dissolved);
            const std::vector<CMessage> posted = CMessageHandler::GetInstance().TakePosted();
            // Effects were checked above for both players; only the message depends on who is
            // local.
            if (entry.key == nullptr || std::string(local) != "NOR") {
                EXPECT_THAT(posted, IsEmpty());
                continue;
            }
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_EQ(posted[0].GetType(), entry.key);
            EXPECT_EQ(posted[0].GetFirstTag(), Tag("NOR"));
        }
}

TEST_F(BarbarianActionTest, AnActionWhoseArmyIsGoneDoesNothingAtAll)
{
    m_game.playerTagIndex = Tag("NOR").GetIndex();
    auto surrender = Action<CBarbarianSurrenderAction>();
    // A declined surrender normally posts a message to the actor, so silence below means that
    // Execute stopped before reporting.
    surrender->SetType(ACTION_DECLINED);
    // A horde that merely lost hold of its army deals no more.
    m_horde->ReleaseArmy();
    EXPECT_TRUE(surrender->IsPossible());
    surrender->Execute();
    EXPECT_THAT(CMessageHandler::GetInstance().TakePosted(), IsEmpty());
    // An army destroyed leaves the action impossible.
    Country("BAR").RemoveUnit(*m_army);
    EXPECT_FALSE(surrender->IsPossible());
    surrender->Execute();
    EXPECT_THAT(CMessageHandler::GetInstance().TakePosted(), IsEmpty());
    EXPECT_EQ(surrender->GetRequestText(), std::string());
}

TEST_F(BarbarianActionTest, AClientRulesTheHordesLandOfOursAndPaysTributeAsAnAlly)
{
    // A horde under a tag of its own, here Redmarsh's, listing the border
    // province (tax income 24 a year) and one it does not hold.
    m_hordes->SetDefeatHandler(nullptr);
    const_cast<std::vector<int32_t>&>(m_horde->GetProvinces()).clear();
    // Reading a second block into the same horde changes its country and provinces, while the army
    // and culture from the first block stay. The action still names BAR as recipient, so the
    // results below show that the client takes the horde's own tag.
    scripttest::ReadText(*m_horde, "country = \"RED\" provinces = { " + std::to_string(m_border) + " 13 }");
    // The general must exist before the deal, since he becomes the new country's monarch.
    m_horde->CreateGeneral();
    CCharacter* general = m_horde->GetGeneral();
    ASSERT_NE(general, nullptr);
    // Read before Execute, because the province changes owner and culture there and its income
    // might no longer be the one the tribute was based on.
    const int64_t income = Province(m_border).GetTaxIncome().GetThousandths();
    auto client = Action<CBarbarianClientAction>();
    client->SetType(ACTION_ACCEPTED);
    client->Execute();

    EXPECT_EQ(Province(m_border).GetOwner(), Tag("RED"));
    EXPECT_EQ(&Province(m_border).GetCulture(), &m_horde->GetCulture());
    EXPECT_EQ(m_army->GetOwner(), Tag("RED"));
    EXPECT_TRUE(Country("RED").GetUnits().Contains(m_army));
    EXPECT_FALSE(Country("BAR").GetUnits().Contains(m_army));
    // The army passes to the new country and the horde lets go of it. That is why the later daily
    // update can remove the horde without taking the army along.
    EXPECT_EQ(m_horde->GetArmy(), nullptr);
    EXPECT_EQ(Country("RED").GetMonarch().GetId(), general->GetId());
    const CCountryRelation& record = Country("NOR").GetRelation(Tag("RED"));
    EXPECT_TRUE(record.HasAlliance());
    EXPECT_TRUE(record.OtherPaysTribute());
    EXPECT_EQ(record.GetValue().GetThousandths(), 200000);
    // A twelfth of the income, halved.
    const auto* tribute = dynamic_cast<const CTributeRelation*>(
        std::find_if(GetDiplomacy().GetRelations().begin(), GetDiplomacy().GetRelations().end(),
                     [](const auto& held) { return dynamic_cast<const CTributeRelation*>(held.get()) != nullptr; })
            ->get());
    ASSERT_NE(tribute, nullptr);
    // For an income of 24.000 this is 24000 x 1000 / 12000 = 2000, then 2000 x 1000 / 2000 = 1000,
    // a tribute of 1.000. Each division drops its remainder, so the two steps must stay in this
    // order to match.
    EXPECT_EQ(tribute->GetValue().GetThousandths(), (income * 1000 / 12000) * 1000 / 2000);
    EXPECT_TRUE(m_horde->IsDissolved());
    // The army stays when the horde goes.
    m_hordes->DailyUpdate();
    EXPECT_EQ(m_army->GetOwner(), Tag("RED"));
}
} // namespace

// The diplomatic action factory and the actions a country is offered
// towards another country, the barbarians and itself, on the sample
// countries with relations, wars and prisoners made as the game makes them.
#include "game/country/tests/countrysupport.h"
#include "game/diplomacy/tests/diplomacysupport.h"

#include "engine/script/token.h"
#include "game/character/character.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/military/horde.h"
#include "game/military/hordes.h"
#include "game/military/unit.h"

#include <gmock/gmock.h>

#include <typeinfo>

namespace
{
// The dynamic type of an action (typeid of a dereferenced pointer would
// evaluate the call inside it).
const std::type_info& TypeOf(const CDiplomaticAction& action)
{
    return typeid(action);
}

using countrytest::Date;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

struct SKind
{
    const char* keyword;
    const std::type_info& type;
};

// Every keyword with the class it makes.
const std::vector<SKind> KINDS = {
    {"declarewar", typeid(CWarAction)},
    {"requestpeace", typeid(CPeaceAction)},
    {"allianceaction", typeid(CAllianceAction)},
    {"annexationaction", typeid(CAnnexAction)},
    {"guaranteeaction", typeid(CGuaranteeAction)},
    {"warningaction", typeid(CWarnAction)},
    {"milaccess", typeid(CMilitaryAccessAction)},
    {"offermilaccess", typeid(COfferMilitaryAccessAction)},
    {"insultaction", typeid(CInsultAction)},
    {"giftaction", typeid(CSendGiftAction)},
    {"claimaction", typeid(CClaimAction)},
    {"callaction", typeid(CCallAction)},
    {"release", typeid(CReleaseAction)},
    {"sellprov", typeid(CSellProvinceAction)},
    {"trade_route_action", typeid(CTradeRouteAction)},
    {"demandtributeaction", typeid(CVassalAction)},
    {"offertributeaction", typeid(COfferTributeAction)},
    {"assassinate", typeid(CAssassinateAction)},
    {"supportrebels", typeid(CSupportRebelsAction)},
    {"desecrateholysite", typeid(CDesecrateAction)},
    {"seducegovernor", typeid(CSeduceAction)},
    {"ransom", typeid(CRansomAction)},
    {"trade_access", typeid(CTradeAccessAction)},
    {"barbarian_demand_surrender", typeid(CBarbarianSurrenderAction)},
    {"barbarian_create_client", typeid(CBarbarianClientAction)},
    {"barbarian_payoff", typeid(CBarbarianPayoffAction)},
    {"barbarian_settle", typeid(CBarbarianSettleAction)},
    {"hold_triumph", typeid(CHoldTriumphAction)},
    {"reduce_character_popularity", typeid(CReducePopularityAction)},
    {"reduce_character_loyalty", typeid(CReduceLoyaltyAction)},
    {"free_hands", typeid(CGiveFreeHandsAction)},
};

class DiplomaticActionTest : public countrytest::DiplomacyTest
{
protected:
    void SetUp() override
    {
        DiplomacyTest::SetUp();
        InitIdTables(0, 0);
    }
    void TearDown() override
    {
        m_wars.Clear();
        m_characters.clear();
        FreeIdTables();
        DiplomacyTest::TearDown();
    }

    // A character of the country's court, read from the statements.
    void Character(const char* court, const std::string& statements)
    {
        const auto number = static_cast<uint32_t>(m_characters.size() + 1);
        m_characters.push_back(std::make_unique<CCharacter>(CId(CCharacter::ID_TYPE, number)));
        scripttest::ReadText(*m_characters.back(), statements);
        Country(court).GetCharacterList().push_back(CIdRef(m_characters.back()->GetId(), "prisoner"));
    }
    // The keywords offered, "-" before those that cancel.
    static std::vector<std::string> Offers(const char* from, const char* to, CProvince* subject = nullptr)
    {
        std::vector<std::unique_ptr<CDiplomaticAction>> list;
        list.push_back(CreateDiplomaticActionOfKind(KEYWORD_INSULTACTION));
        Country(from).GetDiplomaticActions(list, Tag(to), subject);
        std::vector<std::string> offers;
        for (const auto& action : list) {
            EXPECT_EQ(action->GetActor(), Tag(from));
            EXPECT_EQ(action->GetRecipient(), Tag(to));
            EXPECT_EQ(action->GetTargetProvince(), subject);
            offers.push_back((action->GetValue() ? "" : "-") + GetTokenText(action->GetSaveKeyword()));
        }
        return offers;
    }

    diplomacytest::CTestWars m_wars;
    std::vector<std::unique_ptr<CCharacter>> m_characters;
};

TEST_F(DiplomaticActionTest, TheFactoryMakesAFreshActionOfEachKeyword)
{
    ASSERT_EQ(GetDiplomaticActionKeywords().size(), KINDS.size());
    for (const SKind& kind : KINDS) {
        const int32_t keyword = FindKeywordId(kind.keyword);
        ASSERT_NE(keyword, 0) << kind.keyword;
        const auto action = CreateDiplomaticActionOfKind(keyword);
        const auto second = CreateDiplomaticActionOfKind(keyword);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(TypeOf(*action), kind.type) << kind.keyword;
        EXPECT_EQ(action->GetSaveKeyword(), keyword) << kind.keyword;
        EXPECT_NE(action.get(), second.get());
        EXPECT_EQ(action->GetActor().GetLetters(), "---");
        EXPECT_EQ(action->GetRecipient().GetLetters(), "---");
        EXPECT_TRUE(action->GetValue());
        EXPECT_EQ(action->GetTargetProvince(), nullptr);
    }
}

TEST_F(DiplomaticActionTest, AnUnknownKeywordGivesANewNullActionOwnedByTheCaller)
{
    // Keywords from another machine's command may name anything.
    for (const int32_t keyword : {0, -1, int32_t{KEYWORD_DIPLOMATICACTIONCOMMAND}, 99999}) {
        auto first = CreateDiplomaticActionOfKind(keyword);
        auto second = CreateDiplomaticActionOfKind(keyword);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(TypeOf(*first), typeid(CNullDiplomaticAction));
        EXPECT_EQ(first->GetSaveKeyword(), 0);
        EXPECT_NE(first.get(), second.get()) << keyword;
        // Each is the caller's to destroy.
        first.reset();
        second.reset();
    }
}

TEST_F(DiplomaticActionTest, ACountryAddressesTheActionsItMakes)
{
    CProvince province(3, "P3");
    const auto action = Country("ALD").CreateDiplomaticAction(KEYWORD_ALLIANCEACTION, Tag("EAS"), false, &province);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(TypeOf(*action), typeid(CAllianceAction));
    EXPECT_EQ(action->GetActor(), Tag("ALD"));
    EXPECT_EQ(action->GetRecipient(), Tag("EAS"));
    EXPECT_FALSE(action->GetValue());
    EXPECT_EQ(action->GetTargetProvince(), &province);

    // A keyword of no kind still gives an action of the caller's, addressed.
    const auto unknown = Country("ALD").CreateDiplomaticAction(99999, Tag("EAS"), true, nullptr);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(TypeOf(*unknown), typeid(CNullDiplomaticAction));
    EXPECT_EQ(unknown->GetActor(), Tag("ALD"));
    EXPECT_EQ(unknown->GetRecipient(), Tag("EAS"));
}

TEST_F(DiplomaticActionTest, OffersFollowTheRelationsBetweenTheTwo)
{
    Make<CAllianceRelation>("ALD", "EAS", Date("470.1.1"));
    // Aldmoor pays tribute to Eastfold and receives it from Redmarsh.
    Make<CTributeRelation>("EAS", "ALD", Date("470.1.1"));
    Make<CTributeRelation>("ALD", "RED", Date("470.1.1"));
    for (const char* country : {"ALD", "RED"})
        Country(country).UpdateSubjectStatus();
    Record("ALD", "EAS").SetMilitaryAccess(true);
    Record("EAS", "ALD").SetMilitaryAccess(true);
    Record("ALD", "EAS").SetTradeAccess(true);
    m_wars.Start({"ALD"}, {"NOR"});
    Country("WES").SetCivilWarOpponent(Tag("RED"));

    const std::vector<std::string> tail = {"trade_route_action", "assassinate", "reduce_character_popularity",
                                           "reduce_character_loyalty"};
    const auto with = [&](std::vector<std::string> head, bool gift) {
        head.insert(head.end(), tail.begin(), tail.end());
        if (gift)
            head.push_back("giftaction");
        return head;
    };
    // An ally, while Aldmoor is at war: the alliance, both accesses and the
    // trade access are offered for cancelling, and Eastfold is called to
    // arms. Aldmoor is a subject and guarantees nobody.
    EXPECT_THAT(Offers("ALD", "EAS"),
                ElementsAreArray(with({"declarewar", "-allianceaction", "-milaccess", "-offermilaccess",
                                       "demandtributeaction", "-offertributeaction", "callaction", "-trade_access",
                                       "supportrebels", "desecrateholysite", "seducegovernor"},
                                      true)));
    // An enemy: peace comes first, and no gift.
    EXPECT_THAT(Offers("ALD", "NOR"),
                ElementsAreArray(with({"requestpeace", "allianceaction", "milaccess", "offermilaccess",
                                       "demandtributeaction", "offertributeaction", "trade_access", "supportrebels",
                                       "desecrateholysite", "seducegovernor"},
                                      false)));
    // A tributary; and from it towards its overlord.
    EXPECT_THAT(Offers("ALD", "RED"),
                ElementsAreArray(with({"declarewar", "allianceaction", "milaccess", "offermilaccess",
                                       "-demandtributeaction", "offertributeaction", "trade_access", "supportrebels",
                                       "desecrateholysite", "seducegovernor"},
                                      true)));
    EXPECT_THAT(Offers("RED", "ALD"),
                ElementsAreArray(with({"declarewar", "allianceaction", "milaccess", "offermilaccess",
                                       "demandtributeaction", "-offertributeaction", "trade_access", "supportrebels",
                                       "desecrateholysite", "seducegovernor"},
                                      true)));
    // A free country towards one it has no ties with.
    EXPECT_THAT(Offers("WES", "EAS"),
                ElementsAreArray(with({"declarewar", "allianceaction", "guaranteeaction", "milaccess",
                                       "offermilaccess", "demandtributeaction", "offertributeaction", "trade_access",
                                       "supportrebels", "desecrateholysite", "seducegovernor"},
                                      true)));
    // Nothing at all towards the civil-war opponent.
    EXPECT_THAT(Offers("WES", "RED"), IsEmpty());
    // Towards itself: the court's own actions.
    EXPECT_THAT(Offers("ALD", "ALD"), ElementsAre("hold_triumph", "free_hands", "trade_route_action", "assassinate",
                                                  "reduce_character_popularity"));
}

TEST_F(DiplomaticActionTest, PrisonersBringRansomAndRelease)
{
    // Aldmoor's envoy held in Eastfold's court; a prisoner of Westmere's own.
    Character("EAS", "country = \"EAS\" is_prisoner = yes prisoner_home = \"ALD\"");
    Character("WES", "country = \"WES\" is_prisoner = yes prisoner_home = \"RED\"");
    // A free man and a prisoner of another country do not count.
    Character("NOR", "country = \"NOR\" prisoner_home = \"ALD\"");
    Character("RED", "country = \"EAS\" is_prisoner = yes prisoner_home = \"EAS\"");

    const auto has = [](const std::vector<std::string>& offers, const char* keyword) {
        return std::find(offers.begin(), offers.end(), keyword) != offers.end();
    };
    EXPECT_TRUE(has(Offers("ALD", "EAS"), "ransom"));
    EXPECT_FALSE(has(Offers("RED", "EAS"), "ransom"));
    EXPECT_FALSE(has(Offers("ALD", "NOR"), "ransom"));
    EXPECT_TRUE(has(Offers("RED", "WES"), "ransom"));
    EXPECT_THAT(Offers("WES", "WES"), ElementsAre("hold_triumph", "free_hands", "release", "trade_route_action",
                                                  "assassinate", "reduce_character_popularity"));
    // The captor of the envoy may release him; a prisoner in the court who
    // belongs to another country is not the court's to release.
    EXPECT_TRUE(has(Offers("EAS", "EAS"), "release"));
    EXPECT_FALSE(has(Offers("RED", "RED"), "release"));
    EXPECT_FALSE(has(Offers("NOR", "NOR"), "release"));
}

TEST_F(DiplomaticActionTest, TowardsTheBarbariansOnlyTheHordeDeals)
{
    CProvince& own = m_game.AddProvince(std::make_unique<CProvince>(1, "Own"));
    CProvince& steppe = m_game.AddProvince(std::make_unique<CProvince>(2, "Steppe"));
    CProvince& elsewhere = m_game.AddProvince(std::make_unique<CProvince>(3, "Elsewhere"));
    own.SetOwner(Tag("ALD"), CDate(), false, false);
    CArmy army(CId(39, 7));
    army.SetName("Horde");
    // The game's one horde, as a save game gives it: it holds the steppe,
    // and its army stands nowhere.
    const std::string armyBlock = "army = { id = 7 type = 39 }\n";
    CHordes hordes;
    auto read = std::make_unique<CHorde>();
    scripttest::ReadText(*read, armyBlock + "provinces = { 2 }\n");
    CHorde& horde = *read;
    hordes.AddHorde(std::move(read));

    // No subject, a subject outside the horde, or a horde without army.
    EXPECT_THAT(Offers("ALD", "BAR"), IsEmpty());
    EXPECT_THAT(Offers("ALD", "BAR", &elsewhere), IsEmpty());
    horde.ReleaseArmy();
    EXPECT_THAT(Offers("ALD", "BAR", &steppe), IsEmpty());
    scripttest::ReadText(horde, armyBlock);

    // A horde holding none of Aldmoor's provinces can be fought or paid.
    EXPECT_THAT(Offers("ALD", "BAR", &steppe), ElementsAre("barbarian_demand_surrender", "barbarian_payoff"));
    // Once it holds one it may also settle or become a client.
    horde.AddProvince(1);
    std::vector<std::unique_ptr<CDiplomaticAction>> list;
    Country("ALD").GetDiplomaticActions(list, Tag("BAR"), &steppe);
    EXPECT_THAT(Offers("ALD", "BAR", &steppe), ElementsAre("barbarian_settle", "barbarian_create_client",
                                                           "barbarian_demand_surrender", "barbarian_payoff"));
    ASSERT_EQ(list.size(), 4u);
    for (const auto& action : list) {
        const auto* deal = dynamic_cast<const CBarbarianAction*>(action.get());
        ASSERT_NE(deal, nullptr);
        EXPECT_EQ(deal->GetHordeArmy().GetId(), army.GetId());
        EXPECT_EQ(deal->GetHordeArmy().GetName(), "Horde");
    }
}
} // namespace

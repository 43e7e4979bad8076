// Civil wars with their characters on the sample world: the succession
// crisis, the councillors' revolt, the populist war, a commander's revolt
// and a governor's independence, each with the draws that decide it, the
// people who change sides and the land, wars and money the other side
// takes.
#include "game/country/tests/civilwarsupport.h"

#include "engine/script/idtables.h"
#include "game/character/character.h"
#include "game/character/characterref.h"
#include "game/character/court.h"
#include "game/character/family.h"
#include "game/character/job.h"
#include "game/character/title.h"
#include "game/character/trait.h"
#include "game/definitions/culture.h"
#include "game/map/region.h"
#include "game/state/messagehandler.h"

#include <gmock/gmock.h>

#include <memory>
#include <optional>

namespace
{
using civilwartest::Fixed;
using platformtest::SeedRandomSoThat;

constexpr int32_t kHoursPerYear = 8760;

class CourtCivilWarTest : public civilwartest::CivilWarTest
{
protected:
    void SetUp() override
    {
        CivilWarTest::SetUp();
        FreeIdTables();
        InitIdTables(0, 0);
        CScriptReader titles(std::make_unique<CTextTokenSource>(std::string(TARN_DATA_DIR) + "/common/titles.txt"),
                             "UNNAMED_SESSION");
        CTitleDatabase::GetInstance().Load(titles);
        m_court.emplace();
        m_ruler = &Person(1, "NOR", 50);
        Country("NOR").SetMonarch(*m_ruler);
        CMessageHandler::GetInstance().TakePosted();
        ClearLog();
    }
    void TearDown() override
    {
        m_characters.clear();
        m_court.reset();
        CMessageHandler::GetInstance().TakePosted();
        CFamilyDatabase::Destroy();
        CTitleDatabase::Destroy();
        CTraitDatabase::Destroy();
        CivilWarTest::TearDown();
        FreeIdTables();
    }

    // A member of the country's court of the age, his number his id.
    CCharacter& Person(uint32_t number, const char* letters, int32_t age, bool female = false)
    {
        m_characters.push_back(std::make_unique<CCharacter>(CId(CCharacter::ID_TYPE, number)));
        CCharacter& character = *m_characters.back();
        character.SetName("Person " + std::to_string(number));
        character.SetFemale(female);
        character.SetBirthDate(CDate::FromHours(m_game.date.GetHours() - age * kHoursPerYear - 24));
        character.UpdateAge(m_game.date);
        character.SetCountry(Tag(letters), false);
        return character;
    }
    // NOR's heirs, best first.
    static void SetHeirs(std::initializer_list<const CCharacter*> heirs)
    {
        std::vector<CIdRef>& list = Country("NOR").GetHeirList();
        list.clear();
        for (const CCharacter* heir : heirs)
            list.push_back(MakeCharacterRef(*heir));
    }
    // The character holds one of NOR's court posts.
    static void AppointCouncillor(const CCharacter& character)
    {
        Country("NOR").GetTitledPosts().emplace_back("title_high_priest", character.GetId());
    }
    // The father of the child; a councillor who is an heir's father
    // prefers that heir.
    static void Father(CCharacter& father, CCharacter& child)
    {
        child.SetFatherRef(MakeCharacterRef(father));
        father.AddChild(MakeCharacterRef(child));
    }
    static const CCharacter* PreferredHeir(const CCharacter& character)
    {
        int64_t score = 0;
        return &character.GetPreferredHeir(score);
    }
    static bool Serves(const CCharacter& character, const char* letters)
    {
        return character.GetCountryTag() == Tag(letters);
    }
    static std::vector<std::string> PostedTypes()
    {
        std::vector<std::string> types;
        for (const CMessage& message : CMessageHandler::GetInstance().TakePosted())
            types.push_back(message.GetType());
        return types;
    }
    static std::string Variable(const CMessage& message, const char* name)
    {
        const std::string* value = message.GetVariables().Find(name);
        return value != nullptr ? *value : std::string("<none>");
    }
    // The last message of the type, posted since the last look.
    static std::optional<CMessage> Posted(const std::string& type)
    {
        std::optional<CMessage> found;
        for (CMessage& message : CMessageHandler::GetInstance().TakePosted())
            if (message.GetType() == type)
                found = std::move(message);
        return found;
    }

    std::optional<CCourt> m_court;
    std::vector<std::unique_ptr<CCharacter>> m_characters;
    CCharacter* m_ruler = nullptr;
};

// --- Monarchies: the succession crisis and the councillors' revolt ---

// Heirs A (primary), B and D; councillor C1 is B's father, C3 D's father,
// C2 nobody's.
class PretenderTest : public CourtCivilWarTest
{
protected:
    void SetUp() override
    {
        CourtCivilWarTest::SetUp();
        m_a = &Person(10, "NOR", 25);
        m_b = &Person(11, "NOR", 22);
        m_d = &Person(12, "NOR", 21);
        m_c1 = &Person(20, "NOR", 50);
        m_c2 = &Person(21, "NOR", 50);
        m_c3 = &Person(22, "NOR", 50);
        Father(*m_c1, *m_b);
        Father(*m_c3, *m_d);
        SetHeirs({m_a, m_b, m_d});
    }

    CCharacter* m_a = nullptr;
    CCharacter* m_b = nullptr;
    CCharacter* m_d = nullptr;
    CCharacter* m_c1 = nullptr;
    CCharacter* m_c2 = nullptr;
    CCharacter* m_c3 = nullptr;
};

TEST_F(PretenderTest, TheCouncillorsPreferTheHeirsTheTestsExpect)
{
    EXPECT_EQ(PreferredHeir(*m_c1), m_b);
    EXPECT_EQ(PreferredHeir(*m_c2), m_a);
    EXPECT_EQ(PreferredHeir(*m_c3), m_d);
}

TEST_F(PretenderTest, OnePretenderPairNeverMakesASuccessionCrisis)
{
    AppointCouncillor(*m_c1);
    AppointCouncillor(*m_c2);
    EXPECT_FALSE(Country("NOR").CheckSuccessionCrisis());
    EXPECT_EQ(GetSystem()->GetRandomCount(), 0);
    EXPECT_TRUE(Owned("WES").empty());
}

TEST_F(PretenderTest, TheDrawChoosesAPairOrNothing)
{
    AppointCouncillor(*m_c1);
    AppointCouncillor(*m_c2);
    AppointCouncillor(*m_c3);
    // A computer-controlled country draws modulo 30: 2 names no pair.
    SeedRandomSoThat(1, [](const std::vector<int32_t>& draws) { return draws[0] % 30 == 2; });
    EXPECT_FALSE(Country("NOR").CheckSuccessionCrisis());
    EXPECT_EQ(GetSystem()->GetRandomCount(), 1);
    EXPECT_TRUE(Owned("WES").empty());

    // 1 names the second pair: C3 leads for his son D.
    SeedRandomSoThat(1, [](const std::vector<int32_t>& draws) { return draws[0] % 30 == 1; });
    for (CCharacter* character : {m_a, m_c1, m_c3})
        character->SetLoyalty(Fixed(20000));
    Country("WES").GetTitledPosts().emplace_back("title_high_priest", CId());
    EXPECT_TRUE(Country("NOR").CheckSuccessionCrisis());
    EXPECT_TRUE(Logged("NOR; CIVIL WAR - Succession Crisis"));
    const std::optional<CMessage> message = Posted("SUCCWAROTHER");
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(Variable(*message, "HEIR"), m_d->GetName());
    // The leader, then the other councillors, by their names as shown then.
    EXPECT_EQ(Variable(*message, "COUNCILLORS"), "Person 22\nPerson 20\nPerson 21");
    // The pretender rules the rebels; his leader and the other councillors
    // follow him, the leader the more loyal.
    EXPECT_EQ(Country("WES").GetMonarch().GetId(), m_d->GetId());
    for (const CCharacter* follower : {m_c1, m_c2, m_c3})
        EXPECT_TRUE(Serves(*follower, "WES")) << follower->GetName();
    EXPECT_TRUE(Serves(*m_a, "NOR"));
    EXPECT_EQ(m_c3->GetLoyalty().GetThousandths(), 100000);
    EXPECT_EQ(m_c1->GetLoyalty().GetThousandths(), 70000);
    EXPECT_EQ(m_a->GetLoyalty().GetThousandths(), 45000);
    // The leader takes the rebels' first court post.
    EXPECT_TRUE(m_c3->HoldsTitle(CTitleDatabase::GetInstance().GetTitle("title_high_priest")));
    EXPECT_EQ(Owned("WES").size(), 3u);
    EXPECT_TRUE(Country("NOR").IsInCivilWar());
}

TEST_F(PretenderTest, ARepublicHasNoSuccessionCrisisAndAnOpponentInTheFieldNoNewOne)
{
    AppointCouncillor(*m_c1);
    AppointCouncillor(*m_c3);
    Country("NOR").SetGovernment(Government("oligarchic_republic"));
    EXPECT_FALSE(Country("NOR").CheckSuccessionCrisis());
    Country("NOR").SetGovernment(Government("kingdom"));
    Hold(30, "WES");
    EXPECT_FALSE(Country("NOR").CheckSuccessionCrisis());
    EXPECT_EQ(GetSystem()->GetRandomCount(), 0);
}

TEST_F(PretenderTest, FewerRebelsThanLoyalCouncillorsRiseOnlyWhenForcedAndTheCountrysWarsGoOn)
{
    AppointCouncillor(*m_c1);
    AppointCouncillor(*m_c2);
    m_c3->SetProminence(Fixed(10000));
    m_c1->SetProminence(Fixed(60000));
    CCharacter& loyal = Person(23, "NOR", 40);
    AppointCouncillor(loyal);
    War({"NOR"}, {"EAS"});
    KeepNorthreachProvinces(9);

    Country("NOR").CheckCouncillorRevolt(false);
    EXPECT_EQ(GetSystem()->GetRandomCount(), 0);
    EXPECT_TRUE(Owned("WES").empty());

    Country("NOR").CheckCouncillorRevolt(true);
    EXPECT_TRUE(Logged("NOR; CIVIL WAR - Councillor Revolt"));
    EXPECT_TRUE(Posted("COUNCILWAROTHER").has_value());
    EXPECT_EQ(Country("WES").GetMonarch().GetId(), m_b->GetId());
    EXPECT_TRUE(Serves(*m_c1, "WES"));
    // A third of NOR's nine provinces, never its capital; the rebels fight
    // its war against EAS beside it.
    EXPECT_EQ(Owned("WES").size(), 3u);
    EXPECT_EQ(Owned("NOR").size(), 6u);
    EXPECT_EQ(Country("NOR").GetCapital(), 14);
    ASSERT_EQ(GetActiveWars().GetCount(), 2);
    EXPECT_THAT(Letters(GetActiveWars().GetWars()[1]->GetAttackers()), ::testing::ElementsAre("WES"));
    EXPECT_THAT(Letters(GetActiveWars().GetWars()[1]->GetDefenders()), ::testing::ElementsAre("EAS"));
    EXPECT_TRUE(Country("WES").IsCivilWarFaction());
}

TEST_F(PretenderTest, TheMostProminentRebelLeadsTheRevolt)
{
    AppointCouncillor(*m_c1);
    AppointCouncillor(*m_c3);
    m_c1->SetProminence(Fixed(40000));
    m_c3->SetProminence(Fixed(60000));
    Country("NOR").CheckCouncillorRevolt(true);
    EXPECT_EQ(Country("WES").GetMonarch().GetId(), m_d->GetId());
    EXPECT_GT(GetSystem()->GetRandomCount(), 0);
}

// The claimant's loyalty 20.000 gives 80 chances, a quarter of them at war,
// out of 2400 (a computer's country at stability 0).
struct SRevoltCase
{
    bool atWar;
    int32_t draw;
    bool revolt;
};

class CouncillorRevoltChanceTest : public PretenderTest, public ::testing::WithParamInterface<SRevoltCase>
{
};

TEST_P(CouncillorRevoltChanceTest, TheClaimantsDisloyaltyIsTheChance)
{
    AppointCouncillor(*m_c1);
    m_b->SetLoyalty(Fixed(20000));
    if (GetParam().atWar)
        War({"NOR"}, {"EAS"});
    const int32_t draw = GetParam().draw;
    SeedRandomSoThat(1, [draw](const std::vector<int32_t>& draws) { return draws[0] % 2400 == draw; });
    Country("NOR").CheckCouncillorRevolt(false);
    EXPECT_EQ(Serves(*m_b, "WES"), GetParam().revolt);
}

INSTANTIATE_TEST_SUITE_P(Draws, CouncillorRevoltChanceTest,
                         ::testing::Values(SRevoltCase{false, 79, true}, SRevoltCase{false, 80, false},
                                           SRevoltCase{true, 19, true}, SRevoltCase{true, 20, false}));

// --- Republics: the populist war ---

// NOR a republic whose populists (strength 60) are led by P; the ruler is a
// military man.
class PopulistWarTest : public CourtCivilWarTest
{
protected:
    void SetUp() override
    {
        CourtCivilWarTest::SetUp();
        CCountry& country = Country("NOR");
        country.SetGovernment(Government("oligarchic_republic"));
        m_ruler->SetParty(PARTY_MILITARY);
        for (int32_t party = 0; party < PARTY_COUNT; ++party)
            country.GetParty(party).SetStrength(party == PARTY_POPULIST ? 60 : 10);
        m_leader = &Populist(30, 45);
        m_leader->SetLoyalty(Fixed(20000));
        country.GetParty(PARTY_POPULIST).SetLeader(*m_leader);
    }
    CCharacter& Populist(uint32_t number, int32_t age, bool female = false)
    {
        CCharacter& character = Person(number, "NOR", age, female);
        character.SetParty(PARTY_POPULIST);
        character.SetLoyalty(Fixed(50000));
        return character;
    }

    CCharacter* m_leader = nullptr;
};

TEST_F(PopulistWarTest, HalfTheDisloyalPopulistMenOfAgeRiseTheOddOneIncluded)
{
    std::vector<CCharacter*> followers;
    for (uint32_t number = 40; number < 43; ++number)
        followers.push_back(&Populist(number, 30));
    CCharacter& woman = Populist(50, 30, true);
    CCharacter& boy = Populist(51, 10);
    CCharacter& loyal = Populist(52, 30);
    loyal.SetLoyalty(Fixed(95000));
    CCharacter& prisoner = Populist(53, 30);
    prisoner.Imprison(Tag("NOR"));
    const int32_t strength = Country("NOR").GetParty(PARTY_POPULIST).GetStrength();
    const int32_t seats = Country("NOR").GetPartySeats(PARTY_POPULIST);

    Country("NOR").CheckPopulistWar(true);

    EXPECT_TRUE(Logged("NOR; CIVIL WAR - Populist War"));
    EXPECT_TRUE(Posted("POPWAROTHER").has_value());
    EXPECT_EQ(Country("WES").GetMonarch().GetId(), m_leader->GetId());
    EXPECT_TRUE(Serves(*followers[0], "WES"));
    EXPECT_TRUE(Serves(*followers[1], "WES"));
    EXPECT_TRUE(Serves(*followers[2], "NOR"));
    for (const CCharacter* stays : {&woman, &boy, &loyal, &prisoner})
        EXPECT_FALSE(Serves(*stays, "WES")) << stays->GetName();
    EXPECT_EQ(Country("NOR").GetParty(PARTY_POPULIST).GetStrength(), strength - seats / 2);
    EXPECT_NE(Country("WES").GetGovernment().GetKind(), GOVERNMENT_TRIBAL);
}

TEST_F(PopulistWarTest, NoWarUnderAPopulistRulerOrWithoutAPopulistMajority)
{
    m_ruler->SetParty(PARTY_POPULIST);
    Country("NOR").CheckPopulistWar(true);
    m_ruler->SetParty(PARTY_MILITARY);
    Country("NOR").GetParty(PARTY_POPULIST).SetStrength(49);
    Country("NOR").CheckPopulistWar(false);
    EXPECT_EQ(GetSystem()->GetRandomCount(), 0);
    EXPECT_TRUE(Owned("WES").empty());
}

// The leader's loyalty 20.000 leaves 80.000, quartered at war, then divided
// by the stability factor (0.500 at -3): the chance out of 3600 (a
// computer's country). A second draw picks the rebels' government among the
// real ones that are not tribal: 2 is the dictatorship.
struct SPopulistCase
{
    bool atWar;
    int32_t stability;
    int32_t draw;
    bool war;
};

class PopulistChanceTest : public PopulistWarTest, public ::testing::WithParamInterface<SPopulistCase>
{
};

TEST_P(PopulistChanceTest, TheChanceIsQuarteredAtWarBeforeTheStabilityFactor)
{
    if (GetParam().atWar)
        War({"NOR"}, {"EAS"});
    Country("NOR").SetStability(Fixed(GetParam().stability));
    const int32_t draw = GetParam().draw;
    SeedRandomSoThat(2, [draw](const std::vector<int32_t>& draws) {
        return draws[0] % 3600 == draw && draws[1] % 4 == 2;
    });
    Country("NOR").CheckPopulistWar(false);
    EXPECT_EQ(Serves(*m_leader, "WES"), GetParam().war);
    if (GetParam().war) {
        EXPECT_EQ(&Country("WES").GetGovernment(), &Government("dictatorship"));
    }
}

INSTANTIATE_TEST_SUITE_P(Draws, PopulistChanceTest,
                         ::testing::Values(SPopulistCase{false, 0, 79, true}, SPopulistCase{false, 0, 80, false},
                                           SPopulistCase{true, 0, 19, true}, SPopulistCase{true, 0, 20, false},
                                           SPopulistCase{true, -3000, 39, true},
                                           SPopulistCase{true, -3000, 40, false}));

// --- A commander's revolt ---

struct SCommanderCase
{
    const char* government;
    const char* rebels;
};

class CommanderRevoltTest : public CourtCivilWarTest, public ::testing::WithParamInterface<SCommanderCase>
{
};

TEST_P(CommanderRevoltTest, HeRisesWithTheFamilyThatMayPlotUnderADictatorInARepublic)
{
    Country("NOR").SetGovernment(Government(GetParam().government));
    CCharacter& commander = Person(60, "NOR", 45);
    CCharacter& wife = Person(61, "NOR", 40, true);
    commander.Marry(wife, false);
    CCharacter& son = Person(62, "NOR", 20);
    CCharacter& boy = Person(63, "NOR", 8);
    Father(commander, son);
    Father(commander, boy);

    CCourt::StartRevolt(Country("NOR"), commander, std::string());

    EXPECT_TRUE(Logged("NOR; CIVIL WAR - " + commander.GetName()));
    const std::optional<CMessage> message = Posted("CHARWAROTHER");
    ASSERT_TRUE(message.has_value());
    // His name as shown before he ruled the rebels.
    EXPECT_EQ(Variable(*message, "NAME"), "Person 60");
    EXPECT_EQ(Country("WES").GetMonarch().GetId(), commander.GetId());
    EXPECT_TRUE(Serves(wife, "WES"));
    EXPECT_TRUE(Serves(son, "WES"));
    EXPECT_TRUE(Serves(boy, "NOR"));
    EXPECT_EQ(&Country("WES").GetGovernment(), &Government(GetParam().rebels));
}

INSTANTIATE_TEST_SUITE_P(Governments, CommanderRevoltTest,
                         ::testing::Values(SCommanderCase{"oligarchic_republic", "dictatorship"},
                                           SCommanderCase{"kingdom", "kingdom"}));

// --- A governor's independence ---

// G governs NOR's part of a region: of northreach_region (14 to 17) NOR owns
// 14, its capital, and 15; of westmere_region (23 to 26, its own country
// WES) NOR owns 26.
class GovernorIndependenceTest : public CourtCivilWarTest
{
protected:
    void SetUp() override
    {
        CourtCivilWarTest::SetUp();
        m_game.date = countrytest::Date("480.6.10");
        m_governor = &Person(70, "NOR", 40);
        m_governor->SetCulture(&GetCultureDatabase().GetCulture("macedonian"));
        Country("NOR").SetTreasury(Fixed(100000));
    }
    void Govern(const char* region)
    {
        m_governor->SetJob(std::make_unique<CProvinceJob>(*m_governor, Tag("NOR"), region, m_game.date));
    }
    // The country's capital is a core of its own in the province.
    static void PlaceCapital(const char* letters, int32_t province)
    {
        Country(letters).SetCapital(province);
        Province(province).AddCore(Tag(letters));
    }

    CCharacter* m_governor = nullptr;
};

TEST_F(GovernorIndependenceTest, TheFirstWaitingCountryWithItsCapitalInTheRegionBreaksAwayAndFights)
{
    Govern("northreach_region");
    // RED (macedonian, the governor's culture) and WES qualify; RED comes
    // first in the database.
    PlaceCapital("RED", 15);
    PlaceCapital("WES", 15);

    CCourt::StartRevolt(Country("NOR"), *m_governor, "northreach_region");

    EXPECT_TRUE(Logged("NOR; GOVERNOR INDEPENDENCE - northreach_region"));
    const std::optional<CMessage> message = Posted("GOVWAROTHER");
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(Variable(*message, "REGION"), Tag("RED").GetName());
    EXPECT_EQ(Variable(*message, "GOVERNOR"), m_governor->GetName());
    EXPECT_TRUE(Serves(*m_governor, "RED"));
    EXPECT_EQ(Country("RED").GetMonarch().GetId(), m_governor->GetId());
    EXPECT_THAT(Owned("RED"), ::testing::UnorderedElementsAre(14, 15));
    EXPECT_TRUE(Owned("WES").empty());
    EXPECT_EQ(&Country("RED").GetGovernment(), &Government("despotic_monarchy"));
    // NOR lost its capital and chose another.
    EXPECT_NE(Country("NOR").GetCapital(), 14);
    EXPECT_EQ(Province(Country("NOR").GetCapital()).GetOwner(), Tag("NOR"));
    // The war began yesterday, RED attacking NOR.
    const CDate yesterday = countrytest::Date("480.6.9");
    ASSERT_EQ(GetActiveWars().GetCount(), 1);
    const CWar& war = *GetActiveWars().GetWars()[0];
    EXPECT_THAT(Letters(war.GetAttackers()), ::testing::ElementsAre("RED"));
    EXPECT_THAT(Letters(war.GetDefenders()), ::testing::ElementsAre("NOR"));
    EXPECT_EQ(war.GetActionDate(), yesterday);
    // Begun then, so that it is young for the white peace.
    EXPECT_EQ(war.GetStartDate(), yesterday);
    EXPECT_TRUE(Country("NOR").IsAtWarWith(Tag("RED")));
    // A quarter of NOR's treasury, NOR keeping it.
    EXPECT_EQ(Country("NOR").GetTreasury().GetThousandths(), 100000);
}

TEST_F(GovernorIndependenceTest, WithoutAWaitingCountryTheRegionsOwnCountryTakesIt)
{
    Govern("westmere_region");
    const int32_t treasury = Country("WES").GetTreasury().GetThousandths();

    Country("NOR").StartGovernorIndependence(*m_governor, "westmere_region");

    const std::optional<CMessage> message = Posted("GOVWAROTHER");
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(Variable(*message, "REGION"), GetMap()->FindRegion("westmere_region")->GetDisplayName());
    EXPECT_TRUE(Serves(*m_governor, "WES"));
    EXPECT_THAT(Owned("WES"), ::testing::ElementsAre(26));
    EXPECT_EQ(Country("WES").GetTreasury().GetThousandths() - treasury, 25000);
    ASSERT_EQ(GetActiveWars().GetCount(), 1);
    EXPECT_THAT(Letters(GetActiveWars().GetWars()[0]->GetAttackers()), ::testing::ElementsAre("WES"));
}

TEST_F(GovernorIndependenceTest, NothingHappensForThePrimaryHeirOrARegionWhoseOwnCountryIsTheCountry)
{
    // northreach_region is NOR's own: with no waiting country there is
    // nowhere to go.
    Govern("northreach_region");
    Country("NOR").StartGovernorIndependence(*m_governor, "northreach_region");
    SetHeirs({m_governor});
    PlaceCapital("RED", 15);
    Country("NOR").StartGovernorIndependence(*m_governor, "northreach_region");
    Country("NOR").StartGovernorIndependence(*m_governor, "no_such_region");
    EXPECT_TRUE(Serves(*m_governor, "NOR"));
    EXPECT_TRUE(Owned("RED").empty());
    EXPECT_EQ(GetActiveWars().GetCount(), 0);
    EXPECT_TRUE(PostedTypes().empty());
}
// --- The court that lost a civil war ---

// WES, a faction naming NOR as its opponent, took three of NOR's provinces
// and now the rest: NOR's court is judged member by member, in court order,
// one draw each (mod 100; 20 more for a member with a parent alive or
// children).
class DefeatedCourtTest : public CourtCivilWarTest
{
protected:
    void SetUp() override
    {
        CourtCivilWarTest::SetUp();
        Country("NOR").SplitForCivilWar(nullptr, nullptr, {}, &Government("kingdom"));
        Country("WES").SetCivilWarOpponent(Tag("NOR"));
        CMessageHandler::GetInstance().TakePosted();
    }
    bool IsDead(const CCharacter& character) const { return !character.IsLiving(m_game.date); }
};

TEST_F(DefeatedCourtTest, TheOldRulerDiesTheAdultsTakenArePrisonersAndTheLowDrawsStay)
{
    m_game.playerTagIndex = Tag("WES").GetIndex();
    m_ruler->SetWealth(Fixed(1000000));
    CCharacter& stays = Person(80, "NOR", 30);
    CCharacter& son = Person(81, "NOR", 25);
    CCharacter& father = Person(82, "ALD", 60);
    Father(father, son);
    CCharacter& boy = Person(83, "NOR", 10);
    const int32_t treasury = Country("WES").GetTreasury().GetThousandths();
    // The ruler draws 34 or more, the next two exactly 33, the boy 34 or more.
    SeedRandomSoThat(4, [](const std::vector<int32_t>& draws) {
        return draws[0] % 100 >= 34 && draws[1] % 100 == 33 && draws[2] % 100 == 33 && draws[3] % 100 >= 34;
    });

    Country("WES").EndCivilWar(Tag("NOR"));

    EXPECT_TRUE(IsDead(*m_ruler));
    EXPECT_EQ(Country("WES").GetTreasury().GetThousandths() - treasury, 2000);
    const std::optional<CMessage> message = Posted("WEEXECUTE");
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(Variable(*message, "NAME").rfind(m_ruler->GetName() + " (\xA7Y", 0), 0u);
    // 33 stays; 33 and 20 for a living father goes, an adult as prisoner.
    EXPECT_TRUE(Serves(stays, "NOR"));
    EXPECT_FALSE(stays.IsPrisoner());
    EXPECT_TRUE(son.IsPrisoner());
    EXPECT_EQ(son.GetCountryTag(), Tag("WES"));
    // A boy goes over, neither killed nor imprisoned.
    EXPECT_TRUE(Serves(boy, "WES"));
    EXPECT_FALSE(boy.IsPrisoner());
    EXPECT_FALSE(IsDead(boy));
    EXPECT_EQ(Owned("NOR").size(), 0u);
}

TEST_F(DefeatedCourtTest, ALosingFactionsOwnPeopleDieUnlessMarriedAbroad)
{
    // NOR wins back what WES took; WES's own people pay for it.
    CCharacter& native = Person(90, "WES", 40);
    native.SetHomeCountry(Tag("WES"));
    CCharacter& husband = Person(91, "WES", 40);
    husband.SetHomeCountry(Tag("WES"));
    CCharacter& wife = Person(92, "WES", 35, true);
    wife.SetHomeCountry(Tag("NOR"));
    husband.Marry(wife, false);
    // The husband draws 84 or more.
    SeedRandomSoThat(3, [](const std::vector<int32_t>& draws) { return draws[1] % 100 >= 84; });

    Country("NOR").EndCivilWar(Tag("WES"));

    EXPECT_TRUE(IsDead(native));
    // His draw less 50 is still 34 or more: he goes over to NOR, a prisoner.
    EXPECT_FALSE(IsDead(husband));
    EXPECT_TRUE(husband.IsPrisoner());
    EXPECT_TRUE(Owned("WES").empty());
}
} // namespace

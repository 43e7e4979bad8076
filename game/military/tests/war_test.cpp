// The country's war, relation, subject and access tests on the sample
// countries, with wars and relations made as the game makes them.
#include "game/country/tests/countrysupport.h"
#include "game/military/siegecombat.h"
#include "game/military/subunittypedatabase.h"
#include "game/military/unit.h"
#include "game/military/war.h"

#include <gmock/gmock.h>

#include <functional>

namespace
{
using countrytest::Date;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class WarTest : public countrytest::DiplomacyTest
{
protected:
    // Destroying a war changes the records of its two sides, so the wars have to go while the
    // countries still exist.
    void TearDown() override
    {
        m_wars.clear();
        DiplomacyTest::TearDown();
    }

    // The war takes effect as soon as both sides are added; no rebuild of the status is needed.
    // Each war lives in its own allocation, so the returned reference stays good as m_wars grows,
    // until the wars are cleared.
    CWar& War(const char* attacker, const char* defender)
    {
        m_wars.push_back(std::make_unique<CWar>());
        m_wars.back()->AddAttacker(Tag(attacker));
        m_wars.back()->AddDefender(Tag(defender));
        return *m_wars.back();
    }
    // A province of the test game, owned, controlled and cored as given.
    CProvince& Province(const char* owner, const char* controller, bool land = true)
    {
        // Ids follow on from the provinces already in the game: with two present, the next is 3
        // and is called "P3".
        const int32_t id = static_cast<int32_t>(m_game.provinces.size()) + 1;
        CProvince& province = m_game.AddProvince(std::make_unique<CProvince>(id, "P" + std::to_string(id)));
        province.SetLand(land);
        province.SetOwner(Tag(owner), CDate(), false, false);
        province.SetController(Tag(controller), CDate(), false);
        return province;
    }
    // Keeps the order of the country's own list, and the checks with ElementsAre depend on that
    // order.
    static std::vector<std::string> Enemies(const char* country)
    {
        std::vector<std::string> letters;
        for (const CCountryTag& tag : Country(country).GetEnemies())
            letters.push_back(tag.GetLetters());
        return letters;
    }

    std::vector<std::unique_ptr<CWar>> m_wars;
};

TEST_F(WarTest, WarsBetweenCountriesAndWithTheOutlaws)
{
    War("ALD", "EAS");
    // Set on NOR alone. The table below expects NOR to be at war with RED but RED not with NOR, so
    // a civil war counts only from the side that names its opponent.
    Country("NOR").SetCivilWarOpponent(Tag("RED"));
    struct Case
    {
        const char* country;
        const char* other;
        bool atWar;
    };
    // REB, BAR and PIR are at war with the ordinary countries in both directions without any war
    // being made, and PIR with REB as well. No country is at war with itself, not even REB.
    const Case cases[] = {
        {"ALD", "EAS", true},  {"EAS", "ALD", true},  {"ALD", "NOR", false}, {"ALD", "ALD", false},
        {"REB", "REB", false}, {"ALD", "REB", true},  {"ALD", "BAR", true},  {"ALD", "PIR", true},
        {"REB", "ALD", true},  {"BAR", "ALD", true},  {"PIR", "ALD", true},  {"PIR", "REB", true},
        {"NOR", "RED", true},  {"RED", "NOR", false}, {"NOR", "WES", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Country(c.country).IsAtWarWith(Tag(c.other)), c.atWar) << c.country << " " << c.other;
    // The empty tag "---" is at war with nobody, not even the outlaws.
    for (const char* country : {"ALD", "REB", "PIR", "NOR"})
        EXPECT_FALSE(Country(country).IsAtWarWith(CCountryTag())) << country;
}

TEST_F(WarTest, TheWarStatusIsRebuiltFromTheRecords)
{
    CWar& war = War("ALD", "EAS");
    // Joining a running war updates both sides at once. NOR gains only the attacker ALD as an
    // enemy, not its fellow defender EAS.
    war.AddDefender(Tag("NOR"));
    EXPECT_TRUE(Country("ALD").IsAtWar());
    EXPECT_THAT(Enemies("ALD"), ElementsAre("EAS", "NOR"));
    EXPECT_THAT(Enemies("NOR"), ElementsAre("ALD"));
    EXPECT_EQ(Record("ALD", "NOR").GetLastWar(), Date("480.1.1"));
    EXPECT_FALSE(Country("WES").IsAtWar());

    // Every rebuild stamps today on the records at war.
    m_game.date = Date("480.5.3");
    // The two directions of a relation are separate records. Rebuilding ALD stamps 480.5.3 on its
    // own record, while the one EAS keeps about ALD still shows 480.1.1.
    Country("ALD").UpdateWarStatus();
    EXPECT_EQ(Record("ALD", "EAS").GetLastWar(), Date("480.5.3"));
    EXPECT_EQ(Record("EAS", "ALD").GetLastWar(), Date("480.1.1"));

    war.RemoveDefender(Tag("NOR"), true);
    EXPECT_THAT(Enemies("ALD"), ElementsAre("EAS"));
    EXPECT_FALSE(Country("NOR").IsAtWar());
    EXPECT_TRUE(Record("NOR", "ALD").HasTruce());
    // A war destroyed leaves neither side at war, nor either in the
    // other's enemies, before any rebuild of the day.
    m_wars.clear();
    EXPECT_FALSE(Record("ALD", "EAS").IsAtWar());
    for (const char* side : {"ALD", "EAS"}) {
        EXPECT_FALSE(Country(side).IsAtWar()) << side;
        EXPECT_TRUE(Country(side).GetEnemies().IsEmpty()) << side;
    }
}

// The status is built again only after a record's war changed: every way a
// record changes, each followed by the day's rebuild, and days between in
// which only the last-war stamps move.
TEST_F(WarTest, TheWarStatusFollowsEveryChangeOfItsRecordsAtOnce)
{
    // Has no participants. It only gives records something to point at without the updates that
    // joining a war brings. It is a local, so the steps must take it out of every record again:
    // the last of them is NOR's, and CreateRelations replaces it.
    CWar other;
    struct Step
    {
        const char* what;
        std::function<void()> change;
        // The enemies expected after the step, in list order; an empty list also means that the
        // country is not at war.
        std::vector<std::string> ald;
        std::vector<std::string> nor;
    };
    // The steps build on each other and can't be reordered. The war with EAS from the first step,
    // for example, is still among ALD's enemies when WES is added, and goes only when that record
    // is reset.
    const Step steps[] = {
        {"a war declared", [&] { War("ALD", "EAS"); }, {"EAS"}, {}},
        {"a defender joins", [&] { m_wars.back()->AddDefender(Tag("NOR")); }, {"EAS", "NOR"}, {"ALD"}},
        {"a defender leaves", [&] { m_wars.back()->RemoveDefender(Tag("NOR"), true); }, {"EAS"}, {}},
        {"a record given a war without a rebuild",
         [&] {
             Record("ALD", "WES").SetWar(&other);
             Record("NOR", "RED").SetWar(&other);
         },
         {"EAS", "WES"},
         {"RED"}},
        {"a record started again", [&] { Record("ALD", "EAS").Reset(); }, {"WES"}, {"RED"}},
        {"a record assigned another's",
         [&] {
             // Copying must carry the war along and mark the target as changed. The source is
             // reset afterwards, so NOR's enemy turns from RED into EAS; resetting it first would
             // leave no war to copy.
             Record("NOR", "EAS") = Record("NOR", "RED");
             Record("NOR", "RED").Reset();
         },
         {"WES"},
         {"EAS"}},
        {"a record's war taken without a rebuild", [&] { Record("ALD", "WES").SetWar(nullptr); }, {}, {"EAS"}},
        {"the records made again, as a loaded game makes them", [&] { Country("NOR").CreateRelations(); }, {},
         {}},
    };
    int32_t day = 1;
    for (const Step& step : steps) {
        step.change();
        // The first pass is the day of the change, the second a quiet day. Eight steps of two days
        // run from 480.2.1 to 480.2.16.
        for (int32_t days = 0; days < 2; ++days) {
            m_game.date = Date("480.2." + std::to_string(day++));
            // On the day of the change both countries are rebuilt, even one that has just lost its
            // last enemy. On the quiet day only a country at war is, since it alone has stamps to
            // renew.
            for (const char* country : {"ALD", "NOR"})
                if (Country(country).IsAtWar() || days == 0)
                    Country(country).UpdateWarStatus();
            EXPECT_THAT(Enemies("ALD"), ElementsAreArray(step.ald)) << step.what;
            EXPECT_THAT(Enemies("NOR"), ElementsAreArray(step.nor)) << step.what;
            EXPECT_EQ(Country("ALD").IsAtWar(), !step.ald.empty()) << step.what;
            EXPECT_EQ(Country("NOR").IsAtWar(), !step.nor.empty()) << step.what;
            // Every record at war carries today, on the day of the change and
            // on the quiet day after it.
            for (const auto& [country, enemies] : {std::pair{"ALD", &step.ald}, std::pair{"NOR", &step.nor}})
                for (const std::string& enemy : *enemies)
                    EXPECT_EQ(Record(country, enemy.c_str()).GetLastWar(), m_game.date)
                        << step.what << ": " << country << " " << enemy;
        }
    }
    // The steps reset only ALD's side of the war with EAS, so the record of EAS is cleared here as
    // well.
    Record("ALD", "EAS").Reset();
    Record("EAS", "ALD").Reset();
}

TEST_F(WarTest, NavalSuperiorityWeighsTheEnemiesShipsAgainstItsOwn)
{
    const CSubunitType* trireme = CSubunitTypeDatabase::GetInstance().Find("triremes");
    ASSERT_NE(trireme, nullptr);
    // Each call adds a further navy to the country and hands it over, so the ships add up over the
    // calls: EAS gets 2 and then 1, which must count as 3 although they sail in two navies.
    auto fleet = [&](const char* country, int32_t ships) {
        auto navy = std::make_unique<CNavy>(CId());
        for (int32_t i = 0; i < ships; ++i) {
            auto ship = std::make_unique<CShip>(CId());
            ship->SetType(trireme);
            navy->AddSubunit(std::move(ship));
        }
        Country(country).AddUnit(std::move(navy));
    };
    War("ALD", "EAS");
    // One reference serves all the checks, because superiority is worked out from the present
    // fleets at each call, with no update in between.
    const CCountry& country = Country("ALD");
    EXPECT_TRUE(country.HasNavalSuperiority());
    fleet("EAS", 2);
    EXPECT_TRUE(country.HasNavalSuperiority()); // fewer than 3 enemy ships
    fleet("EAS", 1);
    EXPECT_FALSE(country.HasNavalSuperiority()); // 3 against none
    // Equal fleets give a ratio of 1.0, which is not below 0.9. The fourth ship brings it to 0.75.
    fleet("ALD", 3);
    EXPECT_FALSE(country.HasNavalSuperiority()); // 3 / 3
    fleet("ALD", 1);
    EXPECT_TRUE(country.HasNavalSuperiority()); // 3 / 4 is below 0.9
    // If NOR's ships counted, the ratio would be 13 to 4 and the answer would change.
    fleet("NOR", 10);
    EXPECT_TRUE(country.HasNavalSuperiority()); // a country at peace counts for nothing
}

TEST_F(WarTest, SubjectsTakeTheLastOverlordInIndexOrder)
{
    EXPECT_TRUE(Country("WES").UpdateSubjectStatus());
    EXPECT_FALSE(Country("WES").IsSubject());
    EXPECT_EQ(Country("WES").GetOverlord().GetLetters(), "---");

    // The overlord comes first and the subject second. WES gets two overlords, and RED is made
    // before ALD on purpose: if the relation made last decided, ALD would win, but the expected
    // answer is RED.
    Make<CUnionRelation>("RED", "WES", Date("470.1.1"));
    Make<CTributeRelation>("ALD", "WES", Date("470.1.1"));
    // Makes WES an overlord and a subject at the same time. NOR must then name WES, its direct
    // overlord, and not RED above it.
    Make<CTributeRelation>("WES", "NOR", Date("470.1.1"));
    // The subject status is stored, so each country has to be updated after its relations are made
    // and before it is asked.
    Country("WES").UpdateSubjectStatus();
    Country("NOR").UpdateSubjectStatus();
    Country("RED").UpdateSubjectStatus();
    EXPECT_TRUE(Country("WES").IsSubject());
    EXPECT_TRUE(Country("WES").IsUnionJunior());
    EXPECT_TRUE(Country("WES").IsTributary());
    EXPECT_EQ(Country("WES").GetOverlord().GetLetters(), "RED"); // RED comes after ALD
    EXPECT_TRUE(Country("NOR").IsTributary());
    EXPECT_FALSE(Country("NOR").IsUnionJunior());
    EXPECT_EQ(Country("NOR").GetOverlord().GetLetters(), "WES");
    EXPECT_FALSE(Country("RED").IsSubject());
}

TEST_F(WarTest, AccessThroughUnionsSubjectsAlliesAndMilitaryAccess)
{
    Make<CUnionRelation>("RED", "WES", Date("470.1.1"));
    Make<CTributeRelation>("ALD", "NOR", Date("470.1.1"));
    Make<CAllianceRelation>("ALD", "EAS", Date("470.1.1"));
    // Belongs to ALD's record about WES alone. It shows in the table as the one row whose two
    // answers differ, and the reverse row, WES to ALD, stays false in both.
    Record("ALD", "WES").SetMilitaryAccess(true);
    for (const char* letters : {"WES", "NOR", "RED", "ALD"})
        Country(letters).UpdateSubjectStatus();
    struct Case
    {
        const char* country;
        const char* other;
        bool access;
        // The answer when the second argument of HasAccessTo is true, so that granted military
        // access counts as well.
        bool withMilitaryAccess;
    };
    // A union opens the land both ways, as RED and WES show. Tribute opens it one way only: ALD
    // may enter NOR, but NOR may not enter ALD. An alliance gives nothing in peace.
    const Case peace[] = {
        {"ALD", "ALD", true, true},   {"RED", "WES", true, true},   {"WES", "RED", true, true},
        {"ALD", "NOR", true, true},   {"NOR", "ALD", false, false}, {"ALD", "EAS", false, false},
        {"ALD", "WES", false, true},  {"WES", "ALD", false, false},
    };
    for (const Case& c : peace) {
        EXPECT_EQ(Country(c.country).HasAccessTo(Tag(c.other), false), c.access) << c.country << " " << c.other;
        EXPECT_EQ(Country(c.country).HasAccessTo(Tag(c.other), true), c.withMilitaryAccess)
            << c.country << " " << c.other;
    }
    // An ally lets the country pass only while it is at war.
    War("ALD", "RED");
    EXPECT_TRUE(Country("ALD").HasAccessTo(Tag("EAS"), false));
    EXPECT_FALSE(Country("EAS").HasAccessTo(Tag("ALD"), false));
}

TEST_F(WarTest, WhoMayEnterAProvince)
{
    War("ALD", "EAS");
    Record("NOR", "WES").SetMilitaryAccess(true);
    Country("RED").SetCivilWarOpponent(Tag("WES"));
    const CProvince& eastern = Province("EAS", "EAS");
    // Owner and controller differ here, which tells the two apart: ALD is at peace with the owner
    // NOR but may enter because it is at war with the controller EAS.
    const CProvince& occupied = Province("NOR", "EAS");
    const CProvince& western = Province("WES", "WES");
    const CProvince& sea = Province("---", "---", false);
    const CProvince& unowned = Province("---", "---");
    struct Case
    {
        const char* country;
        const CProvince* province;
        bool enter;
    };
    // RED enters WES through the civil war named above and NOR through its military access. Of the
    // outlaws, REB and BAR may enter ordinary land but PIR may not, although IsAtWarWith counts
    // all three as enemies.
    const Case cases[] = {
        {"ALD", &eastern, true},  {"ALD", &occupied, true}, {"NOR", &eastern, false}, {"NOR", &occupied, true},
        {"NOR", &western, true},  {"ALD", &western, false}, {"RED", &western, true},  {"ALD", &sea, true},
        {"ALD", &unowned, true},  {"REB", &western, true},  {"BAR", &western, true},  {"PIR", &western, false},
        // The controller, at peace with the owner and without its access.
        {"EAS", &occupied, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Country(c.country).CanEnterProvince(*c.province), c.enter)
            << c.country << " " << c.province->GetOwner().GetLetters();
}

TEST_F(WarTest, TradePassesOwnProvincesSeasAndGrantedLand)
{
    War("ALD", "EAS");
    // Trade access is a permission of its own, and it is all that lets NOR trade through the land
    // of WES here.
    Record("NOR", "WES").SetTradeAccess(true);
    const CProvince& own = Province("ALD", "EAS");
    EXPECT_TRUE(Country("ALD").CanTradeThrough(own)); // even with the controller at war
    EXPECT_FALSE(Country("ALD").CanTradeThrough(Province("NOR", "EAS")));
    // A sea is open to trade only if its owner is not an enemy: this one belongs to EAS, at war
    // with ALD, and is refused, while NOR may use the sea of RED, with which it is at peace.
    EXPECT_FALSE(Country("ALD").CanTradeThrough(Province("EAS", "EAS", false)));
    EXPECT_TRUE(Country("NOR").CanTradeThrough(Province("WES", "WES")));
    EXPECT_FALSE(Country("NOR").CanTradeThrough(Province("RED", "RED")));
    EXPECT_TRUE(Country("NOR").CanTradeThrough(Province("RED", "RED", false)));
    EXPECT_TRUE(Country("NOR").CanTradeThrough(Province("---", "---")));
}

// One of three provinces is in enemy hands, 33.3 percent, which gives 33. With the argument true
// the besieged one counts too, and two of three, 66.7 percent, give 67; cutting off the fraction
// would give 66.
TEST_F(WarTest, OccupiedShareIsRoundedAndZeroWithoutProvinces)
{
    EXPECT_EQ(Country("ALD").GetOccupiedPercent(false), 0);
    Province("ALD", "ALD");
    CProvince& besieged = Province("ALD", "ALD");
    Province("ALD", "EAS");
    EXPECT_EQ(Country("ALD").GetOccupiedPercent(false), 33);
    // Held in a local for the rest of the test, so the siege stays alive while the two shares are
    // compared.
    const auto siege = std::make_shared<CSiegeCombat>();
    besieged.SetSiege(siege);
    EXPECT_EQ(Country("ALD").GetOccupiedPercent(false), 33);
    EXPECT_EQ(Country("ALD").GetOccupiedPercent(true), 67);
    // An outlaw's land held by a country is not counted as occupied, even when it is all the
    // outlaw has.
    Province("BAR", "ALD");
    EXPECT_EQ(Country("BAR").GetOccupiedPercent(false), 0);
}

TEST_F(WarTest, CivilWarsEndWithTheOpponentsLastProvince)
{
    EXPECT_FALSE(Country("NOR").IsInCivilWar());
    Country("NOR").SetCivilWarOpponent(Tag("RED"));
    // Naming an opponent is not enough: RED owns no province yet, so there is no civil war to
    // speak of.
    EXPECT_FALSE(Country("NOR").IsInCivilWar());
    // Puts an id straight into the list of owned provinces. The check needs the list not to be
    // empty and no province object behind the id.
    Country("RED").GetOwnedProvinces().PushBack(4);
    EXPECT_TRUE(Country("NOR").IsInCivilWar());
    Country("RED").GetOwnedProvinces().Clear();
    EXPECT_FALSE(Country("NOR").IsInCivilWar());
    // The opponent stays on record after the civil war has ended, so the end is worked out from
    // RED's provinces and not stored.
    EXPECT_EQ(Country("NOR").GetCivilWarOpponent().GetLetters(), "RED");
}

TEST_F(WarTest, DiplomatsWaitAMonthAndCasusBelliAreDatedToday)
{
    const int32_t eastfold = Tag("EAS").GetIndex();
    EXPECT_FALSE(Country("ALD").HasDiplomatCooldown(eastfold));
    // What is stored is the date a month after the start: 479.12.1 becomes 480.1.1. That day still
    // belongs to the wait, and the diplomat is free on 480.1.2.
    Country("ALD").StartDiplomatCooldown(eastfold, Date("479.12.1"));
    EXPECT_EQ(Country("ALD").GetDiplomatDate(eastfold), Date("480.1.1"));
    EXPECT_TRUE(Country("ALD").HasDiplomatCooldown(eastfold));
    m_game.date = Date("480.1.2");
    EXPECT_FALSE(Country("ALD").HasDiplomatCooldown(eastfold));

    // A casus belli against oneself is refused with nullptr, and no relation may be left behind in
    // the diplomacy.
    EXPECT_EQ(Country("ALD").AddCasusBelli(Tag("ALD")), nullptr);
    EXPECT_TRUE(GetDiplomacy().GetRelations().empty());
    // The relation belongs to the diplomacy, where the last check finds it as the single entry;
    // the pointer is just for looking. The right is one-sided, so the record of EAS stays without
    // it.
    const CCasusBelliRelation* relation = Country("ALD").AddCasusBelli(Tag("EAS"));
    ASSERT_NE(relation, nullptr);
    EXPECT_EQ(relation->GetStartDate(), Date("480.1.2"));
    EXPECT_TRUE(Record("ALD", "EAS").HasCasusBelli());
    EXPECT_FALSE(Record("EAS", "ALD").HasCasusBelli());
    EXPECT_EQ(GetDiplomacy().GetRelations().size(), 1u);
}
} // namespace

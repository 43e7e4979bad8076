// The summed modifiers of provinces and countries on the sample world:
// which sources go in, in which order, and what they add up to.
#include "territorysupport.h"

#include "engine/script/idtables.h"
#include "game/definitions/culture.h"
#include "game/definitions/government.h"
#include "game/definitions/idea.h"
#include "game/definitions/technology.h"
#include "game/definitions/tests/fakecharacter.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/omen.h"
#include "game/definitions/religion.h"
#include "engine/script/keywordids.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace
{
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class ModifiersTest : public territorytest::TerritoryTest
{
protected:
    void SetUp() override
    {
        TerritoryTest::SetUp();
        LoadStaticModifiers();
        m_game.date = countrytest::Date("480.1.1");
    }

    // The keys of the named modifiers added into the sum, in order; "*" for
    // any other source.
    static std::vector<std::string> Sources(const CModifier& sum)
    {
        std::vector<std::string> keys;
        for (const CModifier* child : sum.GetChildren()) {
            const auto* named = dynamic_cast<const CStaticModifier*>(child);
            keys.push_back(named != nullptr ? named->GetKey() : "*");
        }
        return keys;
    }
    static int32_t Value(const CModifier& sum, int32_t keywordId) { return sum.GetKeywordValue(keywordId).GetThousandths(); }
    // A list of tags as their letters, in its order.
    static std::vector<std::string> Letters(const CList<CCountryTag>& list)
    {
        std::vector<std::string> tags;
        for (const CCountryTag& tag : list)
            tags.push_back(tag.GetLetters());
        return tags;
    }
};

TEST_F(ModifiersTest, AProvinceSumsItsSourcesInOrder)
{
    // Ossory (5) lies in Eastfold's region but is held by Aldmoor, whose
    // capital is Aldmoor (1): no governor. Greek and Hellenic under a Roman
    // country; no core.
    CProvince& province = Province(5);
    province.SetCulture(GetCultureDatabase().GetCulture("greek"));
    province.SetReligion(*GetReligionDatabase().GetReligion("hellenic_pantheon"));
    province.SetPopulation(0, CFixedPoint::FromThousandths(2500));
    province.SetRevoltRisk(CFixedPoint::FromThousandths(3000));
    province.RecalculateModifiers();
    EXPECT_THAT(Sources(province.GetModifiers()),
                ElementsAre("province_base_values", "no_governor", "hellenic_pantheon", "non_accepted_culture",
                            "same_religion_group", "non_coastal", "land_province", "revolt_risk", "city_population",
                            "regional_troops"));
    // local_revolt_risk: no governor 1 + non-accepted culture 2 + same
    // religion group 1.
    EXPECT_EQ(Value(province.GetModifiers(), KEYWORD_LOCAL_REVOLT_RISK), 4000);
    // Revolt risk 3 + 4 scales "revolt_risk" (-0.02 tax) by 7;
    // local_tax_modifier: -0.1 - 0.25 + 0.05 (Hellenic) - 0.14.
    EXPECT_EQ(Value(province.GetModifiers(), KEYWORD_LOCAL_TAX_MODIFIER), -100 - 250 + 50 - 140);
    // Population 2.5 scales "city_population" (0.01 manpower).
    EXPECT_EQ(Value(province.GetModifiers(), KEYWORD_LOCAL_MANPOWER), 25);

    // A Roman core of the owner in its capital's region, taken by Eastfold
    // (also Roman): outside the owner's capital territory now, in winter.
    CProvince& core = Province(2);
    core.SetCulture(GetCultureDatabase().GetCulture("roman"));
    core.SetReligion(*GetReligionDatabase().GetReligion("roman_pantheon"));
    core.AddCore(Tag("ALD"));
    core.SetController(Tag("EAS"), countrytest::Date("480.1.1"), false);
    scripttest::ReadText(core, "winter = 2\n");
    EXPECT_THAT(Sources(core.GetModifiers()),
                ElementsAre("province_base_values", "no_governor", "roman_pantheon", "overseas", "core",
                            "coastal", "occupied", "normal_winter", "land_province", "regional_troops"));
    // Winter strikes only the owner's enemies.
    EXPECT_EQ(core.GetAttrition(Tag("NOR")).GetThousandths(), 0);
    EXPECT_EQ(core.GetAttrition(Tag("ALD")).GetThousandths(), 0);
    EXPECT_EQ(core.GetAttrition(Tag("REB")).GetThousandths(), 2000);
}

TEST_F(ModifiersTest, ACountrySumsItsSourcesInOrder)
{
    CCountry& country = Country("ALD");
    country.SetStability(CFixedPoint::FromThousandths(-2000));
    country.SetWarExhaustion(CFixedPoint::FromThousandths(1500));
    for (const int32_t id : country.GetControlledProvinces())
        Province(id).RecalculateModifiers();
    country.RecalculateModifier();
    std::vector<std::string> expected = {"base_values"};
    for (int32_t i = 0; i < GetTechnologyDatabase().GetTechnologyCount(); ++i)
        if (GetModifierDatabase().GetTechnologyLevelModifier(i) != nullptr)
            expected.push_back(GetModifierDatabase().GetTechnologyLevelModifier(i)->GetKey());
    expected.push_back("roman_pantheon");
    expected.insert(expected.end(), static_cast<size_t>(country.GetControlledProvinces().GetCount()), "*");
    for (const char* key : {"peace", "land_maintenance", "naval_maintenance", "war_exhaustion", "badboy", "tyranny",
                            "ruler_unpopularity_mod", "stability", "negative_stability"})
        expected.push_back(key);
    EXPECT_THAT(Sources(country.GetModifier()), ElementsAreArray(expected));

    // A timed modifier of -1 days stays; one of 0 days goes the next day.
    const size_t count = Sources(country.GetModifier()).size();
    country.AddTimedModifier("peace", -1);
    country.AddTimedModifier("war", 0);
    EXPECT_EQ(Sources(country.GetModifier()).size(), count + 2);
    m_game.date = countrytest::Date("480.1.2");
    country.RecalculateModifier();
    EXPECT_EQ(Sources(country.GetModifier()).size(), count + 1);
    EXPECT_EQ(Sources(country.GetModifier()).back(), "peace");
}
TEST_F(ModifiersTest, TheGovernmentCountsOnceTheIdeasFillItsSlotsAndLeadersAddInvestment)
{
    InitIdTables(0, 0);
    {
        CCountry& country = Country("ALD"); // two civic and two economical slots
        auto sources = [&] {
            country.RecalculateModifier();
            std::vector<const CModifier*> list;
            for (const CModifier* child : country.GetModifier().GetChildren())
                list.push_back(child);
            return list;
        };
        const CModifier* government = &country.GetGovernment();
        for (const char* name : {"written_laws", "public_works", "free_markets"})
            country.AddIdea(*GetIdeaDatabase().GetIdea(name), false);
        EXPECT_FALSE(country.HasIdeaSlotsFilled());
        EXPECT_THAT(sources(), testing::Not(testing::Contains(government)));
        EXPECT_THAT(sources(), testing::Contains(GetIdeaDatabase().GetIdea("written_laws")));
        country.AddIdea(*GetIdeaDatabase().GetIdea("road_building"), false);
        EXPECT_TRUE(country.HasIdeaSlotsFilled());
        EXPECT_THAT(sources(), testing::Contains(government));

        // A leader's finesse with his own modifier of it, in whole points;
        // never below 0.
        const CTechnology& land = *GetTechnologyDatabase().GetTechnology("land_tech");
        const CTechnology& naval = *GetTechnologyDatabase().GetTechnology("naval_tech");
        CFakeCharacter scholar(CId(44, 21));
        scholar.SetFirstName("Varro");
        scholar.SetEffectiveAttribute(2, 3);
        CFakeCharacter dunce(CId(44, 22));
        country.SetTechLeader(land, CIdRef(CId(44, 21), std::string()));
        country.SetTechLeader(naval, CIdRef(CId(44, 22), std::string()));
        country.RecalculateModifier();
        EXPECT_EQ(country.GetModifier().GetValue(land.GetInvestmentKind()), CFixedPoint::FromThousandths(300));
        EXPECT_EQ(country.GetModifier().GetValue(naval.GetInvestmentKind()), CFixedPoint());
        const std::vector<const CModifier*> list = sources();
        ASSERT_GE(list.size(), 3u);
        EXPECT_EQ(list[1]->GetName(), "Varro"); // right after the base values
        // The share is made anew each time: the leader's present finesse
        // and name, nothing of the last sum.
        scholar.SetFirstName("Cato");
        scholar.SetEffectiveAttribute(2, 1);
        dunce.SetEffectiveAttribute(2, 2);
        country.RecalculateModifier();
        EXPECT_EQ(country.GetModifier().GetValue(land.GetInvestmentKind()), CFixedPoint::FromThousandths(100));
        EXPECT_EQ(country.GetModifier().GetValue(naval.GetInvestmentKind()), CFixedPoint::FromThousandths(200));
        EXPECT_EQ(country.GetModifier().GetChildren()[1]->GetName(), "Cato");
        country.SetTechLeader(land, CIdRef());
        country.SetTechLeader(naval, CIdRef());
        country.RecalculateModifier();
    }
    FreeIdTables();
}
} // namespace

namespace
{
TEST_F(ModifiersTest, AnOmenAddsItsValuesByItsPowerAsItIsNow)
{
    CCountry& country = Country("ALD");
    const auto& omens = GetOmenDatabase().GetElements();
    // The first is the null omen.
    ASSERT_GE(omens.size(), 3u);
    const COmen& first = *omens[1];
    const COmen& second = *omens[2];
    // The kinds each omen changes.
    const auto changed = [](const COmen& omen) {
        std::vector<int32_t> kinds;
        for (int32_t kind = 0; kind < omen.GetValueCount(); ++kind)
            if (omen.GetValue(kind).GetThousandths() != 0)
                kinds.push_back(kind);
        return kinds;
    };
    ASSERT_FALSE(changed(first).empty());
    ASSERT_FALSE(changed(second).empty());
    const auto value = [&](int32_t kind) { return country.GetModifier().GetValue(kind).GetThousandths(); };

    // An omen of a year ago is over and adds nothing.
    country.SetOmen(first, CFixedPoint::FromThousandths(2000), countrytest::Date("479.1.1"));
    std::vector<int32_t> without;
    for (int32_t kind = 0; kind < country.GetModifier().GetValueCount(); ++kind)
        without.push_back(value(kind));

    const auto expectOmen = [&](const COmen& omen, int32_t power) {
        country.SetOmen(omen, CFixedPoint::FromThousandths(power), m_game.date);
        for (int32_t kind = 0; kind < country.GetModifier().GetValueCount(); ++kind)
            EXPECT_EQ(value(kind),
                      without[static_cast<size_t>(kind)] +
                          static_cast<int32_t>(int64_t{omen.GetValue(kind).GetThousandths()} * power / 1000))
                << "kind " << kind << " power " << power;
        const auto& children = country.GetModifier().GetChildren();
        const auto named = std::find_if(children.begin(), children.end(), [&](const CModifier* child) {
            const auto* key = dynamic_cast<const CStaticModifier*>(child);
            return key != nullptr && key->GetKey() == omen.GetKey() + "_" + country.GetReligion().GetName();
        });
        EXPECT_NE(named, children.end()) << omen.GetKey();
    };
    // Stronger, then weaker, then another omen: each sum holds only the
    // omen of the moment at its power.
    expectOmen(first, 2000);
    expectOmen(first, 500);
    expectOmen(second, 1000);
}

TEST_F(ModifiersTest, SupplyLimitByTheFirstRuleThatHolds)
{
    CProvince& province = Province(3);
    province.RecalculateModifiers();
    // Base values and land province give 5 each: a base of 11.
    const int32_t base = 11000;
    Record("EAS", "ALD").SetMilitaryAccess(true);
    struct Case
    {
        const char* country;
        int32_t factor;
        const char* line;
    };
    const Case cases[] = {
        {"ALD", 5, "SUPPLY_OWNER"}, {"EAS", 4, "SUPPLY_ACCESS"}, {"NOR", 1, nullptr}, {"BAR", 1, nullptr}};
    for (const Case& c : cases) {
        EXPECT_EQ(province.GetSupplyLimit(Tag(c.country)).GetThousandths(), base * c.factor) << c.country;
        const std::string text = province.GetSupplyText(Tag(c.country));
        EXPECT_EQ(text.find("\n") + 1 < text.size(), c.line != nullptr) << text;
    }
    EXPECT_EQ(province.GetSupplyText(Tag("ALD")), "Base: \xA7Y11.00\xA7W\nOwn province x\xA7G5\n");
    EXPECT_EQ(province.GetSupplyText(Tag("EAS")), "Base: \xA7Y11.00\xA7W\nMilitary access x\xA7G4\n");

    // Unowned land feeds barbarians tenfold.
    CProvince& empty = Province(11);
    empty.SetOwner(CCountryTag(), CDate(), false, false);
    empty.SetController(CCountryTag(), CDate(), false);
    empty.RecalculateModifiers();
    EXPECT_EQ(empty.GetSupplyLimit(Tag("BAR")).GetThousandths(), base * 10);
    EXPECT_EQ(empty.GetSupplyLimit(Tag("ALD")).GetThousandths(), base);
}

TEST_F(ModifiersTest, RevoltRiskTaxAndWarScore)
{
    CProvince& province = Province(2);
    province.SetReligion(*GetReligionDatabase().GetReligion("roman_pantheon"));
    province.SetCulture(GetCultureDatabase().GetCulture("roman"));
    province.AddCore(Tag("ALD"));
    province.SetPopulation(2, CFixedPoint::FromThousandths(8000));
    province.RecalculateModifiers();
    // The faith and the core take 2 off (the ruler governs his capital's
    // region); the risk never goes below its minimum of 0.
    EXPECT_EQ(province.GetBaseRevoltRisk().GetThousandths(), -2000);
    EXPECT_EQ(province.GetRevoltRisk().GetThousandths(), 0);
    // Slaves x country[15] (0.5), by 1 + the local tax modifier.
    const int64_t base = 8000 * 500 / 1000;
    const int64_t factor = 1000 + province.GetModifiers().GetKeywordValue(KEYWORD_LOCAL_TAX_MODIFIER).GetThousandths();
    EXPECT_EQ(province.GetTaxIncome().GetThousandths(), base * factor / 1000);
    // Outside the capital's territory the controller's overseas income
    // counts, and a negative factor gives no tax.
    province.SetController(Tag("EAS"), CDate(), false);
    province.RecalculateModifiers();
    EXPECT_EQ(province.GetTaxIncome().GetThousandths(), 0);

    // Core, culture and faith each raise the price by half, shared by the
    // owner's total value; never above the value itself.
    Country("ALD").Refresh();
    const int32_t total = Country("ALD").GetTotalProvinceValue();
    EXPECT_EQ(province.GetWarScoreCost(), province.GetValue());
    Province(4).SetCulture(GetCultureDatabase().GetCulture("greek"));
    EXPECT_EQ(Province(4).GetWarScoreCost(),
              std::max(1, std::min(Province(4).GetValue() * 200 / total, Province(4).GetValue())));
    EXPECT_GT(Province(4).GetValue() * 200 / total, 0);
}

TEST_F(ModifiersTest, TheRefreshCountsProvincesNeighboursAndBorders)
{
    CCountry& country = Country("ALD");
    Province(1).SetPopulation(0, CFixedPoint::FromThousandths(4000));
    Province(2).SetPopulation(0, CFixedPoint::FromThousandths(4000));
    Province(2).SetController(Tag("REB"), CDate(), false);
    Province(3).SetPopulation(0, CFixedPoint::FromThousandths(1000));
    Province(3).SetController(Tag("EAS"), CDate(), false);
    country.Refresh();
    EXPECT_EQ(country.GetNumOfCities(), 3);
    EXPECT_EQ(country.GetNumOfOwnHeldCities(), 1);
    EXPECT_EQ(country.GetNumOfRevolts(), 1);
    EXPECT_EQ(country.GetTotalPopulation().GetThousandths(), 9000);
    // Its own provinces touch: it neighbours itself; the shares add up to
    // one.
    EXPECT_TRUE(country.IsNeighbour(Tag("ALD")));
    int32_t shares = 0;
    for (const CCountryTag& neighbour : country.GetNeighbours()) {
        EXPECT_TRUE(country.IsNeighbour(neighbour));
        shares += country.GetBorderShare(neighbour).GetThousandths();
    }
    EXPECT_NEAR(shares, 1000, country.GetNeighbours().GetCount());
    EXPECT_FALSE(country.IsNeighbour(Tag("WES")));

    // A country without provinces counts nothing.
    CCountry& none = Country("WES");
    none.Refresh();
    EXPECT_EQ(none.GetNumOfCities(), 0);
    EXPECT_EQ(none.GetNeighbours().GetCount(), 0);
    EXPECT_EQ(none.GetMonthlyTaxIncome().GetThousandths(), 0);
}
TEST_F(ModifiersTest, EachRefreshListsWhatHoldsNowAndNothingFromBefore)
{
    CCountry& country = Country("ALD");
    CAllianceRelation& eastern = Make<CAllianceRelation>("ALD", "EAS", countrytest::Date("470.1.1"));
    Make<CAllianceRelation>("ALD", "NOR", countrytest::Date("470.1.1"));
    Make<CTributeRelation>("ALD", "WES", countrytest::Date("470.1.1"));
    country.Refresh();
    const std::vector<std::string> before = Letters(country.GetNeighbours());
    EXPECT_THAT(before, ::testing::Contains("EAS"));
    EXPECT_EQ(Letters(country.GetAllies()), (std::vector<std::string>{"EAS", "NOR"}));
    EXPECT_EQ(Letters(country.GetTributaries()), (std::vector<std::string>{"WES"}));
    EXPECT_EQ(country.GetNumOfAlliances(), 2);

    // Eastfold loses its provinces to Northmark and its alliance: the next
    // refresh lists neither, and no entry of the longer lists stays behind.
    for (int32_t id = 1; id < GetMap()->GetSeaStart(); ++id)
        if (Province(id).GetOwner() == Tag("EAS"))
            Hold(id, "NOR");
    GetDiplomacy().EndRelation(&eastern);
    country.Refresh();
    std::vector<std::string> after = before;
    after.erase(std::remove(after.begin(), after.end(), "EAS"), after.end());
    EXPECT_EQ(Letters(country.GetNeighbours()), after);
    EXPECT_FALSE(country.IsNeighbour(Tag("EAS")));
    EXPECT_EQ(country.GetBorderShare(Tag("EAS")).GetThousandths(), 0);
    EXPECT_EQ(Letters(country.GetAllies()), (std::vector<std::string>{"NOR"}));
    EXPECT_EQ(Letters(country.GetTributaries()), (std::vector<std::string>{"WES"}));
    EXPECT_EQ(country.GetNumOfAlliances(), 1);

    // A refresh that finds the same gives the same lists.
    country.Refresh();
    EXPECT_EQ(Letters(country.GetNeighbours()), after);
    EXPECT_EQ(Letters(country.GetAllies()), (std::vector<std::string>{"NOR"}));
}

TEST_F(ModifiersTest, ARefreshFindsEveryTieAndClaimMadeOrEndedSinceTheLast)
{
    // Most refreshes walk only the records tied or claimed at the last full
    // walk: every tie made or ended in between, and every core changing
    // hands, must still show at the next refresh.
    using Tags = std::vector<std::string>;
    CCountry& country = Country("ALD");
    country.Refresh();
    country.Refresh();
    EXPECT_EQ(Letters(country.GetAllies()), Tags{});

    CAllianceRelation& northern = Make<CAllianceRelation>("ALD", "NOR", countrytest::Date("480.1.1"));
    country.Refresh();
    EXPECT_EQ(Letters(country.GetAllies()), Tags{"NOR"});
    Make<CAllianceRelation>("ALD", "EAS", countrytest::Date("480.1.1"));
    Make<CRoyalMarriageRelation>("ALD", "WES", countrytest::Date("480.1.1"));
    country.Refresh();
    EXPECT_EQ(Letters(country.GetAllies()), (Tags{"EAS", "NOR"}));
    EXPECT_EQ(country.GetNumOfAlliances(), 2);
    EXPECT_EQ(country.GetNumOfRoyalMarriages(), 1);
    Make<CTributeRelation>("ALD", "WES", countrytest::Date("480.1.1"));
    country.Refresh();
    EXPECT_EQ(Letters(country.GetTributaries()), Tags{"WES"});
    EXPECT_EQ(country.GetNumOfVassals(), 1);

    GetDiplomacy().EndRelation(&northern);
    country.Refresh();
    EXPECT_EQ(Letters(country.GetAllies()), Tags{"EAS"});
    // A record started again holds no tie.
    Record("ALD", "WES").Reset();
    country.Refresh();
    EXPECT_EQ(Letters(country.GetTributaries()), Tags{});
    EXPECT_EQ(country.GetNumOfRoyalMarriages(), 0);

    // A core of ours held by another gives a claim on it, and the claim
    // follows the core's owner.
    CProvince& core = Province(1);
    if (!core.IsCore(Tag("ALD")))
        core.AddCore(Tag("ALD"));
    Hold(1, "NOR");
    country.Refresh();
    EXPECT_TRUE(Record("ALD", "NOR").HasCoreClaim());
    Hold(1, "EAS");
    country.Refresh();
    EXPECT_FALSE(Record("ALD", "NOR").HasCoreClaim());
    EXPECT_TRUE(Record("ALD", "EAS").HasCoreClaim());
    Hold(1, "ALD");
    country.Refresh();
    EXPECT_FALSE(Record("ALD", "EAS").HasCoreClaim());
    EXPECT_FALSE(Record("ALD", "ALD").HasCoreClaim());

    // Two countries that change places are found where they stand now.
    CCountryDatabase& database = GetCountryDatabase();
    ASSERT_TRUE(database.EveryCountryAtOwnIndex());
    database.SwapCountries(Tag("NOR"), Tag("EAS"));
    EXPECT_FALSE(database.EveryCountryAtOwnIndex());
    database.SwapCountries(Tag("NOR"), Tag("EAS"));
    EXPECT_TRUE(database.EveryCountryAtOwnIndex());
}

TEST_F(ModifiersTest, AScaledCopyFollowsItsFactorThroughRebuilds)
{
    // Ossory's local revolt risk is 4 (see above): with the revolt risk
    // value it scales "revolt_risk" (-0.02 tax); the citizens, at least 1,
    // scale "city_population" (0.01 manpower), left out without people. A
    // rebuild with a factor as before keeps the copy, any other makes it
    // anew.
    CProvince& province = Province(5);
    province.SetCulture(GetCultureDatabase().GetCulture("greek"));
    province.SetReligion(*GetReligionDatabase().GetReligion("hellenic_pantheon"));
    struct SCase
    {
        int32_t revoltRisk;
        int32_t citizens;
        int32_t tax;
        int32_t manpower;
    };
    for (const SCase& step : {SCase{3000, 2500, -440, 25}, SCase{3000, 2500, -440, 25}, SCase{6000, 2500, -500, 25},
                              SCase{3500, 0, -450, 0}, SCase{3000, 500, -440, 10}, SCase{3000, 2500, -440, 25}}) {
        province.SetRevoltRisk(CFixedPoint::FromThousandths(step.revoltRisk));
        province.SetPopulation(0, CFixedPoint::FromThousandths(step.citizens));
        province.RecalculateModifiers();
        const std::vector<std::string> sources = Sources(province.GetModifiers());
        EXPECT_EQ(std::ranges::count(sources, "revolt_risk"), 1) << step.revoltRisk;
        EXPECT_EQ(std::ranges::count(sources, "city_population"), step.citizens > 0 ? 1 : 0) << step.citizens;
        EXPECT_EQ(Value(province.GetModifiers(), KEYWORD_LOCAL_TAX_MODIFIER), step.tax) << step.revoltRisk;
        EXPECT_EQ(Value(province.GetModifiers(), KEYWORD_LOCAL_MANPOWER), step.manpower) << step.citizens;
    }
}
} // namespace

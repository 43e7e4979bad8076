// The weights the computer players give to a country's situation: unit
// categories by culture group, revolt risk, tax, overseas land and the room
// for an idea.
#include "game/country/tests/countrysupport.h"

#include "game/definitions/culture.h"
#include "game/definitions/idea.h"
#include "game/military/subunitcategory.h"
#include "game/military/subunittype.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace
{
// Takes thousandths, so Fixed(4250) is 4.250.
CFixedPoint Fixed(int32_t thousandths)
{
    return CFixedPoint::FromThousandths(thousandths);
}

// The sample countries with culture groups of every kind the unit
// preferences name, and one that none names.
class WeightsTest : public countrytest::DiplomacyTest
{
protected:
    // The qualified call runs CountryTest's set-up directly and passes by any override in
    // DiplomacyTest. The cultures go in before the sample countries, and the log is cleared last,
    // so a test body starts without the messages of either load.
    void SetUp() override
    {
        countrytest::CountryTest::SetUp();
        countrytest::CTextReader cultures(
            "latin = { culture = { roman } } hellenic = { culture = { greek macedonian } }"
            " persia = { culture = { parthian } } scythia = { culture = { saka } }"
            " thracia = { culture = { odrysian } } north_african = { culture = { numidian } }"
            " north_levantine = { culture = { aramaean } } south_levantine = { culture = { nabataean } }"
            " illyria = { culture = { ardiaean } } celtic = { culture = { gallic } }");
        GetCultureDatabase().Load(cultures.Get());
        LoadSampleCountries();
        ClearLog();
    }

    // The scores in thousandths, indexed by category. The culture stays set on "NOR" after the
    // call, and the next call replaces it, so a test can compare several cultures on one country.
    // Modifiers and subunit types given to the country before the call count in the result.
    std::vector<int32_t> Scores(const char* culture)
    {
        CCountry& country = Country("NOR");
        country.SetPrimaryCulture(GetCultureDatabase().GetCulture(culture));
        std::vector<int32_t> scores;
        for (int32_t category = 0; category < SUBUNIT_CATEGORY_COUNT; ++category)
            scores.push_back(country.GetUnitCategoryScore(category).GetThousandths());
        return scores;
    }
    // Add gets the modifier by reference, and the fixture then takes ownership. Moving the
    // unique_ptr leaves the modifier itself at the same address, so a reference taken before the
    // move still points at it.
    void AddModifier(CCountry& country, const std::string& text)
    {
        auto modifier = std::make_unique<CModifier>();
        countrytest::CTextReader reader(text);
        reader.Get().Read(*modifier);
        country.GetModifier().Add(*modifier);
        m_modifiers.push_back(std::move(modifier));
    }

    // Pointers rather than values, so that growth of the vector does not move a modifier. They
    // live until the fixture is destroyed, which comes after TearDown.
    std::vector<std::unique_ptr<CModifier>> m_modifiers;
};

TEST_F(WeightsTest, EachCultureGroupScoresTheUnitCategoriesFromItsOwnBase)
{
    struct Case
    {
        const char* culture;
        std::vector<int32_t> scores;
    };
    // Each row needs one score per category: vectors of different length are unequal, so a change
    // of SUBUNIT_CATEGORY_COUNT fails every row until the table follows. Read against the gallic
    // row, the others show what a group changes: roman lifts index 1 from 200 to 300, nabataean
    // lifts index 5 from 130 to 180.
    const Case cases[] = {
        {"gallic", {0, 200, 100, 50, 100, 130, 0}},  {"roman", {0, 300, 100, 50, 100, 130, 0}},
        {"greek", {0, 300, 100, 50, 100, 130, 0}},   {"parthian", {0, 200, 300, 250, 150, 0, 0}},
        {"saka", {0, 200, 300, 250, 100, 0, 0}},     {"odrysian", {0, 200, 300, 100, 100, 50, 0}},
        {"numidian", {0, 200, 100, 50, 150, 130, 0}}, {"aramaean", {0, 200, 100, 50, 150, 130, 0}},
        {"nabataean", {0, 200, 100, 50, 100, 180, 0}}, {"ardiaean", {0, 200, 100, 50, 100, 180, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Scores(c.culture), c.scores) << c.culture;
}

TEST_F(WeightsTest, TheCountrysOwnTypeAddsItsDisciplineMoraleAndFire)
{
    CSubunitType bowmen("bowmen", 99);
    countrytest::CTextReader reader("type = archers");
    reader.Get().Read(bowmen);
    Country("NOR").SetSubunitType(SUBUNIT_ARCHERS, &bowmen);
    // The four archers values add up to 0.03 + 0.02 + 0.01 + 0.04 = 0.10, or 100 thousandths. On
    // the parthian base of 0 that gives 100, on the nabataean base of 180 it gives 280. The
    // cavalry value is there to show that it is not counted, as no cavalry type is set.
    AddModifier(Country("NOR"), "archers_discipline = 0.03 archers_morale = 0.02 archers_offensive = 0.01"
                                " archers_defensive = 0.04 cavalry_morale = 0.5");
    EXPECT_EQ(Scores("parthian")[SUBUNIT_ARCHERS], 100);
    EXPECT_EQ(Scores("nabataean")[SUBUNIT_ARCHERS], 280);
    // Without a type of its own the category keeps its base.
    EXPECT_EQ(Scores("parthian")[SUBUNIT_CAVALRY], 300);
}

TEST_F(WeightsTest, RevoltRiskWeighsTheRiskPerControlledProvince)
{
    CCountry& country = Country("NOR");
    AddModifier(country, "local_revolt_risk = 2");
    // The risk of 2 is already in place here, yet the weight is only the minimum, the same 10 that
    // GetMinimumWeight returns below.
    EXPECT_EQ(country.GetRevoltRiskWeight().GetThousandths(), 10); // controls nothing
    for (const int32_t id : {1, 2, 3, 4})
        country.AddControlledProvince(id);
    EXPECT_EQ(country.GetRevoltRiskWeight().GetThousandths(), 60);
    EXPECT_EQ(CCountry::GetMinimumWeight().GetThousandths(), 10);
}

TEST_F(WeightsTest, TaxAndOverseasWeightsAreShares)
{
    CCountry& country = Country("NOR");
    country.SetMonthlyTaxIncome(Fixed(4250));
    country.SetEstimatedMonthlyIncome(Fixed(4250));
    EXPECT_EQ(country.GetTaxWeight().GetThousandths(), 1000);
    // Without income there is no share to form, and the result is -1 thousandth, which differs
    // from a true share of 0. The overseas weight treats its empty case differently and gives
    // plain 0.
    country.SetEstimatedMonthlyIncome(CFixedPoint());
    EXPECT_EQ(country.GetTaxWeight().GetThousandths(), -1);
    EXPECT_EQ(country.GetOverseasWeight().GetThousandths(), 0); // owns nothing
    for (const int32_t id : {1, 2, 3})
        country.GetOwnedProvinces().PushBack(id);
    // The overseas count is a number of its own, set apart from the list of owned provinces. One
    // of three is 0.333 after truncation.
    country.SetNumOfOverseasProvinces(1);
    EXPECT_EQ(country.GetOverseasWeight().GetThousandths(), 333);
}

TEST_F(WeightsTest, AnIdeaFitsWhileTheGovernmentHasASlotOfItsGroupLeft)
{
    // A kingdom: two military slots, one economical, one religious, no civic.
    CCountry& country = Country("NOR");
    const CIdeaDatabase& ideas = GetIdeaDatabase();
    EXPECT_TRUE(country.HasFreeSlotForIdea(*ideas.GetIdea("professional_navy")));
    country.AddIdea(*ideas.GetIdea("levy_discipline"), false);
    EXPECT_TRUE(country.HasFreeSlotForIdea(*ideas.GetIdea("professional_navy")));
    // This takes the second military slot; levy_discipline holds the first.
    country.AddIdea(*ideas.GetIdea("professional_navy"), false);
    EXPECT_FALSE(country.HasFreeSlotForIdea(*ideas.GetIdea("professional_navy")));
    country.AddIdea(*ideas.GetIdea("free_markets"), false);
    EXPECT_FALSE(country.HasFreeSlotForIdea(*ideas.GetIdea("road_building")));
    EXPECT_TRUE(country.HasFreeSlotForIdea(*ideas.GetIdea("divine_mandate")));
    // Refused although no civic idea was added, because this government has no slot of that group
    // at all.
    EXPECT_FALSE(country.HasFreeSlotForIdea(*ideas.GetIdea("written_laws")));
}
} // namespace

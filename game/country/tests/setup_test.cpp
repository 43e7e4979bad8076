// What a country fixes once it is read (graphical culture, technology), the
// capital check, and the difficulty rating of the game set-up.
#include "game/country/tests/economysupport.h"

#include <gmock/gmock.h>

namespace
{
using testing::ElementsAre;
using testing::IsEmpty;

class ReadEndTest : public countrytest::CountryTest
{
};

TEST_F(ReadEndTest, AMissingGraphicalCultureBecomesGreekAndIsLoggedUnlessTheCountryHasARegion)
{
    LoadCountries("AAA = { }\n"
                  "BBB = { region = \"Hills\" }\n"
                  "CCC = { graphical_culture = romangfx }\n"
                  "DDD = { graphical_culture = no_such_gfx }\n");
    std::vector<std::string> lines;
    for (const std::string& line : ErrorLines())
        if (line.starts_with("No gfx"))
            lines.push_back(line);
    EXPECT_THAT(lines, ElementsAre("No gfxculturetype set for AAA\n", "No gfxculturetype set for DDD\n"));
    EXPECT_EQ(Country("AAA").GetGraphicalCulture(), "greekgfx");
    EXPECT_EQ(Country("BBB").GetGraphicalCulture(), "greekgfx");
    EXPECT_EQ(Country("CCC").GetGraphicalCulture(), "romangfx");
    EXPECT_EQ(Country("DDD").GetGraphicalCulture(), "greekgfx");
}

TEST_F(ReadEndTest, WithoutGreekTheFirstGraphicalCultureStandsIn)
{
    countrytest::CTextReader types("romangfx\nnorthgfx\n");
    GetGraphicalCultureTypeDatabase().Load(types.Get());
    LoadCountries("AAA = { region = \"Hills\" }\n");
    EXPECT_EQ(Country("AAA").GetGraphicalCulture(), "romangfx");
    ASSERT_EQ(ErrorLines().size(), 1u);
    EXPECT_THAT(ErrorLines()[0], testing::HasSubstr("greekgfx"));

    // With no type at all the null type is named, never nothing.
    countrytest::CTextReader none("");
    GetGraphicalCultureTypeDatabase().Load(none.Get());
    LoadCountries("AAA = { region = \"Hills\" }\n");
    EXPECT_EQ(Country("AAA").GetGraphicalCulture(), "noCultureType");
    EXPECT_THAT(countrytest::Written(Country("AAA"), false), testing::HasSubstr("graphical_culture=\"noCultureType\""));
}

TEST_F(ReadEndTest, TheTechnologyIsRebuiltAndTheActiveInventionsApplied)
{
    // Naval level 1 gives its morale; stirrups (3) take the war
    // chariots (1) away, which then give nothing.
    LoadCountries("AAA = { graphical_culture = greekgfx technology = { naval_tech = { 1 0 } } active_inventions = { 1 3 4 } }\n");
    const CCountry& country = Country("AAA");
    EXPECT_EQ(country.GetTechnology().GetNavalMorale(), CFixedPoint::FromThousandths(1500));
    EXPECT_EQ(country.GetInventions(0).size(), 2u);
    EXPECT_FALSE(country.HasActiveInvention(GetTechnologyDatabase().GetInventionByIndex(1)));
}

// The difficulty rating by the number of countries that score higher.
struct SDifficultyCase
{
    int32_t stronger;
    int32_t rating;
};

class DifficultyTest : public countrytest::CountryTest, public testing::WithParamInterface<SDifficultyCase>
{
};

TEST_P(DifficultyTest, FollowsTheCountOfHigherScores)
{
    // Every other country owns ten provinces and outranks the first, which
    // owns one, on the diplomatic measure alone.
    const int32_t others = GetParam().stronger;
    std::string text = "AAA = { graphical_culture = greekgfx }\n";
    for (int32_t i = 0; i < others; ++i)
        text += "C" + std::string(1, static_cast<char>('A' + i / 26)) + std::string(1, static_cast<char>('A' + i % 26)) +
                " = { graphical_culture = greekgfx }\n";
    LoadCountries(text);
    Country("AAA").GetOwnedProvinces().PushBack(1);
    const CCountryDatabase& database = GetCountryDatabase();
    for (int32_t i = 2; i < database.GetCount(); ++i)
        for (int32_t id = 0; id < 10; ++id)
            database.GetCountry(i)->GetOwnedProvinces().PushBack(100 + id);
    EXPECT_EQ(Country("AAA").GetDifficultyRating(), GetParam().rating);
    if (others > 0) {
        EXPECT_EQ(database.GetCountry(2)->GetDifficultyRating(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, DifficultyTest,
                         testing::Values(SDifficultyCase{0, 1}, SDifficultyCase{4, 1}, SDifficultyCase{5, 2},
                                         SDifficultyCase{9, 2}, SDifficultyCase{10, 3}, SDifficultyCase{19, 3},
                                         SDifficultyCase{20, 4}, SDifficultyCase{49, 4}, SDifficultyCase{50, 5},
                                         SDifficultyCase{69, 5}, SDifficultyCase{70, 6}));

class CapitalTest : public economytest::EconomyTest
{
};

TEST_F(CapitalTest, ACountryWithProvincesGetsACapitalItOwns)
{
    CCountry& aldmoor = Country("ALD");
    aldmoor.SetCapital(0);
    aldmoor.ValidateCapital();
    EXPECT_THAT(ErrorLines(), ElementsAre("ALD has NO capital defined.\n"));
    EXPECT_NE(aldmoor.GetCapital(), 0);
    EXPECT_EQ(Province(aldmoor.GetCapital()).GetOwner(), Tag("ALD"));
    ClearLog();

    // A capital held by another owner moves to an own province.
    aldmoor.SetCapital(6);
    aldmoor.ValidateCapital();
    EXPECT_EQ(Province(aldmoor.GetCapital()).GetOwner(), Tag("ALD"));
    EXPECT_THAT(ErrorLines(), IsEmpty());
}

TEST_F(CapitalTest, RebelsAndCountriesWithoutProvincesAreNeverLogged)
{
    CCountry& rebels = Country("REB");
    rebels.GetOwnedProvinces().PushBack(3);
    rebels.ValidateCapital();
    CCountry& westmere = Country("WES");
    westmere.SetCapital(0);
    westmere.ValidateCapital();
    EXPECT_EQ(westmere.GetCapital(), 0);
    // Without a province of its own a country keeps a foreign capital.
    westmere.SetCapital(6);
    westmere.ValidateCapital();
    EXPECT_EQ(westmere.GetCapital(), 6);
    EXPECT_THAT(ErrorLines(), IsEmpty());
}
} // namespace

// How countries rate against each other, and what their land forces cost
// before the maintenance setting.
#include "game/country/tests/countrysupport.h"

#include "game/definitions/religion.h"

#include <gmock/gmock.h>

namespace
{
class RatingsTest : public countrytest::CountryTest
{
protected:
    // Eighty countries QAA, QAB, ...; the i-th owns 10 x i provinces, so
    // that its diplomatic measure is i.
    void SetUp() override
    {
        CountryTest::SetUp();
        std::string text;
        for (int32_t i = 0; i < kCount; ++i)
            text += Letters(i) + " = { }\n";
        LoadCountries(text);
        int32_t id = 1;
        for (int32_t i = 0; i < kCount; ++i)
            for (int32_t province = 0; province < 10 * i; ++province)
                Country(Letters(i).c_str()).GetOwnedProvinces().PushBack(id++);
    }
    static std::string Letters(int32_t i)
    {
        return std::string("Q") + static_cast<char>('A' + i / 26) + static_cast<char>('A' + i % 26);
    }

    static constexpr int32_t kCount = 80;
};

TEST_F(RatingsTest, TheRatingFollowsHowManyOtherCountriesMeasureMore)
{
    // The i-th is outranked by the 79 - i countries after it.
    const std::vector<std::pair<int32_t, int32_t>> cases = {
        {79, 6}, {75, 6}, {74, 5}, {70, 5}, {69, 4}, {60, 4}, {59, 3}, {30, 3}, {29, 2}, {10, 2}, {9, 1}, {1, 1}};
    for (const auto& [i, rating] : cases)
        EXPECT_EQ(Country(Letters(i).c_str()).GetDiplomaticRating(), rating) << i;
}

TEST_F(RatingsTest, EqualMeasuresAnAnnexingReligionAndCountriesWithoutLand)
{
    // The 70th measures 69 as well: neither outranks the other.
    for (int32_t i = 0; i < 10; ++i)
        Country(Letters(70).c_str()).GetOwnedProvinces().PopFront();
    EXPECT_EQ(Country(Letters(69).c_str()).GetDiplomaticRating(), 5);
    EXPECT_EQ(Country(Letters(70).c_str()).GetDiplomaticRating(), 5);
    // An annexing religion counts a third of the measure.
    EXPECT_EQ(Country(Letters(74).c_str()).GetDiplomaticRating(), 5);
    Country(Letters(78).c_str()).SetReligion(*GetReligionDatabase().GetReligion("roman_pantheon"));
    ASSERT_TRUE(Country(Letters(78).c_str()).GetReligion().GetAnnex());
    EXPECT_EQ(Country(Letters(74).c_str()).GetDiplomaticRating(), 6);
    // A country without land is never counted.
    EXPECT_EQ(Country(Letters(73).c_str()).GetDiplomaticRating(), 5);
    Country(Letters(79).c_str()).GetOwnedProvinces().Clear();
    EXPECT_EQ(Country(Letters(73).c_str()).GetDiplomaticRating(), 6);
}
} // namespace

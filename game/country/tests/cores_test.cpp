// Cores: the province's list and the country's, kept in step; a core added
// twice or removed while absent is an error that changes nothing.
#include "countrysupport.h"

#include "game/history/provincehistory.h"

#include <gmock/gmock.h>

namespace
{
using countrytest::Date;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CoreTest : public countrytest::DiplomacyTest
{
protected:
    // The copy keeps the order of the country's own list, so ElementsAre checks the order as well
    // as the membership.
    std::vector<int32_t> CoreProvinces(const char* letters)
    {
        std::vector<int32_t> ids;
        for (const int32_t id : Country(letters).GetCoreProvinces())
            ids.push_back(id);
        return ids;
    }
    CProvince m_first{4, "Vallis"};
    CProvince m_second{9, "Collis"};
};

TEST_F(CoreTest, TheCountryListsEachCoreProvinceOnce)
{
    // The flag asks for an entry in the province's history. EAS is added to the same province
    // without it, so the history text at the end holds the adding and removal of ALD alone.
    m_first.AddCore(Tag("ALD"), true);
    m_second.AddCore(Tag("ALD"));
    m_first.AddCore(Tag("EAS"));
    EXPECT_THAT(CoreProvinces("ALD"), ElementsAre(4, 9));
    EXPECT_THAT(CoreProvinces("EAS"), ElementsAre(4));
    EXPECT_THAT(ErrorLines(), IsEmpty());

    // Removing one country's core must leave the other's on the same province, and must take
    // province 4 alone out of ALD's list, leaving 9.
    m_first.RemoveCore(Tag("ALD"), true);
    EXPECT_FALSE(m_first.IsCore(Tag("ALD")));
    EXPECT_TRUE(m_first.IsCore(Tag("EAS")));
    EXPECT_THAT(CoreProvinces("ALD"), ElementsAre(9));
    EXPECT_EQ(scripttest::WriteText(m_first.GetHistory()),
              "480.1.1={\nadd_core=\"ALD\"\n}\n480.1.1={\nremove_core=\"ALD\"\n}\n");
}

TEST_F(CoreTest, AddingTwiceOrRemovingWhatIsNotThereIsLogged)
{
    m_first.AddCore(Tag("ALD"));
    // Both refused calls ask for a record, yet the history stays empty: a change that did not
    // happen must not be written down.
    m_first.AddCore(Tag("ALD"), true);
    m_first.RemoveCore(Tag("NOR"), true);
    EXPECT_THAT(m_first.GetCores(), ElementsAre(Tag("ALD")));
    EXPECT_THAT(CoreProvinces("ALD"), ElementsAre(4));
    EXPECT_TRUE(m_first.GetHistory().GetChildren().empty());
    EXPECT_THAT(ErrorLines(), ElementsAre("Failed to set prov 4 as core for ALD, it is allready core!\n",
                                          "Failed to remove prov 4 as core for NOR, it hasnt got it!\n"));
}
} // namespace

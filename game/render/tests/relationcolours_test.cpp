// The relations map mode's colours of a province: the first by how its
// owner's record about the reference country stands (the first that holds
// of a fixed order), the second green on a core of the reference.
#include "game/country/tests/countrysupport.h"

#include "engine/graphics/color.h"
#include "game/country/countryrelation.h"
#include "game/military/war.h"
#include "game/render/provincemanager.h"

#include <gmock/gmock.h>

#include <functional>

namespace
{
uint32_t Argb(float r, float g, float b)
{
    return CColor(r, g, b, 1.0f).ToArgb();
}

const uint32_t SELF = Argb(0.0f, 0.9f, 0.0f);
const uint32_t WAR_ALLY = Argb(0.0f, 0.8f, 0.9f);
const uint32_t UNION_OR_TRIBUTE = Argb(0.0f, 0.7f, 0.0f);
const uint32_t ALLY = Argb(0.0f, 0.7f, 0.7f);
const uint32_t ENEMY = Argb(0.7f, 0.0f, 0.0f);
const uint32_t MARRIED = Argb(0.0f, 0.5f, 0.5f);
const uint32_t NEUTRAL = Argb(0.5f, 0.5f, 0.5f);

class RelationColoursTest : public countrytest::DiplomacyTest
{
protected:
    std::pair<uint32_t, uint32_t> Colours(const CCountryTag& reference)
    {
        bool missing = false;
        const auto colours = CProvinceManager::RelationsColours(m_province, reference, missing);
        EXPECT_FALSE(missing);
        return colours;
    }

    CProvince m_province{4, "Vallis"};
    CAllianceRelation m_alliance;
    CUnionRelation m_union;
    CTributeRelation m_tribute;
    CRoyalMarriageRelation m_marriage;
    CWar m_war;
};

TEST_F(RelationColoursTest, TheOwnersStandingTowardTheReferenceGivesTheFirstColour)
{
    // The province is EAS's; the reference country is ALD. Only EAS's record
    // about ALD is set: the colour reads the owner's record.
    m_province.SetOwner(Tag("EAS"), CDate(), false, false);
    m_province.SetController(Tag("EAS"), CDate(), false);
    struct SCase
    {
        const char* name;
        std::function<void(CCountryRelation&)> set;
        uint32_t colour;
    };
    const SCase cases[] = {
        {"nothing", [](CCountryRelation&) {}, NEUTRAL},
        {"royal marriage", [this](CCountryRelation& r) { r.SetRoyalMarriage(&m_marriage); }, MARRIED},
        {"at war", [this](CCountryRelation& r) { r.SetWar(&m_war); }, ENEMY},
        {"at war, married", [this](CCountryRelation& r) { r.SetWar(&m_war);
             r.SetRoyalMarriage(&m_marriage); },
         ENEMY},
        {"allied", [this](CCountryRelation& r) { r.SetAlliance(&m_alliance); }, ALLY},
        {"union", [this](CCountryRelation& r) { r.SetUnionOrTribute(&m_union); }, UNION_OR_TRIBUTE},
        {"tribute, allied", [this](CCountryRelation& r) { r.SetUnionOrTribute(&m_tribute);
             r.SetAlliance(&m_alliance); },
         UNION_OR_TRIBUTE},
        // An ally fighting beside the reference is shown as a war ally.
        {"allied war ally", [this](CCountryRelation& r) { r.SetAlliance(&m_alliance);
             r.SetWarAlly(true); }, WAR_ALLY},
    };
    CCountryRelation& record = Record("EAS", "ALD");
    for (const SCase& c : cases) {
        record.Reset();
        c.set(record);
        EXPECT_EQ(Colours(Tag("ALD")), std::pair(c.colour, c.colour)) << c.name;
        // The other way round the records say nothing.
        EXPECT_EQ(Colours(Tag("NOR")).first, NEUTRAL) << c.name;
    }
    record.Reset();

    // The reference's own province, whatever its records say.
    Record("EAS", "EAS").SetWar(&m_war);
    EXPECT_EQ(Colours(Tag("EAS")), std::pair(SELF, SELF));
    Record("EAS", "EAS").Reset();
}

TEST_F(RelationColoursTest, ACoreOfTheReferenceIsGreenInTheSecondColour)
{
    m_province.SetOwner(Tag("EAS"), CDate(), false, false);
    m_province.SetController(Tag("EAS"), CDate(), false);
    m_province.AddCore(Tag("ALD"));
    Record("EAS", "ALD").SetWar(&m_war);
    EXPECT_EQ(Colours(Tag("ALD")), std::pair(ENEMY, SELF));
    EXPECT_EQ(Colours(Tag("NOR")), std::pair(NEUTRAL, NEUTRAL));
    Record("EAS", "ALD").Reset();

    // Unowned, the province is grey, and still green underneath for the
    // country that holds a core on it.
    m_province.SetOwner(CCountryTag(), CDate(), false, false);
    m_province.SetController(CCountryTag(), CDate(), false);
    EXPECT_EQ(Colours(Tag("ALD")), std::pair(NEUTRAL, SELF));
    EXPECT_EQ(Colours(Tag("NOR")), std::pair(NEUTRAL, NEUTRAL));
    // With no reference country (no player) all is grey.
    EXPECT_EQ(Colours(CCountryTag()), std::pair(NEUTRAL, NEUTRAL));
}

TEST_F(RelationColoursTest, AReferenceBeyondTheOwnersRecordsIsGreyAndReported)
{
    m_province.SetOwner(Tag("EAS"), CDate(), false, false);
    m_province.SetController(Tag("EAS"), CDate(), false);
    for (const int32_t index : {-1, Country("EAS").GetRelationCount()}) {
        bool missing = false;
        EXPECT_EQ(CProvinceManager::RelationsColours(m_province, CCountryTag("ZZZ", index), missing),
                  std::pair(NEUTRAL, NEUTRAL))
            << index;
        EXPECT_TRUE(missing) << index;
    }
}

} // namespace

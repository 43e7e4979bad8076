// The conditions on how the scope's country stands toward another country,
// in the sample world at the start of a new game: how the other country is
// named and resolved, when the rival, threat and casus belli tests hold, and
// their tooltip lines in both senses.
#include "game/script/tests/triggerworld.h"

#include "engine/script/keywordids.h"
#include "game/country/country.h"
#include "game/country/countryrelation.h"
#include "game/script/countryrelationtriggers.h"
#include "game/script/scope.h"
#include "game/script/tests/triggersupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
using triggertest::OnlyCondition;
using triggertest::ReadConditions;

class CountryRelationTriggersTest : public triggertest::TriggerWorldTest
{
protected:
    // The country's working strategy read from the statements of its save
    // block.
    static void ReadStrategy(CCountry& country, const std::string& block)
    {
        modifiertest::CTextReader reader("ai = {\n" + block + "\n}\n");
        ASSERT_TRUE(reader.Get().NextStatement());
        country.HandleToken(reader.Get(), KEYWORD_AI);
    }
    // Aldmoor's rivals and threats: a positive value, exactly 0 and a
    // negative value in each list.
    static void ReadAldmoorStrategy()
    {
        ReadStrategy(Country("ALD"), "rival = { id = \"EAS\" value = 25 }\n"
                                     "rival = { id = \"WES\" value = 0 }\n"
                                     "rival = { id = \"RED\" value = -3 }\n"
                                     "threat = { id = \"NOR\" value = 5 }\n"
                                     "threat = { id = \"WES\" value = 0 }\n"
                                     "threat = { id = \"EAS\" value = -1 }");
    }
};

TEST_F(CountryRelationTriggersTest, EachKeywordBuildsItsKindAndReadsTheOtherCountry)
{
    const auto rival = ReadConditions("is_rival_country = EAS");
    const auto& node = OnlyCondition<CIsRivalCountryTrigger>(*rival);
    EXPECT_EQ(node.GetStoredTag(), Tag("EAS"));
    EXPECT_FALSE(node.IsThis());
    EXPECT_FALSE(node.IsFrom());

    const auto threat = ReadConditions("is_threat_country = this");
    const auto& thisNode = OnlyCondition<CIsThreatCountryTrigger>(*threat);
    EXPECT_TRUE(thisNode.IsThis());
    EXPECT_EQ(thisNode.GetStoredTag().GetIndex(), 0);

    const auto casusBelli = ReadConditions("casus_belli = from");
    const auto& fromNode = OnlyCondition<CCasusBelliTrigger>(*casusBelli);
    EXPECT_TRUE(fromNode.IsFrom());
    EXPECT_FALSE(fromNode.IsThis());

    // Letters no country has name the null country at index 0.
    const auto unknown = ReadConditions("casus_belli = QQQ");
    EXPECT_EQ(OnlyCondition<CCasusBelliTrigger>(*unknown).GetStoredTag().GetIndex(), 0);
    EXPECT_EQ(OnlyCondition<CCasusBelliTrigger>(*unknown).GetStoredTag().GetLetters(), "---");
    EXPECT_TRUE(m_log->lines.empty());
}

TEST_F(CountryRelationTriggersTest, RivalsAndThreatsNeedAValueAboveZero)
{
    ReadAldmoorStrategy();
    struct SCase
    {
        const char* condition;
        bool holds;
    };
    const SCase cases[] = {
        {"is_rival_country = EAS", true},   {"is_rival_country = WES", false}, // exactly 0
        {"is_rival_country = RED", false},  {"is_rival_country = NOR", false}, // a threat only
        {"is_rival_country = QQQ", false},  {"is_threat_country = NOR", true},
        {"is_threat_country = WES", false}, {"is_threat_country = EAS", false}, // a rival with -1
        {"is_threat_country = QQQ", false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Holds(c.condition, ScopeOf("ALD")), c.holds) << c.condition;
    // Another country's strategy lists nothing of Aldmoor's.
    EXPECT_FALSE(Holds("is_rival_country = EAS", ScopeOf("EAS")));
    EXPECT_FALSE(Holds("is_threat_country = NOR", ScopeOf("NOR")));
    // The country tested is that of the scope's own tag: a province of
    // Aldmoor's does not stand in for it.
    EXPECT_FALSE(Holds("is_rival_country = EAS", ScopeOf(nullptr, 1)));
    // A tag outside the country database has no strategy.
    CScope stray(1);
    stray.SetThis(CCountryTag("ZZZ", 9999));
    EXPECT_FALSE(Holds("is_rival_country = EAS", stray));
    EXPECT_FALSE(Holds("casus_belli = EAS", stray));
}

TEST_F(CountryRelationTriggersTest, ACasusBelliHoldsOneWay)
{
    ASSERT_NE(Country("ALD").AddCasusBelli(Tag("EAS")), nullptr);
    EXPECT_TRUE(Holds("casus_belli = EAS", ScopeOf("ALD")));
    EXPECT_FALSE(Holds("casus_belli = ALD", ScopeOf("EAS")));
    EXPECT_FALSE(Holds("casus_belli = NOR", ScopeOf("ALD")));
    // The null country's record is never one of a casus belli.
    EXPECT_FALSE(Holds("casus_belli = QQQ", ScopeOf("ALD")));
}

TEST_F(CountryRelationTriggersTest, ThisAndFromComeFromTheRoot)
{
    ReadAldmoorStrategy();
    ASSERT_NE(Country("ALD").AddCasusBelli(Tag("EAS")), nullptr);
    ASSERT_EQ(Province(5).GetOwner(), Tag("EAS"));

    // A root without a tag of its own but with Eastfold's province; the
    // conditions are asked in Aldmoor's scope below it.
    const CScope root = ScopeOf(nullptr, 5);
    CScope scope = ScopeOf("ALD");
    scope.SetRoot(&root);
    // The rival kind falls back to the owner of the root's province ...
    EXPECT_TRUE(Holds("is_rival_country = this", scope));
    EXPECT_FALSE(Holds("is_threat_country = this", scope));
    // ... while the casus belli keeps "---" and reads the record of index 0.
    EXPECT_FALSE(Holds("casus_belli = this", scope));
    EXPECT_TRUE(Holds("casus_belli = EAS", scope));

    // "this" as the root's own tag.
    CScope eastRoot = ScopeOf("EAS");
    CScope below = ScopeOf("ALD");
    below.SetRoot(&eastRoot);
    EXPECT_TRUE(Holds("casus_belli = this", below));
    EXPECT_TRUE(Holds("is_rival_country = this", below));

    // "from" is the root's from-country, not the scope's.
    CScope fromRoot = ScopeOf("NOR");
    fromRoot.SetFrom(Tag("EAS"));
    CScope inner = ScopeOf("ALD");
    inner.SetFrom(Tag("NOR"));
    inner.SetRoot(&fromRoot);
    EXPECT_TRUE(Holds("is_rival_country = from", inner));
    EXPECT_FALSE(Holds("is_threat_country = from", inner));
    EXPECT_TRUE(Holds("casus_belli = from", inner));
    fromRoot.SetFrom(Tag("NOR"));
    EXPECT_FALSE(Holds("is_rival_country = from", inner));
    EXPECT_TRUE(Holds("is_threat_country = from", inner));
    EXPECT_FALSE(Holds("casus_belli = from", inner));

    // A from-country beyond the relation records holds no casus belli.
    fromRoot.SetFrom(CCountryTag("ZZZ", 9999));
    EXPECT_FALSE(Holds("casus_belli = from", inner));
}

TEST_F(CountryRelationTriggersTest, TooltipLinesInBothSenses)
{
    ReadAldmoorStrategy();
    const CScope scope = ScopeOf("ALD");
    struct SCase
    {
        const char* condition;
        const char* line;
        const char* negatedLine;
    };
    const SCase cases[] = {
        {"is_rival_country = EAS", "Is a rival of \xA7YEastfold\xA7W\n", "Is no rival of \xA7YEastfold\xA7W\n"},
        {"is_threat_country = NOR", "Sees \xA7YNorthreach\xA7W as a threat\n",
         "Does not see \xA7YNorthreach\xA7W as a threat\n"},
        {"casus_belli = WES", "Has a casus belli against Westmere\n", "Has no casus belli against Westmere\n"},
    };
    for (const SCase& c : cases) {
        const auto block = ReadConditions(c.condition);
        EXPECT_EQ(OnlyCondition(*block).GetTooltip(scope, false, 0), c.line) << c.condition;
        EXPECT_EQ(OnlyCondition(*block).GetTooltip(scope, true, 0), c.negatedLine) << c.condition;
    }

    // Inside a "not" the threat line is worded the other way round the same
    // name, and its mark says the threat is there.
    EXPECT_EQ(ReadConditions("not = { is_threat_country = NOR }")->GetChildrenTooltip(scope, false, 0),
              "(\xA7R*\xA7W)Does not see \xA7YNorthreach\xA7W as a threat\n");

    // The line names the country resolved in the scope it is given.
    CScope fromScope = ScopeOf("ALD");
    fromScope.SetFrom(Tag("RED"));
    EXPECT_EQ(ReadConditions("casus_belli = from")->GetChildrenTooltip(fromScope, false, 0),
              "(\xA7R*\xA7W)Has a casus belli against Redmarsh\n");
    EXPECT_EQ(ReadConditions("is_rival_country = this")->GetChildrenTooltip(fromScope, true, 0),
              "(\xA7G*\xA7W)Is no rival of \xA7YAldmoor\xA7W\n");
    EXPECT_TRUE(m_log->lines.empty());
}
} // namespace

/*
 * Feeds short script texts to the government database and checks the kinds, idea slots, conversion
 * costs, office terms, tooltips and ruler titles that come out. The databases, the texts and the
 * log are reached through global accessors, so a test loads first and then reads back what the
 * load left there. The order is texts, idea groups, governments and last office terms, which are
 * attached to governments by name. The log counts as output too: the tests compare setup and error
 * lines as well as values.
 */
#include "engine/script/tests/scriptroundtrip.h"
#include "game/definitions/culture.h"
#include "game/definitions/government.h"
#include "game/definitions/governmentdatabase.h"
#include "game/definitions/religion.h"
#include "technologysupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using techtest::CDefinitionsTest;
using techtest::Fixed;
using techtest::InstallTexts;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// One "key;text;" line for each text the tests show. The texts with $ marks nest: for a term of
// 1825 days TERM_FOR_X_YEARS becomes "5 years", and that fills $DURATION$ in RULER_TERM to give
// "Ruler's term: 5 years". A changed wording here must be changed in the expected tooltips and log
// lines too.
constexpr const char* kTexts = "nogovernment;No government;\n"
                               "kingdom;Kingdom;\n"
                               "senate;Senate;\n"
                               "tribe;Tribe;\n"
                               "military_ideas;Military ideas;\n"
                               "civic_ideas;Civic ideas;\n"
                               "STABILITY_COST;Stability cost;\n"
                               "LEDGER_TYPE;Type;\n"
                               "MONARCHY;Monarchy;\n"
                               "TRIBALISM;Tribal;\n"
                               "REPUBLIC;Republic;\n"
                               "TERM_FOR_LIFE;for life;\n"
                               "TERM_FOR_X_YEARS;$YEARS$ years;\n"
                               "RULER_TERM;Ruler's term: $DURATION$;\n"
                               "AT_ONCE;at once;\n"
                               "AFTER_X_YEARS;after $YEARS$ years;\n"
                               "ELECTION_DELAY;Elections: $DURATION$;\n";

constexpr const char* kIdeas = "military_ideas = { drill = { land_morale = 0.1 } }\n"
                               "civic_ideas = { law = { } }\n";

// One government of each kind. The kingdom names senate and tribe before their blocks appear, so a
// conversion has to work whatever the order of the blocks. The cost of 0 for tribe and the senate
// naming itself are the two edge cases of the conversion table.
constexpr const char* kGovernments = "kingdom = {\n"
                                     "    monarchy = yes\n"
                                     "    military_ideas = 2\n"
                                     "    allowed_conversion = { senate = 1.25 tribe = 0 }\n"
                                     "    stability_cost = 10\n"
                                     "}\n"
                                     "senate = {\n"
                                     "    republic = yes\n"
                                     "    election_delay = 5\n"
                                     "    civic_ideas = 1\n"
                                     "    allowed_conversion = { kingdom = 1 senate = 2 }\n"
                                     "}\n"
                                     "tribe = { tribal = yes religion = yes }\n";

class GovernmentsTest : public CDefinitionsTest
{
protected:
    // Texts go in before anything is loaded because the lines a load logs carry display names. The
    // idea groups come before the governments, whose blocks use group names such as military_ideas
    // as keys and whose slots are asked for by group index.
    void SetUp() override
    {
        CDefinitionsTest::SetUp();
        InstallTexts(kTexts);
        LoadIdeas(kIdeas);
    }

    // The name must belong to a loaded government, since the result is dereferenced. The reference
    // points into the database, so it is fetched again after a new load.
    static CGovernment& Government(const std::string& name)
    {
        CGovernment* government = GetGovernmentDatabase().GetGovernment(name);
        EXPECT_NE(government, nullptr) << name;
        return *government;
    }
    // Gives the number GetIdeaSlots expects. The name must be a group of kIdeas, as the lookup
    // result is used directly.
    static int32_t GroupIndex(const std::string& name) { return GetIdeaDatabase().GetIdeaGroup(name)->GetIndex(); }
};

TEST_F(GovernmentsTest, LoadingLogsEachGovernmentWithItsLegalConversions)
{
    LoadGovernments(kGovernments);

    // The null government takes number 0, so the first block of the file gets 1. A conversion is
    // counted as legal when its cost is above 0: the kingdom lists two but tribe costs 0, which
    // leaves 1, while the senate's own name counts and makes 2.
    EXPECT_THAT(LinesStartingWith(LOG_SETUP, "Government #"),
                ElementsAre("Government #0 tag = nogovernment name = No government num_of_legal_conversions = 0\n",
                            "Government #1 tag = kingdom name = Kingdom num_of_legal_conversions = 1\n",
                            "Government #2 tag = senate name = Senate num_of_legal_conversions = 2\n",
                            "Government #3 tag = tribe name = Tribe num_of_legal_conversions = 0\n"));
    EXPECT_THAT(ErrorLines(), ::testing::IsEmpty());

    const CGovernmentDatabase& database = GetGovernmentDatabase();
    ASSERT_EQ(database.GetElements().size(), 4u);
    EXPECT_EQ(database.GetGovernment("nogovernment"), &GetNoGovernment());
    EXPECT_FALSE(GetNoGovernment().IsValid());
    EXPECT_TRUE(Government("tribe").IsValid());
    // Names are matched in full and with their case: neither "Kingdom" nor the beginning "king"
    // finds the kingdom.
    EXPECT_EQ(database.GetGovernment("Kingdom"), nullptr);
    EXPECT_EQ(database.GetGovernment("king"), nullptr);

    CGovernment& kingdom = Government("kingdom");
    CGovernment& senate = Government("senate");
    CGovernment& tribe = Government("tribe");
    EXPECT_EQ(kingdom.GetIndex(), 1);
    EXPECT_EQ(kingdom.GetKind(), GOVERNMENT_MONARCHY);
    EXPECT_EQ(senate.GetKind(), GOVERNMENT_REPUBLIC);
    EXPECT_EQ(tribe.GetKind(), GOVERNMENT_TRIBAL);
    EXPECT_TRUE(tribe.IsReligious());
    EXPECT_FALSE(kingdom.IsReligious());
    EXPECT_EQ(senate.GetElectionDelay(), 5);

    // Idea slots of the groups a block names; 0 for the others.
    EXPECT_EQ(kingdom.GetIdeaSlots(GroupIndex("military_ideas")), 2);
    EXPECT_EQ(kingdom.GetIdeaSlots(GroupIndex("civic_ideas")), 0);
    EXPECT_EQ(kingdom.GetIdeaSlotTotal(), 2);
    EXPECT_EQ(senate.GetIdeaSlots(GroupIndex("civic_ideas")), 1);
    EXPECT_EQ(tribe.GetIdeaSlotTotal(), 0);
    // The other keys are modifier values.
    EXPECT_EQ(kingdom.GetValue(8), Fixed(10000));

    // Costs are held in thousandths, so 1.25 reads back as 1250. A listed cost of 0 and a
    // government without a list both end in a refusal, as the tribe shows from either side.
    EXPECT_EQ(kingdom.GetConversionCost(senate), Fixed(1250));
    EXPECT_TRUE(kingdom.CanConvertTo(senate));
    EXPECT_EQ(kingdom.GetConversionCost(tribe), Fixed(0));
    EXPECT_FALSE(kingdom.CanConvertTo(tribe));
    EXPECT_TRUE(senate.CanConvertTo(senate));
    EXPECT_FALSE(tribe.CanConvertTo(kingdom));
    EXPECT_FALSE(GetNoGovernment().CanConvertTo(kingdom));
}

TEST_F(GovernmentsTest, KeysOfAGovernmentBlock)
{
    struct SCase
    {
        const char* block;
        EGovernmentKind kind;
        bool religious;
        int32_t electionDelay;
    };
    // Of two kinds set to yes the later one wins, while a kind set to another word leaves the
    // earlier choice alone. The religion flag differs: its last word decides, so yes followed by
    // maybe ends as false. A delay that is no number reads as 0, a negative one is kept as
    // written, and an empty block is a monarchy.
    const SCase cases[] = {
        {"tribal = yes republic = yes", GOVERNMENT_REPUBLIC, false, 0},
        {"republic = yes tribal = yes", GOVERNMENT_TRIBAL, false, 0},
        {"republic = yes monarchy = no", GOVERNMENT_REPUBLIC, false, 0},
        {"religion = yes religion = no", GOVERNMENT_MONARCHY, false, 0},
        {"religion = yes", GOVERNMENT_MONARCHY, true, 0},
        {"religion = yes religion = maybe", GOVERNMENT_MONARCHY, false, 0},
        {"republic = yes tribal = perhaps", GOVERNMENT_REPUBLIC, false, 0},
        {"election_delay = soon", GOVERNMENT_MONARCHY, false, 0},
        {"election_delay = -3", GOVERNMENT_MONARCHY, false, -3},
        {"", GOVERNMENT_MONARCHY, false, 0},
    };
    for (const SCase& c : cases) {
        // Without this the error lines of one case would still be there for the next. The load
        // below also has to start from fresh defaults: the block with a lone "religion = yes" is
        // followed by ones that expect the flag to be false.
        ClearLog();
        LoadGovernments(std::string("state = { ") + c.block + " }");
        const CGovernment& government = Government("state");
        EXPECT_EQ(government.GetKind(), c.kind) << c.block;
        EXPECT_EQ(government.IsReligious(), c.religious) << c.block;
        EXPECT_EQ(government.GetElectionDelay(), c.electionDelay) << c.block;
        // A word other than yes is a no, not an error.
        EXPECT_EQ(ErrorLines(), std::vector<std::string>{}) << c.block;
    }
}

TEST_F(GovernmentsTest, ABlockWhereYesOrNoBelongsIsMalformedAndTheRestIsRead)
{
    // The faulty value costs one error line and leaves the flag at its default; reading goes on
    // after the closing brace, so the republic key still counts.
    LoadGovernments("state = { religion = { yes } republic = yes }\n");
    const CGovernment& government = Government("state");
    EXPECT_FALSE(government.IsReligious());
    EXPECT_EQ(government.GetKind(), GOVERNMENT_REPUBLIC);
    EXPECT_THAT(ErrorLines(), ElementsAre(HasSubstr("Malformed")));
}

TEST_F(GovernmentsTest, ConversionsToUnknownGovernmentsAreReportedAndPassedOver)
{
    LoadGovernments("kingdom = { allowed_conversion = { empire = 2 senate = 1 senate = 3 kingdom = 1.5 tribe = -1 } }\n"
                    "senate = { }\n"
                    "tribe = { }\n");

    // The one line expected is for empire. Senate and tribe are defined further down the same text
    // and must not be reported, so names can't be judged while the kingdom's block is being read.
    // The message ends in the display name, not the tag.
    EXPECT_THAT(LinesOn(LOG_ERROR),
                ElementsAre("Unknown government ==>'empire'<==  as allowed conversion for.Kingdom\n"));
    const CGovernment& kingdom = Government("kingdom");
    // The size is that of the written list: the unknown empire and both senate entries are still
    // in it.
    EXPECT_EQ(kingdom.GetAllowedConversions().size(), 5u);
    // A name given twice keeps the later cost; a government may name itself;
    // a cost of 0 or below is kept but allows nothing.
    EXPECT_EQ(kingdom.GetConversionCost(Government("senate")), Fixed(3000));
    EXPECT_TRUE(kingdom.CanConvertTo(kingdom));
    EXPECT_EQ(kingdom.GetConversionCost(Government("tribe")), Fixed(-1000));
    EXPECT_FALSE(kingdom.CanConvertTo(Government("tribe")));
    // Five entries give 2 legal conversions: senate counts once with its later cost of 3, the
    // kingdom itself counts with 1.5, and empire and the negative tribe do not.
    EXPECT_THAT(LinesStartingWith(LOG_SETUP, "Government #1"),
                ElementsAre("Government #1 tag = kingdom name = Kingdom num_of_legal_conversions = 2\n"));
}

TEST_F(GovernmentsTest, OfficeTermsOfAnUnknownGovernmentAreSkippedAndTheRestIsRead)
{
    LoadGovernments(kGovernments);
    // Terms are numbers of days and are matched to governments by name, so the governments are
    // loaded first. The unknown block stands in the middle to show that the one after it is still
    // read.
    LoadOfficeTerms("senate = { title_ruler = 1825 title_general = 365 title_general = 730 }\n"
                    "empire = { title_ruler = 10 }\n"
                    "tribe = { title_ruler = 500 }\n");

    const std::vector<std::string> errors = LinesOn(LOG_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("Unknown government 'empire'"));

    EXPECT_EQ(Government("senate").GetOfficeTerm("title_ruler"), 1825);
    // A title given twice answers with the later term.
    EXPECT_EQ(Government("senate").GetOfficeTerm("title_general"), 730);
    EXPECT_EQ(Government("tribe").GetOfficeTerm("title_ruler"), 500);
    // No entry: the office is held for life.
    EXPECT_EQ(Government("senate").GetOfficeTerm("title_admiral"), -1);
    EXPECT_EQ(Government("kingdom").GetOfficeTerm("title_ruler"), -1);
}

TEST_F(GovernmentsTest, TooltipShowsTheKindTheRulersTermTheElectionsTheIdeaSlotsAndTheValues)
{
    LoadGovernments(kGovernments + std::string("council = { republic = yes election_delay = -2 }\n"));
    // The kingdom is left out on purpose of this list, which makes its ruler serve for life; a
    // term of 0 is a different case and shows as "0 years".
    LoadOfficeTerms("senate = { title_ruler = 1825 }\n"
                    "tribe = { title_ruler = 500 }\n"
                    "council = { title_ruler = 0 }\n");

    // A ruler for life gets no line about elections, and a group without slots, here the civic
    // ideas, gets none either. The modifier values come last and end without a line break.
    EXPECT_EQ(Government("kingdom").GetTooltip(),
              "Type: \xA7YMonarchy\xA7W\nRuler's term: for life\nMilitary ideas: \xA7Y" "2\xA7W\n"
              "Stability cost: \xA7R+10.00\xA7W");
    // The term is divided into years of 365 days, 1825 / 365 = 5, whereas election_delay is
    // already in years and is shown as it stands.
    EXPECT_EQ(Government("senate").GetTooltip(), "Type: \xA7YRepublic\xA7W\nRuler's term: 5 years\n"
                                                 "Elections: after 5 years\nCivic ideas: \xA7Y"
                                                 "1\xA7W\n");
    // 500 days are 1.37 years, shown as 1; an election delay below 1 holds
    // the election at once.
    EXPECT_EQ(Government("tribe").GetTooltip(),
              "Type: \xA7YTribal\xA7W\nRuler's term: 1 years\nElections: at once\n");
    EXPECT_EQ(Government("council").GetTooltip(),
              "Type: \xA7YRepublic\xA7W\nRuler's term: 0 years\nElections: at once\n");
    // The tooltip stands in the description's place; the modifier text is
    // the values alone.
    EXPECT_EQ(Government("kingdom").GetDescription(), Government("kingdom").GetTooltip());
    EXPECT_EQ(Government("kingdom").GetModifierText(), "Stability cost: \xA7R+10.00\xA7W");
    EXPECT_EQ(Government("kingdom").GetName(), "Kingdom");
}

// The key grows from kingdom_ruler by _female, then _vassal, then one name. The names are tried as
// culture, culture group, religion, religion group and at last none. A vassal goes through that
// whole row with _vassal first, so even the bare kingdom_ruler_vassal beats kingdom_ruler_roman,
// and then again without it.
TEST_F(GovernmentsTest, RulerTitlesAreProbedFromTheMostParticularKeyToTheGeneralOne)
{
    LoadGovernments(kGovernments);
    // Built by hand instead of loaded, as the probing needs their names and groups. A group is
    // declared before its member because it is handed to the member's constructor.
    CCultureGroup latin("latin", 1);
    CCulture roman(latin, "roman");
    CReligionGroup pagan("pagan", 1);
    CReligion olympian(pagan, 1, "olympian");

    struct SCase
    {
        const char* texts;
        bool female;
        bool vassal;
        bool withCulture;
        bool withReligion;
        const char* title;
    };
    const SCase cases[] = {
        {"kingdom_ruler;King;\n", false, false, true, true, "King"},
        {"kingdom_ruler;King;\nkingdom_ruler_roman;Rex;\nkingdom_ruler_latin;Latin king;\n", false, false, true, true,
         "Rex"},
        {"kingdom_ruler_latin;Latin king;\nkingdom_ruler_olympian;Priest king;\n", false, false, true, true,
         "Latin king"},
        {"kingdom_ruler_olympian;Priest king;\nkingdom_ruler_pagan;Pagan king;\n", false, false, true, true,
         "Priest king"},
        {"kingdom_ruler_pagan;Pagan king;\n", false, false, true, true, "Pagan king"},
        // A subject's titles come first.
        {"kingdom_ruler_roman;Rex;\nkingdom_ruler_vassal;Client king;\n", false, true, true, true, "Client king"},
        {"kingdom_ruler_vassal_latin;A;\nkingdom_ruler_vassal_olympian;B;\n", false, true, true, true, "A"},
        {"kingdom_ruler_vassal_pagan;A;\nkingdom_ruler_vassal;B;\n", false, true, true, true, "A"},
        {"kingdom_ruler_female_vassal_roman;Client queen;\nkingdom_ruler_female_vassal;Q;\n", true, true, true, true,
         "Client queen"},
        {"kingdom_ruler_vassal;Client king;\n", false, false, true, true, "kingdom_ruler"},
        // Without a culture or a religion only the others are probed.
        {"kingdom_ruler;King;\nkingdom_ruler_roman;Rex;\n", false, false, false, true, "King"},
        {"kingdom_ruler_pagan;Pagan king;\nkingdom_ruler_vassal;V;\n", false, true, true, false, "V"},
        // No variant has a text: the text of the plain key, the key itself.
        {"", true, true, true, true, "kingdom_ruler_female"},
    };
    for (const SCase& c : cases) {
        // This must replace the earlier texts, not add to them: "King" is installed by the first
        // case, yet a later one expects the bare key kingdom_ruler. The governments stay loaded
        // throughout, so a title has to be looked up at the time of the call.
        InstallTexts(c.texts);
        EXPECT_EQ(Government("kingdom").GetRulerTitle(c.female, c.withReligion ? &olympian : nullptr,
                                                      c.withCulture ? &roman : nullptr, c.vassal),
                  c.title)
            << c.texts;
    }
}

TEST_F(GovernmentsTest, AnIndexOutsideTheDatabaseGivesTheNullGovernment)
{
    LoadGovernments(kGovernments);
    // Four governments have the indices 0 to 3. One past the end and -1 each log an error, hence
    // the two lines.
    EXPECT_EQ(&GetGovernmentDatabase().GetByIndex(3), &Government("tribe"));
    EXPECT_EQ(&GetGovernmentDatabase().GetByIndex(4), &GetNoGovernment());
    EXPECT_EQ(&GetGovernmentDatabase().GetByIndex(-1), &GetNoGovernment());
    EXPECT_EQ(LinesOn(LOG_ERROR).size(), 2u);
}

TEST_F(GovernmentsTest, AnEmptyFileHoldsTheNullGovernmentOnly)
{
    LoadGovernments("");
    EXPECT_EQ(GetGovernmentDatabase().GetElements().size(), 1u);
    EXPECT_THAT(LinesStartingWith(LOG_SETUP, "Government #"),
                ElementsAre("Government #0 tag = nogovernment name = No government num_of_legal_conversions = 0\n"));
}

TEST(KeyValueTest, WritesTheKeyQuotedAndTheValueAndReadsThemBack)
{
    const CKeyValue term("title_ruler", 1825);
    // Needs no fixture, since the pair refers to no database. The text is compared exactly, with
    // quotes and line breaks, before it is read into an empty pair.
    const std::string text = scripttest::WriteText(term);
    EXPECT_EQ(text, "key=\"title_ruler\"\nvalue=1825\n");
    CKeyValue copy;
    scripttest::ReadText(copy, text);
    EXPECT_EQ(copy.GetKey(), "title_ruler");
    EXPECT_EQ(copy.GetValue(), 1825);
}
} // namespace

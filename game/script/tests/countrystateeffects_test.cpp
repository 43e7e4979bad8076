// The country state effects: what each changes in the scope's country (or
// its province), the history entry it files today, its line, and the
// statements that name nothing and so do nothing; the religion drawn at
// random, the omens' strength and change_tag through an event option, a
// save and a load.
#include "engine/platform/fixedpoint.h"
#include "engine/script/keywordids.h"
#include "game/country/country.h"
#include "game/definitions/culture.h"
#include "game/definitions/government.h"
#include "game/definitions/governmentdatabase.h"
#include "game/definitions/idea.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/omen.h"
#include "game/definitions/religion.h"
#include "game/definitions/technologygroup.h"
#include "game/definitions/tests/modifiersupport.h"
#include "game/map/province.h"
#include "game/script/countrystateeffects.h"
#include "game/script/tests/worldeffectsupport.h"
#include "game/state/gamestate.h"
#include "engine/platform/bytebuffer.h"
#include "engine/platform/memoryfile.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/tokensource.h"
#include "game/country/countrydatabase.h"
#include "game/country/countryrelation.h"
#include "game/events/event.h"
#include "game/events/eventmanager.h"
#include "game/map/gamelink.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace
{
using effecttest::EffectWorldTest;
using effecttest::EntriesFiledBy;
using effecttest::OnlyEffect;
using effecttest::ReadEffects;

// Runs country state effects against the sample world that the base fixture loads. The helpers are
// static, so the lambdas in the tests can call them without capturing the fixture.
class CountryStateEffectsTest : public EffectWorldTest
{
protected:
    // The base has to set up the world before the texts go in. Each text is cut down to one marker
    // word and its $...$ slots, so an expected line can be written by hand: "capital = 2" gives
    // "capital " and the name of province 2.
    void SetUp() override
    {
        EffectWorldTest::SetUp();
        modifiertest::InstallTexts("CAPITAL_CHANGE;capital $NEW$;\n"
                                   "RELIGION_CHANGE;religion $NEW$;\n"
                                   "RELIGION_CHANGE_PROV;religion $NEW$ in $WHERE$;\n"
                                   "RELIGION_ENABLED;enabled $NEW$;\n"
                                   "GOV_CHANGE;government $GOV$;\n"
                                   "GROUP_CHANGE;group $GROUP$;\n"
                                   "CULTURE_CHANGE;culture $NEW$;\n"
                                   "ADD_IDEA;idea $NEW$;\n"
                                   "REM_IDEA;no idea $LOSE$;\n"
                                   "TAG_CHANGE;tag $NEW$;\n"
                                   "MODIFIER_ADDED;$WHERE$ gains $WHAT$ until $DATE$;\n"
                                   "MODIFIER_REMOVED;$WHERE$ loses $WHAT$;\n"
                                   "CALLOMENEFFECT_GOOD;good $OMEN$ for $COUNTRY$ by $WHO$;\n"
                                   "CALLOMENEFFECT_BAD;bad $OMEN$ for $COUNTRY$ by $WHO$;\n");
    }
    // The ideas a country holds, in slot order, each key followed by a space, such as
    // "levy_discipline free_markets ". A country with no ideas gives an empty string. The space
    // after every key, the last one too, lets a test search for key plus space.
    static std::string Ideas(const CCountry& country)
    {
        std::string text;
        // The list also has entries for free slots, which hold an idea that is not valid; these
        // are skipped.
        for (const CIdea* idea : country.GetIdeas())
            if (idea->IsValid())
                text += idea->GetKey() + " ";
        return text;
    }
    // Every idea of every group, in group order.
    static std::vector<const CIdea*> AllIdeas()
    {
        // The pointers refer to ideas owned by the database, so the list must not be kept across a
        // reload of the world.
        std::vector<const CIdea*> ideas;
        for (const CIdeaGroup* group : GetIdeaDatabase().GetGroups())
            for (const CIdea* idea : group->GetIdeas())
                if (idea->IsValid())
                    ideas.push_back(idea);
        return ideas;
    }
    // Writes straight into the country's modifier, in thousandths: 2000 means 2.0 and 500 means
    // 0.5.
    static void SetModifierValue(CCountry& country, int32_t keyword, int32_t thousandths)
    {
        country.GetModifier().SetValue(FindModifierKindIndex(keyword), CFixedPoint::FromThousandths(thousandths));
    }
};

// A statement run in the scope of the country (and province) after the
// preparation: the state it leaves, the history entries it files today on
// the province (when there is one) or the country, and its line.
struct SStateRow
{
    const char* text;
    // Null gives a scope without a country. The history watched is then the province's or, when
    // there is no province either, Aldmoor's.
    const char* tag;
    // 0 means no province. Any other id also moves the history check from the country to that
    // province.
    int32_t province;
    // Runs in the row's own world, before the scope and the effect are made; null when the world
    // needs no change.
    std::function<void()> prepare;
    // Called after the effect has run. It looks everything up by tag or id at that moment, so it
    // reads the row's world and not the one in which the table was built.
    std::function<std::string()> state;
    std::string after;
    // The exact entries expected, in order. An empty list demands that nothing is filed, which is
    // how refused statements are told from accepted ones.
    std::vector<historytest::SStatement> entries;
    // Compared with the line taken before the effect runs. An empty string demands an empty line,
    // while "?" leaves the line unchecked.
    std::string description;
};

// Each row goes through the same steps: reload the world, prepare it, build the scope, read the
// effect, take its line, run it while watching one history, then compare state, entries and line.
// A new statement needs only a new row.
TEST_F(CountryStateEffectsTest, EachStatementChangesItsPropertyAndFilesItToday)
{
    // The world is loaded afresh for every row: the lookups go through it.
    const auto capital = [] { return std::to_string(Country("ALD").GetCapital()); };
    // Three names in a fixed order: the country, province 2, province 1. One string thus shows
    // both what converted and what stayed: with province 2 in scope only the middle name changes,
    // without a province only the first.
    const auto religions = [] {
        return Country("ALD").GetReligion().GetName() + " " + Province(2).GetReligion().GetName() + " " +
               Province(1).GetReligion().GetName();
    };
    const auto government = [] { return Country("ALD").GetGovernment().GetKey(); };
    const auto group = [] { return Country("ALD").GetTechnologyGroup().GetKey(); };
    const auto culture = [] { return Country("ALD").GetPrimaryCulture().GetName(); };
    const auto ideas = [] { return Ideas(Country("ALD")); };
    const std::string brackwood = Province(2).GetName();
    const std::string hellenic = GetReligionDatabase().GetReligion("hellenic_pantheon")->GetLocalisedName();
    // The expected texts are worked out here, once, in the first world, and kept as strings so
    // that they outlive the reloads. The prepare and state functions run later, in each row's
    // world. Anything a row's prepare sets up is therefore not yet in place when its expected text
    // is built.
    const SStateRow rows[] = {
        {"capital = 2", "ALD", 0, nullptr, capital, "2", {{KEYWORD_CAPITAL, "2"}}, "capital " + brackwood},
        // A whole number: the decimals go.
        {"capital = 3.9", "ALD", 0, nullptr, capital, "3", {{KEYWORD_CAPITAL, "3"}}, "capital " + Province(3).GetName()},
        // Ids the map does not hold change nothing and describe nothing.
        {"capital = -4", "ALD", 0, nullptr, capital, "1", {}, ""},
        {"capital = 0", "ALD", 0, nullptr, capital, "1", {}, ""},
        {"capital = 4000", "ALD", 0, nullptr, capital, "1", {}, ""},
        // In a province scope only the province converts.
        {"religion = hellenic_pantheon", "ALD", 2, nullptr, religions,
         "roman_pantheon hellenic_pantheon roman_pantheon", {{KEYWORD_RELIGION, std::string("hellenic_pantheon")}},
         "religion " + hellenic + " in " + brackwood},
        {"religion = hellenic_pantheon", "ALD", 0, nullptr, religions,
         "hellenic_pantheon roman_pantheon roman_pantheon", {{KEYWORD_RELIGION, std::string("hellenic_pantheon")}},
         "religion " + hellenic},
        // "state" with only a province takes its owner's religion.
        {"religion = state", nullptr, 1,
         [] { Country("ALD").SetReligion(*GetReligionDatabase().GetReligion("hellenic_pantheon")); }, religions,
         "hellenic_pantheon roman_pantheon hellenic_pantheon", {{KEYWORD_RELIGION, std::string("hellenic_pantheon")}},
         "religion " + hellenic + " in " + Province(1).GetName()},
        {"religion = no_such_faith", "ALD", 0, nullptr, religions, "roman_pantheon roman_pantheon roman_pantheon", {},
         ""},
        // "state" in a scope of nothing finds no religion.
        {"religion = state", nullptr, 0, nullptr, religions, "roman_pantheon roman_pantheon roman_pantheon", {}, ""},
        // The government's own text, trimmed, in brackets.
        {"government = kingdom", "ALD", 0, [] { modifiertest::InstallTexts("GOV_CHANGE;government $GOV$;\n"
                                                                          "kingdom_desc;  A crown rules.\t;\n"); },
         government, "kingdom", {{KEYWORD_GOVERNMENT, std::string("kingdom")}},
         "government \xA7Y" + GetGovernmentDatabase().GetGovernment("kingdom")->GetName() + "\xA7W\n(A crown rules.)\n"},
        {"government = no_such_rule", "ALD", 0, nullptr, government, "oligarchic_republic", {}, ""},
        {"technology_group = levantine", "ALD", 0, nullptr, group, "levantine",
         {{KEYWORD_TECHNOLOGY_GROUP, std::string("levantine")}}, "group Levantine"},
        {"technology_group = no_such_group", "ALD", 0, nullptr, group, "mediterranean", {}, ""},
        {"primary_culture = greek", "ALD", 0, nullptr, culture, "greek", {{KEYWORD_PRIMARY_CULTURE, std::string("greek")}},
         "culture greek"},
        // "this" names no culture here, an unknown name the null culture.
        {"primary_culture = this", "ALD", 0, nullptr, culture, "roman", {}, ""},
        {"primary_culture = no_such_people", "ALD", 0, nullptr, culture, "roman", {}, ""},
        {"add_idea = free_markets", "ALD", 0, nullptr, ideas, "levy_discipline free_markets ",
         {{GetKeywordId("free_markets"), std::string("yes")}}, "idea free_markets"},
        {"add_idea = levy_discipline", "ALD", 0, nullptr, ideas, "levy_discipline ", {}, "idea levy_discipline"},
        {"add_idea = no_such_idea", "ALD", 0, nullptr, ideas, "levy_discipline ", {}, ""},
        {"remove_idea = levy_discipline", "ALD", 0, nullptr, ideas, "", {}, "no idea levy_discipline"},
        {"enable_religion = judaism", "ALD", 0, [] { GetReligionDatabase().GetReligion("judaism")->SetEnabled(false); },
         [] { return std::string(GetReligionDatabase().GetReligion("judaism")->IsEnabled() ? "on" : "off"); }, "on",
         {}, "enabled " + GetReligionDatabase().GetReligion("judaism")->GetLocalisedName()},
    };
    for (const SStateRow& row : rows) {
        // The first row uses the world that the test framework has already set up, so only the
        // later rows reload. The address comparison works because row is a reference into the
        // array.
        if (&row != rows) {
            // Calling the pair by hand keeps the calls balanced: the framework's SetUp is matched
            // by the first TearDown here, and the last SetUp here by the framework's TearDown.
            TearDown();
            SetUp();
        }
        if (row.prepare)
            row.prepare();
        // Made after the reload because a scope points at a province of the current world.
        CScope scope = ScopeOf(row.tag, row.province);
        const auto block = ReadEffects(row.text);
        // Taken before the effect runs, as the line can depend on the state: a country modifier
        // that is already in place, for one, has an empty line.
        const std::string description = block->GetDescription(scope);
        // The cast gives both branches the common base type, so one reference can stand for either
        // history. With "ALD" and province 2 the province's history is watched, and an entry filed
        // on the country would not be seen.
        const CHistoryEntry& history =
            row.province != 0 ? static_cast<const CHistoryEntry&>(Province(row.province).GetHistory())
                              : Country(row.tag != nullptr ? row.tag : "ALD").GetHistory();
        // The effect runs inside this call, so the state may only be read after it.
        const std::vector<historytest::SStatement> entries = EntriesFiledBy(history, [&] { block->Execute(scope); });
        EXPECT_EQ(row.state(), row.after) << row.text;
        EXPECT_EQ(entries, row.entries) << row.text;
        if (row.description != "?")
            EXPECT_EQ(description, row.description) << row.text;
    }
}

// Forty seeds give the draw many chances to land on the religion already in place. Province 14
// starts each round with hellenic_pantheon, the one result that must not come up.
TEST_F(CountryStateEffectsTest, ARandomReligionIsNeverTheOneInPlaceAndDescribedAsDrawn)
{
    // The province's religion counts before the character's and the
    // country's.
    for (int32_t seed = 1; seed <= 40; ++seed) {
        CScope scope(seed);
        scope.SetThis(Tag("ALD"));
        scope.SetProvince(&Province(14));
        const auto block = ReadEffects("religion = random");
        // A second scope with the same seed. Describing draws from the scope's random numbers, so
        // with a shared scope the line would use the first draw and the execution the second, and
        // the two could differ.
        CScope described(seed);
        described.SetThis(Tag("ALD"));
        described.SetProvince(&Province(14));
        const std::string line = block->GetDescription(described);
        block->Execute(scope);
        const CReligion& drawn = Province(14).GetReligion();
        EXPECT_NE(drawn.GetName(), "hellenic_pantheon") << seed;
        EXPECT_TRUE(drawn.IsValid()) << seed;
        EXPECT_EQ(line, "religion " + drawn.GetLocalisedName() + " in " + Province(14).GetName()) << seed;
        // Puts the religion back for the next seed. Otherwise the next draw would exclude the
        // religion just drawn, and hellenic_pantheon would become a proper result.
        Province(14).SetReligion(*GetReligionDatabase().GetReligion("hellenic_pantheon"));
    }
    // Two lines in a row of one scope draw twice.
    CScope scope(3);
    scope.SetThis(Tag("ALD"));
    const auto block = ReadEffects("religion = random");
    std::set<std::string> lines;
    for (int32_t i = 0; i < 12; ++i)
        lines.insert(block->GetDescription(scope));
    // Only descriptions are asked for here, so the religion in place stays the same and different
    // lines can come only from new draws. A draw repeated for the whole scope would leave one line
    // in the set.
    EXPECT_GT(lines.size(), 1u);
}

TEST_F(CountryStateEffectsTest, OmensTakeTheirStrengthFromTheOmenPowerAndPenalty)
{
    CCountry& aldmoor = Country("ALD");
    CScope scope = ScopeOf("ALD");
    CReligion& religion = GetReligionDatabase().GetReligionByIndex(aldmoor.GetReligion().GetIndex());
    // Copied as a number before any omen, as the baseline for both halves of the test.
    const int32_t share = religion.GetShare().GetThousandths();

    SetModifierValue(aldmoor, KEYWORD_OMEN_POWER, 2000);
    SetModifierValue(aldmoor, KEYWORD_OMEN_FAILURE_PENALTY, 500);
    const auto bad = ReadEffects("omen_bad = omen_of_war");
    // The penalty raises the power and the sign turns: 2.0 * (1 + 0.5) = 3.0, so -3000
    // thousandths.
    EXPECT_EQ(OnlyEffect<COmenEffect>(*bad).GetStrength(aldmoor), -3000);
    bad->Execute(scope);
    EXPECT_EQ(aldmoor.GetOmen().GetOmenName(), "omen_of_war");
    EXPECT_EQ(aldmoor.GetOmenPower().GetThousandths(), -3000);
    EXPECT_EQ(aldmoor.GetOmenStart(), GetToday());
    EXPECT_EQ(religion.GetShare().GetThousandths(), share);

    // Set again so that the good omen does not depend on what running the bad one left in the
    // modifier.
    SetModifierValue(aldmoor, KEYWORD_OMEN_POWER, 2000);
    const auto good = ReadEffects("omen_good = omen_of_plenty");
    // A good omen has the plain power as its strength; the failure penalty plays no part.
    EXPECT_EQ(OnlyEffect<COmenEffect>(*good).GetStrength(aldmoor), 2000);
    good->Execute(scope);
    EXPECT_EQ(aldmoor.GetOmen().GetOmenName(), "omen_of_plenty");
    EXPECT_EQ(aldmoor.GetOmenPower().GetThousandths(), 2000);
    // A good omen also raises the share of the country's religion by 10 thousandths, or 0.01. The
    // bad omen above left it alone.
    EXPECT_EQ(religion.GetShare().GetThousandths(), share + 10);

    // A scope of "XXX", of no tag, or an unknown omen: nothing at all.
    for (const char* text : {"omen_good = omen_of_plenty", "omen_bad = omen_of_war"}) {
        CScope none = ScopeOf(nullptr);
        CScope unreal = ScopeOf(nullptr);
        unreal.SetThis(GetCountryDatabase().FindTag("XXX"));
        for (CScope* empty : {&none, &unreal}) {
            const auto block = ReadEffects(text);
            EXPECT_EQ(block->GetDescription(*empty), "") << text;
            EXPECT_TRUE(block->GetConcernedCharacters(*empty).empty()) << text;
            // There is no check right here: the omen name compared at the end of the test shows
            // that neither these runs nor the unknown omen replaced Aldmoor's omen.
            block->Execute(*empty);
        }
    }
    const auto unknown = ReadEffects("omen_good = omen_of_nothing");
    EXPECT_EQ(unknown->GetDescription(scope), "");
    unknown->Execute(scope);
    EXPECT_EQ(aldmoor.GetOmen().GetOmenName(), "omen_of_plenty");
}

// The effect is run twice on purpose: the second run must neither add a second entry nor fail.
TEST_F(CountryStateEffectsTest, ACountryModifierIsAddedOnceAndItsLineThenIsEmpty)
{
    CCountry& aldmoor = Country("ALD");
    CScope scope = ScopeOf("ALD");
    const auto add = ReadEffects("add_country_modifier = { name = great_harvest duration = 365 }");
    EXPECT_NE(add->GetDescription(scope), "");
    add->Execute(scope);
    add->Execute(scope);
    EXPECT_EQ(aldmoor.GetTimedModifiers().size(), 1u);
    EXPECT_EQ(add->GetDescription(scope), "");
    const auto remove = ReadEffects("remove_country_modifier = great_harvest");
    // The expected name is read from the list's first entry, so this must come before the removal
    // empties the list.
    EXPECT_EQ(remove->GetDescription(scope), Tag("ALD").GetName() + " loses " +
                                                 aldmoor.GetTimedModifiers()[0].GetModifier()->GetName());
    remove->Execute(scope);
    EXPECT_TRUE(aldmoor.GetTimedModifiers().empty());
}

TEST_F(CountryStateEffectsTest, IdeasFillTheFirstFreeSlotAndNeverAFullSet)
{
    CCountry& aldmoor = Country("ALD");
    CScope scope = ScopeOf("ALD");
    // Loops over a copy of the list, since RemoveIdea changes the country's own while the loop is
    // running.
    for (const CIdea* held : std::vector<const CIdea*>(aldmoor.GetIdeas()))
        if (held->IsValid())
            aldmoor.RemoveIdea(*held);
    ASSERT_GT(aldmoor.GetFreeIdeaSlots(), 0);
    const auto add = ReadEffects("add_idea = free_markets");
    const std::vector<historytest::SStatement> entries =
        EntriesFiledBy(aldmoor.GetHistory(), [&] { add->Execute(scope); });
    // With every slot emptied first, the first free slot is the first of all. The check on the
    // full set below relies on free_markets standing there.
    EXPECT_EQ(Ideas(aldmoor), "free_markets ");
    EXPECT_EQ(entries.back(), (historytest::SStatement{GetKeywordId("free_markets"), "yes"}));
    // Every slot taken: a new idea stays out.
    for (const CIdea* idea : AllIdeas())
        if (aldmoor.GetFreeIdeaSlots() > 0)
            aldmoor.AddIdea(*idea, false);
    // Without a full set the refused idea below would prove nothing. This stops the test if the
    // database has too few ideas to fill the slots.
    ASSERT_EQ(aldmoor.GetFreeIdeaSlots(), 0);
    const std::string full = Ideas(aldmoor);
    const CIdea* outside = nullptr;
    // Ends with the last idea in group order that is not held. Searching for key plus space can at
    // worst mistake a free idea for a held one, when its key ends another key, but never a held
    // one for free.
    for (const CIdea* idea : AllIdeas())
        if (full.find(idea->GetKey() + " ") == std::string::npos)
            outside = idea;
    ASSERT_NE(outside, nullptr);
    ReadEffects("add_idea = " + outside->GetKey())->Execute(scope);
    EXPECT_EQ(Ideas(aldmoor), full);
    ReadEffects("remove_idea = free_markets")->Execute(scope);
    EXPECT_EQ(full.find("free_markets"), 0u);
    EXPECT_EQ(Ideas(aldmoor).find("free_markets"), std::string::npos);
}

// Northreach takes the tag WES, which Westmere already has, so the two countries trade tags. The
// relation values are chosen to differ, 77.0 and -5.0, so that a trade can be told from an
// overwrite.
TEST_F(CountryStateEffectsTest, ANewTagFromAnEventOptionSurvivesASaveAndALoad)
{
    CGameState& game = *GetGameState();
    game.SetController(Tag("NOR"), CGameState::CONTROLLER_LOCAL_HUMAN);
    Country("NOR").GetRelation(Tag("ALD")).SetValue(CFixedPoint::FromThousandths(77000));
    Country("ALD").GetRelation(Tag("NOR")).SetValue(CFixedPoint::FromThousandths(77000));
    Country("WES").GetRelation(Tag("ALD")).SetValue(CFixedPoint::FromThousandths(-5000));
    CEventManager events;
    modifiertest::CTextReader reader(
        "country_event = { id = 9301 title = T desc = D option = { name = A change_tag = WES } }\n");
    events.LoadFile(reader.Get(), "events\\renaming.txt");
    CScope scope = ScopeOf("NOR");
    EXPECT_EQ(FindEvent(9301)->GetOptionDescription(scope, 0), "tag " + Tag("WES").GetName());
    FindEvent(9301)->ExecuteOption(scope, 0);

    // Captures nothing and looks everything up by tag or id, so the same checks can run on the
    // world right after the change and again on the loaded one.
    const auto check = [] {
        // The country of the north now carries Westmere's tag, its
        // provinces, its relations and its player with it.
        EXPECT_EQ(Province(14).GetOwner().GetLetters(), "WES");
        EXPECT_EQ(Province(23).GetOwner().GetLetters(), "NOR");
        EXPECT_EQ(Country("WES").GetRelation(Tag("ALD")).GetValue().GetThousandths(), 77000);
        EXPECT_EQ(Country("ALD").GetRelation(Tag("WES")).GetValue().GetThousandths(), 77000);
        // Westmere's old relation now stands under NOR, which shows that its record was moved and
        // not lost.
        EXPECT_EQ(Country("NOR").GetRelation(Tag("ALD")).GetValue().GetThousandths(), -5000);
        EXPECT_EQ(GetPlayerTagIndex(), Tag("WES").GetIndex());
    };
    check();
    // Holds the save in memory and must outlive both the writer and the reader, which are given
    // only its address.
    CByteBuffer buffer;
    {
        // The inner block destroys the writer and its file before the buffer is opened for
        // reading, so nothing is still waiting to be written.
        CScriptWriter writer(std::make_unique<CMemoryFile>(&buffer, true, FILE_KIND_TEXT));
        writer.WriteTopLevel(game);
    }
    CScriptReader saved(std::make_unique<CTextTokenSource>(std::make_unique<CMemoryFile>(&buffer, false, FILE_KIND_TEXT)),
                        "UNNAMED_SESSION");
    // The load must succeed before the second check, which would otherwise pass on the unchanged
    // world still in memory.
    ASSERT_TRUE(GetGameState()->LoadGame(saved));
    check();

    // A tag no country has, and the country's own tag, change nothing.
    for (const char* text : {"change_tag = QQQ", "change_tag = ALD"}) {
        CScope aldmoor = ScopeOf("ALD");
        const auto block = ReadEffects(text);
        block->Execute(aldmoor);
        EXPECT_EQ(Province(1).GetOwner().GetLetters(), "ALD") << text;
    }
    EXPECT_EQ(ReadEffects("change_tag = QQQ")->GetDescription(scope), "");
}
} // namespace

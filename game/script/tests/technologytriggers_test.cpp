// The conditions on religions, ideas, inventions and technology, in the
// sample world at the start of a new game (474.1.1): Aldmoor and Eastfold
// follow the Roman pantheon, Northreach the Hellenic one (both of the pagan
// group); zoroastrianism is of the eastern group. Every country but
// Westmere (levantine) is of the mediterranean technology group. Aldmoor,
// an oligarchic republic with four idea slots, holds levy_discipline. The
// land levels date from 450, 475 and 510.
#include "game/script/tests/triggerworld.h"

#include "engine/script/keywordids.h"
#include "game/country/country.h"
#include "game/definitions/governmentdatabase.h"
#include "game/definitions/government.h"
#include "game/definitions/idea.h"
#include "game/definitions/invention.h"
#include "game/definitions/religion.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/definitions/technologygroup.h"
#include "game/definitions/tests/modifiersupport.h"
#include "game/definitions/tests/technologysupport.h"
#include "game/map/province.h"
#include "game/script/scopetriggers.h"
#include "game/script/technologytriggers.h"
#include "game/script/tests/triggersupport.h"
#include "game/state/gamestate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{
using triggertest::OnlyCondition;
using triggertest::ReadConditions;

// The marks that the idea and invention lines put before and after a name. A hex escape takes in
// all hex digits that follow it; Y and W are none, so the escape ends before them. A letter from A
// to F there would be swallowed.
const std::string YELLOW = "\xA7Y";
const std::string WHITE = "\xA7W";

class TechnologyTriggersTest : public triggertest::TriggerWorldTest
{
protected:
    // The base class builds the world and must run first, since the lookups below read from it.
    // The assertions hold the facts that the tests' numbers rest on; if one fails here, GoogleTest
    // does not run the test body.
    void SetUp() override
    {
        TriggerWorldTest::SetUp();
        // Religions are compared by address: the country refers to the very object in the
        // database, not to a copy.
        ASSERT_EQ(&Country("ALD").GetReligion(), &Religion("roman_pantheon"));
        ASSERT_EQ(&Country("NOR").GetReligion(), &Religion("hellenic_pantheon"));
        ASSERT_EQ(&Province(1).GetReligion(), &Religion("roman_pantheon"));
        // The norm tests set their own dates. This check fixes the year the world starts in,
        // between the level dates 450 and 475.
        ASSERT_EQ(GetNormYear(GetToday()), 474);
    }

    // The lookups throw on a wrong name, so a typing mistake in a test is reported with that name
    // and is never taken for a condition that does not hold. This one returns a changeable object
    // because tests enable religions and give them to provinces.
    static CReligion& Religion(const char* name)
    {
        CReligion* religion = GetReligionDatabase().GetReligion(name);
        if (religion == nullptr)
            throw std::logic_error(std::string("no religion ") + name);
        return *religion;
    }
    static const CIdea& Idea(const char* name)
    {
        const CIdea* idea = GetIdeaDatabase().GetIdea(name);
        if (idea == nullptr)
            throw std::logic_error(std::string("no idea ") + name);
        return *idea;
    }
    // Changeable, as setting a country's level and reaching the level entries work on the
    // technology itself.
    static CTechnology& Technology(const char* name)
    {
        CTechnology* technology = GetTechnologyDatabase().GetTechnology(name);
        if (technology == nullptr)
            throw std::logic_error(std::string("no technology ") + name);
        return *technology;
    }
    static const CInvention& Invention(const char* name)
    {
        // Inventions have no database of their own here; they are kept along with the
        // technologies.
        const CInvention* invention = GetTechnologyDatabase().GetInvention(name);
        if (invention == nullptr)
            throw std::logic_error(std::string("no invention ") + name);
        return *invention;
    }
    static void SetToday(const char* date) { GetGameState()->SetDate(CDate(date)); }
    static void SetLevel(const char* country, const char* technology, int32_t level)
    {
        Country(country).GetTechnology().SetLevel(Technology(technology), level, false);
    }

    // A null country means a scope without a country, and province 0 a scope without a province.
    // With both, the scope has neither.
    struct SCase
    {
        const char* block;
        const char* country;
        int32_t province;
        bool holds;
    };
    static void ExpectEachCase(std::initializer_list<SCase> cases)
    {
        // The check does not end the loop, so one run reports all the cases that fail, each under
        // its own trace.
        for (const SCase& c : cases) {
            // Building a string from a null pointer is undefined, so a scope without a country is
            // written as "---" in the trace.
            SCOPED_TRACE(std::string(c.block) + " in " + (c.country != nullptr ? c.country : "---") + " " +
                         std::to_string(c.province));
            EXPECT_EQ(Holds(c.block, ScopeOf(c.country, c.province)), c.holds);
        }
    }
};

TEST_F(TechnologyTriggersTest, EachKeywordMakesItsKindWithItsValue)
{
    // The checks below go by index, so the order of the fifteen conditions matters. Most kinds
    // come with a good name and an unknown one, to show that both make a node.
    const auto block = ReadConditions("is_religion_enabled = judaism is_religion_enabled = nosuch\n"
                                      "religion_group = eastern religion_group = this religion_group = from\n"
                                      "religion_group = nosuch idea = free_markets idea = nosuch\n"
                                      "invention = stirrups invention = nosuch\n"
                                      "technology_group = levantine technology_group = nosuch\n"
                                      "total_ideas = 3 free_ideas = -2 free_ideas = this\n");
    const auto& children = block->GetChildren();
    ASSERT_EQ(children.size(), 15u);
    const auto* judaism = dynamic_cast<const CIsReligionEnabledTrigger*>(children[0].get());
    const auto* noReligion = dynamic_cast<const CIsReligionEnabledTrigger*>(children[1].get());
    // Both casts are checked at once before either pointer is used.
    ASSERT_TRUE(judaism && noReligion);
    EXPECT_EQ(judaism->GetReligion(), &Religion("judaism"));
    EXPECT_EQ(noReligion->GetReligion(), nullptr);

    std::vector<const CReligionGroupTrigger*> groups;
    // Children 2 to 5 are the four religion groups: a name, "this", "from" and an unknown name.
    // They are gathered so that one loop checks their kind and names the index that is wrong.
    for (size_t index = 2; index < 6; ++index) {
        groups.push_back(dynamic_cast<const CReligionGroupTrigger*>(children[index].get()));
        ASSERT_NE(groups.back(), nullptr) << index;
    }
    // The group is reached through a religion that belongs to it, and the addresses are compared.
    EXPECT_EQ(groups[0]->GetReligionGroup(), &Religion("zoroastrianism").GetGroup());
    EXPECT_TRUE(groups[1]->IsThis());
    // "this" and an unknown name both leave the group null. Only the flag tells them apart, so
    // code that uses the group must ask for the flag first.
    EXPECT_EQ(groups[1]->GetReligionGroup(), nullptr);
    EXPECT_TRUE(groups[2]->IsFrom());
    EXPECT_FALSE(groups[2]->IsThis());
    EXPECT_EQ(groups[3]->GetReligionGroup(), nullptr);

    // A cast to a reference throws when the kind is wrong, which fails the test, so these lines
    // need no null check.
    EXPECT_EQ(dynamic_cast<const CIdeaTrigger&>(*children[6]).GetIdea(), &Idea("free_markets"));
    EXPECT_EQ(dynamic_cast<const CIdeaTrigger&>(*children[7]).GetIdea(), nullptr);
    const auto& stirrups = dynamic_cast<const CInventionTrigger&>(*children[8]);
    const auto& noInvention = dynamic_cast<const CInventionTrigger&>(*children[9]);
    EXPECT_EQ(stirrups.GetInvention(), &Invention("stirrups"));
    EXPECT_EQ(noInvention.GetInvention(), nullptr);
    // Unlike the pointer, the name is kept when no invention bears it. The registration test at
    // the end shows that a name unknown at reading can still get its invention later.
    EXPECT_EQ(noInvention.GetName(), "nosuch");
    const auto& levantine = dynamic_cast<const CTechnologyGroupTrigger&>(*children[10]);
    // Westmere is the one country of this group in the sample world, so it serves to reach the
    // group object.
    EXPECT_EQ(levantine.GetTechnologyGroup(), &Country("WES").GetTechnologyGroup());
    EXPECT_EQ(dynamic_cast<const CTechnologyGroupTrigger&>(*children[11]).GetTechnologyGroup(), nullptr);
    EXPECT_EQ(dynamic_cast<const CTotalIdeasTrigger&>(*children[12]).GetValue(), 3);
    // Negative bounds are kept as written. They mean something here, since a country can have
    // fewer than no free slots.
    EXPECT_EQ(dynamic_cast<const CFreeIdeasTrigger&>(*children[13]).GetValue(), -2);
    const auto& ownFree = dynamic_cast<const CFreeIdeasTrigger&>(*children[14]);
    EXPECT_TRUE(ownFree.IsThis());
    EXPECT_EQ(ownFree.GetValue(), 0);
    // None of the unknown names above is reported while reading; each just leaves its node without
    // an object.
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

TEST_F(TechnologyTriggersTest, TechnologyKeysMakeTheLevelAndBelowNormKinds)
{
    // Here the technology's own name is the key, with or without the ending "_below_norm". The
    // keys therefore depend on which technologies have been loaded.
    const auto block = ReadConditions("land_tech = 2\nnaval_tech = this\nland_tech_below_norm = -1\n"
                                      "naval_tech_below_norm = from\n");
    const auto& children = block->GetChildren();
    ASSERT_EQ(children.size(), 4u);
    const auto* land = dynamic_cast<const CTechnologyLevelTrigger*>(children[0].get());
    const auto* naval = dynamic_cast<const CTechnologyLevelTrigger*>(children[1].get());
    const auto* landNorm = dynamic_cast<const CTechnologyBelowNormTrigger*>(children[2].get());
    const auto* navalNorm = dynamic_cast<const CTechnologyBelowNormTrigger*>(children[3].get());
    ASSERT_TRUE(land && naval && landNorm && navalNorm);
    // The node must refer to the technology its key named; the kind alone would not show a mix-up
    // of land and naval.
    EXPECT_EQ(&land->GetTechnology(), &Technology("land_tech"));
    EXPECT_EQ(land->GetLevel(), 2);
    EXPECT_TRUE(naval->IsThis());
    EXPECT_EQ(naval->GetLevel(), 0);
    EXPECT_EQ(&landNorm->GetTechnology(), &Technology("land_tech"));
    EXPECT_EQ(landNorm->GetValue(), -1);
    EXPECT_EQ(&navalNorm->GetTechnology(), &Technology("naval_tech"));
    EXPECT_TRUE(navalNorm->IsFrom());
    // As with the other numeric kinds, "from" sets the flag and leaves the value 0.
    EXPECT_EQ(navalNorm->GetValue(), 0);
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

TEST_F(TechnologyTriggersTest, ATechnologyLevelAndBlocksOfThemReadOnlyTheScopesCountry)
{
    // The level asks the scope's own country alone, and so does a block
    // each of whose conditions does; a condition on anything else, or one
    // that looks at other provinces, makes its block read more.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"", true},
        {"land_tech = 2", true},
        {"naval_tech = this", true},
        {"or = { land_tech = 2 naval_tech = 1 }", true},
        {"not = { naval_tech = 2 }", true},
        {"land_tech = 2\nnot = { or = { naval_tech = 1 land_tech = 1 } }", true},
        {"land_tech = 2\ncivilization_value = 12", false},
        {"or = { land_tech = 2 civilization_value = 12 }", false},
        {"not = { civilization_value = 12 }", false},
        {"any_province = { land_tech = 2 }", false},
        {"land_tech_below_norm = -1", false},
    };
    // The empty block counts as reading only its own country, since no child says otherwise. One
    // child that reads more is enough to turn the answer for the whole block, at any depth. The
    // below-norm kind is among those that read more: its answer also changes with the date.
    for (const auto& [text, alone] : cases)
        EXPECT_EQ(ReadConditions(text)->ReadsOnlyThisCountry(), alone) << text;
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

TEST_F(TechnologyTriggersTest, KeysThatOnlyLookLikeTechnologiesAreNotTaken)
{
    // "below_norm" alone and a prefix that names no technology go on with
    // the whole key and are unknown; a level the technology lacks is
    // reported but kept; a block in place of the level is passed over.
    const auto block = ReadConditions("below_norm = 1\nsea_tech_below_norm = 1\nland_tech_below_norm_x = 1\n"
                                      "land_tech = 7\nland_tech = { war = yes }\nnaval_tech = 1\n");
    const auto& children = block->GetChildren();
    // Six keys give two children: the three unknown keys and the block in place of a level leave
    // no node.
    ASSERT_EQ(children.size(), 2u);
    // Level 7 does not exist, yet the node keeps it, so later code must expect a level without an
    // entry in the technology.
    EXPECT_EQ(dynamic_cast<const CTechnologyLevelTrigger&>(*children[0]).GetLevel(), 7);
    // This key comes after the refused block. That it is read properly shows the reader passed
    // over the whole block and not just part of it.
    EXPECT_EQ(dynamic_cast<const CTechnologyLevelTrigger&>(*children[1]).GetLevel(), 1);
    const std::vector<std::string> errors = m_log->ErrorLines();
    // The errors come in the order of the text, so each can be checked by its place. The whole
    // list is printed if the count is off, as the indices below would then mean little.
    ASSERT_EQ(errors.size(), 5u) << ::testing::PrintToString(errors);
    // Searching backward from position 0 can only match at the very start, so this asks whether
    // the message begins with the text. What follows in the message is left open.
    EXPECT_EQ(errors[0].rfind("Unknown trigger-type below_norm in ", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1].rfind("Unknown trigger-type sea_tech_below_norm in ", 0), 0u) << errors[1];
    EXPECT_EQ(errors[2].rfind("Unknown trigger-type land_tech_below_norm_x in ", 0), 0u) << errors[2];
    EXPECT_EQ(errors[3].rfind("'land_tech' has no level 7 ", 0), 0u) << errors[3];
    EXPECT_EQ(errors[4].rfind("Trigger-type land_tech takes a value, not a block", 0), 0u) << errors[4];
}

TEST_F(TechnologyTriggersTest, IsReligionEnabledAsksNoScope)
{
    // Both states are set here, so the results do not rest on what the sample definitions enable.
    Religion("judaism").SetEnabled(true);
    Religion("zoroastrianism").SetEnabled(false);
    // A country, a country with a province, nothing at all and a province alone: the answer must
    // be the same for each.
    const CScope scopes[] = {ScopeOf("ALD"), ScopeOf("NOR", 14), ScopeOf(nullptr), ScopeOf(nullptr, 1)};
    for (const CScope& scope : scopes) {
        EXPECT_TRUE(Holds("is_religion_enabled = judaism", scope));
        EXPECT_FALSE(Holds("is_religion_enabled = zoroastrianism", scope));
        // A name of no religion: false, and the line names "?".
        EXPECT_FALSE(Holds("is_religion_enabled = nosuch", scope));
    }
    const CScope scope = ScopeOf("ALD");
    const std::string judaism = Religion("judaism").GetLocalisedName();
    // Guards the lines below: with an empty name the expected text would still match and prove
    // nothing.
    EXPECT_FALSE(judaism.empty());
    EXPECT_EQ(Line("is_religion_enabled = judaism", scope), judaism + " is enabled\n");
    EXPECT_EQ(Line("is_religion_enabled = judaism", scope, true), judaism + " is not enabled\n");
    EXPECT_EQ(Line("is_religion_enabled = nosuch", scope), "? is enabled\n");
}

TEST_F(TechnologyTriggersTest, ReligionGroupIsTheProvincesElseTheCountrys)
{
    // The province now differs in its group from both countries used below, so a result shows
    // whether province or country was asked.
    Province(3).SetReligion(Religion("zoroastrianism"));
    ExpectEachCase({
        {"religion_group = pagan", "ALD", 0, true},
        {"religion_group = eastern", "ALD", 0, false},
        {"religion_group = pagan", "NOR", 0, true},
        // The province's religion decides, whoever the scope's country is.
        {"religion_group = eastern", "ALD", 3, true},
        {"religion_group = pagan", "ALD", 3, false},
        {"religion_group = eastern", nullptr, 3, true},
        {"religion_group = pagan", "ALD", 1, true},
        // A scope with neither, and a name no group bears.
        {"religion_group = pagan", nullptr, 0, false},
        {"religion_group = nosuch", "ALD", 0, false},
        {"religion_group = nosuch", nullptr, 0, false},
    });
    const CScope scope = ScopeOf("ALD");
    // The line names the group in its localised form, not by the key used in the script.
    const std::string pagan = Religion("roman_pantheon").GetGroup().GetLocalisedName();
    EXPECT_EQ(Line("religion_group = pagan", scope), "Is " + pagan + "\n");
    EXPECT_EQ(Line("religion_group = pagan", scope, true), "Is not " + pagan + "\n");
    EXPECT_EQ(Line("religion_group = nosuch", scope), "Is ?\n");
}

TEST_F(TechnologyTriggersTest, ReligionGroupThisAndFromReadTheRootScope)
{
    // Province 3 is the odd one out: eastern, while Aldmoor, Northreach and Eastfold are all of
    // the pagan group.
    Province(3).SetReligion(Religion("zoroastrianism"));
    const auto own = ReadConditions("religion_group = this");
    const auto from = ReadConditions("religion_group = from");
    const std::string pagan = Religion("roman_pantheon").GetGroup().GetLocalisedName();
    const std::string eastern = Religion("zoroastrianism").GetGroup().GetLocalisedName();

    // "this": the root's country's state religion...
    CScope root = ScopeOf("ALD");
    CScope northreach = ScopeOf("NOR");
    // The scope refers to the root by its address. Changes made to the root further down are seen
    // without setting it again, and the root has to outlive the scope.
    northreach.SetRoot(&root);
    CScope eastern3 = ScopeOf(nullptr, 3);
    eastern3.SetRoot(&root);
    // Northreach is Hellenic and the root Roman, but both belong to the pagan group, and it is the
    // group that is compared.
    EXPECT_TRUE(own->Evaluate(northreach));
    EXPECT_FALSE(own->Evaluate(eastern3));
    // The name in the line comes from the root too, so the tooltip must look up "this" just as the
    // evaluation does.
    EXPECT_EQ(own->GetChildrenTooltip(northreach, false, 1), std::string(TRIGGER_INDENT) + "Is " + pagan + "\n");
    // ...unless the root holds a province: then that province's religion,
    // not the country's.
    root.SetProvince(&Province(3));
    // Nothing about the scope asked has changed; only the root's group went from pagan to eastern,
    // which turns both answers round.
    EXPECT_FALSE(own->Evaluate(northreach));
    EXPECT_TRUE(own->Evaluate(eastern3));
    EXPECT_EQ(own->GetChildrenTooltip(northreach, false, 1), std::string(TRIGGER_INDENT) + "Is " + eastern + "\n");

    // "from": the root's from-province, else its from-country; with
    // neither, the null country's group, which the line does not name.
    CScope fromRoot = ScopeOf("NOR");
    // The scope asked is Aldmoor and the root is Northreach. The root's own country is pagan as
    // well, so a "from" that fell back to it would wrongly hold in the first check.
    CScope opened = ScopeOf("ALD");
    opened.SetRoot(&fromRoot);
    EXPECT_FALSE(from->Evaluate(opened));
    EXPECT_EQ(from->GetChildrenTooltip(opened, false, 1), std::string(TRIGGER_INDENT) + "Is ?\n");
    fromRoot.SetFrom(Tag("EAS"));
    // Eastfold is pagan like Aldmoor, so the from-country alone makes the condition hold.
    EXPECT_TRUE(from->Evaluate(opened));
    fromRoot.SetFromProvince(&Province(3));
    // The from-country is still set, but the from-province goes before it: eastern against
    // Aldmoor's pagan.
    EXPECT_FALSE(from->Evaluate(opened));
    CScope fromEastern3 = ScopeOf(nullptr, 3);
    fromEastern3.SetRoot(&fromRoot);
    EXPECT_TRUE(from->Evaluate(fromEastern3));
    // The negated line names the from-province's group, so its choice over the from-country is
    // shown in the text too.
    EXPECT_EQ(from->GetChildrenTooltip(opened, true, 1), std::string(TRIGGER_INDENT) + "Is not " + eastern + "\n");
}

TEST_F(TechnologyTriggersTest, IdeaIsASlotOfTheScopesCountry)
{
    // The single idea is levy_discipline, as the first case shows. Eastfold gets another, so each
    // country holds an idea that the other lacks.
    ASSERT_EQ(Country("ALD").GetNumOfIdeas(), 1);
    Country("EAS").AddIdea(Idea("free_markets"), false);
    ExpectEachCase({
        {"idea = levy_discipline", "ALD", 0, true},
        {"idea = levy_discipline", "EAS", 0, false},
        {"idea = free_markets", "EAS", 0, true},
        {"idea = free_markets", "ALD", 1, false},
        // The province's owner is not asked.
        {"idea = levy_discipline", nullptr, 1, false},
        {"idea = nosuch", "ALD", 0, false},
    });
    const CScope scope = ScopeOf("ALD");
    // The expected name is the idea's own, framed by the colour marks; an unknown idea keeps the
    // marks around its "?".
    const std::string name = Idea("levy_discipline").GetName();
    EXPECT_EQ(Line("idea = levy_discipline", scope), "Has " + YELLOW + name + WHITE + "\n");
    EXPECT_EQ(Line("idea = levy_discipline", scope, true), "Does not have " + YELLOW + name + WHITE + "\n");
    EXPECT_EQ(Line("idea = nosuch", scope), "Has " + YELLOW + "?" + WHITE + "\n");
}

TEST_F(TechnologyTriggersTest, InventionIsAnActiveInventionOfTheScopesCountry)
{
    CCountry& aldmoor = Country("ALD");
    // Without this check the later success could come from the sample world and not from the block
    // read here.
    ASSERT_FALSE(aldmoor.HasActiveInvention(Invention("stirrups")));
    // The country's block lists inventions by index, not by name, so the indices are looked up and
    // put into the text. Stirrups goes in as active and corvus only as possible, to tell the two
    // lists apart.
    modifiertest::CTextReader reader("active_inventions = { " + std::to_string(Invention("stirrups").GetIndex()) +
                                     " }\npossible_inventions = { " +
                                     std::to_string(Invention("corvus").GetIndex()) + " }\n");
    aldmoor.ReadBlock(reader.Get());
    // Makes sure the block did its work, so that a failing case below points to the condition and
    // not to the reading.
    ASSERT_TRUE(aldmoor.HasActiveInvention(Invention("stirrups")));
    ExpectEachCase({
        {"invention = stirrups", "ALD", 0, true},
        {"invention = stirrups", "EAS", 0, false},
        // A possible invention is not yet made.
        {"invention = corvus", "ALD", 0, false},
        {"invention = stirrups", nullptr, 1, false},
        {"invention = nosuch", "ALD", 0, false},
    });
    const CScope scope = ScopeOf("ALD");
    const std::string name = Invention("stirrups").GetName();
    EXPECT_EQ(Line("invention = stirrups", scope), "Has " + YELLOW + name + WHITE + "\n");
    EXPECT_EQ(Line("invention = stirrups", scope, true), "Does not have " + YELLOW + name + WHITE + "\n");
    // No invention of the name: no line, in a block neither.
    EXPECT_EQ(Line("invention = nosuch", scope), "");
    // This kind differs from idea and religion, which show "?" for an unknown name. Here the line
    // must stay away altogether, also when a block adds its own marks.
    EXPECT_EQ(ReadConditions("invention = nosuch")->GetChildrenTooltip(scope, false, 0), "");
}

TEST_F(TechnologyTriggersTest, TechnologyGroupIsTheScopesCountrysOwn)
{
    // Province 1 without a country gives false even for the group that nearly every country has:
    // its owner is not looked up.
    ExpectEachCase({
        {"technology_group = mediterranean", "ALD", 0, true},
        {"technology_group = levantine", "ALD", 0, false},
        {"technology_group = levantine", "WES", 0, true},
        {"technology_group = mediterranean", nullptr, 1, false},
        {"technology_group = nosuch", "ALD", 0, false},
    });
    const CScope scope = ScopeOf("ALD");
    // The line names the group asked for, not the country's own, so the name is taken from
    // Westmere while the scope is Aldmoor.
    const std::string name = Country("WES").GetTechnologyGroup().GetLocalisedName();
    EXPECT_EQ(Line("technology_group = levantine", scope), "Has the technology group " + name + "\n");
    EXPECT_EQ(Line("technology_group = levantine", scope, true), "Does not have the technology group " + name + "\n");
    EXPECT_EQ(Line("technology_group = nosuch", scope), "Has the technology group ?\n");
}

TEST_F(TechnologyTriggersTest, IdeaCountsAndFreeSlots)
{
    CCountry& aldmoor = Country("ALD");
    // Four slots less the one idea held. The next line adds a second idea, so the cases below
    // expect two ideas and 4 - 2 = 2 free slots.
    ASSERT_EQ(aldmoor.GetFreeIdeaSlots(), 3);
    aldmoor.AddIdea(Idea("free_markets"), false);
    // The bounds are lower limits: with two ideas, 0 and 2 hold and 3 does not. "this" reads 0 and
    // so holds with two slots free.
    ExpectEachCase({
        {"total_ideas = 0", "ALD", 0, true},
        {"total_ideas = 2", "ALD", 0, true},
        {"total_ideas = 3", "ALD", 0, false},
        {"total_ideas = 0", "EAS", 0, true},
        {"free_ideas = 2", "ALD", 0, true},
        {"free_ideas = 3", "ALD", 0, false},
        {"free_ideas = this", "ALD", 0, true},
        // A scope without a country reads the null country.
        {"total_ideas = 0", nullptr, 1, true},
        {"total_ideas = 1", nullptr, 1, false},
    });

    // The government now gives fewer slots than the country holds ideas:
    // fewer than no free slot.
    CGovernment& republic = *GetGovernmentDatabase().GetGovernment("oligarchic_republic");
    // The block read below changes the government object itself. It only reaches Aldmoor because
    // the country refers to this same object.
    ASSERT_EQ(&aldmoor.GetGovernment(), &republic);
    modifiertest::CTextReader reader("civic_ideas = 0 economical_ideas = 1\n");
    republic.ReadBlock(reader.Get());
    // One slot is left for two ideas: 1 - 2 = -1. The ideas are not taken away, as the total below
    // is still 2.
    ASSERT_EQ(aldmoor.GetFreeIdeaSlots(), -1);
    // With -1 free slots the bound 0 fails while -1 and -2 hold, so the number must not be cut off
    // at 0 before it is compared.
    ExpectEachCase({
        {"free_ideas = 0", "ALD", 0, false},
        {"free_ideas = -1", "ALD", 0, true},
        {"free_ideas = -2", "ALD", 0, true},
        {"total_ideas = 2", "ALD", 0, true},
    });

    const CScope scope = ScopeOf("ALD");
    // Unlike the lines for ports and revolts, these show the bound from the script and not the
    // country's count.
    EXPECT_EQ(Line("total_ideas = 2", scope), "Has at least this many ideas: 2\n");
    EXPECT_EQ(Line("total_ideas = 2", scope, true), "Has fewer ideas than 2\n");
    EXPECT_EQ(Line("free_ideas = -1", scope), "Has at least this many free idea slots: -1\n");
    EXPECT_EQ(Line("free_ideas = -1", scope, true), "Has fewer free idea slots than -1\n");
}

TEST_F(TechnologyTriggersTest, TechnologyLevelIsReachedAtTheValue)
{
    // Both levels are set here, so the cases do not depend on where the sample countries start.
    SetLevel("ALD", "land_tech", 1);
    SetLevel("EAS", "land_tech", 0);
    // Reaching the level is enough: at level 1 the bounds 0 and 1 hold and 2 does not. "this"
    // reads 0 and holds even at level 0.
    ExpectEachCase({
        {"land_tech = 0", "ALD", 0, true},
        {"land_tech = 1", "ALD", 0, true},
        {"land_tech = 2", "ALD", 0, false},
        {"land_tech = 1", "EAS", 0, false},
        {"land_tech = this", "EAS", 0, true},
        // A scope without a country reads the null country.
        {"land_tech = 0", nullptr, 1, true},
        {"land_tech = 1", nullptr, 1, false},
    });
    const CScope scope = ScopeOf("ALD");
    const std::string land = Technology("land_tech").GetLocalisedName();
    EXPECT_FALSE(land.empty());
    EXPECT_EQ(Line("land_tech = 2", scope), land + " is at least level 2\n");
    // Under a "not" the same level is worded the other way, with the marks.
    EXPECT_EQ(ReadConditions("not = { land_tech = 2 }")->GetChildrenTooltip(scope, false, 0),
              std::string(TRIGGER_MET_MARK) + land + " is below level 2\n");
    // Aldmoor stands at level 1. "Below level 1" is therefore not met, while "below level 2" just
    // above is; the mark follows the negated result and not the inner condition.
    EXPECT_EQ(ReadConditions("not = { land_tech = 1 }")->GetChildrenTooltip(scope, false, 0),
              std::string(TRIGGER_UNMET_MARK) + land + " is below level 1\n");
}

TEST_F(TechnologyTriggersTest, BelowNormCountsTheLevelsOfYearsGone)
{
    const auto normBlock = ReadConditions("land_tech_below_norm = 0");
    // The reference points into the block, so the block is kept in a variable for as long as the
    // condition is used.
    const auto& norm = OnlyCondition<CTechnologyBelowNormTrigger>(*normBlock);
    struct SNormCase
    {
        const char* date;
        int32_t norm;
    };
    // A level counts once its year is gone: its own year does not count.
    const SNormCase cases[] = {
        {"449.12.31", 0}, {"450.1.1", 0}, {"450.12.31", 0}, {"451.1.1", 1},
        {"475.6.1", 1},   {"476.1.1", 2}, {"510.1.1", 2},   {"600.1.1", 3},
    };
    // One condition object answers for all the dates, so the norm has to be worked out from the
    // current date at each call. In June 475 only the level of 450 counts, giving 1; from 476 the
    // level of 475 counts too, giving 2.
    for (const SNormCase& c : cases) {
        SetToday(c.date);
        EXPECT_EQ(norm.GetNormLevel(), c.norm) << c.date;
    }

    // Before level 0's year a country at level 0 stands 0 below the norm.
    SetToday("440.1.1");
    SetLevel("ALD", "land_tech", 0);
    // The norm is 0 and the level 0, so the distance is 0 - 0 = 0: the bound 0 holds and 1 does
    // not.
    ExpectEachCase({
        {"land_tech_below_norm = 0", "ALD", 0, true},
        {"land_tech_below_norm = 1", "ALD", 0, false},
    });
    // Two levels below the norm of 476.
    SetToday("476.1.1");
    // The norm of 476 is 2. Eastfold at level 0 is 2 - 0 = 2 below it, and Northreach at level 2
    // is 2 - 2 = 0 below.
    SetLevel("EAS", "land_tech", 0);
    SetLevel("NOR", "land_tech", 2);
    ExpectEachCase({
        {"land_tech_below_norm = 2", "EAS", 0, true},
        {"land_tech_below_norm = 3", "EAS", 0, false},
        {"land_tech_below_norm = this", "EAS", 0, true},
        {"land_tech_below_norm = 0", "NOR", 0, true},
        {"land_tech_below_norm = 1", "NOR", 0, false},
    });
    // A country ahead of its time passes only a value below 0.
    SetToday("475.6.1");
    // Half a year earlier the norm is 1, as the year 475 is not over. Northreach, still at level
    // 2, is now 1 - 2 = -1 below, so 0 fails while -1 and -2 hold.
    ExpectEachCase({
        {"land_tech_below_norm = 0", "NOR", 0, false},
        {"land_tech_below_norm = -1", "NOR", 0, true},
        {"land_tech_below_norm = -2", "NOR", 0, true},
    });

    const CScope scope = ScopeOf("EAS");
    const std::string land = Technology("land_tech").GetLocalisedName();
    // The number shown is the bound asked for; the country's own distance does not appear.
    EXPECT_EQ(Line("land_tech_below_norm = 2", scope), land + " levels below the norm, at least: 2\n");
    EXPECT_EQ(Line("land_tech_below_norm = 2", scope, true), land + " levels below the norm, fewer than: 2\n");
}

TEST_F(TechnologyTriggersTest, NormYearCountsWholeDaysTowardZero)
{
    // Years here are 365 days each, with no leap days. The three checks are the first hour of year
    // 0, its last hour, and the first hour of year 1.
    EXPECT_EQ(GetNormYear(CDate::FromHours(CDate::kYearZeroHours)), 0);
    EXPECT_EQ(GetNormYear(CDate::FromHours(CDate::kYearZeroHours + 365 * 24 - 1)), 0);
    EXPECT_EQ(GetNormYear(CDate::FromHours(CDate::kYearZeroHours + 365 * 24)), 1);
    // Before year 0 both divisions go toward zero.
    EXPECT_EQ(GetNormYear(CDate::FromHours(CDate::kYearZeroHours - 23)), 0);
    // 365 days back is exactly one year and gives -1. One more day is still -1, because -366 / 365
    // is cut off toward zero and not rounded down to -2.
    EXPECT_EQ(GetNormYear(CDate::FromHours(CDate::kYearZeroHours - 365 * 24)), -1);
    EXPECT_EQ(GetNormYear(CDate::FromHours(CDate::kYearZeroHours - 366 * 24)), -1);
}

TEST_F(TechnologyTriggersTest, RegistrationReachesEveryLevelAndInventionNodeOfATree)
{
    CTechnology& land = Technology("land_tech");
    const CInvention& stirrups = Invention("stirrups");
    // The sample inventions may already be listed at this level, so the test counts from what is
    // there and expects exactly one more.
    const size_t before = land.GetLevelEntry(1)->GetTriggerableInventions().size();
    // The level test sits two blocks deep, to show that registration walks down the tree. The
    // invention condition under any_province is a second kind of node to visit, and level 9 has no
    // entry, so registering there must leave things as they are.
    const auto block = ReadConditions("or = { not = { land_tech = 1 } }\nany_province = { invention = stirrups }\n"
                                      "land_tech = 9\n");
    block->RegisterInventionInTree(stirrups);
    const std::vector<const CInvention*>& listed = land.GetLevelEntry(1)->GetTriggerableInventions();
    ASSERT_EQ(listed.size(), before + 1);
    // New inventions go to the end of the level's list, so the one just registered is the last.
    EXPECT_EQ(listed.back(), &stirrups);

    // The sample inventions: a level tested in a limit or a trigger lists
    // the invention.
    EXPECT_THAT(land.GetLevelEntry(0)->GetTriggerableInventions(), ::testing::Contains(&Invention("war_chariots")));
    // This entry comes from loading the sample world; the block above only asks for levels 1 and
    // 9.
    EXPECT_THAT(land.GetLevelEntry(2)->GetTriggerableInventions(), ::testing::Contains(&stirrups));
}

// The inventions read from a small game folder: an invention whose trigger
// names an invention of a later file finds it once the inventions are
// registered with their conditions.
class InventionRegistrationTest : public techtest::CDefinitionsTest
{
};

TEST_F(InventionRegistrationTest, AnInventionNamedBeforeItIsReadIsFoundAtRegistration)
{
    // The technology has two levels, 0 and 1, and the drill invention below asks for the second of
    // them.
    WriteFile("common/technologies/land.txt",
              "technology = { id = 0 average_year = 400 }\ntechnology = { id = 1 average_year = 420 }\n");
    WriteFile("common/inventions/first.txt",
              "drill = {\n"
              "    limit = { not = { invention = wheel } }\n"
              "    trigger = { or = { land_tech = 1 invention = wheel } }\n"
              "}\n");
    // It has no conditions of its own, so it should not turn up in any level's list.
    WriteFile("common/inventions/second.txt", "wheel = { }\n");
    // The order of the two invention entries makes the case: the file that names wheel comes
    // before the one that defines it.
    LoadTechnology("invention = \"inventions\\first.txt\"\n"
                   "invention = \"inventions\\second.txt\"\n"
                   "groups = { western = 1.0 }\n"
                   "tables = { land_tech = \"technologies\\land.txt\" }\n");
    LoadBuildings("temple = { }");
    LoadGovernments("kingdom = { }");
    CTechnologyDatabase& database = GetTechnologyDatabase();
    // The levels are read before the inventions, since drill's trigger tests a level of land_tech
    // and is to be listed there.
    database.LoadTechnologyFiles();
    database.LoadInventions();

    const CInvention* drill = database.GetInvention("drill");
    const CInvention* wheel = database.GetInvention("wheel");
    // The checks below use both pointers, and a null wheel would match a condition that never
    // found its invention.
    ASSERT_TRUE(drill && wheel);
    // The limit and the trigger are each a block whose conditions are its children, so the cast
    // gives access to them. The first child is the "not" or the "or"; wheel is child 0 in the one
    // and child 1, after the level, in the other.
    const auto& limit = dynamic_cast<const CTriggerAnd&>(drill->GetLimit());
    const auto& trigger = dynamic_cast<const CTriggerAnd&>(drill->GetTrigger());
    const auto& inLimit = dynamic_cast<const CInventionTrigger&>(*limit.GetChildren().at(0)->GetChildren().at(0));
    const auto& inTrigger = dynamic_cast<const CInventionTrigger&>(*trigger.GetChildren().at(0)->GetChildren().at(1));
    // Wheel was unknown when these conditions were read. Both the limit and the trigger must now
    // refer to the invention, so registration has to go through the two trees and not only the
    // trigger.
    EXPECT_EQ(inLimit.GetInvention(), wheel);
    EXPECT_EQ(inTrigger.GetInvention(), wheel);
    // Exactly one entry: drill is listed once for its level test, and its condition on wheel adds
    // nothing here.
    EXPECT_THAT(database.GetTechnology("land_tech")->GetLevelEntry(1)->GetTriggerableInventions(),
                ::testing::ElementsAre(drill));
    // Naming an invention that is defined later is allowed, so it must not leave an error in the
    // log.
    EXPECT_EQ(ErrorLines(), std::vector<std::string>());
}
} // namespace

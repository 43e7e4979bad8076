// The conditions on a country's or a province's state, in the sample world
// at the start of a new game: how each reads its value, when it holds, the
// lines it shows, and what "owns" tells a computer player.
#include "game/script/tests/triggerworld.h"

#include "game/ai/aistrategy.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/culture.h"
#include "game/definitions/defines.h"
#include "game/definitions/tests/modifiersupport.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/map/region.h"
#include "game/script/statetriggers.h"
#include "game/script/tests/triggersupport.h"
#include "game/state/headlessgame.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using triggertest::ReadConditions;

// Adds two helpers to the shared world fixture. Both are static and work on the global game state,
// so the table cases below can call them from lambdas.
class StateTriggersTest : public triggertest::TriggerWorldTest
{
protected:
    // Two land provinces that lie in no region.
    static std::vector<int32_t> ProvincesWithoutRegion()
    {
        // Holds every match, not just a pair, in ascending id order. Callers that use the first or
        // second entry assert the size first.
        std::vector<int32_t> ids;
        // Starts at 1 because id 0 stands for "no province" in these tests. An id may yield null,
        // so the pointer is tested before the province is asked anything.
        for (int32_t id = 1; id < GetGameState()->GetProvinceCount(); ++id)
            if (CProvince* province = FindProvince(id);
                province != nullptr && province->IsLand() && province->GetRegions().empty())
                ids.push_back(id);
        return ids;
    }
    static void GiveProvince(const char* letters, int32_t id)
    {
        Province(id).ChangeOwner(Tag(letters), GetToday(), false, true);
    }
};

// Reads a single block with every keyword, then checks each child's class and stored operand.
// Nothing is evaluated here.
TEST_F(StateTriggersTest, EachKeywordMakesItsKindWithItsValue)
{
    // The children come out in reading order, and the indices below rely on it: a condition added
    // in the middle shifts all that follow.
    const auto block =
        ReadConditions("war = yes has_civil_war = no is_civil_war_faction = this owns = 12 controls = this\n"
                       "is_core = from colony = yes is_capital = maybe is_capital_region = yes\n"
                       "has_governor = no culture = roman culture = nosuch culture = this\n");
    const auto& children = block->GetChildren();
    // Must stop the test on failure, as the lines below index up to 12. It also shows that odd
    // operands such as "maybe" and "nosuch" still make a condition instead of being dropped.
    ASSERT_EQ(children.size(), 13u);
    EXPECT_NE(dynamic_cast<const CWarTrigger*>(children[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<const CHasCivilWarTrigger*>(children[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<const CIsCivilWarFactionTrigger*>(children[2].get()), nullptr);
    const auto* owns = dynamic_cast<const COwnsTrigger*>(children[3].get());
    const auto* controls = dynamic_cast<const CControlsTrigger*>(children[4].get());
    const auto* core = dynamic_cast<const CIsCoreTrigger*>(children[5].get());
    ASSERT_TRUE(owns && controls && core);
    EXPECT_EQ(owns->GetValue(), 12);
    // "this" is no number: the id stays 0 and a flag carries the meaning. The same goes for "from"
    // on is_core, so an id of 0 alone does not tell which was written.
    EXPECT_EQ(controls->GetValue(), 0);
    EXPECT_TRUE(controls->IsThis());
    EXPECT_EQ(core->GetValue(), 0);
    EXPECT_TRUE(core->IsFrom());
    EXPECT_NE(dynamic_cast<const CColonyTrigger*>(children[6].get()), nullptr);
    const auto* capital = dynamic_cast<const CIsCapitalTrigger*>(children[7].get());
    ASSERT_NE(capital, nullptr);
    // A word other than yes reads as false here, so "is_capital = maybe" acts as "is_capital =
    // no".
    EXPECT_FALSE(capital->GetValue());
    EXPECT_NE(dynamic_cast<const CIsCapitalRegionTrigger*>(children[8].get()), nullptr);
    EXPECT_NE(dynamic_cast<const CHasGovernorTrigger*>(children[9].get()), nullptr);
    const auto* roman = dynamic_cast<const CCultureTrigger*>(children[10].get());
    const auto* unknown = dynamic_cast<const CCultureTrigger*>(children[11].get());
    const auto* own = dynamic_cast<const CCultureTrigger*>(children[12].get());
    ASSERT_TRUE(roman && unknown && own);
    // Three outcomes have to stay apart: a known name gives its culture, an unknown name gives a
    // non-null culture that is not valid, and "this" gives null plus the flag. Null therefore
    // means that no culture was named, not that the lookup failed.
    ASSERT_NE(roman->GetCulture(), nullptr);
    EXPECT_EQ(roman->GetCulture()->GetName(), "roman");
    ASSERT_NE(unknown->GetCulture(), nullptr);
    EXPECT_FALSE(unknown->GetCulture()->IsValid());
    EXPECT_EQ(own->GetCulture(), nullptr);
    EXPECT_TRUE(own->IsThis());
    // The log stays empty even though the block holds "maybe" and "nosuch": neither is reported as
    // an error.
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

TEST_F(StateTriggersTest, WarAndCivilWarFollowTheRebelSidesLand)
{
    CCountry& aldmoor = Country("ALD");
    // The starting facts the table rests on: no ordinary war that could make "war" true by itself,
    // one opponent that exists and one that does not.
    ASSERT_FALSE(aldmoor.IsAtWar());
    ASSERT_TRUE(Country("EAS").Exists());
    ASSERT_FALSE(Country("REB").Exists());
    struct SCase
    {
        const char* name;
        const char* opponent; // null: none
        bool war;
        bool civilWar;
    };
    // The rows share one country and run in order. Each sets the opponent afresh, so no row
    // depends on what the row before it left behind.
    const SCase cases[] = {
        {"at peace", nullptr, false, false},
        // The at-war flag stays clear: the civil war alone is a war.
        {"the rebel side owns land", "EAS", true, true},
        {"the rebel side owns nothing", "REB", false, false},
        {"the opponent is the null country", "XXX", false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A default tag clears the opponent, which is how the "at peace" row says that there is no
        // civil war.
        aldmoor.SetCivilWarOpponent(c.opponent != nullptr ? Tag(c.opponent) : CCountryTag());
        const CScope scope = ScopeOf("ALD");
        // Both spellings are evaluated because "no" must be the exact reverse of "yes". With EAS
        // as opponent, "war = yes" gives true and "war = no" gives false.
        EXPECT_EQ(ReadConditions("war = yes")->Evaluate(scope), c.war);
        EXPECT_EQ(ReadConditions("war = no")->Evaluate(scope), !c.war);
        EXPECT_EQ(ReadConditions("has_civil_war = yes")->Evaluate(scope), c.civilWar);
        EXPECT_EQ(ReadConditions("has_civil_war = no")->Evaluate(scope), !c.civilWar);
    }
}

TEST_F(StateTriggersTest, TheRebelSideOfACivilWarIsTheFaction)
{
    // One parsed condition is evaluated again after the world changes, so it has to read the
    // country's state at each call and keep no earlier result.
    const auto faction = ReadConditions("is_civil_war_faction = yes");
    EXPECT_FALSE(faction->Evaluate(ScopeOf("EAS")));
    // The state is set by feeding the country a piece of text through its own block reader. EAS
    // gets the entry and ALD is merely named in it, so EAS becomes the faction and ALD does not.
    modifiertest::CTextReader reader("civil_war_faction = ALD\n");
    Country("EAS").ReadBlock(reader.Get());
    ASSERT_TRUE(Country("EAS").IsCivilWarFaction());
    EXPECT_TRUE(faction->Evaluate(ScopeOf("EAS")));
    EXPECT_FALSE(faction->Evaluate(ScopeOf("ALD")));
    EXPECT_FALSE(ReadConditions("is_civil_war_faction = no")->Evaluate(ScopeOf("EAS")));
    // No country: the condition is false, so "no" holds.
    EXPECT_TRUE(ReadConditions("is_civil_war_faction = no")->Evaluate(ScopeOf("---")));
}

TEST_F(StateTriggersTest, OwnershipControlAndCoresOfANamedProvince)
{
    ASSERT_EQ(Province(1).GetOwner(), Tag("ALD"));
    ASSERT_EQ(Province(5).GetOwner(), Tag("EAS"));
    // Splits ownership from control: ALD still owns province 2 while EAS controls it, so a
    // condition that mixed up the two would fail a row below.
    Province(2).SetController(Tag("EAS"), GetToday(), false);
    // Gives province 5 a second core beside that of EAS, so "is_core = 5" must hold for both
    // countries.
    Province(5).AddCore(Tag("ALD"));
    struct SCase
    {
        const char* block;
        const char* country;
        // 0 asks for a scope without a usable province, which is why "is_core = 0" fails for ALD
        // there but holds with province 1.
        int32_t province; // of the scope
        bool holds;
    };
    const SCase cases[] = {
        {"owns = 1", "ALD", 0, true},
        {"owns = 5", "ALD", 0, false},
        {"owns = 5", "EAS", 0, true},
        // Occupied: still owned, no longer controlled.
        {"owns = 2", "ALD", 0, true},
        {"controls = 2", "ALD", 0, false},
        {"controls = 2", "EAS", 0, true},
        {"controls = 1", "ALD", 0, true},
        // Ids the game does not hold name no province.
        {"owns = 100000", "ALD", 0, false},
        {"owns = -1", "ALD", 0, false},
        {"controls = 100000", "ALD", 0, false},
        {"is_core = -7", "ALD", 1, false},
        // "this" leaves the id 0: province 0, which nobody owns.
        {"owns = this", "ALD", 1, false},
        {"controls = this", "ALD", 1, false},
        {"is_core = 1", "ALD", 0, true},
        {"is_core = 5", "ALD", 0, true},
        {"is_core = 5", "EAS", 0, true},
        {"is_core = 1", "EAS", 0, false},
        // 0 is the scope's own province.
        {"is_core = 0", "ALD", 1, true},
        {"is_core = 0", "EAS", 1, false},
        {"is_core = 0", "ALD", 0, false},
    };
    for (const SCase& c : cases) {
        // Block and country alone label a row; the three "is_core = 0" rows differ partly in the
        // province, which the label leaves out.
        SCOPED_TRACE(std::string(c.block) + " for " + c.country);
        EXPECT_EQ(ReadConditions(c.block)->Evaluate(ScopeOf(c.country, c.province)), c.holds);
    }
}

TEST_F(StateTriggersTest, IsCoreThisAndFromNameTheCountryTested)
{
    // The scope is about Eastfold in Aldmoor's own province 1; the root
    // scope is Aldmoor's.
    const CScope root = ScopeOf("ALD");
    // Country and root differ on purpose: ALD has a core in province 1 and EAS has none, so the
    // result shows which country was asked.
    CScope scope = ScopeOf("EAS", 1);
    scope.SetRoot(&root);
    // The id is 0, so the province is the scope's own, 1. "this" changes only the country, from
    // EAS to the root's ALD, and ALD has the core.
    EXPECT_TRUE(ReadConditions("is_core = this")->Evaluate(scope));
    EXPECT_FALSE(ReadConditions("is_core = 0")->Evaluate(scope));
    // "from" is the scope's own from-country.
    EXPECT_FALSE(ReadConditions("is_core = from")->Evaluate(scope));
    // Until this call the scope has no from-country, and the condition was false instead of
    // falling back to the scope's own country.
    scope.SetFrom(Tag("ALD"));
    EXPECT_TRUE(ReadConditions("is_core = from")->Evaluate(scope));

    // With no root set, the scope serves as its own root. "this" then means EAS, which has no core
    // in province 1.
    CScope ownRoot = ScopeOf("EAS", 1);
    EXPECT_FALSE(ReadConditions("is_core = this")->Evaluate(ownRoot));
}

TEST_F(StateTriggersTest, ColoniesCapitalsAndTheCapitalRegion)
{
    const std::vector<int32_t> bare = ProvincesWithoutRegion();
    ASSERT_GE(bare.size(), 2u);
    ASSERT_EQ(Country("ALD").GetCapital(), 1);
    Province(3).SetColony(true);
    struct SCase
    {
        const char* name;
        // Runs just before the row is evaluated, and its changes to the world stay in place for
        // the rows after it.
        std::function<void()> setup;
        const char* block;
        int32_t province;
        bool holds;
    };
    // The order matters because the setups add up. The "unowned province" row needs bare[0] before
    // a later row gives it to ALD, and the row that moves the capital comes last, since the
    // earlier ones count on province 1 being the capital.
    const SCase cases[] = {
        {"a colony", [] {}, "colony = yes", 3, true},
        {"no colony", [] {}, "colony = yes", 2, false},
        {"no colony, asked for none", [] {}, "colony = no", 2, true},
        {"without a province", [] {}, "colony = yes", 0, false},
        {"the capital", [] {}, "is_capital = yes", 1, true},
        {"not the capital", [] {}, "is_capital = yes", 2, false},
        {"not the capital, asked for none", [] {}, "is_capital = no", 2, true},
        {"the capital of its own owner only", [] {}, "is_capital = yes", 5, true},
        {"an unowned province", [] {}, "is_capital = yes", bare[0], false},
        {"the capital's region", [] {}, "is_capital_region = yes", 2, true},
        {"another region", [] { GiveProvince("ALD", 6); }, "is_capital_region = yes", 6, false},
        {"another region, asked for none", [] { GiveProvince("ALD", 7); }, "is_capital_region = no", 7, true},
        {"no region, the capital in a region", [&] { GiveProvince("ALD", bare[0]); }, "is_capital_region = yes",
         bare[0], false},
        {"no region on both sides",
         [&] {
             // Repeats the previous row's gift so that this row does not depend on it. Capital and
             // province then both lack a region, and two missing regions count as the same one.
             GiveProvince("ALD", bare[0]);
             GiveProvince("ALD", bare[1]);
             Country("ALD").SetCapital(bare[1]);
         },
         "is_capital_region = yes", bare[0], true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.setup();
        // Only a province is put into the scope, no country, so the capital has to be found
        // through the province's owner. That is why province 5 passes: it is compared with the
        // capital of EAS, not with province 1.
        CScope scope(1);
        if (c.province != 0)
            scope.SetProvince(&Province(c.province));
        EXPECT_EQ(ReadConditions(c.block)->Evaluate(scope), c.holds);
    }
}

TEST_F(StateTriggersTest, TheRulerGovernsHisCapitalRegionHimself)
{
    CCountry& aldmoor = Country("ALD");
    CCharacter& ruler = CreateRandomCharacter(aldmoor.GetTag(), false);
    aldmoor.SetMonarch(ruler);
    ASSERT_EQ(FindCharacter(aldmoor.GetMonarch()), &ruler);
    // Nobody has been appointed, so a "yes" below can come only from the ruler standing in for a
    // governor.
    ASSERT_EQ(Province(2).GetGovernor(), nullptr);
    const auto governed = ReadConditions("has_governor = yes");
    const auto ungoverned = ReadConditions("has_governor = no");
    CScope scope(1);
    scope.SetProvince(&Province(2));
    EXPECT_TRUE(governed->Evaluate(scope));
    EXPECT_FALSE(ungoverned->Evaluate(scope));

    // Moved away from the region, the capital takes the ruler with it.
    const std::vector<int32_t> bare = ProvincesWithoutRegion();
    ASSERT_FALSE(bare.empty());
    // Ownership comes first, so that the capital is moved to land the country already holds.
    GiveProvince("ALD", bare[0]);
    aldmoor.SetCapital(bare[0]);
    // Province 2 has the same owner and ruler as before; only the capital has moved. This shows
    // that the ruler counts through the capital's region and not through ownership.
    EXPECT_FALSE(governed->Evaluate(scope));
    EXPECT_TRUE(ungoverned->Evaluate(scope));

    CCharacter& governor = CreateRandomCharacter(aldmoor.GetTag(), false);
    // An appointed governor makes the condition true again without the capital being in the
    // region. The check below confirms that the appointment reaches province 2.
    aldmoor.SetGovernor(governor.GetId(), "aldmoor_region", false);
    ASSERT_NE(Province(2).GetGovernor(), nullptr);
    EXPECT_TRUE(governed->Evaluate(scope));

    // An unowned province without a region has no governor.
    CScope unowned(1);
    ASSERT_GE(bare.size(), 2u);
    // bare[0] now belongs to ALD and is its capital, so the second entry is needed for a province
    // that still has no owner.
    unowned.SetProvince(&Province(bare[1]));
    EXPECT_FALSE(governed->Evaluate(unowned));
}

TEST_F(StateTriggersTest, CultureComparesTheScopesCultureWithTheOperand)
{
    const CCulture& roman = Province(1).GetCulture();
    ASSERT_EQ(roman.GetName(), "roman");
    const CCulture* other = nullptr;
    // Picks the first valid culture that is a different object from the Roman one; cultures are
    // compared by address here.
    for (int32_t id = 1; id < GetGameState()->GetProvinceCount() && other == nullptr; ++id)
        if (CProvince* province = FindProvince(id);
            province != nullptr && province->GetCulture().IsValid() && &province->GetCulture() != &roman)
            other = &province->GetCulture();
    ASSERT_NE(other, nullptr);
    int32_t otherProvince = 0;
    // Has no upper bound on purpose of the search: the loop above took this culture from a
    // province, so a match exists and ends it.
    for (int32_t id = 1; otherProvince == 0; ++id)
        if (&Province(id).GetCulture() == other)
            otherProvince = id;

    CCharacter& character = CreateRandomCharacter(Tag("ALD"), false);
    // The character differs from province 1 in culture, so each result below reveals which subject
    // was used.
    character.SetCulture(other);
    const auto romanCulture = ReadConditions("culture = roman");
    const auto rootCulture = ReadConditions("culture = this");
    const auto fromCulture = ReadConditions("culture = from");

    // The subject: the province, else a real character, else the country.
    CScope province = ScopeOf("EAS", 1);
    province.SetCharacter(&character);
    EXPECT_TRUE(romanCulture->Evaluate(province));
    CScope person = ScopeOf("ALD");
    person.SetCharacter(&character);
    EXPECT_FALSE(romanCulture->Evaluate(person));
    CScope nobody = ScopeOf("ALD");
    nobody.SetCharacter(&CCharacter::GetNullCharacter());
    // The null character must be passed over. The expected value is worked out from the country's
    // primary culture, so the check holds whether or not that is Roman.
    EXPECT_EQ(romanCulture->Evaluate(nobody), &Country("ALD").GetPrimaryCulture() == &roman);

    // "this": the root scope's culture, by the same order.
    CScope root = ScopeOf("ALD", otherProvince);
    CScope opened = ScopeOf("ALD", 1);
    opened.SetRoot(&root);
    EXPECT_FALSE(rootCulture->Evaluate(opened));
    root.SetProvince(&Province(1));
    EXPECT_TRUE(rootCulture->Evaluate(opened));
    root.SetProvince(nullptr);
    root.SetCharacter(&character);
    EXPECT_FALSE(rootCulture->Evaluate(opened));

    // "from": the root scope's from side.
    CScope fromRoot = ScopeOf("ALD");
    fromRoot.SetFromProvince(&Province(otherProvince));
    // The subject has the other culture this time, so the results turn round: true while the
    // root's from-province shares it, false once that becomes Roman province 1.
    CScope fromOpened = ScopeOf("ALD", otherProvince);
    fromOpened.SetRoot(&fromRoot);
    EXPECT_TRUE(fromCulture->Evaluate(fromOpened));
    fromRoot.SetFromProvince(&Province(1));
    EXPECT_FALSE(fromCulture->Evaluate(fromOpened));
}

TEST_F(StateTriggersTest, EachLineNamesWhatItTests)
{
    const std::string name1 = Province(1).GetName();
    // The hex escapes end where they should because Y and W are not hex digits; a letter from A to
    // F in that place would be taken into the escape.
    const std::string roman = "\xA7Y" + GetCultureDatabase().GetCulture("roman").GetLocalisedName() + "\xA7W";
    const std::string name5 = Province(5).GetName();
    struct SCase
    {
        const char* block;
        bool negated;
        std::string line;
    };
    // For the yes/no kinds the operand and the flag cancel out: "war = no" with the flag set reads
    // "Is at war", the same as plain "war = yes".
    const SCase cases[] = {
        {"war = yes", false, "Is at war\n"},
        {"war = yes", true, "Is at peace\n"},
        {"war = no", false, "Is at peace\n"},
        {"war = no", true, "Is at war\n"},
        {"has_civil_war = yes", false, "Is in a civil war\n"},
        {"is_civil_war_faction = no", false, "Is not the rebel side of a civil war\n"},
        {"colony = yes", false, "Is a colony\n"},
        {"is_capital = no", true, "Is the capital\n"},
        {"is_capital_region = yes", false, "Lies in the capital's region\n"},
        {"has_governor = yes", true, "Has no governor\n"},
        // The ids' kinds read by the negated flag alone.
        {"owns = 1", false, "Owns " + name1 + "\n"},
        {"owns = 1", true, "Does not own " + name1 + "\n"},
        {"controls = 5", false, "Controls " + name5 + "\n"},
        {"controls = 5", true, "Does not control " + name5 + "\n"},
        {"is_core = 5", false, "Has a core in " + name5 + "\n"},
        {"is_core = 5", true, "Has no core in " + name5 + "\n"},
        {"is_core = this", false, "Has a core in " + name1 + "\n"},
        {"owns = 100000", false, "Owns ?\n"},
        {"culture = roman", false, "Has the culture " + roman + "\n"},
        {"culture = roman", true, "Does not have the culture " + roman + "\n"},
        // No culture named: no line.
        {"culture = this", false, ""},
        {"culture = from", true, ""},
    };
    // Province 1 matters for the "is_core = this" row: its id is 0, so the line takes the name of
    // the scope's province.
    const CScope scope = ScopeOf("ALD", 1);
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.block) + (c.negated ? " (negated)" : ""));
        const auto block = ReadConditions(c.block);
        ASSERT_EQ(block->GetChildren().size(), 1u);
        EXPECT_EQ(block->GetChildren()[0]->GetTooltip(scope, c.negated, 0), c.line);
    }
    // Building a line for an id the game does not hold shows "?" and logs nothing.
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

TEST_F(StateTriggersTest, TheBlocksLinesCarryTheMarksAndAHiddenCultureStillCounts)
{
    const CScope scope = ScopeOf("ALD", 1);
    // ALD owns province 1 and is at peace, so the first line gets the met mark and the second the
    // unmet one. The culture condition's empty line must add neither a mark nor a line break.
    const auto block = ReadConditions("owns = 1 war = yes culture = this");
    // culture = this holds in its own root scope and shows nothing.
    EXPECT_EQ(block->GetChildrenTooltip(scope, false, 0),
              std::string(TRIGGER_MET_MARK) + "Owns " + Province(1).GetName() + "\n" + TRIGGER_UNMET_MARK +
                  "Is at war\n");
    EXPECT_TRUE(block->GetChildren()[2]->Evaluate(scope));
    // Wording and mark both turn: the inner condition holds, so its reversed line "Does not own"
    // is shown as unmet.
    const auto negated = ReadConditions("not = { owns = 1 }");
    EXPECT_EQ(negated->GetChildrenTooltip(scope, false, 0),
              std::string(TRIGGER_UNMET_MARK) + "Does not own " + Province(1).GetName() + "\n");
}

TEST_F(StateTriggersTest, AKeyWhoseTextIsAStarHidesTheWholeLine)
{
    // Replaces the texts behind four keys, three of them with a star. Only the text for being at
    // peace stays visible.
    modifiertest::InstallTexts("ATWAR;*;\nATPEACE;At peace;\nOWNS;*;\nHAVE_CULTURE;*;\n");
    const CScope scope = ScopeOf("ALD", 1);
    const auto block = ReadConditions("war = yes war = no owns = 1 culture = roman");
    // "war = yes" is hidden together with its mark. "war = no" uses the other key and holds, so it
    // is the one line left.
    EXPECT_EQ(block->GetChildrenTooltip(scope, false, 0), std::string(TRIGGER_MET_MARK) + "At peace\n");
    EXPECT_EQ(block->GetChildren()[2]->GetTooltip(scope, false, 0), "");
    EXPECT_EQ(block->GetChildren()[3]->GetTooltip(scope, false, 0), "");
}

TEST_F(StateTriggersTest, OwnsPointsTheComputerPlayerAtWhatItLacks)
{
    const std::vector<int32_t> bare = ProvincesWithoutRegion();
    ASSERT_FALSE(bare.empty());
    ASSERT_FALSE(Province(bare[0]).HasOwner());
    struct SCase
    {
        const char* name;
        std::string block;
        // The country whose strategy is filled. The scope is ALD's in each row, so the WES row
        // shows that goals go only to the strategy of the scope's own country.
        const char* strategyOf;
        std::vector<int32_t> conquest;
        std::vector<int32_t> colonies;
    };
    // The owner decides the kind of goal: province 5 belongs to EAS and becomes a conquest, a
    // province without an owner becomes a colonisation. Own land, unknown ids and anything inside
    // a "not" give no goal.
    const SCase cases[] = {
        {"another country's province", "owns = 5", "ALD", {5}, {}},
        {"an unowned province", "owns = " + std::to_string(bare[0]), "ALD", {}, {bare[0]}},
        {"its own province", "owns = 1", "ALD", {}, {}},
        {"inside a not", "not = { owns = 5 }", "ALD", {}, {}},
        {"inside a not, unowned", "not = { owns = " + std::to_string(bare[0]) + " }", "ALD", {}, {}},
        {"the strategy of another country", "owns = 5", "WES", {}, {}},
        {"a province the game does not hold", "owns = 100000", "ALD", {}, {}},
        {"an or shares the weight", "or = { owns = 5 owns = 6 }", "ALD", {5, 6}, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CAIStrategy strategy;
        strategy.SetOwner(Tag(c.strategyOf));
        // 40 is the weight handed to the whole block, which the entries below are measured
        // against.
        ReadConditions(c.block)->CollectAIGoals(strategy, ScopeOf("ALD"), false, 40);
        EXPECT_EQ(triggertest::ProvinceGoals(strategy, CAIStrategy::CONQUEST), c.conquest);
        EXPECT_EQ(triggertest::ProvinceGoals(strategy, CAIStrategy::COLONISATION), c.colonies);
        // Finds the "or" row by the start of its text. Its two children split the weight, 40 / 2 =
        // 20 each, while a single condition keeps the full 40.
        const int32_t expected = c.block.rfind("or", 0) == 0 ? 20 : 40;
        // Checks nothing when the list is empty, so it is the comparison of province lists above
        // that catches a missing goal.
        for (const CAIStrategyEntry& entry : strategy.GetEntries(CAIStrategy::CONQUEST))
            EXPECT_EQ(entry.GetValue(), expected);
        for (const CAIStrategyEntry& entry : strategy.GetEntries(CAIStrategy::COLONISATION))
            EXPECT_EQ(entry.GetValue(), expected);
    }
}
} // namespace

// The conditions on cultures, culture groups and religions, in the sample
// world at the start of a new game: Aldmoor and Eastfold are Roman (the
// latin group) and follow the Roman pantheon; Northreach is Greek and
// Redmarsh Macedonian (both of the hellenic group) and follow the Hellenic
// pantheon. Provinces 1 to 9 are Roman, 14 to 17 Greek and 18 to 26
// Macedonian, each of its owner's religion.
#include "game/script/tests/triggerworld.h"

#include "game/character/character.h"
#include "game/country/country.h"
#include "game/definitions/culture.h"
#include "game/definitions/religion.h"
#include "game/definitions/tests/modifiersupport.h"
#include "game/map/province.h"
#include "game/script/culturetriggers.h"
#include "game/script/tests/triggersupport.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace
{
using triggertest::OnlyCondition;
using triggertest::ReadConditions;

class CultureTriggersTest : public triggertest::TriggerWorldTest
{
protected:
    void SetUp() override
    {
        TriggerWorldTest::SetUp();
        ASSERT_EQ(&Country("ALD").GetPrimaryCulture(), &Culture("roman"));
        ASSERT_EQ(&Country("NOR").GetPrimaryCulture(), &Culture("greek"));
        ASSERT_EQ(&Country("RED").GetPrimaryCulture(), &Culture("macedonian"));
        ASSERT_EQ(&Province(14).GetCulture(), &Culture("greek"));
        ASSERT_EQ(&Province(18).GetCulture(), &Culture("macedonian"));
        ASSERT_EQ(&Province(1).GetReligion(), &Religion("roman_pantheon"));
        ASSERT_EQ(&Country("NOR").GetReligion(), &Religion("hellenic_pantheon"));
    }

    static const CCulture& Culture(const char* name) { return GetCultureDatabase().GetCulture(name); }
    static const CReligion& Religion(const char* name)
    {
        const CReligion* religion = GetReligionDatabase().GetReligion(name);
        if (religion == nullptr)
            throw std::logic_error(std::string("no religion ") + name);
        return *religion;
    }
    // An Aldmoor character of the culture and the religion.
    static CCharacter& Person(const char* culture, const char* religion)
    {
        CCharacter& character = CreateRandomCharacter(Tag("ALD"), false);
        character.SetCulture(&Culture(culture));
        character.SetReligion(&Religion(religion));
        return character;
    }

    // A condition that holds, or not, in a scope of the country (null:
    // none), the province (0: none) and the character.
    struct SScopeCase
    {
        const char* block;
        const char* country;
        int32_t province;
        CCharacter* character;
        bool holds;
    };
    // Each case; with `alsoWith`, once more in the scope with that
    // character, which must not change the answer.
    static void ExpectEachCase(std::span<const SScopeCase> cases, CCharacter* alsoWith = nullptr)
    {
        for (const SScopeCase& c : cases) {
            SCOPED_TRACE(std::string(c.block) + " in " + (c.country != nullptr ? c.country : "---") + " " +
                         std::to_string(c.province) + (c.character != nullptr ? " with a character" : ""));
            EXPECT_EQ(Holds(c.block, ScopeOf(c.country, c.province, c.character)), c.holds);
            if (alsoWith != nullptr) {
                EXPECT_EQ(Holds(c.block, ScopeOf(c.country, c.province, alsoWith)), c.holds);
            }
        }
    }
};

TEST_F(CultureTriggersTest, EachKeywordMakesItsKindWithItsValue)
{
    const auto block = ReadConditions("primary_culture = roman primary_culture = nosuch character_culture = from\n"
                                      "culture_group = hellenic culture_group = nosuch culture_group = this\n"
                                      "religion = roman_pantheon character_religion = hellenic_pantheon\n"
                                      "religion = nosuch character_religion = this religion = from\n");
    const auto& children = block->GetChildren();
    ASSERT_EQ(children.size(), 11u);
    const auto* roman = dynamic_cast<const CPrimaryCultureTrigger*>(children[0].get());
    const auto* unknown = dynamic_cast<const CPrimaryCultureTrigger*>(children[1].get());
    const auto* fromCulture = dynamic_cast<const CCharacterCultureTrigger*>(children[2].get());
    ASSERT_TRUE(roman && unknown && fromCulture);
    EXPECT_EQ(roman->GetCulture(), &Culture("roman"));
    ASSERT_NE(unknown->GetCulture(), nullptr);
    EXPECT_FALSE(unknown->GetCulture()->IsValid());
    EXPECT_TRUE(fromCulture->IsFrom());
    EXPECT_EQ(fromCulture->GetCulture(), nullptr);

    const auto* hellenic = dynamic_cast<const CCultureGroupTrigger*>(children[3].get());
    const auto* noGroup = dynamic_cast<const CCultureGroupTrigger*>(children[4].get());
    const auto* ownGroup = dynamic_cast<const CCultureGroupTrigger*>(children[5].get());
    ASSERT_TRUE(hellenic && noGroup && ownGroup);
    EXPECT_EQ(hellenic->GetCultureGroup(), &Culture("greek").GetCultureGroup());
    EXPECT_EQ(noGroup->GetCultureGroup(), &GetNoCultureGroup());
    EXPECT_TRUE(ownGroup->IsThis());
    EXPECT_EQ(ownGroup->GetCultureGroup(), nullptr);

    // Both religion keywords make the same kind.
    std::vector<const CReligionTrigger*> religions;
    for (size_t index = 6; index < children.size(); ++index) {
        religions.push_back(dynamic_cast<const CReligionTrigger*>(children[index].get()));
        ASSERT_NE(religions.back(), nullptr) << index;
    }
    EXPECT_EQ(religions[0]->GetReligion(), &Religion("roman_pantheon"));
    EXPECT_EQ(religions[1]->GetReligion(), &Religion("hellenic_pantheon"));
    EXPECT_EQ(religions[2]->GetReligion(), nullptr);
    EXPECT_TRUE(religions[3]->IsThis());
    EXPECT_FALSE(religions[3]->IsFrom());
    EXPECT_EQ(religions[3]->GetReligion(), nullptr);
    EXPECT_TRUE(religions[4]->IsFrom());
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

TEST_F(CultureTriggersTest, PrimaryCultureIsTheProvincesElseTheCountrys)
{
    Province(3).SetCulture(GetNoCulture());
    CCharacter& greek = Person("greek", "hellenic_pantheon");
    const SScopeCase cases[] = {
        {"primary_culture = roman", "ALD", 0, nullptr, true},
        {"primary_culture = greek", "ALD", 0, nullptr, false},
        {"primary_culture = greek", "NOR", 0, nullptr, true},
        // The province decides, whoever the scope's country is.
        {"primary_culture = greek", "ALD", 14, nullptr, true},
        {"primary_culture = roman", "ALD", 14, nullptr, false},
        {"primary_culture = roman", nullptr, 1, nullptr, true},
        // A name that names no culture matches the null culture only.
        {"primary_culture = nosuch", "ALD", 0, nullptr, false},
        {"primary_culture = nosuch", "ALD", 1, nullptr, false},
        {"primary_culture = nosuch", "ALD", 3, nullptr, true},
    };
    // The scope's character plays no part.
    ExpectEachCase(cases, &greek);
}

TEST_F(CultureTriggersTest, ThisAndFromNameTheCultureOfTheRootScope)
{
    CCharacter& greek = Person("greek", "hellenic_pantheon");
    CCharacter& macedonian = Person("macedonian", "hellenic_pantheon");
    const auto ownCulture = ReadConditions("primary_culture = this");
    const auto fromCulture = ReadConditions("primary_culture = from");

    // "this": the root's province, else its real character, else its country.
    CScope root = ScopeOf("ALD");
    CScope greekScope = ScopeOf("NOR");
    greekScope.SetRoot(&root);
    CScope romanScope = ScopeOf("EAS");
    romanScope.SetRoot(&root);
    EXPECT_TRUE(ownCulture->Evaluate(romanScope));
    EXPECT_FALSE(ownCulture->Evaluate(greekScope));
    root.SetCharacter(&CCharacter::GetNullCharacter());
    EXPECT_TRUE(ownCulture->Evaluate(romanScope));
    root.SetCharacter(&greek);
    EXPECT_TRUE(ownCulture->Evaluate(greekScope));
    root.SetProvince(&Province(18));
    EXPECT_FALSE(ownCulture->Evaluate(greekScope));
    CScope macedonianScope = ScopeOf("RED");
    macedonianScope.SetRoot(&root);
    EXPECT_TRUE(ownCulture->Evaluate(macedonianScope));

    // "from": the root's from-province, else the scope's own real
    // from-character, else the root's from-country.
    CScope fromRoot = ScopeOf("ALD");
    fromRoot.SetFrom(Tag("NOR"));
    CScope opened = ScopeOf("NOR");
    opened.SetRoot(&fromRoot);
    EXPECT_TRUE(fromCulture->Evaluate(opened));
    // The root's own from-character is not asked.
    fromRoot.SetFromCharacter(&macedonian);
    EXPECT_TRUE(fromCulture->Evaluate(opened));
    opened.SetFromCharacter(&CCharacter::GetNullCharacter());
    EXPECT_TRUE(fromCulture->Evaluate(opened));
    opened.SetFromCharacter(&macedonian);
    EXPECT_FALSE(fromCulture->Evaluate(opened));
    CScope red = ScopeOf("RED");
    red.SetRoot(&fromRoot);
    red.SetFromCharacter(&macedonian);
    EXPECT_TRUE(fromCulture->Evaluate(red));
    // The root's from-province outweighs the scope's from-character.
    fromRoot.SetFromProvince(&Province(14));
    EXPECT_TRUE(fromCulture->Evaluate(opened));
}

TEST_F(CultureTriggersTest, CharacterCultureIsTheScopesRealCharacters)
{
    CCharacter& greek = Person("greek", "hellenic_pantheon");
    CCharacter& macedonian = Person("macedonian", "hellenic_pantheon");
    CCharacter& nameless = Person("roman", "roman_pantheon");
    nameless.SetCulture(nullptr);
    struct SCase
    {
        const char* block;
        CCharacter* character;
        bool holds;
    };
    const SCase cases[] = {
        {"character_culture = greek", &greek, true},
        {"character_culture = macedonian", &greek, false},
        {"character_culture = macedonian", &macedonian, true},
        // Not his country's, nor his province's.
        {"character_culture = roman", &greek, false},
        // No character, or the null character: false whatever the value.
        {"character_culture = roman", nullptr, false},
        {"character_culture = roman", &CCharacter::GetNullCharacter(), false},
        {"character_culture = nosuch", &CCharacter::GetNullCharacter(), false},
        // A character without a culture has the null culture.
        {"character_culture = nosuch", &nameless, true},
        {"character_culture = nosuch", &greek, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.block) + " for " + (c.character != nullptr ? c.character->GetName() : "none"));
        EXPECT_EQ(Holds(c.block, ScopeOf("ALD", 1, c.character)), c.holds);
    }

    // "from" with a from-province on the root compares that province's
    // culture, though the scope has a from-character.
    const auto fromCulture = ReadConditions("character_culture = from");
    CScope root = ScopeOf("ALD");
    root.SetFromProvince(&Province(14));
    CScope scope = ScopeOf("ALD", 0, &greek);
    scope.SetRoot(&root);
    scope.SetFromCharacter(&macedonian);
    EXPECT_TRUE(fromCulture->Evaluate(scope));
    root.SetFromProvince(nullptr);
    EXPECT_FALSE(fromCulture->Evaluate(scope));
    scope.SetCharacter(&macedonian);
    EXPECT_TRUE(fromCulture->Evaluate(scope));

    // "this": the root scope's real character when it has no province.
    const auto ownCulture = ReadConditions("character_culture = this");
    CScope thisRoot = ScopeOf("ALD", 0, &greek);
    CScope opened = ScopeOf("ALD", 0, &greek);
    opened.SetRoot(&thisRoot);
    EXPECT_TRUE(ownCulture->Evaluate(opened));
    opened.SetCharacter(&macedonian);
    EXPECT_FALSE(ownCulture->Evaluate(opened));
    thisRoot.SetProvince(&Province(18));
    EXPECT_TRUE(ownCulture->Evaluate(opened));
}

TEST_F(CultureTriggersTest, CultureGroupWithANameAsksTheCountry)
{
    const SScopeCase cases[] = {
        {"culture_group = latin", "ALD", 0, nullptr, true},
        {"culture_group = hellenic", "ALD", 0, nullptr, false},
        {"culture_group = hellenic", "NOR", 0, nullptr, true},
        {"culture_group = hellenic", "RED", 0, nullptr, true},
        // The province is not looked at in this form.
        {"culture_group = latin", "ALD", 14, nullptr, true},
        {"culture_group = hellenic", "ALD", 14, nullptr, false},
        {"culture_group = hellenic", nullptr, 14, nullptr, false},
        // No group of that name: the null group, which no real culture has.
        {"culture_group = nosuch", "ALD", 0, nullptr, false},
        {"culture_group = roman", "ALD", 0, nullptr, false},
    };
    ExpectEachCase(cases);
}

TEST_F(CultureTriggersTest, CultureGroupThisAndFromCompareTheRootWithTheScope)
{
    CCharacter& greek = Person("greek", "hellenic_pantheon");
    const auto ownGroup = ReadConditions("culture_group = this");
    const auto fromGroup = ReadConditions("culture_group = from");
    CScope root = ScopeOf("ALD");
    const auto in = [&root](const char* country, int32_t province) {
        CScope scope = ScopeOf(country, province);
        scope.SetRoot(&root);
        return scope;
    };
    // The scope's country decides where it has one; else its province.
    EXPECT_TRUE(ownGroup->Evaluate(in("EAS", 14)));
    EXPECT_FALSE(ownGroup->Evaluate(in("NOR", 1)));
    EXPECT_TRUE(ownGroup->Evaluate(in(nullptr, 1)));
    EXPECT_FALSE(ownGroup->Evaluate(in(nullptr, 14)));
    EXPECT_FALSE(ownGroup->Evaluate(in("XXX", 14)));
    // The root's character is not asked; its province is.
    root.SetCharacter(&greek);
    EXPECT_TRUE(ownGroup->Evaluate(in("EAS", 0)));
    root.SetProvince(&Province(14));
    EXPECT_TRUE(ownGroup->Evaluate(in("RED", 0)));
    EXPECT_FALSE(ownGroup->Evaluate(in("EAS", 18)));
    EXPECT_TRUE(ownGroup->Evaluate(in(nullptr, 18)));

    // "from": the root's from-province, else its from-country.
    root = ScopeOf("ALD");
    root.SetFrom(Tag("NOR"));
    EXPECT_TRUE(fromGroup->Evaluate(in("RED", 0)));
    EXPECT_FALSE(fromGroup->Evaluate(in("EAS", 0)));
    root.SetFromProvince(&Province(1));
    EXPECT_FALSE(fromGroup->Evaluate(in("RED", 0)));
    EXPECT_TRUE(fromGroup->Evaluate(in("EAS", 0)));
    EXPECT_TRUE(fromGroup->Evaluate(in(nullptr, 5)));
}

TEST_F(CultureTriggersTest, ReligionIsTheProvincesElseTheCharactersElseTheCountrys)
{
    CCharacter& hellene = Person("roman", "hellenic_pantheon");
    CCharacter& unbeliever = Person("roman", "roman_pantheon");
    unbeliever.SetReligion(nullptr);
    Province(3).SetReligion(GetNoReligion());
    const SScopeCase cases[] = {
        {"religion = roman_pantheon", "ALD", 0, nullptr, true},
        {"religion = hellenic_pantheon", "ALD", 0, nullptr, false},
        {"religion = hellenic_pantheon", "NOR", 0, nullptr, true},
        // A character scope that also carries a province: the province.
        {"religion = roman_pantheon", "NOR", 1, &hellene, true},
        {"religion = hellenic_pantheon", "NOR", 1, &hellene, false},
        // Without a province: the real character.
        {"religion = hellenic_pantheon", "ALD", 0, &hellene, true},
        {"religion = roman_pantheon", "ALD", 0, &hellene, false},
        {"religion = roman_pantheon", "ALD", 0, &CCharacter::GetNullCharacter(), true},
        {"character_religion = hellenic_pantheon", "ALD", 0, &hellene, true},
        {"character_religion = roman_pantheon", "NOR", 1, &hellene, true},
        // A name that names no religion holds nowhere, not even where the
        // religion is the null one.
        {"religion = nosuch", "ALD", 3, nullptr, false},
        {"religion = nosuch", "ALD", 0, &unbeliever, false},
        {"religion = nosuch", nullptr, 0, nullptr, false},
    };
    ExpectEachCase(cases);
}

TEST_F(CultureTriggersTest, ReligionThisAndFromNameTheReligionOfTheRootScope)
{
    CCharacter& hellene = Person("roman", "hellenic_pantheon");
    const auto ownReligion = ReadConditions("religion = this");
    const auto fromReligion = ReadConditions("character_religion = from");

    // A province scope whose root has a real character and no province:
    // the province's religion against the root character's.
    CScope root = ScopeOf("ALD", 0, &hellene);
    CScope province = ScopeOf(nullptr, 1);
    province.SetRoot(&root);
    EXPECT_FALSE(ownReligion->Evaluate(province));
    province.SetProvince(&Province(14));
    EXPECT_TRUE(ownReligion->Evaluate(province));
    // The root's province outweighs its character; without either, its
    // country.
    root.SetProvince(&Province(2));
    EXPECT_FALSE(ownReligion->Evaluate(province));
    root.SetProvince(nullptr);
    root.SetCharacter(&CCharacter::GetNullCharacter());
    EXPECT_FALSE(ownReligion->Evaluate(province));
    province.SetProvince(&Province(1));
    EXPECT_TRUE(ownReligion->Evaluate(province));

    // "from": the root's from-province, else the scope's own real
    // from-character, else the root's from-country.
    CScope fromRoot = ScopeOf("ALD");
    fromRoot.SetFrom(Tag("NOR"));
    fromRoot.SetFromCharacter(&hellene);
    CScope opened = ScopeOf("EAS");
    opened.SetRoot(&fromRoot);
    EXPECT_FALSE(fromReligion->Evaluate(opened));
    fromRoot.SetFrom(Tag("ALD"));
    EXPECT_TRUE(fromReligion->Evaluate(opened));
    opened.SetFromCharacter(&hellene);
    EXPECT_FALSE(fromReligion->Evaluate(opened));
    fromRoot.SetFromProvince(&Province(5));
    EXPECT_TRUE(fromReligion->Evaluate(opened));
}

TEST_F(CultureTriggersTest, EachLineNamesTheOperand)
{
    const std::string latin = Culture("roman").GetCultureGroup().GetName();
    const std::string hellenic = Culture("greek").GetCultureGroup().GetName();
    CScope root = ScopeOf("ALD", 14);
    root.SetFrom(Tag("RED"));
    CScope scope = ScopeOf("NOR", 1);
    scope.SetRoot(&root);
    struct SCase
    {
        const char* block;
        bool negated;
        std::string line;
    };
    const SCase cases[] = {
        // Names as the databases keep them, not their texts.
        {"primary_culture = roman", false, "Has the primary culture roman\n"},
        {"primary_culture = roman", true, "Does not have the primary culture roman\n"},
        {"primary_culture = nosuch", false, "Has the primary culture " + GetNoCulture().GetName() + "\n"},
        {"primary_culture = this", false, "Has the primary culture greek\n"},
        {"primary_culture = from", true, "Does not have the primary culture macedonian\n"},
        {"character_culture = greek", false, "Is of the culture greek\n"},
        {"character_culture = greek", true, "Is not of the culture greek\n"},
        {"character_culture = this", false, "Is of the culture greek\n"},
        {"culture_group = hellenic", false, "Has the culture group " + hellenic + "\n"},
        {"culture_group = hellenic", true, "Does not have the culture group " + hellenic + "\n"},
        // The flags name the group of the root's country, or from-country.
        {"culture_group = this", false, "Has the culture group " + latin + "\n"},
        {"culture_group = from", false, "Has the culture group " + hellenic + "\n"},
        {"religion = roman_pantheon", false, "Has the religion roman_pantheon\n"},
        {"character_religion = roman_pantheon", true, "Does not have the religion roman_pantheon\n"},
        {"religion = this", false, "Has the religion hellenic_pantheon\n"},
        {"religion = from", false, "Has the religion hellenic_pantheon\n"},
        // No religion named: no line.
        {"religion = nosuch", false, ""},
        {"character_religion = nosuch", true, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.block) + (c.negated ? " (negated)" : ""));
        const auto block = ReadConditions(c.block);
        EXPECT_EQ(OnlyCondition(*block).GetTooltip(scope, c.negated, 0), c.line);
    }
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

TEST_F(CultureTriggersTest, TheBlocksLinesCarryTheMarksAndAStarHidesALine)
{
    const CScope scope = ScopeOf("ALD", 1);
    const auto block = ReadConditions("religion = roman_pantheon culture_group = hellenic religion = nosuch\n"
                                      "not = { primary_culture = roman }");
    EXPECT_EQ(block->GetChildrenTooltip(scope, false, 0),
              std::string(TRIGGER_MET_MARK) + "Has the religion roman_pantheon\n" + TRIGGER_UNMET_MARK +
                  "Has the culture group " + Culture("greek").GetCultureGroup().GetName() + "\n" +
                  TRIGGER_UNMET_MARK + "Does not have the primary culture roman\n");
    EXPECT_FALSE(block->Evaluate(scope));

    modifiertest::InstallTexts("HAVE_RELIGION;*;\nIS_OF_CULTURE;*;\n");
    const auto hidden = ReadConditions("religion = roman_pantheon character_culture = roman");
    EXPECT_EQ(hidden->GetChildrenTooltip(scope, false, 0), "");
}
} // namespace

// The effect base: the change lines every amount effect shows (colours,
// direction, the factor read as a percent, the country named for another
// country), the blocks under a scope target and the characters an effect
// concerns.
#include "game/script/effect.h"
#include "game/script/effectfactory.h"
#include "game/script/flageffects.h"
#include "game/script/tests/effectsupport.h"
#include "game/definitions/religion.h"
#include "game/definitions/technologydatabase.h"
#include "game/state/gamestate.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
using effecttest::EffectWorldTest;
using effecttest::ReadEffects;

// Shows the two change lines of an amount.
class CProbeEffect final : public CEffect
{
public:
    // Static, because the line depends on nothing but the scope, the text key and the amount
    // handed in, so the tests need no effect object to ask for it.
    static std::string Percent(const CScope& scope, int32_t amount)
    {
        return DescribeChangeWithPercent(scope, "PROBE_PERCENT", amount);
    }
    // The default key shows the value and the direction. A test that wants the character and the
    // province passes PROBE_WHO, whose text holds those two variables instead.
    static std::string Change(const CScope& scope, int32_t amount, const char* key = "PROBE_CHANGE")
    {
        return DescribeChange(scope, key, amount);
    }
};

class EffectTest : public EffectWorldTest
{
};

// One expected line; `percent` picks which of the two probe calls makes it.
struct SChangeLine
{
    bool percent;
    // In thousandths: 1100 is the factor 1.10 on a percent line, while 2999 is 2.999 and shows as
    // 2 on a plain one.
    int32_t amount;
    const char* line;
};

TEST_F(EffectTest, ChangeLinesColourTheSizeAndNameTheDirection)
{
    // The colour letter follows the amount's sign: G above zero, R below, Y at zero. The percent
    // takes the same colour even when its own sign differs. It is (amount - 1000) / 10, so -250
    // gives -125.0%. Zero reads as a gain. The sign is judged on the full amount, which is why
    // -500 shows a size of 0 and is still a red loss.
    const SChangeLine cases[] = {
        {true, 1100, "\xA7G" "1.10\xA7W \xA7G+10.0%\xA7W gain"},
        // A factor below 1 loses, but the amount itself is a gain.
        {true, 900, "\xA7G" "0.90\xA7W \xA7G-10.0%\xA7W gain"},
        {true, -250, "\xA7R" "0.25\xA7W \xA7R-125.0%\xA7W lose"},
        {true, 0, "\xA7Y" "0.00\xA7W \xA7Y-100.0%\xA7W gain"},
        // The whole number is truncated before its size is taken.
        {false, -2500, "\xA7R" "2\xA7W lose"},
        {false, 0, "\xA7Y" "0\xA7W gain"},
        {false, 2999, "\xA7G" "2\xA7W gain"},
        {false, -500, "\xA7R" "0\xA7W lose"},
    };
    // A scope without a country, so the expected lines begin with the colour code and carry no
    // country's name in front.
    const CScope scope = ScopeOf(nullptr);
    for (const SChangeLine& entry : cases)
        EXPECT_EQ(entry.percent ? CProbeEffect::Percent(scope, entry.amount) : CProbeEffect::Change(scope, entry.amount),
                  entry.line)
            << entry.amount;
}

TEST_F(EffectTest, ChangeLinesNameAnotherCountryButNotThePlayers)
{
    // Makes ALD the player's own country. That is why its line below comes out bare while the one
    // for EAS gets the name in yellow and a colon.
    GetGameState()->SetController(Tag("ALD"), CGameState::CONTROLLER_LOCAL_HUMAN);
    const std::string line = "\xA7G" "1\xA7W gain";
    EXPECT_EQ(CProbeEffect::Change(ScopeOf("EAS"), 1000), "\xA7Y" + Tag("EAS").GetName() + "\xA7W: " + line);
    EXPECT_EQ(CProbeEffect::Change(ScopeOf("ALD"), 1000), line);
    EXPECT_EQ(CProbeEffect::Change(ScopeOf(nullptr), 1000), line);
    // A scope built with XXX gets the bare line too, just like the scope with no country at all.
    EXPECT_EQ(CProbeEffect::Change(ScopeOf("XXX"), 1000), line);
}

TEST_F(EffectTest, ChangeLinesNameTheScopesCharacterAndProvince)
{
    CCharacter& character = MakeCharacter();
    // The amount of 0 plays no part here, as the PROBE_WHO text shows neither the value nor the
    // direction.
    EXPECT_EQ(CProbeEffect::Change(ScopeOf(nullptr, 3, &character), 0, "PROBE_WHO"),
              character.GetDisplayName() + " at \xA7Y" + Province(3).GetName() + "\xA7W");
    // No province: province 0; no character: the null character.
    EXPECT_EQ(CProbeEffect::Change(ScopeOf(nullptr), 0, "PROBE_WHO"),
              CCharacter::GetNullCharacter().GetDisplayName() + " at \xA7Y" + FindProvince(0)->GetName() + "\xA7W");
}

TEST_F(EffectTest, AnEmptyBlockDescribesNothingAndDoesNothing)
{
    const auto block = ReadEffects("");
    CScope scope = ScopeOf("ALD", 1);
    EXPECT_EQ(block->GetDescription(scope), "");
    block->Execute(scope);
    EXPECT_TRUE(block->GetConcernedCharacters(scope).empty());
}

TEST_F(EffectTest, AScopeBlockRunsInItsTargetAndNamesIt)
{
    const auto block = ReadEffects("EAS = { set_country_flag = visited land_tech = 1 }");
    // ReadEffects returns an outer block that stands for the whole text, so the scope block is its
    // first child and not the block itself.
    ASSERT_TRUE(effecttest::IsA<CScopeEffect>(*block->GetChildren()[0]));
    CScope scope = ScopeOf("ALD");
    block->Execute(scope);
    EXPECT_TRUE(Country("EAS").GetFlags().HasFlag("visited"));
    // The caller's scope is ALD; a flag here would mean that the children ran in the outer scope
    // instead of the target's.
    EXPECT_FALSE(Country("ALD").GetFlags().HasFlag("visited"));
    // The flag effect adds no text of its own, so the header is followed directly by the line of
    // land_tech.
    EXPECT_EQ(block->GetDescription(scope),
              "(" + Country("EAS").GetName() + "): gain 1 in " +
                  GetTechnologyDatabase().GetTechnology("land_tech")->GetLocalisedName());
}

TEST_F(EffectTest, AScopeBlockWithoutItsTargetNeverRunsButStillDescribesItsChildren)
{
    // Province 999 is not on the map.
    const auto block = ReadEffects("999 = { set_country_flag = visited land_tech = 1 }");
    CScope scope = ScopeOf("ALD");
    block->Execute(scope);
    // A target that can't be found must not fall back to the caller's scope, or the flag would
    // land on ALD.
    EXPECT_FALSE(Country("ALD").GetFlags().HasFlag("visited"));
    EXPECT_EQ(block->GetDescription(scope),
              "gain 1 in " + GetTechnologyDatabase().GetTechnology("land_tech")->GetLocalisedName());
    // Children that describe nothing leave no header behind.
    EXPECT_EQ(ReadEffects("EAS = { set_country_flag = visited }")->GetDescription(scope), "");
}

TEST_F(EffectTest, ConcernedCharactersAreTheScopesElseItsFromCharacter)
{
    CCharacter& own = MakeCharacter();
    CCharacter& from = MakeCharacter();
    const auto block = ReadEffects("set_country_flag = x");
    CScope scope = ScopeOf("ALD");
    // The null character is a real object and not a null pointer. It still counts as no character,
    // so the search goes on to the from character.
    scope.SetCharacter(&CCharacter::GetNullCharacter());
    scope.SetFromCharacter(&from);
    // Both the outer block and the flag effect contribute here, and the set keeps the shared
    // character once.
    EXPECT_EQ(block->GetConcernedCharacters(scope), TCharacterSet({&from}));
    scope.SetCharacter(&own);
    // The block's own walk and its child's both add the scope's character.
    EXPECT_EQ(block->GetConcernedCharacters(scope), TCharacterSet({&own}));
    // With both pointers null there is nobody to add, and no null entry may slip into the set.
    scope.SetCharacter(nullptr);
    scope.SetFromCharacter(nullptr);
    EXPECT_TRUE(block->GetConcernedCharacters(scope).empty());
}

TEST_F(EffectTest, TheCivilWarFactionIsTheOpponentOfTheScopesCountry)
{
    // Does what an effect with a country value does: it reads the value into a tag and resolves
    // that tag against the scope when asked. The civil war mark is kept by the base, so the probe
    // needs no field for it.
    struct CProbe final : CEffect
    {
        void HandleValue(CToken value) override { ReadCountryValue(value, m_tag); }
        CCountryTag Target(const CScope& scope) const { return ResolveTargetTag(scope, m_tag); }
        CCountryTag m_tag;
    };
    Country("ALD").SetCivilWarOpponent(Tag("RED"));
    CProbe probe;
    // The token is built by hand from its keyword id, which tells it apart from the plain text
    // token used for NOR below.
    probe.HandleValue(CToken(KEYWORD_CIVIL_WAR_FACTION, "civil_war_faction"));
    EXPECT_TRUE(probe.IsCivilWarFaction());
    EXPECT_EQ(probe.Target(ScopeOf("ALD")), Tag("RED"));
    // The province's owner comes before the scope's own tag.
    ASSERT_EQ(Province(1).GetOwner(), Tag("ALD"));
    // The scope names EAS but stands in a province of ALD. The answer RED, the opponent set for
    // ALD, shows that the owner was asked.
    EXPECT_EQ(probe.Target(ScopeOf("EAS", 1)), Tag("RED"));
    // A separate probe, so that the civil war mark set on the first one can't affect how a plain
    // tag resolves.
    CProbe plain;
    plain.HandleValue(CToken(std::string("NOR")));
    EXPECT_EQ(plain.Target(ScopeOf("ALD")), Tag("NOR"));
}
} // namespace

namespace
{
// Reads a religion value and resolves it.
class CReligionProbe final : public CEffect
{
public:
    // Puts the text behind a key, because the reader has to be moved to a statement before it has
    // a value to hand over.
    explicit CReligionProbe(const std::string& text)
    {
        modifiertest::CTextReader reader("religion = " + text);
        reader.Get().NextStatement();
        ReadReligionValue(reader.Get().GetValue(), m_value);
    }
    // Takes the scope by non-const reference because resolving "random" advances the scope's
    // generator.
    const CReligion* Resolve(CScope& scope) const { return ResolveReligion(scope, m_value); }

private:
    SReligionValue m_value;
};

TEST_F(EffectTest, ReligionValuesNameTheReligionAroundTheScope)
{
    const CReligionDatabase& religions = GetReligionDatabase();
    CScope scope = ScopeOf("ALD");
    EXPECT_EQ(CReligionProbe("judaism").Resolve(scope), religions.GetReligion("judaism"));
    // An unknown name gives null, not the scope's religion or the "no religion" entry.
    EXPECT_EQ(CReligionProbe("no_such_faith").Resolve(scope), nullptr);
    EXPECT_EQ(CReligionProbe("this").Resolve(scope), &Country("ALD").GetReligion());
    EXPECT_EQ(CReligionProbe("state").Resolve(scope), &Country("ALD").GetReligion());
    // Without a country of its own, the state is the province's owner's.
    CScope province = ScopeOf(nullptr, 6);
    EXPECT_EQ(CReligionProbe("state").Resolve(province), &Province(6).GetOwner().GetCountry()->GetReligion());
    CScope from = ScopeOf("ALD");
    // The scope's own country stays ALD, so the religion of EAS can be reached only through the
    // from tag.
    from.SetFrom(Tag("EAS"));
    EXPECT_EQ(CReligionProbe("from").Resolve(from), &Country("EAS").GetReligion());
}

TEST_F(EffectTest, ARandomReligionIsAnyOtherThanTheCurrentOneInTheOrderOfTheDraws)
{
    const CReligionDatabase& religions = GetReligionDatabase();
    // Two entries can't be drawn, the current religion and the "no religion" one. With four or
    // more, at least two candidates remain and there is a real choice to make.
    ASSERT_GE(religions.GetReligionCount(), 4);
    // The province's religion is also the country's.
    Province(2).SetReligion(Country("ALD").GetReligion());
    const CReligion* current = &Country("ALD").GetReligion();
    std::set<const CReligion*> drawn;
    for (int32_t seed = 1; seed <= 60; ++seed) {
        CScope scope = ScopeOf("ALD", 2);
        scope.SetSeed(seed);
        // Restarts the generator from the seed just set; the copy must be made after this, so that
        // both scopes begin at the same point of the sequence.
        scope.ResetRandom();
        CScope copy(scope);
        const CReligion* expected = nullptr;
        // Predicts the result on the copy: a draw modulo the religion count picks an index, and a
        // draw that hits one of the two excluded entries is thrown away and repeated. A change to
        // the number or order of draws in ResolveReligion breaks the comparison below.
        while (expected == nullptr) {
            const CReligion* religion = &religions.GetReligionByIndex(copy.GetRandom().Next() %
                                                                      religions.GetReligionCount());
            if (religion != current && religion != &GetNoReligion())
                expected = religion;
        }
        const CReligion* religion = CReligionProbe("random").Resolve(scope);
        EXPECT_EQ(religion, expected) << seed;
        drawn.insert(religion);
    }
    // The sixty seeds together must reach each permitted religion. With a count of 4, for example,
    // the set ends with 2 entries.
    EXPECT_EQ(drawn.size(), static_cast<size_t>(religions.GetReligionCount() - 2));
}

TEST_F(EffectTest, ARandomReligionKeepsTheCurrentOneWhenThereIsNoOther)
{
    // Leaves "solo" as the one religion to choose. Drawing again until another turned up, as the
    // loop in the test above does, would not end here.
    modifiertest::CTextReader reader("only = { solo = { color = { 1 2 3 } } }");
    GetReligionDatabase().Load(reader.Get());
    const CReligion* solo = GetReligionDatabase().GetReligion("solo");
    ASSERT_NE(solo, nullptr);
    Province(2).SetReligion(*solo);
    CScope scope = ScopeOf(nullptr, 2);
    // Taken before resolving, so that it keeps the generator's untouched state for the comparison
    // of the next numbers.
    CScope copy(scope);
    EXPECT_EQ(CReligionProbe("random").Resolve(scope), solo);
    // Nothing was drawn.
    EXPECT_EQ(scope.GetRandom().Next(), copy.GetRandom().Next());
    // A scope of no religion at all gets the only one.
    CScope none = ScopeOf(nullptr);
    EXPECT_EQ(CReligionProbe("random").Resolve(none), solo);
}
} // namespace

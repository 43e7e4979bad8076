// The scope context and its targets: the save block (what it writes, what it
// refuses to read), the root a copy keeps, and the resolution of the scope
// words on a small court of characters and countries.
#include "game/character/objective.h"
#include "game/character/tests/courtsupport.h"
#include "game/country/diplomacy.h"
#include "game/map/province.h"
#include "game/military/unit.h"
#include "game/script/scope.h"
#include "game/script/scopeselector.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace
{
// Checks how a scope is saved and read back, and where the scope words lead from it. WriteText and
// ReadText take a scope to script text and back, so a round trip can be compared as text. The
// fixture adds four provinces to the court of characters and countries, and its Resolve goes from
// a word to a token, to a selector, to the scope named. Three outcomes are told apart: a valid
// scope, a word that is known but gives no valid scope, and a word that stays unresolved.
std::string WriteText(const CScope& scope)
{
    std::string text;
    // The text helper takes a persistent object, so this local class passes the call on to the
    // scope. It keeps only a reference, which is enough because it lives no longer than the call.
    class CWritten final : public CPersistent
    {
    public:
        explicit CWritten(const CScope& scope) : m_scope(scope) {}
        void Write(CScriptWriter& writer) const override { m_scope.Write(writer); }
        const CScope& m_scope;
    };
    return scripttest::WriteText(CWritten(scope));
}
// The lines are wrapped in a "scope" block, and the reader has to be moved onto that statement
// before ReadBlock can take its contents.
void ReadText(CScope& scope, const std::string& text)
{
    charactertest::CTextReader reader("scope = {\n" + text + "\n}\n");
    reader.Get().NextStatement();
    scope.ReadBlock(reader.Get());
}

class ScopeTest : public courttest::CourtTest
{
protected:
    void SetUp() override
    {
        CourtTest::SetUp();
        // The ids run from 0 to 3 and equal the index, so m_provinces[2] is province 2, and 9 or
        // -2 in a script lies outside the table.
        for (int32_t id = 0; id < 4; ++id)
            m_provinces.push_back(std::make_unique<CProvince>(id, "Province " + std::to_string(id)));
        for (const auto& province : m_provinces)
            m_table.push_back(province.get());
        SetProvinceTable(m_table);
    }
    void TearDown() override
    {
        // The table holds plain pointers, so it is emptied before the provinces it points to are
        // destroyed. The objectives go too, because one of the tests loads them and the next must
        // not find them.
        SetProvinceTable({});
        CObjectiveDatabase::Destroy();
        m_provinces.clear();
        CourtTest::TearDown();
    }

    // Lets the reader build the token from a small statement, so it is of the kind a real script
    // gives: 3 becomes a number, and "EAS" in quotes a string.
    static CToken Word(const std::string& text)
    {
        charactertest::CTextReader reader(text + " = { }");
        reader.Get().NextStatement();
        return reader.Get().GetKey();
    }
    static CScope Resolve(const std::string& word, CScope& scope) { return CScopeSelector(Word(word)).Resolve(scope); }

    std::vector<std::unique_ptr<CProvince>> m_provinces;
    // Not the owner of the provinces; its position is the province id.
    std::vector<CProvince*> m_table;
};

TEST_F(ScopeTest, ASeedZeroScopeWritesOnlyItsSeed)
{
    const CScope scope(0);
    EXPECT_EQ(WriteText(scope), "seed=0\n");
}

// Fills every field, writes, reads into another scope and writes again. Equal texts also cover the
// "from" country and province, which are not compared one by one.
TEST_F(ScopeTest, TheBlockReadsBackWhatItWrote)
{
    CCharacter& ruler = Member(3, "RED", false, 40);
    CCharacter& envoy = Member(4, "EAS", false, 30);
    // A negative seed, so the round trip shows that the sign is kept.
    CScope scope(-12);
    scope.SetThis(Tag("RED"));
    scope.SetProvince(m_provinces[2].get());
    scope.SetCharacter(&ruler);
    scope.SetFrom(Tag("EAS"));
    scope.SetFromProvince(m_provinces[3].get());
    scope.SetFromCharacter(&envoy);
    const std::string text = WriteText(scope);

    CScope other(0);
    // As a copy it starts with the other scope as its root; only then does the check on its own
    // root below show that reading has changed this.
    CScope copy(other);
    ReadText(copy, text);
    EXPECT_EQ(WriteText(copy), text);
    EXPECT_EQ(copy.GetThis(), Tag("RED"));
    EXPECT_EQ(copy.GetProvince(), m_provinces[2].get());
    EXPECT_EQ(copy.GetCharacter(), &ruler);
    EXPECT_EQ(copy.GetFromCharacter(), &envoy);
    EXPECT_EQ(copy.GetSeed(), -12);
    // A scope read from a block is its own root.
    EXPECT_TRUE(copy.IsOwnRoot());
    EXPECT_TRUE(m_log->GetTexts(LOG_ERROR).empty());
}

// Ids of other kinds and provinces outside the game keep the field as it
// was, with a line in the log; a sibling key is still read.
struct SRefusedKey
{
    // Becomes the end of the test's name, so GoogleTest needs it unique and made of letters,
    // digits and underscores.
    const char* name;
    const char* text;
};
class ScopeRefusalTest : public ScopeTest, public ::testing::WithParamInterface<SRefusedKey>
{
};

// All four fields are filled first, so the same checks serve every row, whichever key the row gets
// refused.
TEST_P(ScopeRefusalTest, KeepsTheFieldAndLogs)
{
    CCharacter& ruler = Member(3, "RED", false, 40);
    // The character rows name id 77 with the type of a unit, so they point at a thing of the wrong
    // kind.
    auto cohort = std::make_unique<CRegiment>(CId(CSubunit::ID_TYPE, 77));
    CScope scope(0);
    scope.SetCharacter(&ruler);
    scope.SetFromCharacter(&ruler);
    scope.SetProvince(m_provinces[1].get());
    scope.SetFromProvince(m_provinces[1].get());
    // The seed comes after the refused key; reading 5 shows that the rest of the block was not
    // dropped.
    ReadText(scope, std::string(GetParam().text) + "\nseed = 5\n");
    EXPECT_EQ(scope.GetCharacter(), &ruler);
    EXPECT_EQ(scope.GetFromCharacter(), &ruler);
    EXPECT_EQ(scope.GetProvince(), m_provinces[1].get());
    EXPECT_EQ(scope.GetFromProvince(), m_provinces[1].get());
    EXPECT_EQ(scope.GetSeed(), 5);
    EXPECT_EQ(m_log->GetTexts(LOG_ERROR).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Refused, ScopeRefusalTest,
    ::testing::Values(SRefusedKey{"unit_as_char", "char = { id = 77 type = 41 }"},
                      SRefusedKey{"unit_as_from_character", "from_character = { id = 77 type = 41 }"},
                      SRefusedKey{"province_beyond", "province = 9"},
                      SRefusedKey{"negative_from_province", "from_province = -2"}),
    [](const ::testing::TestParamInfo<SRefusedKey>& info) { return std::string(info.param.name); });

// Roots do not form a chain. A copy of a copy points at the first scope, and its country tag is
// taken from there: "RED" although its own country is "EAS", until it becomes its own root.
TEST_F(ScopeTest, ACopyKeepsTheRootOfItsOriginal)
{
    CScope root(1);
    root.SetThis(Tag("RED"));
    CScope derived(root);
    derived.SetThis(Tag("EAS"));
    CScope further(derived);
    // Compared by address: the copies refer to the root scope itself, so it has to outlive them.
    EXPECT_EQ(&further.GetRoot(), &root);
    EXPECT_EQ(further.GetCountryTag(), Tag("RED"));
    further.MakeOwnRoot();
    EXPECT_EQ(further.GetCountryTag(), Tag("EAS"));
}

TEST_F(ScopeTest, AllyPicksByTheScopesOwnDraw)
{
    CScope scope(0);
    scope.SetThis(Tag("RED"));
    EXPECT_FALSE(Resolve("ally", scope).IsValid());

    for (const char* letters : {"EAS", "NOR", "ALD"}) {
        auto alliance = std::make_unique<CAllianceRelation>();
        alliance->SetParties(Tag("RED"), Tag(letters), m_game.date);
        alliance->Apply();
        GetDiplomacy().AddRelation(std::move(alliance));
    }
    // The ally list is read only after the refresh, once all three relations are in place.
    Country("RED").Refresh();
    std::vector<CCountryTag> allies;
    for (const CCountryTag& ally : Country("RED").GetAllies())
        allies.push_back(ally);
    ASSERT_EQ(allies.size(), 3u);
    // A seed whose first draw leaves 1 when divided by 3 (as 7 does).
    int32_t seed = 0;
    // Repeats the draw outside the scope: a fresh generator, the same seed, the first number, the
    // remainder by the number of allies. A remainder of 1 must then pick the ally at index 1, so
    // an extra draw before the pick would break this test.
    for (;; ++seed) {
        CRandom random;
        random.Seed(seed);
        if (random.Next() % 3 == 1)
            break;
    }
    CScope seeded(seed);
    seeded.SetThis(Tag("RED"));
    const CScope picked = Resolve("ally", seeded);
    EXPECT_TRUE(picked.IsValid());
    EXPECT_EQ(picked.GetThis(), allies[1]);
    // The ally's scope does not come with a character, not even the ally's ruler.
    EXPECT_EQ(picked.GetCharacter(), nullptr);
}

TEST_F(ScopeTest, RulersAndParents)
{
    CCharacter& ruler = Member(3, "RED", false, 40);
    Country("RED").SetMonarch(ruler);
    CScope scope(0);
    scope.SetThis(Tag("RED"));
    // No previous monarch: the current one.
    const CScope previous = Resolve("previous_ruler", scope);
    EXPECT_TRUE(previous.IsValid());
    EXPECT_EQ(previous.GetCharacter(), &ruler);

    CCharacter& father = Member(5, "RED", false, 70);
    CCharacter& son = Member(6, "RED", false, 30);
    Parent(son, &father, nullptr);
    CScope ofSon(0);
    ofSon.SetCharacter(&son);
    ofSon.SetProvince(m_provinces[2].get());
    const CScope living = Resolve("father", ofSon);
    EXPECT_TRUE(living.IsValid());
    EXPECT_EQ(living.GetCharacter(), &father);
    // The step to the father changes the character and keeps the province.
    EXPECT_EQ(living.GetProvince(), m_provinces[2].get());
    father.SetDeathDate(CDate("470.1.1"));
    EXPECT_FALSE(Resolve("father", ofSon).IsValid());
    // The son was given no mother, so there is nobody to step to.
    EXPECT_FALSE(Resolve("mother", ofSon).IsValid());
}

// A capital counts only while the country owns it. "RED" has 1 as its capital but no land, so the
// opponent's province 2 is given; once "RED" owns 1 again, its own capital comes first.
TEST_F(ScopeTest, CapitalScopeFallsToTheCivilWarOpponent)
{
    Country("RED").GetOwnedProvinces().Clear();
    Country("RED").SetCapital(1);
    Country("EAS").SetCapital(2);
    Country("EAS").GetOwnedProvinces().PushBack(2);
    Country("RED").SetCivilWarOpponent(Tag("EAS"));
    CScope scope(0);
    scope.SetThis(Tag("RED"));
    // ROM owns nothing.
    EXPECT_EQ(Resolve("capital_scope", scope).GetProvince(), m_provinces[2].get());
    Country("RED").GetOwnedProvinces().PushBack(1);
    const CScope own = Resolve("capital_scope", scope);
    EXPECT_EQ(own.GetProvince(), m_provinces[1].get());
    // Stepping to the capital leaves the country behind.
    EXPECT_FALSE(own.GetThis().IsValid());
}

TEST_F(ScopeTest, ObjectiveWordsAndUnknownWords)
{
    CObjectiveDatabase::GetInstance().Load(*typestest::OpenDataFile("common/objectives.txt"));
    ASSERT_GT(CObjectiveDatabase::GetInstance().GetCount(), 1);
    const std::string objective = CObjectiveDatabase::GetInstance().GetByIndex(1).GetKey();
    CScope scope(0);
    const CScope named = Resolve(objective, scope);
    EXPECT_FALSE(named.IsValid());
    // Without a real character an objective's word is still known, so the scope is not valid but
    // not unresolved either.
    EXPECT_FALSE(named.IsUnresolved());
    const CScope nothing = Resolve("no_such_word", scope);
    EXPECT_FALSE(nothing.IsValid());
    EXPECT_TRUE(nothing.IsUnresolved());

    // A real character without that objective: the word names nothing.
    CCharacter& man = Member(3, "RED", false, 40);
    scope.SetCharacter(&man);
    const CScope without = Resolve(objective, scope);
    EXPECT_FALSE(without.IsValid());
    EXPECT_TRUE(without.IsUnresolved());
}

TEST_F(ScopeTest, TagsAndNumbers)
{
    CCharacter& man = Member(3, "RED", false, 40);
    CScope scope(0);
    scope.SetProvince(m_provinces[1].get());
    scope.SetCharacter(&man);
    // A quoted tag replaces the country and keeps the province and the character, whereas the
    // number further down gives a scope with the province alone.
    const CScope tagged = CScopeSelector(Word("\"EAS\"")).Resolve(scope);
    EXPECT_EQ(tagged.GetThis(), Tag("EAS"));
    EXPECT_EQ(tagged.GetProvince(), m_provinces[1].get());
    EXPECT_EQ(tagged.GetCharacter(), &man);
    scope.SetThis(Tag("RED"));
    const CScope numbered = Resolve("3", scope);
    EXPECT_EQ(numbered.GetProvince(), m_provinces[3].get());
    EXPECT_FALSE(numbered.GetThis().IsValid());
    EXPECT_EQ(numbered.GetCharacter(), nullptr);
}
} // namespace

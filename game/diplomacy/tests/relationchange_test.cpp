// The monthly drift of relations on the sample countries on the sample map:
// Aldmoor and Eastfold neighbour each other, Redmarsh and Westmere own
// nothing; each factor alone and in the combinations that interact.
#include "game/country/tests/territorysupport.h"
#include "game/diplomacy/tests/diplomacysupport.h"

#include "game/character/character.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <ostream>

namespace
{
using countrytest::Date;

// What a case arranges before it asks: the sample world it changes.
class CWorld
{
public:
    virtual ~CWorld() = default;
    virtual CCountry& Country(const char* letters) = 0;
    virtual CCountryRelation& Record(const char* country, const char* other) = 0;
    // A relation between the two, in force.
    virtual void Tie(std::unique_ptr<CDiplomaticRelation> relation, const char* first, const char* second) = 0;
    virtual void War(const char* attacker, const char* defender) = 0;
    virtual void Ruler(const char* country, int32_t charisma) = 0;
};

using Line = std::pair<const char*, int32_t>;

// One row of the table: the world to arrange, the two countries to ask about and what must come
// out. Amounts are in thousandths, so 50 stands for 0.05.
struct SCase
{
    const char* name;
    const char* from;
    const char* to;
    std::function<void(CWorld&)> arrange;
    int32_t monthly;
    // The lines of the explanation; none when the relation is capped.
    std::vector<Line> lines;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name of a failing
// row; without it the bytes of the struct would be dumped.
void PrintTo(const SCase& entry, std::ostream* out)
{
    *out << entry.name;
}

// The fixture is itself the CWorld handed to each row, so the functions in the table, written
// outside the class, can change the world of the test that runs them.
class RelationChangeTest : public territorytest::TerritoryTest,
                           public ::testing::WithParamInterface<SCase>,
                           public CWorld
{
protected:
    void SetUp() override
    {
        TerritoryTest::SetUp();
        InitIdTables(0, 0);
        for (const char* country : {"ALD", "EAS", "NOR"})
            TerritoryTest::Country(country).Refresh();
        // The player plays Westmere: his subjects get no computer's bonus.
        m_game.playerTagIndex = Tag("WES").GetIndex();
    }
    void TearDown() override
    {
        // Wars and ruler go while the id tables and the base's world still stand: the ruler was
        // made with an id, and the wars name countries of that world.
        m_wars.Clear();
        m_ruler.reset();
        FreeIdTables();
        TerritoryTest::TearDown();
    }

    // The qualified call matters: a bare Country(letters) would find this override and call itself
    // without end.
    CCountry& Country(const char* letters) override { return TerritoryTest::Country(letters); }
    CCountryRelation& Record(const char* country, const char* other) override
    {
        return TerritoryTest::Record(country, other);
    }
    void Tie(std::unique_ptr<CDiplomaticRelation> relation, const char* first, const char* second) override
    {
        // Apply takes no arguments, so the parties must be in the relation before it runs.
        relation->SetParties(Tag(first), Tag(second), Date("479.1.1"));
        relation->Apply();
        GetDiplomacy().AddRelation(std::move(relation));
        for (const char* country : {first, second})
            Country(country).UpdateSubjectStatus();
    }
    void War(const char* attacker, const char* defender) override { m_wars.Start({attacker}, {defender}); }
    // The fixture owns the ruler and the country gets a reference made from his id, so he must
    // outlive the questions asked of it. Call this once per case: a second call would build
    // another character with the same id 1 before the first is destroyed.
    void Ruler(const char* country, int32_t charisma) override
    {
        m_ruler = std::make_unique<CCharacter>(CId(CCharacter::ID_TYPE, 1));
        m_ruler->SetCharisma(charisma);
        Country(country).InstallMonarch(CIdRef(m_ruler->GetId(), "ruler"), false);
    }

    diplomacytest::CTestWars m_wars;
    std::unique_ptr<CCharacter> m_ruler;
};

TEST_P(RelationChangeTest, CountsAndExplainsEachFactorInItsOrder)
{
    // The amounts in the table rest on these two facts of the map. The test stops here if they
    // fail, so a changed map is not mistaken for a wrong factor.
    ASSERT_TRUE(Country("ALD").IsNeighbour(Tag("EAS")));
    ASSERT_FALSE(Country("ALD").IsNeighbour(Tag("RED")));
    const SCase& entry = GetParam();
    entry.arrange(*this);
    const CCountry& from = Country(entry.from);
    EXPECT_EQ(from.GetMonthlyRelationChange(Tag(entry.to)).GetThousandths(), entry.monthly);
    // A row without lines expects the peak text alone, even when its monthly change is not 0, as
    // with the tributary at war and its 2000.
    std::string expected = entry.lines.empty() ? "Relations are at their peak" : "";
    for (const auto& [key, amount] : entry.lines)
        expected += CCountry::FormatRelationChangeLine(CFixedPoint::FromThousandths(amount), key);
    // The whole text is compared, so a line that is missing, extra or out of order fails the row.
    EXPECT_EQ(from.GetRelationChangeText(Tag(entry.to)), expected);
}

// The month moves each of the country's relations, in both records, by half
// its monthly change (truncated toward zero), as asked one pair at a time.
TEST_P(RelationChangeTest, TheMonthsDriftMovesEveryRelationByHalfItsChange)
{
    const SCase& entry = GetParam();
    entry.arrange(*this);
    CCountry& from = Country(entry.from);
    const CCountryDatabase& database = GetCountryDatabase();
    // The expected values are gathered before DriftRelations runs, as it changes the very values
    // they start from.
    std::vector<int32_t> expected;
    for (int32_t index = 0; index < database.GetCount(); ++index) {
        const CCountryTag other = database.GetTagAt(index);
        const int32_t change = from.GetMonthlyRelationChange(other).GetThousandths();
        const int32_t value = from.GetRelation(index).GetValue().GetThousandths();
        // The halving comes before the sum and the bounds after it: 150000 with a change of -90
        // gives 149955, and a change of 615 adds 307.
        const int32_t drifted =
            std::clamp(value + change / 2, -CCountryRelation::MAX_VALUE, CCountryRelation::MAX_VALUE);
        expected.push_back(other.GetCountry() != nullptr ? drifted : value);
    }
    from.DriftRelations();
    for (int32_t index = 0; index < database.GetCount(); ++index) {
        const CCountryTag other = database.GetTagAt(index);
        EXPECT_EQ(from.GetRelation(index).GetValue().GetThousandths(), expected[static_cast<size_t>(index)])
            << other.GetLetters();
        // The other side is held to the number worked out from this side alone, so both records
        // must end equal even where the case set just one. The country's own tag is skipped, as
        // its other side is the record checked above.
        if (other.GetCountry() != nullptr && !(other == from.GetTag())) {
            EXPECT_EQ(other.GetCountry()->GetRelation(from.GetTag()).GetValue().GetThousandths(),
                      expected[static_cast<size_t>(index)])
                << other.GetLetters();
        }
    }
}

// An empty std::function would throw when called, so rows that change nothing pass this.
void Nothing(CWorld&) {}

void HellenicEastfold(CWorld& world)
{
    world.Country("EAS").SetReligion(*GetReligionDatabase().GetReligion("hellenic_pantheon"));
}

// Sets the one record that country keeps about other; 100000 is a relation of 100.
void Value(CWorld& world, const char* country, const char* other, int32_t thousandths)
{
    world.Record(country, other).SetValue(CFixedPoint::FromThousandths(thousandths));
}

// The lines add up to the 60 of the plain neighbours. The skill line is expected even at 0.
const std::vector<Line> NEIGHBOURS = {{"DIPRELCH_NBOR_PEACE", 50}, {"DIPRELCH_DIP_SKILL", 0}, {"DIPRELCH_CULTURE", 10}};

// As a rule the monthly change is the sum of the lines, such as -166 + 50 + 0 + 10 = -106 for
// badboy. It differs where neighbours are told of a faith that is not counted, and where a
// computer's tributary gains 2000 that no line explains.
INSTANTIATE_TEST_SUITE_P(
    Factors, RelationChangeTest,
    ::testing::Values(
        SCase{"peaceful neighbours of one culture group", "ALD", "EAS", Nothing, 60, NEIGHBOURS},
        SCase{"a distant country of another faith and culture group", "ALD", "RED", Nothing, -50,
              {{"DIPRELCH_DIFF_RELIGION", -50}, {"DIPRELCH_DIP_SKILL", 0}}},
        // Neighbours drift by their faith no more, but are told of it.
        SCase{"neighbours of another faith", "ALD", "EAS", HellenicEastfold, 60,
              {{"DIPRELCH_NBOR_PEACE", 50},
               {"DIPRELCH_DIFF_RELIGION", -50},
               {"DIPRELCH_DIP_SKILL", 0},
               {"DIPRELCH_CULTURE", 10}}},
        SCase{"neighbours of another faith, both at war elsewhere", "ALD", "EAS",
              [](CWorld& world) {
                  HellenicEastfold(world);
                  // Each fights a third country, so they are not at war with each other, yet the
                  // 50 for peaceful neighbours is gone. The lines add up to -40, but the faith is
                  // not counted, which leaves 10.
                  world.War("ALD", "NOR");
                  world.War("EAS", "WES");
              },
              10, {{"DIPRELCH_DIFF_RELIGION", -50}, {"DIPRELCH_DIP_SKILL", 0}, {"DIPRELCH_CULTURE", 10}}},
        SCase{"at war with each other", "ALD", "EAS", [](CWorld& world) { world.War("ALD", "EAS"); }, -90,
              {{"DIPRELCH_WAR", -100}, {"DIPRELCH_DIP_SKILL", 0}, {"DIPRELCH_CULTURE", 10}}},
        SCase{"every tie at once", "WES", "RED",
              [](CWorld& world) {
                  world.Tie(std::make_unique<CRoyalMarriageRelation>(), "WES", "RED");
                  world.Tie(std::make_unique<CTributeRelation>(), "WES", "RED");
                  world.Tie(std::make_unique<CGuaranteeRelation>(), "RED", "WES");
                  world.Record("WES", "RED").SetMilitaryAccess(true);
              },
              615,
              {{"DIPRELCH_ROYALMARRIAGE", 250},
               {"DIPRELCH_DEPENDENCY", 250},
               {"DIPRELCH_DIP_SKILL", 0},
               {"DIPRELCH_GUARANTEE", 80},
               {"DIPRELCH_CULTURE", 10},
               {"DIPRELCH_HASACCESS", 25}}},
        SCase{"the ruler's charisma", "ALD", "RED", [](CWorld& world) { world.Ruler("ALD", 7); }, 20,
              {{"DIPRELCH_DIFF_RELIGION", -50}, {"DIPRELCH_DIP_SKILL", 70}}},
        // 10 of a limit of 30: a ratio of 0.333, half of it taken off.
        SCase{"badboy", "ALD", "EAS",
              [](CWorld& world) { world.Country("ALD").SetBadboy(CFixedPoint::FromThousandths(10000)); }, -106,
              {{"DIPRELCH_BADBOY", -166},
               {"DIPRELCH_NBOR_PEACE", 50},
               {"DIPRELCH_DIP_SKILL", 0},
               {"DIPRELCH_CULTURE", 10}}},
        // A limit of 0 gives the ratio -0.001: no amount, but a line.
        SCase{"badboy without a limit", "ALD", "EAS",
              [](CWorld& world) { scripttest::ReadText(world.Country("ALD").GetModifier(), "badboy_limit = -30"); },
              60,
              {{"DIPRELCH_BADBOY", 0},
               {"DIPRELCH_NBOR_PEACE", 50},
               {"DIPRELCH_DIP_SKILL", 0},
               {"DIPRELCH_CULTURE", 10}}},
        SCase{"a relation of exactly 100 still grows", "ALD", "EAS",
              [](CWorld& world) { Value(world, "ALD", "EAS", 100000); }, 60, NEIGHBOURS},
        SCase{"a relation above 100 grows no more", "ALD", "EAS",
              [](CWorld& world) { Value(world, "ALD", "EAS", 100001); }, 0, {}},
        SCase{"a relation above 100 still falls", "ALD", "EAS",
              [](CWorld& world) {
                  Value(world, "ALD", "EAS", 150000);
                  world.War("ALD", "EAS");
              },
              -90, {{"DIPRELCH_WAR", -100}, {"DIPRELCH_DIP_SKILL", 0}, {"DIPRELCH_CULTURE", 10}}},
        // A computer's overlord and tributary drift together by at least 2,
        // without a line of their own, even above 100.
        SCase{"a computer's tributary", "ALD", "EAS",
              [](CWorld& world) { world.Tie(std::make_unique<CTributeRelation>(), "ALD", "EAS"); }, 2310,
              {{"DIPRELCH_DEPENDENCY", 250},
               {"DIPRELCH_NBOR_PEACE", 50},
               {"DIPRELCH_DIP_SKILL", 0},
               {"DIPRELCH_CULTURE", 10}}},
        SCase{"a computer's tributary at war with its overlord", "EAS", "ALD",
              [](CWorld& world) {
                  world.Tie(std::make_unique<CTributeRelation>(), "ALD", "EAS");
                  // The factors as other rows price them, 250 - 100 + 10, would be a rise of 160,
                  // which above 100 counts as nothing; the 2000 is left, and the text shows the
                  // peak.
                  Value(world, "EAS", "ALD", 150000);
                  world.War("EAS", "ALD");
              },
              2000, {}},
        SCase{"the player's tributary", "WES", "RED",
              [](CWorld& world) { world.Tie(std::make_unique<CTributeRelation>(), "WES", "RED"); }, 260,
              {{"DIPRELCH_DEPENDENCY", 250}, {"DIPRELCH_DIP_SKILL", 0}, {"DIPRELCH_CULTURE", 10}}}));
} // namespace

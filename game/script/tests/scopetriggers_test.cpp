// The conditions that open another scope, in the sample world at the start
// of a new game: which candidates each kind offers and in what order, that
// the first accepted candidate ends the search, the header lines with their
// marks, the computer players' walks, a region's provinces, and scope
// targets named by the key.
#include "game/script/tests/triggerworld.h"

#include "engine/script/keywordids.h"
#include "game/ai/aistrategy.h"
#include "game/character/character.h"
#include "game/character/characterref.h"
#include "game/character/objective.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/region.h"
#include "game/military/siegecombat.h"
#include "game/military/unit.h"
#include "game/script/scopetriggers.h"
#include "game/script/statetriggers.h"
#include "game/script/tests/triggersupport.h"
#include "game/state/headlessgame.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using triggertest::OnlyCondition;
using triggertest::ReadConditions;

// A condition with a fixed answer that notes every scope it is evaluated
// in, explained in or walked in: the province id, the country's tag, or the
// character's name, whichever the kind under test changes.
class CProbeTrigger final : public CTrigger
{
public:
    using TDescribe = std::function<std::string(const CScope&)>;
    // The answer is fixed for the probe's whole life, while the describe function decides what is
    // noted, so one class serves provinces, countries and characters.
    CProbeTrigger(bool holds, TDescribe describe) : m_holds(holds), m_describe(std::move(describe)) {}

    // The note is made before the answer, so the list shows the candidates in the order they were
    // tried. With false the search goes on to the next one; with true the candidate is accepted.
    bool Evaluate(const CScope& scope) const override
    {
        evaluated.push_back(m_describe(scope));
        return m_holds;
    }
    // The words follow the negation alone and not the fixed answer, so a line can say "probe
    // holds" under a header marked unmet. No indent is added here; the one in the expected texts
    // comes from the parent.
    std::string GetTooltip(const CScope& scope, bool negated, int32_t) const override
    {
        explained.push_back(m_describe(scope));
        return negated ? "probe fails\n" : "probe holds\n";
    }
    // Leaves the strategy untouched and notes the scope with the weight it was handed, so "5@8" is
    // province 5 walked with weight 8.
    void CollectAIGoals(CAIStrategy&, const CScope& scope, bool, int32_t weight) const override
    {
        walked.push_back(m_describe(scope) + "@" + std::to_string(weight));
    }

    // Mutable because the trigger interface is const, and noting the calls is the whole purpose of
    // the probe.
    mutable std::vector<std::string> evaluated;
    mutable std::vector<std::string> explained;
    mutable std::vector<std::string> walked;

private:
    bool m_holds;
    TDescribe m_describe;
};

// A scope without a province gives "0", which the region test relies on for the lines shown
// without a province.
std::string ProvinceOf(const CScope& scope)
{
    return std::to_string(scope.GetProvinceId());
}
std::string CountryOf(const CScope& scope)
{
    return std::string(scope.GetThis().GetLetters());
}
// Gives "-" when there is no real character, so such a scope is not noted under the null
// character's name.
std::string CharacterOf(const CScope& scope)
{
    const CCharacter* character = scope.GetRealCharacter();
    return character != nullptr ? character->GetName() : "-";
}

// Adds the probe and the helpers that use it to the sample world. Most tests put a probe that
// always refuses into a search and compare the list of scopes it was asked about, which gives both
// the candidates and their order.
class ScopeTriggersTest : public triggertest::TriggerWorldTest
{
protected:
    // The country's character of that name.
    static CCharacter& Person(const char* letters, const std::string& name)
    {
        // Looks through one country's list only, since a name can occur in two countries: there is
        // a Marcellus Tertia in Aldmoor and another in Eastfold. References that lead to no
        // character are passed over.
        for (const CIdRef& reference : Country(letters).GetCharacters())
            if (CCharacter* character = FindCharacter(reference); character != nullptr && character->GetName() == name)
                return *character;
        // GoogleTest reports an exception as a failure of the test, so a misspelt name is noticed
        // at once.
        throw std::logic_error("no character " + name);
    }
    // The block's only condition, with a probe of that answer as its last
    // child.
    static std::unique_ptr<CTriggerAnd> WithProbe(const std::string& text, bool holds,
                                                  CProbeTrigger::TDescribe describe, const CProbeTrigger*& probe)
    {
        auto block = ReadConditions(text);
        auto node = std::make_unique<CProbeTrigger>(holds, std::move(describe));
        // Taken before the move, after which node is empty. The block owns the probe, so the
        // pointer may be used only while the returned block lives.
        probe = node.get();
        // OnlyCondition gives read access only, hence the cast. Added last, the probe is asked
        // only about candidates that the conditions from the text have let through.
        const_cast<CTrigger&>(OnlyCondition(*block)).AddChild(std::move(node));
        return block;
    }
    // The candidates the kind offers in the scope, in order.
    static std::vector<std::string> Candidates(const std::string& keyword, const CScope& scope,
                                               CProbeTrigger::TDescribe describe)
    {
        const CProbeTrigger* probe = nullptr;
        // A probe that refuses everything forces the search through to its last candidate, and for
        // the same reason the block as a whole must fail.
        const auto block = WithProbe(keyword + " = { }", false, std::move(describe), probe);
        EXPECT_FALSE(block->Evaluate(scope)) << keyword;
        // Returned by value, so the list is copied out before the block destroys the probe.
        return probe->evaluated;
    }
    // Three children of Marcus Valerius Longus, of whom the last has died.
    void GiveChildren()
    {
        CCharacter& father = Person("ALD", "Marcus Valerius Longus");
        // Each tie is entered at both ends, the child's father and the father's list of children,
        // because the tests search from either side.
        for (const char* name : {"Quintus Fabius Magnus", "Quintus Fabius Rufus", "Gnaeus Valerius Rufus"}) {
            CCharacter& child = Person("ALD", name);
            child.SetFatherRef(MakeCharacterRef(father));
            father.AddChild(MakeCharacterRef(child));
        }
        // The date lies 365 days ahead: a death date alone does not make a character dead, it must
        // also have come. The next line sets one a day back.
        Person("ALD", "Quintus Fabius Rufus").SetDeathDate(CDate::FromHours(GetToday().GetHours() + 24 * 365));
        Person("ALD", "Gnaeus Valerius Rufus").SetDeathDate(CDate::FromHours(GetToday().GetHours() - 24));
    }
    static void ReadStrategy(CCountry& country, const std::string& block)
    {
        modifiertest::CTextReader reader("ai = {\n" + block + "\n}\n");
        // The reader must stand on the "ai" statement before the country handles it. A failed
        // assertion here leaves only this helper, not the test that called it.
        ASSERT_TRUE(reader.Get().NextStatement());
        country.HandleToken(reader.Get(), KEYWORD_AI);
    }
};

TEST_F(ScopeTriggersTest, EachKeywordReadsItsBlockOfConditions)
{
    struct SCase
    {
        const char* keyword;
        std::function<bool(const CTrigger&)> isKind;
    };
    // The pointer argument is null and never followed; it only carries the type. The inner
    // function then asks whether a node is of that type.
    auto kind = [](auto* typed) {
        using T = std::remove_pointer_t<decltype(typed)>;
        return [](const CTrigger& node) { return dynamic_cast<const T*>(&node) != nullptr; };
    };
    const SCase cases[] = {
        {"any_neighbor_province", kind((CAnyNeighborProvinceTrigger*)nullptr)},
        {"any_empty_neighbor_province", kind((CAnyEmptyNeighborProvinceTrigger*)nullptr)},
        {"any_trade_route", kind((CAnyTradeRouteTrigger*)nullptr)},
        {"any_province", kind((CAnyProvinceTrigger*)nullptr)},
        {"any_sea_province", kind((CAnySeaProvinceTrigger*)nullptr)},
        {"any_garrisoned_province", kind((CAnyGarrisonedProvinceTrigger*)nullptr)},
        {"any_character", kind((CAnyCharacterTrigger*)nullptr)},
        {"any_family_member", kind((CAnyFamilyMemberTrigger*)nullptr)},
        {"any_neighbor_country", kind((CAnyNeighborCountryTrigger*)nullptr)},
        {"rival_countries", kind((CRivalCountriesTrigger*)nullptr)},
        {"threat_countries", kind((CThreatCountriesTrigger*)nullptr)},
        {"any_rival", kind((CAnyRivalTrigger*)nullptr)},
        {"any_friend", kind((CAnyFriendTrigger*)nullptr)},
        {"any_child", kind((CAnyChildTrigger*)nullptr)},
        {"any_sibling", kind((CAnySiblingTrigger*)nullptr)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.keyword);
        // Two conditions of different kinds, so the checks below show that the block's contents
        // were read as conditions and kept in their order.
        const auto block = ReadConditions(std::string(c.keyword) + " = { war = no is_capital = yes }");
        const CTrigger& node = OnlyCondition(*block);
        EXPECT_TRUE(c.isKind(node));
        // An assertion and not an expectation, because the next lines index into the children.
        ASSERT_EQ(node.GetChildren().size(), 2u);
        EXPECT_NE(dynamic_cast<const CWarTrigger*>(node.GetChildren()[0].get()), nullptr);
        EXPECT_NE(dynamic_cast<const CIsCapitalTrigger*>(node.GetChildren()[1].get()), nullptr);
    }
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

TEST_F(ScopeTriggersTest, ProvinceCandidatesFollowTheirListsAndTests)
{
    // Province 10 borders 8 (Eastfold's), the unowned 29, 13 and 12, and the
    // lake 38; province 1 borders only owned land and a sea.
    EXPECT_EQ(Candidates("any_neighbor_province", ScopeOf(nullptr, 10), ProvinceOf),
              (std::vector<std::string>{"8"}));
    // The order is that of the province's neighbours and not of their ids. The lake 38 appears in
    // neither list: one takes owned land, the other unowned land.
    EXPECT_EQ(Candidates("any_empty_neighbor_province", ScopeOf(nullptr, 10), ProvinceOf),
              (std::vector<std::string>{"29", "13", "12"}));
    EXPECT_EQ(Candidates("any_neighbor_province", ScopeOf(nullptr, 1), ProvinceOf),
              (std::vector<std::string>{"17", "5", "2"}));
    // All land around province 1 has an owner, so nothing is offered until province 2 is given up
    // below; then exactly that one appears.
    EXPECT_TRUE(Candidates("any_empty_neighbor_province", ScopeOf(nullptr, 1), ProvinceOf).empty());
    // A province left by its owner becomes an empty neighbour.
    Province(2).ChangeOwner(CCountryTag(), GetToday(), false, true);
    EXPECT_EQ(Candidates("any_empty_neighbor_province", ScopeOf(nullptr, 1), ProvinceOf),
              (std::vector<std::string>{"2"}));
    // No province: no neighbours. Provinces hold no trade routes yet.
    EXPECT_TRUE(Candidates("any_neighbor_province", ScopeOf("ALD"), ProvinceOf).empty());
    EXPECT_TRUE(Candidates("any_trade_route", ScopeOf("ALD", 1), ProvinceOf).empty());

    // The search goes over the lands of the scope's country. A scope with just a province finds
    // nothing, even though province 5 belongs to Eastfold.
    EXPECT_EQ(Candidates("any_province", ScopeOf("EAS"), ProvinceOf),
              (std::vector<std::string>{"5", "6", "7", "8", "9"}));
    EXPECT_TRUE(Candidates("any_province", ScopeOf(nullptr, 5), ProvinceOf).empty());
}

TEST_F(ScopeTriggersTest, SeaZonesAreOfferedWhereTheCountrysUnitsStand)
{
    // Every sea zone of the sample map. The lake 38 is among them.
    const std::vector<std::string> everySea = {"31", "32", "33", "34", "35", "36",
                                               "37", "38", "39", "40", "41", "42"};
    EXPECT_EQ(Candidates("any_sea_province", ScopeOf(nullptr), ProvinceOf), everySea);
    // A tag without a real country behind it counts like no country: the search is not narrowed
    // down to where units stand.
    EXPECT_EQ(Candidates("any_sea_province", ScopeOf("XXX"), ProvinceOf), everySea);
    // Aldmoor's fleet lies in port.
    EXPECT_TRUE(Candidates("any_sea_province", ScopeOf("ALD"), ProvinceOf).empty());
    // Only the fleet is moved. As long as it lay in port its position was no sea zone and the list
    // was empty; at sea it makes 33 the one candidate.
    for (CUnit* unit : Country("ALD").GetUnits())
        if (!unit->IsArmy())
            unit->SetLocation(33);
    EXPECT_EQ(Candidates("any_sea_province", ScopeOf("ALD"), ProvinceOf), (std::vector<std::string>{"33"}));
}

TEST_F(ScopeTriggersTest, AGarrisonIsOfferedOncePerArmyOutsideSieges)
{
    // Aldmoor's army and fleet both stand in province 1; the fleet does not
    // count.
    EXPECT_EQ(Candidates("any_garrisoned_province", ScopeOf("ALD"), ProvinceOf), (std::vector<std::string>{"1"}));
    CCountry& aldmoor = Country("ALD");
    auto army = std::make_unique<CArmy>();
    // The reference is taken before ownership moves to the country, so the army can still be moved
    // about afterwards.
    CUnit& second = *army;
    ASSERT_TRUE(aldmoor.AddUnit(std::move(army)));
    second.SetLocation(1);
    // The search goes from army to army and does not remove duplicates, so two armies in province
    // 1 offer it twice.
    EXPECT_EQ(Candidates("any_garrisoned_province", ScopeOf("ALD"), ProvinceOf),
              (std::vector<std::string>{"1", "1"}));
    second.SetLocation(33);
    // With the second army at sea only the first could still offer province 1, and the siege rules
    // that out. The empty list also shows that an army in a sea zone makes no garrisoned province.
    Province(1).SetSiege(std::make_shared<CSiegeCombat>(1));
    EXPECT_TRUE(Candidates("any_garrisoned_province", ScopeOf("ALD"), ProvinceOf).empty());
    Province(1).SetSiege(nullptr);
}

TEST_F(ScopeTriggersTest, CharacterCandidatesLeaveOutTheRootsCharacter)
{
    CCharacter& fabia = Person("ALD", "Fabia Secunda");
    const std::vector<std::string> court = Candidates("any_character", ScopeOf("ALD", 0, &fabia), CharacterOf);
    // One less than the whole court: the only one missing is the character the search starts from.
    EXPECT_EQ(court.size(), Country("ALD").GetCharacters().size() - 1);
    EXPECT_EQ(std::count(court.begin(), court.end(), "Fabia Secunda"), 0);
    EXPECT_EQ(court.front(), "Aulus Fabius Rufus");

    // The family is the root's; the court searched is the employer's of the
    // scope's character.
    EXPECT_EQ(Candidates("any_family_member", ScopeOf(nullptr, 0, &fabia), CharacterOf),
              (std::vector<std::string>{"Aulus Fabius Rufus", "Quintus Fabius Magnus"}));
    const CScope root = ScopeOf(nullptr, 0, &Person("ALD", "Marcellus Tertia"));
    // The copy keeps the first scope as its root while its own character is replaced. The two can
    // then be told apart: the family comes from the root's character in Aldmoor, the court from
    // Claudia Prima's country.
    CScope inEastfold(root);
    inEastfold.SetCharacter(&Person("EAS", "Claudia Prima"));
    EXPECT_EQ(Candidates("any_family_member", inEastfold, CharacterOf),
              (std::vector<std::string>{"Marcellus Tertia"}));
    // Two people share this name, so the name found above is not the root's character offered to
    // himself but the one at Eastfold's court.
    EXPECT_NE(&Person("EAS", "Marcellus Tertia"), &Person("ALD", "Marcellus Tertia"));
    EXPECT_TRUE(Candidates("any_family_member", ScopeOf("ALD"), CharacterOf).empty());
}

TEST_F(ScopeTriggersTest, RelativesWhoDiedArePassedOver)
{
    // The ties have to be in place before the searches, which start once from the father and once
    // from a child.
    GiveChildren();
    CCharacter& father = Person("ALD", "Marcus Valerius Longus");
    // The one who dies next year is still offered.
    EXPECT_EQ(Candidates("any_child", ScopeOf(nullptr, 0, &father), CharacterOf),
              (std::vector<std::string>{"Quintus Fabius Magnus", "Quintus Fabius Rufus"}));
    // Of the three children one is asking and one died yesterday, which leaves one sibling.
    EXPECT_EQ(Candidates("any_sibling", ScopeOf(nullptr, 0, &Person("ALD", "Quintus Fabius Magnus")), CharacterOf),
              (std::vector<std::string>{"Quintus Fabius Rufus"}));
    EXPECT_TRUE(Candidates("any_child", ScopeOf("ALD"), CharacterOf).empty());

    CCharacter& julia = Person("ALD", "Julia Secunda");
    // Entered on Julia's side, which is also the side the search starts from.
    julia.AddRival(Person("ALD", "Fabia Secunda"), GetToday());
    julia.AddFriend(Person("ALD", "Marcellus Tertia"), GetToday());
    EXPECT_EQ(Candidates("any_rival", ScopeOf(nullptr, 0, &julia), CharacterOf),
              (std::vector<std::string>{"Fabia Secunda"}));
    EXPECT_EQ(Candidates("any_friend", ScopeOf(nullptr, 0, &julia), CharacterOf),
              (std::vector<std::string>{"Marcellus Tertia"}));
}

TEST_F(ScopeTriggersTest, CountryCandidatesComeFromNeighboursAndTheStrategy)
{
    std::vector<std::string> neighbours;
    // Taken from the country itself, so the test checks that the search keeps this order and
    // leaves nobody out, without fixing the map's neighbours here.
    for (const CCountryTag& tag : Country("ALD").GetNeighbours())
        neighbours.emplace_back(tag.GetLetters());
    // With no neighbours the comparison below would hold for a search that offers nothing.
    ASSERT_FALSE(neighbours.empty());
    EXPECT_EQ(Candidates("any_neighbor_country", ScopeOf("ALD"), CountryOf), neighbours);

    ReadStrategy(Country("ALD"), "rival = { id = \"EAS\" value = 25 }\nrival = { id = \"WES\" value = 40 }\n"
                                 "threat = { id = \"NOR\" value = 5 }");
    // The larger value comes first: "WES" with 40 stands before "EAS" with 25, although the text
    // names them the other way round.
    EXPECT_EQ(Candidates("rival_countries", ScopeOf("ALD"), CountryOf), (std::vector<std::string>{"WES", "EAS"}));
    EXPECT_EQ(Candidates("threat_countries", ScopeOf("ALD"), CountryOf), (std::vector<std::string>{"NOR"}));
    // Being named as a rival gives a country no rivals of its own; the list belongs to the
    // strategy that was read.
    EXPECT_TRUE(Candidates("rival_countries", ScopeOf("EAS"), CountryOf).empty());
}

TEST_F(ScopeTriggersTest, TheFirstAcceptedCandidateEndsTheSearch)
{
    const CProbeTrigger* probe = nullptr;
    // This probe accepts, so of Eastfold's provinces 5 to 9 only the first is looked at.
    const auto block = WithProbe("any_province = { }", true, ProvinceOf, probe);
    EXPECT_TRUE(block->Evaluate(ScopeOf("EAS")));
    EXPECT_EQ(probe->evaluated, (std::vector<std::string>{"5"}));
    // An empty block holds while there is a candidate; the scope given is
    // never changed.
    const CScope scope = ScopeOf("EAS", 12);
    // With no condition to fail, the first candidate is accepted. "REB" offers none, so the same
    // block fails there: the search asks for an existing candidate as well as for its conditions.
    EXPECT_TRUE(ReadConditions("any_province = { }")->Evaluate(scope));
    EXPECT_FALSE(ReadConditions("any_province = { }")->Evaluate(ScopeOf("REB")));
    EXPECT_EQ(scope.GetProvinceId(), 12);
    // Every condition must hold for the same candidate: Eastfold's capital
    // is no neighbour of province 1's other neighbours.
    EXPECT_TRUE(ReadConditions("any_neighbor_province = { is_capital = yes }")->Evaluate(ScopeOf(nullptr, 1)));
    // Among the neighbours 17, 5 and 2 one is a capital and others are not. If each condition were
    // searched for separately this would hold; as one candidate must meet both, it fails.
    EXPECT_FALSE(
        ReadConditions("any_neighbor_province = { is_capital = yes is_capital = no }")->Evaluate(ScopeOf(nullptr, 1)));
}

TEST_F(ScopeTriggersTest, TheHeaderNamesTheScopeAndMarksTheWholeSearch)
{
    const std::string met = TRIGGER_MET_MARK;
    const std::string unmet = TRIGGER_UNMET_MARK;
    // Four searches in one block: one that succeeds, the same one under "not", one with no
    // conditions of its own, and one that has no character to start from.
    const auto block = ReadConditions("any_province = { is_capital = yes }\n"
                                      "not = { any_province = { is_capital = yes } }\n"
                                      "any_neighbor_country = { }\nany_rival = { }");
    const CScope scope = ScopeOf("EAS");
    const std::string capital = GetTriggerText("IS_CAPITAL") + "\n";
    const std::string notCapital = GetTriggerText("ISNT_CAPITAL") + "\n";
    // Only the headers carry a mark, and it stands for the whole search. The lines of the
    // conditions below are indented without a mark, since they belong to no candidate in
    // particular.
    EXPECT_EQ(block->GetChildrenTooltip(scope, false, 0),
              met + "A province owned by (Eastfold):\n   " + capital +
              // Under "not" the search that succeeds is marked unmet, its
              // conditions worded the other way.
              unmet + "A province owned by (Eastfold):\n   " + notCapital +
              met + "A neighbouring country:\n" +
              // No character: the null character's name, and no candidate.
              unmet + "A rival of (" + CCharacter::GetNullCharacter().GetName() + "):\n");
    // Deeper down there are no marks.
    EXPECT_EQ(OnlyCondition(*ReadConditions("any_province = { }")).GetChildrenTooltip(scope, false, 2),
                                            "      A province owned by (Eastfold):\n");
}

TEST_F(ScopeTriggersTest, FiveKindsWalkTheGoalsOfEveryCandidate)
{
    CAIStrategy strategy;
    const CProbeTrigger* probe = nullptr;
    // Returns a copy of the notes, made while the block and its probe still exist. The probe
    // accepts here, yet all candidates are walked: unlike the evaluation, the walk does not stop
    // at the first success.
    auto walk = [&](const std::string& keyword, const CScope& scope, CProbeTrigger::TDescribe describe) {
        const auto block = WithProbe(keyword + " = { }", true, std::move(describe), probe);
        block->CollectAIGoals(strategy, scope, false, 30);
        return probe->walked;
    };
    // The weight of 30 reaches each candidate in full and is not shared out among them.
    EXPECT_EQ(walk("any_province", ScopeOf("ALD"), ProvinceOf),
              (std::vector<std::string>{"1@30", "2@30", "3@30", "4@30"}));
    EXPECT_EQ(walk("any_neighbor_province", ScopeOf(nullptr, 10), ProvinceOf), (std::vector<std::string>{"8@30"}));
    // Only the number is compared here: one walk per neighbouring country.
    EXPECT_EQ(walk("any_neighbor_country", ScopeOf("WES"), CountryOf).size(),
              static_cast<size_t>(Country("WES").GetNeighbours().GetCount()));
    // The other kinds pass the walk on in the scope given.
    EXPECT_EQ(walk("any_character", ScopeOf("ALD", 3), ProvinceOf), (std::vector<std::string>{"3@30"}));
    EXPECT_EQ(walk("any_sea_province", ScopeOf(nullptr, 3), ProvinceOf), (std::vector<std::string>{"3@30"}));
}

TEST_F(ScopeTriggersTest, ARegionsNameAsKeySearchesItsProvinces)
{
    const CProbeTrigger* probe = nullptr;
    // No keyword matches this key, so it is looked up as a region's name, and the node holds that
    // region.
    const auto block = WithProbe("eastfold_region = { }", false, ProvinceOf, probe);
    const auto* region = dynamic_cast<const CRegionNameTrigger*>(&OnlyCondition(*block));
    ASSERT_NE(region, nullptr);
    // Country and province both lie outside the region. That the search still finds 5 to 9 shows
    // that its candidates come from the key alone.
    const CScope scope = ScopeOf("ALD", 1);
    EXPECT_FALSE(block->Evaluate(scope));
    EXPECT_EQ(probe->evaluated, (std::vector<std::string>{"5", "6", "7", "8", "9"}));
    EXPECT_TRUE(ReadConditions("eastfold_region = { }")->Evaluate(scope));
    EXPECT_TRUE(ReadConditions("eastfold_region = { is_capital = yes }")->Evaluate(scope));
    // Both conditions are put to the same province, so they cannot both hold, whichever province
    // is tried.
    EXPECT_FALSE(ReadConditions("aldmoor_region = { is_capital = yes is_capital = no }")->Evaluate(scope));

    // The lines stand in the scope without a province; the scope given stays
    // as it was for the lines after.
    const std::string text = block->GetChildrenTooltip(scope, false, 0);
    // The mark says unmet because the probe refuses every province, while the line below says
    // "probe holds" because nothing is negated.
    EXPECT_EQ(text, std::string(TRIGGER_UNMET_MARK) + region->GetRegion().GetDisplayName() + ":\n   probe holds\n");
    // The lines are built once for the region and not once per province.
    EXPECT_EQ(probe->explained, (std::vector<std::string>{"0"}));
    EXPECT_EQ(scope.GetProvinceId(), 1);

    CAIStrategy strategy;
    block->CollectAIGoals(strategy, scope, false, 8);
    EXPECT_EQ(probe->walked, (std::vector<std::string>{"5@8", "6@8", "7@8", "8@8", "9@8"}));
}

// The key names another scope and the block is judged there. The step is taken on a copy, as the
// scope passed in still belongs to "WES" afterwards.
TEST_F(ScopeTriggersTest, AScopeTargetAsKeyEvaluatesTheBlockThere)
{
    const CProbeTrigger* probe = nullptr;
    const auto block = WithProbe("owner = { }", true, CountryOf, probe);
    ASSERT_NE(dynamic_cast<const CScopeChangeTrigger*>(&OnlyCondition(*block)), nullptr);
    const CScope scope = ScopeOf("WES", 7);
    EXPECT_TRUE(block->Evaluate(scope));
    // Province 7 is Eastfold's, so the block sees "EAS" and not the country of the scope it was
    // given.
    EXPECT_EQ(probe->evaluated, (std::vector<std::string>{"EAS"}));
    EXPECT_EQ(CountryOf(scope), "WES");

    // A target not found: the block fails, the walks pass over it, its lines
    // still show.
    const CScope orphan = ScopeOf(nullptr, 0, &Person("ALD", "Julia Secunda"));
    // The probe pointer now refers to this second block, so the empty lists below are its own and
    // not those of the "owner" block.
    const auto father = WithProbe("father = { }", true, CharacterOf, probe);
    EXPECT_FALSE(father->Evaluate(orphan));
    // The probe would have accepted, so the failure comes from the missing target before any
    // condition is asked.
    EXPECT_TRUE(probe->evaluated.empty());
    CAIStrategy strategy;
    father->CollectAIGoals(strategy, orphan, false, 5);
    EXPECT_TRUE(probe->walked.empty());
    EXPECT_EQ(father->GetChildrenTooltip(orphan, false, 0),
              std::string(TRIGGER_UNMET_MARK) + GetTriggerText("FAM_FATHER") + ":\n   probe holds\n");
    // Under "not" the mark turns and the lines are worded the other way.
    const auto negated = ReadConditions("not = { owner = { war = yes } }");
    // The owner is at peace, so the inner block fails and "not" makes it met; the condition is
    // worded as peace, the opposite of what the script asks.
    EXPECT_EQ(negated->GetChildrenTooltip(scope, false, 0),
              std::string(TRIGGER_MET_MARK) + GetTriggerText("TRIGGER_OWNER") + ":\n   " + GetTriggerText("ATPEACE") +
                  "\n");
}

// The header is the place's name, a text for the kind of target, or the character concerned,
// depending on what the key names. Julia must have the objective before the scope is made use of,
// or its key would lead to nobody.
TEST_F(ScopeTriggersTest, TheHeaderNamesTheTarget)
{
    CCharacter& julia = Person("ALD", "Julia Secunda");
    auto objective = std::make_unique<CObjective>();
    objective->SetByName(julia, "become_wealthy");
    // Checked before the objective is handed over, since the pointer is empty after the move. It
    // makes sure the name was found.
    ASSERT_EQ(objective->GetType().GetKey(), "become_wealthy");
    julia.AddObjective(std::move(objective));
    struct SCase
    {
        const char* key;
        std::string header;
    };
    const SCase cases[] = {
        {"12", "Lowsand"},
        {"capital_scope", GetTriggerText("TRIGGER_CAPITAL")},
        {"current_heir", GetTriggerText("TRIGGER_CURRENT_HEIR_SCOPE")},
        {"ALD", ""},
        // Whom the character's objective of that tag concerns: himself.
        {"become_wealthy", "Julia Secunda"},
    };
    const CScope scope = ScopeOf("ALD", 0, &julia);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.key);
        const auto block = ReadConditions(std::string(c.key) + " = { }");
        // At depth 1 the header has one indent and no mark. For "ALD" the name is empty, so only
        // the indent and the colon remain.
        const std::string text = OnlyCondition<CScopeChangeTrigger>(*block).GetChildrenTooltip(scope, false, 1);
        EXPECT_EQ(text, std::string(TRIGGER_INDENT) + c.header + ":\n");
    }
    EXPECT_EQ(m_log->ErrorLines(), std::vector<std::string>());
}

TEST_F(ScopeTriggersTest, KeysThatAreNoKeywordAreTriedInOrder)
{
    // Nine keys, of which two are refused, so seven conditions are kept. They stand in the order
    // of the text, and the indexes below depend on that.
    const auto block = ReadConditions("land_tech = 1\neastfold_region = { }\nEAS = { }\n12 = { }\nruler = { }\n"
                                      "become_wealthy = { }\nno_such_place = { war = yes }\nowner = yes\nwar = no");
    const auto& children = block->GetChildren();
    ASSERT_EQ(children.size(), 7u);
    EXPECT_NE(dynamic_cast<const CTechnologyLevelTrigger*>(children[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<const CRegionNameTrigger*>(children[1].get()), nullptr);
    // These four are the tag, the number, the scope word and the objective; they all end up as the
    // same kind of node and differ only in their target.
    for (size_t index = 2; index < 6; ++index)
        EXPECT_NE(dynamic_cast<const CScopeChangeTrigger*>(children[index].get()), nullptr) << index;
    EXPECT_EQ(OnlyCondition<CScopeChangeTrigger>(*ReadConditions("12 = { }")).GetSelector().GetProvinceId(), 12);
    // The unknown key goes with its block; the target given a value is
    // refused; the sibling after both is read.
    EXPECT_NE(dynamic_cast<const CWarTrigger*>(children[6].get()), nullptr);
    const std::vector<std::string> errors = m_log->ErrorLines();
    ASSERT_EQ(errors.size(), 2u);
    // Searching backwards from position 0 finds only a match at the very start, so this tests the
    // beginning of the line and leaves the rest of it open.
    EXPECT_EQ(errors[0].rfind("Unknown trigger-type no_such_place in ", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1].rfind("Trigger-type owner needs a block", 0), 0u) << errors[1];
}
} // namespace

// The province ownership, culture and building effects: what each changes in
// the scope's province (or the province a value names), the history entries
// it files today, its line, ids the map does not hold, names that found
// nothing, the colony founded from the root scope's owner, and the civil war
// a secession starts and ends.
#include "engine/platform/fixedpoint.h"
#include "engine/script/keywordids.h"
#include "game/country/country.h"
#include "game/definitions/building.h"
#include "game/definitions/culture.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/staticmodifier.h"
#include "game/definitions/tests/modifiersupport.h"
#include "game/definitions/tradegoods.h"
#include "game/map/province.h"
#include "game/script/provinceownershipeffects.h"
#include "game/script/tests/worldeffectsupport.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/state/gamestate.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using effecttest::EffectWorldTest;
using effecttest::EntriesFiledBy;
using effecttest::ReadEffects;

class ProvinceOwnershipEffectsTest : public EffectWorldTest
{
protected:
    void SetUp() override
    {
        EffectWorldTest::SetUp();
        // Each entry is a key and its text, with the parts between dollar signs filled in by the
        // effect. The short texts let the rows compare whole lines. The two colony texts begin
        // with a space because they follow the province's name directly, as in the name and then "
        // a colony".
        modifiertest::InstallTexts("NEW_CORE_EFFECT;core on $NEW$;\n"
                                   "LOSE_CORE_EFFECT;no core on $LOSE$;\n"
                                   "CHANGE_CONTROLLER_EFFECT;$WHERE$ held by $WHO$;\n"
                                   "SECEDE_PROVINCE;$WHERE$ to $WHO$;\n"
                                   "IS_NOW_A_COLONY; a colony;\n"
                                   "IS_NO_LONGER_A_COLONY; no colony;\n"
                                   "CREATE_COLONY_EFFECT;colony of $SIZE$ in $WHERE$;\n"
                                   "PCULTURE_CHANGE;$WHERE$ of $NAME$;\n"
                                   "GOODS_CHANGE;$WHERE$ makes $NAME$;\n"
                                   "ADD_BUILDING;$NAME$ in $WHERE$;\n"
                                   "REM_BUILDING;no $NAME$ in $WHERE$;\n"
                                   "MODIFIER_ADDED;$WHERE$ gains $WHAT$ until $DATE$;\n"
                                   "MODIFIER_REMOVED;$WHERE$ loses $WHAT$;\n");
    }
    // The letters come in the order in which the province holds its cores, each followed by a
    // space: "EAS ALD " for two cores, and an empty string for none. A new core therefore shows at
    // the end.
    static std::string Cores(int32_t id)
    {
        std::string text;
        for (const CCountryTag& tag : Province(id).GetCores())
            text += tag.GetLetters() + " ";
        return text;
    }
    // The result of the lookup is dereferenced at once, so the name must be one the database
    // knows.
    static const CStaticModifier& Modifier(const char* name) { return *GetModifierDatabase().GetModifier(name); }
};

// A statement in the scope of the country and province (and from-province)
// after the preparation: the state it leaves, the entries the watched
// province files today, and its line.
struct SProvinceRow
{
    const char* text;
    const char* tag;
    // 0 leaves the scope without a province of its own to act on.
    int32_t province;
    // 0 means that no from-province is set on the scope.
    int32_t fromProvince;
    // The province whose history is compared. It differs from the scope's province where the
    // statement names another one, as with "add_core = 7" in the scope of province 6.
    int32_t watched;
    // May be null; it runs in the freshly built world, before the scope is made.
    std::function<void()> prepare;
    // Called after the statement has run, so it must look the province up then and not hold on to
    // an earlier answer.
    std::function<std::string()> state;
    std::string after;
    std::vector<historytest::SStatement> entries;
    // A "?" leaves the line unchecked, for a text that contains a date.
    std::string description;
};

TEST_F(ProvinceOwnershipEffectsTest, EachStatementChangesItsProvinceAndFilesItToday)
{
    // The helper returns a function that keeps the id alone. The province is looked up when that
    // function is called, which matters because the world is torn down and rebuilt between rows,
    // and a reference kept from the first world would dangle.
    const auto cores = [](int32_t id) { return [id] { return Cores(id); }; };
    const auto holders = [](int32_t id) {
        return [id] { return Province(id).GetOwner().GetLetters() + "/" + Province(id).GetController().GetLetters(); };
    };
    const auto colony = [] { return std::string(Province(6).IsColony() ? "colony" : "settled"); };
    const auto culture = [] { return Province(6).GetCulture().GetName(); };
    const auto goods = [] { return Province(6).GetTradeGoods().GetKey(); };
    const auto temple = [] {
        return std::string(Province(6).HasBuilding(*GetBuildingDatabase().GetBuilding("temple")) ? "temple" : "none");
    };
    // It counts the entries instead of asking whether there is one, so a modifier held twice shows
    // as "2" and a removal that leaves one behind shows as "1".
    const auto plague = [] {
        int32_t count = 0;
        for (const CTimedModifier& held : Province(6).GetTimedModifiers())
            count += held.GetModifier() == &Modifier("plague") ? 1 : 0;
        return std::to_string(count);
    };
    // The names are copied as strings while the first world stands, since the rows use them after
    // that world has gone.
    const std::string fernlea = Province(6).GetName();
    const std::string greyhill = Province(7).GetName();
    const std::string aldmoor = Province(1).GetName();
    // The whole table is built once, in the first world, including the names and keyword ids it
    // looks up. This works because each later SetUp builds the same sample world again, so the
    // expected values still fit.
    const SProvinceRow rows[] = {
        // 0 takes the scope's province; a number names another.
        {"add_core = 0", "ALD", 6, 0, 6, nullptr, cores(6), "EAS ALD ", {{KEYWORD_ADD_CORE, std::string("ALD")}},
         "core on " + fernlea},
        {"add_core = 7", "ALD", 6, 0, 7, nullptr, cores(7), "EAS ALD ", {{KEYWORD_ADD_CORE, std::string("ALD")}},
         "core on " + greyhill},
        {"add_core = from", "ALD", 6, 7, 7, nullptr, cores(7), "EAS ALD ", {{KEYWORD_ADD_CORE, std::string("ALD")}},
         "core on " + greyhill},
        // Ids the map does not hold, and province 0, change nothing.
        {"add_core = -3", "ALD", 6, 0, 6, nullptr, cores(6), "EAS ", {}, ""},
        {"add_core = 9999", "ALD", 6, 0, 6, nullptr, cores(6), "EAS ", {}, ""},
        {"add_core = 0", "ALD", 0, 0, 0, nullptr, cores(0), "", {}, ""},
        // A core already held is not added twice.
        {"add_core = 0", "EAS", 6, 0, 6, nullptr, cores(6), "EAS ", {}, "core on " + fernlea},
        {"remove_core = 6", "EAS", 1, 0, 6, nullptr, cores(6), "", {{KEYWORD_REMOVE_CORE, std::string("EAS")}},
         "no core on " + fernlea},
        // "this": the root country's core off the scope's province.
        {"remove_core = this", "EAS", 6, 0, 6, nullptr, cores(6), "", {{KEYWORD_REMOVE_CORE, std::string("EAS")}},
         "no core on " + fernlea},
        {"remove_core = from", "EAS", 1, 7, 7, nullptr, cores(7), "", {{KEYWORD_REMOVE_CORE, std::string("EAS")}},
         "no core on " + greyhill},
        {"remove_core = -6", "EAS", 6, 0, 6, nullptr, cores(6), "EAS ", {}, ""},
        {"change_controller = ALD", "EAS", 6, 0, 6, nullptr, holders(6), "EAS/ALD",
         {{KEYWORD_CONTROLLER, std::string("ALD")}}, fernlea + " held by " + Tag("ALD").GetName()},
        // "this": the root scope's country.
        {"change_controller = this", "NOR", 6, 0, 6, nullptr, holders(6), "EAS/NOR",
         {{KEYWORD_CONTROLLER, std::string("NOR")}}, fernlea + " held by " + Tag("NOR").GetName()},
        {"change_controller = QQQ", "EAS", 6, 0, 6, nullptr, holders(6), "EAS/EAS", {}, ""},
        {"secede_province = WES", "EAS", 6, 0, 6, nullptr, holders(6), "WES/WES",
         {{KEYWORD_CONTROLLER, std::string("WES")}, {KEYWORD_OWNER, std::string("WES")}},
         fernlea + " to " + Tag("WES").GetName()},
        {"secede_province = QQQ", "EAS", 6, 0, 6, nullptr, holders(6), "EAS/EAS", {}, ""},
        // Province 1 never shows its colony line.
        {"colony = yes", "EAS", 6, 0, 6, nullptr, colony, "colony", {}, fernlea + " a colony\n"},
        {"colony = no", "EAS", 6, 0, 6, [] { Province(6).SetColony(true); }, colony, "settled", {},
         fernlea + " no colony\n"},
        {"colony = yes", "ALD", 1, 0, 1, nullptr, [] { return std::string(Province(1).IsColony() ? "c" : "-"); }, "c",
         {}, ""},
        {"culture = greek", "EAS", 6, 0, 6, nullptr, culture, "greek", {{KEYWORD_CULTURE, std::string("greek")}},
         fernlea + " of " + GetCultureDatabase().GetCulture("greek").GetLocalisedName()},
        // "this": the scope country's primary culture.
        {"culture = this", "NOR", 6, 0, 6, nullptr, culture, "greek", {{KEYWORD_CULTURE, std::string("greek")}},
         fernlea + " of " + GetCultureDatabase().GetCulture("greek").GetLocalisedName()},
        {"culture = no_such_people", "EAS", 6, 0, 6, nullptr, culture, "roman", {}, ""},
        {"trade_goods = wine", "EAS", 6, 0, 6, nullptr, goods, "wine", {{KEYWORD_TRADE_GOODS, std::string("wine")}},
         fernlea + " makes " + GetTradeGoodsDatabase().GetTradeGoods("wine")->GetName()},
        {"trade_goods = gold_dust", "EAS", 6, 0, 6, nullptr, goods, "grain", {}, ""},
        {"add_building = temple", "EAS", 6, 0, 6, nullptr, temple, "temple",
         {{GetBuildingDatabase().GetBuilding("temple")->GetKeywordId(), std::string("yes")}},
         GetBuildingDatabase().GetBuilding("temple")->GetName() + " in " + fernlea},
        {"remove_building = temple", "EAS", 6, 0, 6,
         [] { Province(6).SetBuilding(*GetBuildingDatabase().GetBuilding("temple"), false); }, temple, "none",
         {{GetBuildingDatabase().GetBuilding("temple")->GetKeywordId(), std::string("no")}},
         "no " + GetBuildingDatabase().GetBuilding("temple")->GetName() + " in " + fernlea},
        {"add_building = moat", "EAS", 6, 0, 6, nullptr, temple, "none", {}, ""},
        {"add_province_modifier = { name = plague duration = 30 }", "EAS", 6, 0, 6, nullptr, plague, "1", {}, "?"},
        // A modifier held already is appended again; the line is empty.
        {"add_province_modifier = { name = plague duration = 30 }", "EAS", 6, 0, 6,
         [] { Province(6).AddTimedModifier("plague", 10); }, plague, "2", {}, ""},
        {"remove_province_modifier = plague", "EAS", 6, 0, 6,
         [] {
             // The modifier is added twice, so the expected "0" shows that one removal takes away
             // both entries and does not stop at the first.
             Province(6).AddTimedModifier("plague", 10);
             Province(6).AddTimedModifier("plague", 20);
         },
         plague, "0", {}, fernlea + " loses " + Modifier("plague").GetName()},
        {"add_province_modifier = { name = plague duration = 30 }", "EAS", 0, 0, 0, nullptr,
         [] { return std::to_string(Province(0).GetTimedModifiers().size()); }, "0", {}, ""},
    };
    for (const SProvinceRow& row : rows) {
        // The first row uses the world that the test framework has already set up, and each later
        // row replaces it by hand. The number of set-ups and tear-downs stays even, because the
        // framework tears down the last world itself. Without the fresh world a core added by one
        // row would change the state that the next row expects.
        if (&row != rows) {
            TearDown();
            SetUp();
        }
        if (row.prepare)
            row.prepare();
        CScope scope = ScopeOf(row.tag, row.province);
        // Province(0) is a real object in this world, so the 0 of a row must be caught here;
        // otherwise "from" would point at province 0 instead of at nothing.
        if (row.fromProvince != 0)
            scope.SetFromProvince(&Province(row.fromProvince));
        const auto block = ReadEffects(row.text);
        // The line has to be read before the statement runs. Adding a modifier already held gives
        // an empty line, as a row above shows, so a description taken afterwards could differ from
        // the one a player sees beforehand.
        const std::string description = block->GetDescription(scope);
        // The execution is handed over as a function, so that the helper can tell the entries it
        // files from those the history already held.
        const std::vector<historytest::SStatement> entries =
            EntriesFiledBy(Province(row.watched).GetHistory(), [&] { block->Execute(scope); });
        EXPECT_EQ(row.state(), row.after) << row.text;
        // An empty list is compared as well, so a statement that changes nothing must also file
        // nothing.
        EXPECT_EQ(entries, row.entries) << row.text;
        // The line skipped here is that of the added modifier, whose end date is worked out in the
        // next test.
        if (row.description != "?")
            EXPECT_EQ(description, row.description) << row.text;
    }
}

TEST_F(ProvinceOwnershipEffectsTest, AnAddedModifierIsDescribedUntilItsEndOrTheGamesEnd)
{
    CScope scope = ScopeOf("EAS", 6);
    const CTextAttributes& format = GetSettings().GetTextFormat();
    // Dates count in hours, so 365 days are added as 365 * 24 = 8760 hours to today. The expected
    // text goes through the same format settings as the game's own lines.
    const std::string until =
        CDate::FromHours(GetToday().GetHours() + 365 * 24).ToLongText(false, format);
    EXPECT_EQ(ReadEffects("add_province_modifier = { name = plague duration = 365 }")->GetDescription(scope),
              Province(6).GetName() + " gains " + Modifier("plague").GetName() + " until " + until);
    // Without a duration there is no end to add to today, and the line shows the end date of the
    // game from the defines.
    EXPECT_EQ(ReadEffects("add_province_modifier = { name = plague }")->GetDescription(scope),
              Province(6).GetName() + " gains " + Modifier("plague").GetName() + " until " +
                  GetDefines().GetEndDate().ToLongText(false, format));
    // An unknown name is reported when read and does nothing.
    m_log->lines.clear();
    const auto unknown = ReadEffects("add_province_modifier = { name = no_such_blight duration = 5 }");
    // Exactly one report is expected for one bad name. The assertion also guards the access to the
    // first line below.
    ASSERT_EQ(m_log->lines.size(), 1u);
    EXPECT_EQ(m_log->lines[0].second, "Unknown modifier-type 'no_such_blight'.\n");
    unknown->Execute(scope);
    EXPECT_TRUE(Province(6).GetTimedModifiers().empty());
    EXPECT_EQ(unknown->GetDescription(scope), "");
}

TEST_F(ProvinceOwnershipEffectsTest, AColonyIsFoundedByTheOwnerOfTheRootScopesProvince)
{
    // Marrowsteppe belongs to nobody and never had people.
    CProvince& steppe = Province(13);
    ASSERT_FALSE(steppe.HasOwner());
    CScope root = ScopeOf("EAS", 2);
    // A scope built from another one takes that one as its root. Changing the province of the new
    // scope then leaves the root at province 2, which is how the two can differ here.
    CScope scope(root);
    scope.SetProvince(&steppe);
    const auto block = ReadEffects("create_colony = 5");
    // Described before the founding, while the province still has no owner.
    EXPECT_EQ(block->GetDescription(scope), "colony of 5 in " + steppe.GetName());
    const std::vector<historytest::SStatement> entries = EntriesFiledBy(steppe.GetHistory(), [&] { block->Execute(scope); });
    // The root's province is Aldmoor's: Aldmoor founds it, whatever the
    // scope's own country.
    EXPECT_EQ(steppe.GetOwner().GetLetters(), "ALD");
    EXPECT_EQ(steppe.GetController().GetLetters(), "ALD");
    EXPECT_TRUE(steppe.IsCore(Tag("ALD")));
    EXPECT_TRUE(steppe.IsColony());
    // The 5 in the statement is a whole number, while population is kept in thousandths: 5 * 1000
    // = 5000.
    EXPECT_EQ(steppe.GetTotalPopulation().GetThousandths(), 5000);
    // The order of the entries counts in this comparison: controller first, then owner, then core.
    // The first two come in the same order as for a secession.
    EXPECT_EQ(entries, (std::vector<historytest::SStatement>{{KEYWORD_CONTROLLER, std::string("ALD")},
                                                   {KEYWORD_OWNER, std::string("ALD")},
                                                   {KEYWORD_ADD_CORE, std::string("ALD")}}));

    // A root scope without a province founds nothing.
    CProvince& other = Province(6);
    CScope nowhere = ScopeOf("ALD");
    // The inner scope does have a province, and that province has an owner, but the founder is
    // looked for in the root, which has none. Province 6 must therefore keep its owner and its
    // status.
    CScope inside(nowhere);
    inside.SetProvince(&other);
    ReadEffects("create_colony = 5")->Execute(inside);
    EXPECT_EQ(other.GetOwner().GetLetters(), "EAS");
    EXPECT_FALSE(other.IsColony());
}

TEST_F(ProvinceOwnershipEffectsTest, SecedingToAFactionStartsItsCivilWarAndTheLastProvinceEndsIt)
{
    // Northreach owns nothing and names Westmere as its civil-war opponent.
    CCountry& northreach = Country("NOR");
    // Both countries are held by reference and not looked up again by their letters. The tags
    // change hands at the end of the war, so a later lookup of "NOR" or "WES" could find the other
    // country.
    CCountry& westmere = Country("WES");
    // These provinces go to a third country, so that Northreach starts without land and the first
    // secession has to bring it into being.
    for (const int32_t id : {14, 15, 16, 17})
        Province(id).ChangeOwner(Tag("RED"), GetToday(), false, true);
    ASSERT_FALSE(northreach.Exists());
    // The two countries name each other as opponents before any province moves; the secession
    // below finds the civil war already prepared and merely has to start it.
    northreach.SetCivilWarOpponent(Tag("WES"));
    westmere.SetCivilWarOpponent(Tag("NOR"));
    CScope scope = ScopeOf("WES", 23);
    ReadEffects("secede_province = NOR")->Execute(scope);
    EXPECT_EQ(Province(23).GetOwner().GetLetters(), "NOR");
    EXPECT_TRUE(northreach.IsCivilWarFaction());
    // The start date is set on both sides, although only one of them received a province.
    EXPECT_EQ(northreach.GetCivilWarStart(), GetToday());
    EXPECT_EQ(westmere.GetCivilWarStart(), GetToday());
    // Westmere's last province goes: the faction has won.
    for (const int32_t id : {24, 25}) {
        CScope next = ScopeOf("WES", id);
        ReadEffects("secede_province = NOR")->Execute(next);
    }
    // Three provinces have gone and one is left, so the loser must still exist here. This makes
    // sure that it is the next secession, and not an earlier one, that ends the war.
    ASSERT_TRUE(westmere.Exists());
    CScope last = ScopeOf("WES", 26);
    // The value is a word instead of a tag, and it leads to the faction fighting the scope's
    // country. The outcome is checked through the country object, because the letters of the owner
    // no longer tell the two sides apart.
    ReadEffects("secede_province = civil_war_faction")->Execute(last);
    // The winning faction takes over the loser's tag.
    EXPECT_EQ(Province(26).GetOwner().GetCountry(), &northreach);
    EXPECT_EQ(northreach.GetTag().GetLetters(), "WES");
    // A default date stands for no civil war, and it must return on both sides once the war is
    // over.
    EXPECT_EQ(northreach.GetCivilWarStart(), CDate());
    EXPECT_EQ(westmere.GetCivilWarStart(), CDate());
}
} // namespace

// The in-game screen's tooltip dispatch on the sample world: bare elements
// with a type name and a source name reach the builder their names choose,
// the first test that matches deciding even when its answer is empty; the
// anchor at the element; the country's figures, sieges, the ledger's rows,
// modifiers and the religion's sacrifice explained; hovering never grows the
// text table.
#include "ingamescreentest.h"
#include "game/interface/ingame/eventwindow.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/quadbutton.h"
#include "engine/platform/localisation.h"
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "engine/session/session.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/ledger.h"
#include "game/definitions/building.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/modifier.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/staticmodifier.h"
#include "game/definitions/timedmodifier.h"
#include "game/definitions/triggeredmodifier.h"
#include "game/events/event.h"
#include "game/interface/tooltipbuilders.h"
#include "game/map/province.h"
#include "game/map/region.h"
#include "game/military/subunitcategory.h"
#include "game/military/unit.h"
#include "game/script/scope.h"

#include <gtest/gtest.h>

#include <string>
#include <algorithm>
#include <vector>

using namespace ingametest;

namespace
{
// An element of no window: only its names and its place.
class CBareWidget final : public CWidget
{
public:
    CBareWidget(std::string typeName, const std::string& sourceName, CPoint at = {})
        : CWidget(nullptr, nullptr), m_typeName(std::move(typeName)), m_at(at)
    {
        SetName(sourceName);
    }
    const std::string& GetTypeName() const override { return m_typeName; }
    CPoint GetScreenPosition() const override { return m_at; }
    int32_t GetIndex() const override { return m_index; }
    void SetIndex(int32_t index) { m_index = index; }
    void HandleInput(CGuiEvent&, CInputHandler*) override {}
    void Update(CInputHandler*) override {}
    void Show() override {}
    void Hide() override {}

private:
    std::string m_typeName;
    CPoint m_at;
    int32_t m_index = -1;
};

// The first sentence the text says twice (a sentence ends at a full stop
// before a space, or at a line's end); empty when it says each once.
std::string RepeatedSentence(const std::string& text)
{
    std::vector<std::string> said;
    std::string sentence;
    const auto close = [&]() -> bool {
        const size_t first = sentence.find_first_not_of(' ');
        sentence = first == std::string::npos ? std::string() : sentence.substr(first);
        if (sentence.size() > 1 && std::find(said.begin(), said.end(), sentence) != said.end())
            return true;
        said.push_back(sentence);
        sentence.clear();
        return false;
    };
    for (const char c : text) {
        const bool ends = c == '\n' || (c == ' ' && !sentence.empty() && sentence.back() == '.');
        if (!ends)
            sentence += c;
        else if (close())
            return sentence;
    }
    return close() ? sentence : std::string();
}

std::string Localised(const char* key)
{
    return GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
}

std::string LocalisedWith(const char* key, std::initializer_list<std::pair<const char*, std::string>> values)
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
    for (const auto& [name, value] : values)
        text.AddVariable(name, value);
    return text.GetString(GetSettings().GetTextFormat());
}

CTooltipText Hover(CInGameIdler& screen, const std::string& typeName, const std::string& sourceName = {})
{
    CBareWidget element(typeName, sourceName);
    return screen.GetTooltip(element);
}

// The event shown to the player as fired in his capital under the seed; its
// window, the newest popup, or null.
const CEventWindow* ShowInCapital(CTestInGameIdler& screen, const CCountry& player, const CEvent& event,
                                  int32_t seed)
{
    CScope scope(seed);
    scope.SetThis(player.GetTag());
    scope.SetProvince(player.GetCapitalProvince());
    screen.ShowEvent(event, scope);
    return screen.GetPopups().empty() ? nullptr
                                      : dynamic_cast<const CEventWindow*>(screen.GetPopups().back().get());
}
} // namespace

TEST_F(InGameScreenTest, EachElementReachesTheBuilderItsNamesChoose)
{
    CTestInGameIdler& screen = Enter();
    const std::string building = GetBuildingDatabase().GetElements().size() > 1
                                     ? GetBuildingDatabase().GetElements()[1]->GetKey()
                                     : std::string();
    ASSERT_FALSE(building.empty()) << "the sample has buildings";
    struct SCase
    {
        const char* type;
        std::string source;
        std::string header;
        std::string body;
    };
    const SCase cases[] = {
        // Window tests come before type tests: the outliner and the message
        // icons answer for their elements, even with nothing to say.
        {"closebutton", "outliner", "", ""},
        {"closebutton", "message_setting_item", "", ""},
        {"icon_stability", "diplo_message", "", ""},
        {"closebutton", "", Localised("CLOSE"), ""},
        {"remove_unit_from_selection_button", "", Localised("CLOSE"), ""},
        {"closebutton", "combat_view", Localised("CLOSE"), ""},
        {"disbandbutton", "", Localised("DISBAND_UNIT"), Localised("DISBAND_UNIT_DRO")},
        {"mergebutton", "", Localised("MERGE_UNITS"), Localised("MERGE_UNITS_DRO")},
        {"reinforcebutton", "", Localised("REINFORCE_UNITS"), Localised("REINFORCE_UNITS_DRO")},
        {"transferbutton", "", Localised("TRANSFER_SUB"), Localised("TRANSFER_SUB_DRO")},
        // Nothing selected: fewer than three units.
        {"reorganizebutton", "", Localised("REORGANISE_UNITS"), Localised("REORGANISE_UNITS_DRO")},
        {"leader_siege", "", Localised("SIEGE"), ""},
        {"dice", "", Localised("COMBAT_DICE"), ""},
        {"crossing", "", Localised("COMBAT_CROSSING"), ""},
        {"mapmode_1", "", Localised("MAPMODE_TER"), ""},
        {"mapmode_7", "", Localised("MAPMODE_REG"), ""},
        {"zoom_out", "", Localised("ZOOM_OUT"), ""},
        {"button_goto", "", Localised("M_GOTO_BUTTON"), ""},
        // Sliders say nothing.
        {"ds_SliderButton", "", "", ""},
        // Without the siege panel the siege's elements go on to the later
        // tests, and nothing else knows them.
        {"siege_town", "", "", ""},
        {"unit_type_2", "", "", ""},
        // The ledger: headings by source name, elements by type.
        {"anything", "HOSTILE_RELATIONLEDGER_WAR", Localised("war"), Localised("LEDGER_WAR_L")},
        {"anything", "LEDGER_CORRUPTION", Localised("STAT_CORRUPT"), Localised("STAT_CORRUPT_DESC")},
        {"ledger_national_stastistics", "", Localised("LEDGER_COUNTRY_OVERVIEW"), ""},
        // Without the ledger's page 5 a table cell has no tooltip.
        {"TableItemText", "1", "", ""},
        {"ledger_gov_portrait", "-4", "", ""},
        {"ledger_portrait", "999999", "", ""},
        // A regiment row's name must be exactly "type_number".
        {"subunit_entry", "1_2_3", "", ""},
        {"icon_type", "nonsense", "", ""},
        {"counter", "1.2", "", ""},
        // An event option or portrait of nothing open.
        {"EventOptionButton1", "1_0", "", ""},
        {"x", "EVENTPORTRAIT_999999", "", ""},
        // A building type by name, whatever the window; the null one is none.
        {"x", building, GetBuildingDatabase().GetBuilding(building)->GetName(),
         GetBuildingDatabase().GetBuilding(building)->GetDescription()},
        {"x", "nobuilding", "", ""},
        // The screen element's own tooltips.
        {"hre_button", "", Localised("M_HRE_BUTTON"), ""},
        {"icon_topbar_nation", "", Localised("NATION_OVERVIEW_MENU"), ""},
        {"icon_topbar_characters", "", Localised("CHARACTERS_MENU"), ""},
        {"icon_topbar_pause", "", Localised("TIME_PAUSE"), ""},
        {"icon_topbar_outliner", "", Localised("OUTLINER"), ""},
        {"maneuver_icon", "", Localised("MANEUEVER"), ""},
        {"icon_toolpane_search", "", Localised("FIND_PROVINCE"), ""},
        {"icon_toolpane_menu", "", Localised("MAIN_MENU"), ""},
        // A single-player game: anyone sets the speed.
        {"button_speedup", "", "", ""},
        {"button_speeddown", "", "", ""},
        {"province_tradegoods", "no_such_goods", "", ""},
        {"religion", "no_such_religion", "", ""},
        {"active_good_omen", "noOmen", "", ""},
        {"declare_war_dialog_element", "declare_war_dialog", "", ""},
        {"topbar_1", "", "", ""},
    };
    for (const SCase& c : cases) {
        const CTooltipText tooltip = Hover(screen, c.type, c.source);
        EXPECT_EQ(tooltip.GetHeader(), c.header) << c.type << " / " << c.source;
        EXPECT_EQ(tooltip.GetBody(), c.body) << c.type << " / " << c.source;
    }
    // Every text of the table has its localisation.
    for (const SCase& c : cases)
        EXPECT_EQ(c.header.find('_'), std::string::npos) << c.type << ": " << c.header;

    // The message log's button tells what a click does.
    const std::string minimize = Hover(screen, "icon_toolpane_minimize").GetHeader();
    EXPECT_TRUE(minimize == Localised("MINIMIZE_MESSAGELOG") || minimize == Localised("MAXIMIZE_MESSAGELOG"))
        << minimize;
    // A flag of the null country names none; one of a country names it.
    CBareWidget flag("MarketShield", "ledger_flags");
    flag.SetIndex(0);
    EXPECT_TRUE(screen.GetTooltip(flag).GetHeader().empty());
    flag.SetIndex(PlayerTag().GetIndex());
    EXPECT_EQ(screen.GetTooltip(flag).GetHeader(), Player().GetName());
    flag.SetIndex(100000);
    EXPECT_TRUE(screen.GetTooltip(flag).GetHeader().empty());
}

TEST_F(InGameScreenTest, TheTooltipStandsAtItsElementButTheChatShieldsOwn)
{
    CTestInGameIdler& screen = Enter();
    const int32_t height = screen.GetGui().GetResolution().second;
    ASSERT_GT(height, 0);
    struct SCase
    {
        int32_t y;
        int32_t anchorY;
        bool flag;
    };
    const int32_t low = static_cast<int32_t>(0.8f * static_cast<float>(height)) + 10;
    for (const SCase& c : {SCase{low, low, false}, SCase{height / 2, height / 2 + 64, true}, SCase{0, 64, true}}) {
        // Also an element that gets empty texts.
        for (const char* type : {"closebutton", "topbar_1"}) {
            CBareWidget element(type, "", {37, c.y});
            const CTooltipText tooltip = screen.GetTooltip(element);
            EXPECT_EQ(tooltip.GetFirstValue(), 37) << type << " at " << c.y;
            EXPECT_EQ(tooltip.GetSecondValue(), c.anchorY) << type << " at " << c.y;
            EXPECT_EQ(tooltip.GetFlag(), c.flag) << type << " at " << c.y;
        }
    }
    // The shield of a chat player keeps the anchor its builder gave.
    CBareWidget shield("shield", "chatplayer", {300, 300});
    const CTooltipText tooltip = screen.GetTooltip(shield);
    EXPECT_EQ(tooltip.GetFirstValue(), 0);
    EXPECT_EQ(tooltip.GetSecondValue(), 0);
    EXPECT_TRUE(tooltip.GetFlag());
}

TEST_F(InGameScreenTest, TheCountrysFiguresExplainTheirValues)
{
    CTestInGameIdler& screen = Enter();
    CCountry& player = Player();
    // The whole stability, truncated toward zero and always signed.
    for (const auto& [thousandths, shown] : {std::pair{2999, "+2"}, std::pair{-500, "+0"}, std::pair{-1000, "-1"},
                                             std::pair{3000, "+3"}}) {
        player.SetStability(CFixedPoint::FromThousandths(thousandths));
        const CTooltipText tooltip = Hover(screen, "icon_stability");
        EXPECT_EQ(tooltip.GetHeader(), LocalisedWith("STAB_IRO", {{"VALUE", shown}})) << thousandths;
        EXPECT_EQ(tooltip.GetBody(), Localised("STAB_DRO"));
    }

    // Last month: tax 10, trade 2.5, armies 4, navies 1.25 and a tribute
    // paid, which this balance leaves out.
    CLedger& ledger = player.GetLedger();
    ledger.Reset();
    ledger.AddIncome(0, CFixedPoint::FromThousandths(10000));
    ledger.AddIncome(1, CFixedPoint::FromThousandths(2500));
    ledger.AddExpense(0, CFixedPoint::FromThousandths(4000));
    ledger.AddExpense(1, CFixedPoint::FromThousandths(1250));
    ledger.AddExpense(7, CFixedPoint::FromThousandths(3000));
    ledger.NewMonth();
    player.SetTreasury(CFixedPoint::FromThousandths(1234560));
    const CTooltipText cash = Hover(screen, "icon_gold");
    EXPECT_EQ(cash.GetHeader(), LocalisedWith("CASH_IRO", {{"CURRENT", "1234.6"}, {"MONTHLY", "7.25"}}));
    EXPECT_EQ(cash.GetBody(), Localised("CASH_DRO"));
    // The top bar's gold counts the tribute paid; a line per category with
    // money, the tax always.
    const std::string gold = Hover(screen, "gold").GetHeader();
    EXPECT_EQ(gold.rfind(Localised("MONTHLY_BALANCE") + ": \xA7Y4.25\xA7W\n", 0), 0u) << gold;
    EXPECT_NE(gold.find(Localised("INCOMETRADE") + ": \xA7G+2.50"), std::string::npos) << gold;
    EXPECT_EQ(gold.find(Localised("INCOMETRIBUTE") + ": \xA7G+"), std::string::npos) << gold;
    EXPECT_NE(gold.find(Localised("EXPENSETRIBUTE") + ": \xA7R-3.00\xA7W"), std::string::npos) << gold;
    EXPECT_NE(gold.back(), '\n') << "trimmed";
    // The tax line of the economy view.
    EXPECT_EQ(Hover(screen, "domestictext_taxes_modifier").GetHeader(),
              GetIncomeCategoryName(0) + " \xA7G" + "10.00\xA7W");

    // The badboy against its limit, the same figures in both tooltips.
    player.SetBadboy(CFixedPoint::FromThousandths(12000));
    const std::string limit = FixedPointToStringFixed(player.GetBadboyLimit().GetThousandths(), 2);
    EXPECT_EQ(Hover(screen, "label_reputation").GetHeader(), "12.00/" + limit);
    EXPECT_EQ(Hover(screen, "domestictext_reputation").GetHeader(), "12.00/" + limit);
    EXPECT_EQ(Hover(screen, "domestictext_reputation").GetBody().rfind(Localised("BADBOY_DRO_1") + "\xA7Y", 0), 0u);

    // The manpower: no variable left unfilled, the pool as it was.
    for (const int32_t pool : {0, 2500, 250000}) {
        player.SetManpower(CFixedPoint::FromThousandths(pool));
        for (const char* type : {"icon_manpower", "manpower"}) {
            const CTooltipText tooltip = Hover(screen, type);
            EXPECT_EQ(tooltip.GetHeader().find('$'), std::string::npos) << type << ": " << tooltip.GetHeader();
            EXPECT_EQ(tooltip.GetBody().find('$'), std::string::npos) << type << ": " << tooltip.GetBody();
            EXPECT_EQ(RepeatedSentence(tooltip.GetHeader() + "\n" + tooltip.GetBody()), "")
                << type << ": " << tooltip.GetHeader() << "\n" << tooltip.GetBody();
            EXPECT_NE(tooltip.GetHeader().find(FormatAmount(CFixedPoint::FromThousandths(pool))), std::string::npos)
                << type;
            EXPECT_EQ(player.GetManpower().GetThousandths(), pool) << type;
        }
        const tooltips::SManpowerUse use = tooltips::GetManpowerUse(player);
        // Reinforcing never takes more than the pool and its gain.
        EXPECT_LE(use.used, static_cast<float>(pool) / 1000.0f + static_cast<float>(use.gain.GetThousandths()) / 1000.0f +
                                0.001f);
        EXPECT_GE(use.need, 0.0f);
    }

    // The culture and the religion by their texts.
    EXPECT_EQ(Hover(screen, "domestictext_culture").GetHeader().find('$'), std::string::npos);
    EXPECT_EQ(Hover(screen, "overview_religion_icon").GetHeader(), player.GetReligion().GetLocalisedName());
    // The country's values, then the province's, a line each.
    const std::string countryLines = player.GetReligion().GetCountryModifier().GetDescription();
    const std::string provinceLines = player.GetReligion().GetProvinceModifier().GetDescription();
    ASSERT_FALSE(countryLines.empty());
    ASSERT_FALSE(provinceLines.empty());
    EXPECT_EQ(Hover(screen, "overview_religion_icon").GetBody(), countryLines + "\n" + provinceLines);
    EXPECT_EQ(Hover(screen, "domestic_military_morale_value").GetHeader(),
              LocalisedWith("LANDMORALE_IRO",
                            {{"CURRENT", FloatToStringFixed(static_cast<float>(player.GetLandMorale().GetThousandths()) /
                                                                1000.0f,
                                                            2)}}));
}

TEST_F(InGameScreenTest, UnitsAndRegimentsTellTheirStrengthAndUpkeep)
{
    CTestInGameIdler& screen = Enter();
    CCountry& player = Player();
    const int32_t home = player.GetCapital();
    ASSERT_GT(home, 0);
    // A navy: its ships, then the regiments of the armies it carries.
    CUnit& fleet = AddUnit(PLAYER, true, home, "Fleet", 5);
    const std::string ships = " (" + Localised("UV_SHIPS") + " 5";
    EXPECT_EQ(tooltips::UnitStrength(fleet).GetHeader(), ships + ")\n");
    fleet.AsNavy()->AddCarriedArmy(*AddUnit(PLAYER, false, home, "First", 3).AsArmy());
    fleet.AsNavy()->AddCarriedArmy(*AddUnit(PLAYER, false, home, "Second", 4).AsArmy());
    EXPECT_EQ(tooltips::UnitStrength(fleet).GetHeader(), ships + ") - #7\n");
    // An army: a line for each category with strength.
    CUnit& army = AddUnit(PLAYER, false, home, "Legion", 3);
    army.GetSubunits().front()->SetStrength(CFixedPoint::FromThousandths(500));
    EXPECT_EQ(tooltips::UnitStrength(army).GetHeader(),
              GetSubunitCategoryName(SUBUNIT_HEAVY_INFANTRY) + "  - " + FormatAmount(CFixedPoint::FromThousandths(2500)) +
                  "\n");

    // A full land regiment, loyal and hired: a month of economy define 0 at
    // its cost, times military defines 51 and 6, each product truncated.
    CSubunit& regiment = *army.GetSubunits().back();
    auto general = std::make_unique<CCharacter>(CId(CCharacter::ID_TYPE, 9041));
    general->SetCountryTag(PlayerTag());
    regiment.SetPersonalLoyalty(general.get());
    regiment.SetMercenary(true);
    const auto times = [](int64_t a, int64_t b) { return a * b / 1000; };
    const int64_t cost = player.GetRegimentCost(SUBUNIT_HEAVY_INFANTRY, false).GetThousandths();
    const int64_t month = GetDefines().GetEconomy(0).GetThousandths() * 1000 / 12000;
    const int64_t upkeep = times(times(times(times(month, 1000), cost), GetDefines().GetMilitary(51).GetThousandths()),
                                 GetDefines().GetMilitary(6).GetThousandths());
    const std::string row = IntToString(static_cast<int32_t>(regiment.GetId().GetType())) + "_" +
                            IntToString(static_cast<int32_t>(regiment.GetId().GetNumber()));
    EXPECT_EQ(Hover(screen, "subunit_entry", row).GetHeader(),
              regiment.GetTooltip() + "\n" + Localised("MAINTENANCE") + ": " +
                  FixedPointToStringFixed(static_cast<int32_t>(upkeep), 3) + Localised("MAINTENANCE_DUC"));
    // The combat panel's counter: the regiment's own tooltip; its type icon
    // the category and the type's efficiencies.
    EXPECT_EQ(Hover(screen, "counter", "c." + IntToString(static_cast<int32_t>(regiment.GetId().GetType())) + "." +
                                           IntToString(static_cast<int32_t>(regiment.GetId().GetNumber())))
                  .GetHeader(),
              regiment.GetTooltip());
    const CTooltipText type = Hover(screen, "icon_type", row);
    EXPECT_EQ(type.GetHeader(), GetSubunitCategoryName(SUBUNIT_HEAVY_INFANTRY));
    EXPECT_EQ(type.GetBody(), regiment.GetType()->GetTooltip());
    CInternationalizedText loyal = GetText(TARN_SOURCE_LOCATION, "PERSONAL_LOYALTY");
    loyal.AddVariable("WHO", general->GetName());
    EXPECT_EQ(Hover(screen, "icon_loyal", row).GetHeader(), loyal.GetString(GetSettings().GetTextFormat()));
    regiment.ClearPersonalLoyalty();
}

TEST_F(InGameScreenTest, HoveringChangingValuesNeverGrowsTheTextTable)
{
    CTestInGameIdler& screen = Enter();
    CCountry& player = Player();
    // The first hovers may look up the tooltips' own keys.
    for (const char* type : {"icon_gold", "gold", "research", "manpower", "icon_manpower", "stability"})
        Hover(screen, type);
    const size_t missing = GetTextDatabase().GetMissingKeys().size();
    for (int32_t i = 0; i < 1000; ++i) {
        player.SetTreasury(CFixedPoint::FromThousandths(1000 * i + 7));
        player.SetManpower(CFixedPoint::FromThousandths(37 * i));
        for (const char* type : {"icon_gold", "gold", "manpower", "icon_manpower", "stability"})
            Hover(screen, type);
    }
    EXPECT_EQ(GetTextDatabase().GetMissingKeys().size(), missing);
    EXPECT_FALSE(HasText("1234.6"));
}

TEST_F(InGameScreenTest, SiegesTellTheirProgressAndAssaultStrength)
{
    Enter();
    struct SProgress
    {
        int32_t result;
        const char* key;
    };
    for (const SProgress& c : {SProgress{-1, "CRBSIEGE1"}, SProgress{0, "CRBSIEGE1"}, SProgress{2, "CRBSIEGE2"},
                               SProgress{3, "CRBSIEGE3"}, SProgress{5, "CRBSIEGE5"}, SProgress{6, "CRBSIEGE6"},
                               SProgress{7, "CRBSIEGE6"}, SProgress{8, "CRBSIEGE6"}})
        EXPECT_EQ(tooltips::SiegeProgress(c.result).GetHeader(), Localised(c.key)) << c.result;
    struct SAssault
    {
        const char* type;
        int32_t category;
        const char* strength;
    };
    for (const SAssault& c : {SAssault{"unit_type_1", SUBUNIT_MILITIA, "100"},
                              SAssault{"unit_type_2", SUBUNIT_HEAVY_INFANTRY, "100"},
                              SAssault{"unit_type_3", SUBUNIT_CAVALRY, "0"},
                              SAssault{"unit_type_6", SUBUNIT_ARCHERS, "100"},
                              SAssault{"unit_type_7", SUBUNIT_TRIREME, "0"},
                              // Only the first digit counts.
                              SAssault{"unit_type_12", SUBUNIT_MILITIA, "100"},
                              SAssault{"unit_type_", -1, "0"}})
        EXPECT_EQ(tooltips::AssaultStrength(c.type).GetHeader(), GetSubunitCategoryName(c.category) + "\n" +
                                                                     Localised("ASSAULT_STRENGTH") + ": \xA7Y" +
                                                                     c.strength + "\xA7W%")
            << c.type;
}

TEST_F(InGameScreenTest, ModifiersTellTheirNamesDatesAndValues)
{
    Enter();
    const std::vector<CStaticModifier*>& all = GetModifierDatabase().GetModifiers();
    ASSERT_GE(all.size(), 2u);
    const CStaticModifier* first = all[0];
    const CStaticModifier* other = all[1];
    // Two of one name: the later in the list shows.
    const std::vector<CTimedModifier> timed = {
        CTimedModifier(first, CDate("246.1.1")), CTimedModifier(other, CDate("250.6.1")),
        CTimedModifier(first, CDate("247.3.12"))};
    EXPECT_EQ(tooltips::TimedModifierTooltip(timed, first->GetKey()).GetHeader(),
              first->GetName() + "\n(247.3.12)\n" + first->GetDescription());
    EXPECT_TRUE(tooltips::TimedModifierTooltip(timed, "no_such_modifier").GetHeader().empty());

    const std::vector<CTriggeredModifier*>& triggered = GetTriggeredModifierDatabase().GetModifiers();
    ASSERT_FALSE(triggered.empty());
    CTooltipText tooltip;
    ASSERT_TRUE(tooltips::TriggeredModifierTooltip(triggered[0]->GetKey(), tooltip));
    EXPECT_EQ(tooltip.GetHeader(),
              triggered[0]->GetName() + "\n(TODO: trigger explained here)\n" + triggered[0]->GetDescription());
    EXPECT_FALSE(tooltips::TriggeredModifierTooltip("no_such_modifier", tooltip));

    // A category's discipline row explains the general discipline too.
    const CCountry& player = Player();
    const int32_t heavy = FindModifierKindIndex(KEYWORD_HEAVY_INFANTRY_DISCIPLINE);
    const int32_t discipline = FindModifierKindIndex(KEYWORD_DISCIPLINE);
    const int32_t morale = FindModifierKindIndex(KEYWORD_LAND_MORALE);
    ASSERT_GE(heavy, 0);
    ASSERT_GE(discipline, 0);
    const CFixedPoint one = CFixedPoint::FromThousandths(1000);
    const CTooltipText row = tooltips::ModifierRow(player, heavy);
    EXPECT_EQ(row.GetHeader(), GetModifierKind(heavy).GetLocalisedName());
    EXPECT_EQ(row.GetBody(), player.GetModifier().GetBreakdownText(heavy, one) +
                                 player.GetModifier().GetBreakdownText(discipline, one));
    EXPECT_EQ(tooltips::ModifierRow(player, morale).GetBody(), player.GetModifier().GetBreakdownText(morale, one));
    EXPECT_TRUE(tooltips::ModifierRow(player, -1).GetHeader().empty());
    EXPECT_TRUE(tooltips::ModifierRow(player, GetModifierKindCount()).GetHeader().empty());

    // The difficulty: nothing for normal, else both sides' modifiers.
    EXPECT_EQ(tooltips::DifficultyTooltip(2).GetHeader(), Localised("NO_EFFECT"));
    const CStaticModifier* easyPlayer = GetModifierDatabase().GetModifier("very_easy_player");
    const CStaticModifier* easyComputer = GetModifierDatabase().GetModifier("very_easy_ai");
    ASSERT_NE(easyPlayer, nullptr);
    ASSERT_NE(easyComputer, nullptr);
    EXPECT_EQ(tooltips::DifficultyTooltip(0).GetHeader(), Localised("FOR_PLAYER") + "\n" +
                                                              easyPlayer->GetDescription() + "\n" +
                                                              Localised("FOR_AI") + "\n" +
                                                              easyComputer->GetDescription());
    EXPECT_TRUE(tooltips::DifficultyTooltip(5).GetHeader().empty());
}

TEST_F(InGameScreenTest, TheSacrificeSaysWhetherStabilityMayBeRaised)
{
    CTestInGameIdler& screen = Enter();
    CCountry& player = Player();
    const CDate today = GetGameState()->GetDate();
    const int32_t months = GetDefines().GetCountry(20).GetThousandths() / 1000;
    CDate boostedToday = today;
    boostedToday.SetMonth(boostedToday.GetMonth() - months);
    CDate boostedLongAgo = today;
    boostedLongAgo.SetYear(boostedLongAgo.GetYear() - 5);
    enum EVerdict
    {
        FINE,
        POOR,
        MAY,
        TOO_SOON
    };
    struct SCase
    {
        const char* what;
        int32_t stability;
        // The treasury against the cost at that stability.
        int32_t treasuryOverCost;
        CDate lastBoost;
        EVerdict verdict;
    };
    const SCase cases[] = {
        {"at three", 3000, -1000000, CDate(), FINE},
        {"too poor", 0, -1, CDate(), POOR},
        {"never boosted", 0, 0, CDate(), MAY},
        {"long ago", -1000, 1000, boostedLongAgo, MAY},
        {"next boost today", 0, 1000, boostedToday, TOO_SOON},
    };
    for (const SCase& c : cases) {
        player.SetStability(CFixedPoint::FromThousandths(c.stability));
        const CFixedPoint cost = player.GetStabilityCost();
        player.SetTreasury(CFixedPoint::FromThousandths(std::max(cost.GetThousandths() + c.treasuryOverCost, 0)));
        player.SetLastStabilityBoost(c.lastBoost);
        const std::string amount = FixedPointToStringFixed(cost.GetThousandths(), 1);
        const std::string breakdown = tooltips::Breakdown(player, KEYWORD_STABILITY_COST_MODIFIER);
        const std::string body =
            c.verdict == FINE   ? Localised("STAB_BOOST_ALL_IS_FINE")
            : c.verdict == POOR ? LocalisedWith("STAB_BOOST_LACK_CASH", {{"AMOUNT", amount}}) + "\n" + breakdown
            : c.verdict == MAY  ? LocalisedWith("STAB_BOOST_IRO", {{"AMOUNT", amount}}) + "\n" + breakdown
                                : LocalisedWith("STAB_BOOST_TOO_SOON", {{"DATE", today.ToString()}});
        const CTooltipText tooltip = tooltips::SacrificeVerdict(player, today);
        EXPECT_EQ(tooltip.GetHeader(), Localised("SACRIFICE_BUTTON")) << c.what;
        EXPECT_EQ(tooltip.GetBody(), body) << c.what;
        // Through the screen, trimmed.
        EXPECT_EQ(Hover(screen, "sacrifice_button").GetBody(), CInGameIdler::TrimTooltip(body)) << c.what;
    }
}

TEST_F(InGameScreenTest, AManpowerLossAboveThePoolLeavesThePoolAndDrawsNothing)
{
    CTestInGameIdler& screen = Enter();
    CCountry& player = Player();
    // An army short of men, so that a pool with men left would be drawn on.
    CUnit& army = AddUnit(PLAYER, false, player.GetCapital(), "Reserve", 3);
    army.GetSubunits().front()->SetStrength(CFixedPoint::FromThousandths(300));
    const int32_t kind = FindModifierKindIndex(KEYWORD_GLOBAL_MANPOWER);
    ASSERT_GE(kind, 0);
    const int32_t pool = 2500;
    struct SCase
    {
        const char* what;
        // Manpower a year beside the provinces', in thousandths.
        int32_t extra;
        bool loss;
    };
    for (const SCase& c : {SCase{"a gain", 0, false}, SCase{"a loss greater than the pool", -1000000, true}}) {
        CModifier change;
        change.SetValue(kind, CFixedPoint::FromThousandths(c.extra));
        player.GetModifier().Add(change);
        player.SetManpower(CFixedPoint::FromThousandths(pool));
        const tooltips::SManpowerUse use = tooltips::GetManpowerUse(player);
        const float gain = static_cast<float>(use.gain.GetThousandths()) / 1000.0f;
        ASSERT_EQ(gain < -static_cast<float>(pool) / 1000.0f, c.loss) << c.what << ": " << gain;
        if (c.loss)
            // Nothing is drawn from the pool the loss empties; what the
            // line shows is the pool and the loss together.
            EXPECT_FLOAT_EQ(use.used, static_cast<float>(pool) / 1000.0f + gain) << c.what;
        else
            EXPECT_GT(use.used, 0.0f) << c.what;
        for (const char* type : {"manpower", "icon_manpower"}) {
            const CTooltipText tooltip = Hover(screen, type);
            EXPECT_NE(tooltip.GetHeader().find(FormatAmount(use.gain)), std::string::npos)
                << c.what << " / " << type << ": " << tooltip.GetHeader();
            EXPECT_EQ(tooltip.GetHeader().find('$'), std::string::npos) << c.what << " / " << type;
            EXPECT_EQ(player.GetManpower().GetThousandths(), pool) << c.what << " / " << type;
        }
        player.GetModifier().Remove(change);
    }
}

TEST_F(InGameScreenTest, AnEventOptionTellsTheSameEffectsEachTime)
{
    CTestInGameIdler& screen = Enter();
    CCountry& player = Player();
    // The gamble, and a muster whose effects pick characters, countries
    // and provinces at random.
    for (const int32_t id : {6005, 6201}) {
        const CEvent* event = FindEvent(id);
        ASSERT_NE(event, nullptr) << id;
        ShowInCapital(screen, player, *event, SEED);
        const int32_t options = static_cast<int32_t>(event->GetOptions().size());
        for (int32_t option = 0; option < options; ++option) {
            const std::string source = IntToString(id) + "_" + IntToString(option);
            const std::string first = Hover(screen, "EventOptionButton1", source).GetHeader();
            if (id == 6005)
                EXPECT_FALSE(first.empty()) << source;
            for (int32_t again = 0; again < 3; ++again)
                EXPECT_EQ(Hover(screen, "EventOptionButton2", source).GetHeader(), first) << source;
        }
        EXPECT_TRUE(Hover(screen, "EventOptionButton1", IntToString(id) + "_" + IntToString(options))
                        .GetHeader()
                        .empty())
            << id;
    }
}

// An option's tooltip stands beside the event window, level with the
// option: the options below it stay in sight.
TEST_F(InGameScreenTest, AnEventOptionsTooltipLeavesTheOtherOptionsFree)
{
    CTestInGameIdler& screen = Enter();
    CCountry& player = Player();
    const CEvent* event = FindEvent(6005);
    ASSERT_NE(event, nullptr);
    ASSERT_GE(event->GetOptions().size(), 2u);
    const CEventWindow* window = ShowInCapital(screen, player, *event, SEED);
    ASSERT_NE(window, nullptr);
    const std::vector<CButton*>& options = window->GetButtons();
    ASSERT_GE(options.size(), 2u);
    const auto [width, height] = screen.GetGui().GetResolution();
    CTextBox* box = screen.GetTooltipWindow();
    ASSERT_NE(box, nullptr);
    // Where the window stands on the screen: its frame's corner.
    const CQuadButton* frame = window->GetWindow()->GetBackground();
    ASSERT_NE(frame, nullptr);
    const int32_t right = frame->GetScreenPosition().x + window->GetWindow()->GetSize().x;
    // In the middle, and pushed against the screen's right edge.
    for (const int32_t shift : {0, width}) {
        if (shift != 0) {
            const CPoint at = window->GetWindow()->GetPosition();
            window->GetWindow()->SetPosition({at.x + (width - right) - 10, at.y});
        }
        const int32_t windowLeft = frame->GetScreenPosition().x;
        const int32_t windowRight = windowLeft + window->GetWindow()->GetSize().x;
        for (CButton* option : options) {
            const CTooltipText tip = screen.GetTooltip(*option);
            ASSERT_FALSE(tip.GetHeader().empty()) << option->GetName();
            box->SetTooltipText(tip.GetHeader());
            const CPoint size = box->GetSize();
            const CPoint at = CIdler::PlaceTooltip(tip, size, {width, height});
            // Wholly right or wholly left of the window, so over no option.
            EXPECT_TRUE(at.x >= windowRight || at.x + size.x <= windowLeft)
                << option->GetName() << " at " << at.x << " beside " << windowLeft << "-" << windowRight;
            EXPECT_LE(at.y, option->GetScreenPosition().y) << option->GetName();
        }
    }
}

// The option's tooltip is placed by the window's frame, also for an option
// hanging in a window nested in the event window, whose offset is not the
// event window's.
TEST_F(InGameScreenTest, AnEventOptionsTooltipStandsBesideTheFrameWhereverTheOptionHangs)
{
    CTestInGameIdler& screen = Enter();
    CCountry& player = Player();
    const CEvent* event = FindEvent(6005);
    ASSERT_NE(event, nullptr);
    const CEventWindow* window = ShowInCapital(screen, player, *event, SEED);
    ASSERT_NE(window, nullptr);
    CFixedWindow* frame = window->GetWindow();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->GetBackground(), nullptr);
    ASSERT_FALSE(window->GetButtons().empty());
    CButton* option = window->GetButtons()[0];
    const int32_t left = frame->GetBackground()->GetScreenPosition().x;
    const int32_t right = left + frame->GetSize().x;
    constexpr int32_t GAP = 4;
    constexpr int32_t SHIFT = 40;
    for (const bool nested : {false, true}) {
        if (nested) {
            // A holder 40 pixels into the window takes the option, which
            // stays where it stood on the screen.
            CFixedWindow* holder = screen.GetGui().CreateWindow(CEventPortraitEntry::TEMPLATE);
            ASSERT_NE(holder, nullptr);
            holder->Show();
            frame->AddWindow("holder", holder);
            holder->SetPosition({SHIFT, 0});
            const CPoint at = option->GetScreenPosition();
            const CPoint offset = option->GetPosition();
            holder->AddWindow("event_option0", option);
            option->SetPosition(PackPoint(offset.x - SHIFT, offset.y));
            ASSERT_EQ(option->GetScreenPosition(), at);
        }
        const CTooltipText tip = screen.GetTooltip(*option);
        ASSERT_FALSE(tip.GetHeader().empty()) << nested;
        EXPECT_EQ(tip.GetLeftAlternative(), left - GAP) << nested;
        EXPECT_EQ(tip.GetFirstValue(), right + GAP) << nested;
        EXPECT_EQ(tip.GetSecondValue(), option->GetScreenPosition().y) << nested;
    }
}

TEST_F(InGameScreenTest, OnlyAJoinedMachineHearsThatTheHostSetsTheSpeed)
{
    CTestInGameIdler& screen = Enter();
    const CGameVersion version("Tarn 1.0");
    struct SCase
    {
        const char* what;
        bool multiplayer;
        ESessionMode mode;
        std::string header;
    };
    const SCase cases[] = {
        {"one machine", false, SESSION_MODE_LOCAL, ""},
        {"the host", true, SESSION_MODE_HOST, ""},
        {"a joined machine", true, SESSION_MODE_CLIENT, Localised("ONLY_HOST_SPEED")},
    };
    for (const SCase& c : cases) {
        m_application->SetSession(std::make_unique<CSession>("Tester", "127.0.0.1", c.mode, 0, 4, 0, 0, version));
        screen.SetMultiplayer(c.multiplayer);
        for (const char* type : {"button_speedup", "button_speeddown"})
            EXPECT_EQ(Hover(screen, type).GetHeader(), c.header) << c.what << " / " << type;
    }
    EXPECT_FALSE(Localised("ONLY_HOST_SPEED").empty());
    screen.SetMultiplayer(false);
}

TEST_F(InGameScreenTest, TheLedgersGovernorOfTheCapitalIsTheRuler)
{
    CTestInGameIdler& screen = Enter();
    CCountry& player = Player();
    const CProvince* capital = player.GetCapitalProvince();
    ASSERT_NE(capital, nullptr);
    const CCharacter* ruler = player.GetMonarch().Get<CCharacter>();
    ASSERT_NE(ruler, nullptr);
    // Another of the country's characters holds the capital's post.
    const CCharacter* other = nullptr;
    for (const CIdRef& member : player.GetCharacters())
        if (const auto* character = member.Get<CCharacter>(); character != nullptr && character != ruler &&
                                                                character->IsLiving(GetGameState()->GetDate()))
            other = character;
    ASSERT_NE(other, nullptr) << "the player has a second character";
    ASSERT_NE(capital->GetFirstRegion(), nullptr);
    player.SetGovernor(other->GetId(), capital->GetFirstRegion()->GetName(), false);
    ASSERT_EQ(capital->GetGovernor(), static_cast<const CCharacterView*>(other));
    const auto portrait = [&](const CProvince& province) {
        return Hover(screen, "ledger_gov_portrait", IntToString(province.GetId()));
    };
    EXPECT_EQ(portrait(*capital).GetHeader(), ruler->GetInfoText().GetHeader());
    EXPECT_EQ(portrait(*capital).GetBody(), ruler->GetInfoText().GetBody());
    EXPECT_NE(ruler->GetInfoText().GetHeader(), other->GetInfoText().GetHeader());

    // Any other province of the region shows the post's holder, or "no
    // governor" while the post is empty.
    const CProvince* elsewhere = nullptr;
    for (int32_t id : player.GetOwnedProvinces())
        if (const CProvince* province = GetGameState()->GetProvince(id);
            province != nullptr && province != capital && province->GetFirstRegion() == capital->GetFirstRegion())
            elsewhere = province;
    ASSERT_NE(elsewhere, nullptr) << "the capital's region has a second province";
    EXPECT_EQ(portrait(*elsewhere).GetHeader(), other->GetInfoText().GetHeader());
    player.SetGovernor(CId(), capital->GetFirstRegion()->GetName(), false);
    EXPECT_EQ(portrait(*elsewhere).GetHeader(), Localised("NO_GOVERNOR"));
    EXPECT_TRUE(portrait(*elsewhere).GetBody().empty());
    // The ruler still speaks for the capital.
    EXPECT_EQ(portrait(*capital).GetHeader(), ruler->GetInfoText().GetHeader());
}

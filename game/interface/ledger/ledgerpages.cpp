/*
 * Turns the state of a country into the ledger's table pages: every Build function starts an empty
 * page, creates its columns, walks provinces, characters, units, budget categories or trade
 * routes, and adds one row per entry that passes its filters. Sorting comes after the last row,
 * then the rectangles and any extra width. Nothing is kept between calls, so a page shows the
 * country as it stood when it was built. The cells of a row are matched to the columns by
 * position, so column list, row and header rectangles have to be changed together. Small helpers
 * hold the shared rules for keys, missing objects, and who belongs to the court.
 */
#include "game/interface/ledger/ledgerpages.h"

#include "engine/platform/localisation.h"
#include "engine/platform/strings.h"
#include "engine/script/idtables.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/country/ledger.h"
#include "game/definitions/building.h"
#include "game/definitions/culture.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/religion.h"
#include "game/definitions/tradegoods.h"
#include "game/economy/traderoute.h"
#include "game/interface/panels/buildview.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"
#include "game/military/subunittype.h"
#include "game/military/unit.h"

#include <algorithm>

namespace
{
// The byte between the two province names of a trade route's row key: no
// name holds it.
constexpr char ROUTE_KEY_SEPARATOR = '\x1F';

// Row and cell keys are strings, so province ids, building indices and goods indices all pass
// through here. Province 12 gets the key "12".
std::string Key(int32_t value)
{
    return IntToString(value);
}

// Uses only the number of the id, unsigned, which is also what subunitUnits stores for a unit.
std::string IdKey(const CId& id)
{
    return UIntToString(id.GetNumber());
}

// Clamps before narrowing, so a value outside the 32-bit range stops at its end instead of
// wrapping to another sign: 3,000,000,000 thousandths become 2,147,483.647.
CFixedPoint Thousandths(int64_t value)
{
    return CFixedPoint::FromThousandths(
        static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)));
}

// Goes through thousandths, so 12,500 becomes 12.5. The result is meant for display: a float holds
// whole numbers exactly only up to 16,777,216, and larger thousandth counts are rounded.
float Amount(CFixedPoint value)
{
    return static_cast<float>(value.GetThousandths()) / 1000.0f;
}

// Id 0 stands for no province and is never looked up. An id that finds nothing gives the same
// empty name, so callers can put the result into a cell without a check.
std::string ProvinceName(int32_t id)
{
    const CProvince* province = id != 0 ? FindProvince(id) : nullptr;
    return province != nullptr ? province->GetName() : std::string();
}

// Each cell rectangle of the first row below its header: the first from 30
// to 60, the others from 60 to 90.
std::vector<CLedgerRect> FirstRow(const std::vector<CLedgerRect>& headers)
{
    // Columns keep the left and right edges of their headers. For headers 0 to 40 and 40 to 230,
    // the cells are (0, 30, 40, 60) and (40, 60, 230, 90). No headers give no cells.
    std::vector<CLedgerRect> cells;
    for (size_t i = 0; i < headers.size(); ++i)
        cells.push_back({headers[i].left, i == 0 ? 30 : 60, headers[i].right, i == 0 ? 60 : 90});
    return cells;
}


// Folds three cases into null: a null id, an id that finds no character, and a character that is
// no longer valid. Callers therefore need only one null test before reading the character.
const CCharacter* Character(const CIdRef& ref)
{
    const CCharacter* character = ref.GetId().IsNull() ? nullptr : FindObjectById<CCharacter>(ref.GetId());
    return character != nullptr && character->IsValid() ? character : nullptr;
}

// Someone without a job never serves abroad, whatever their country tag says. HasJob has to be
// tested first, since only then is the job's country read.
bool ServesAbroad(const CCharacter& character, const CCountry& country)
{
    return character.HasJob() && character.GetJob().GetCountry().GetIndex() != country.GetTag().GetIndex();
}

// The comparison is strict, so a character born today already counts as born.
bool IsUnborn(const CCharacter& character)
{
    return GetToday() < character.GetBirthDate();
}

// The cell has no text, only the portrait graphic; its row key is the character's id number, which
// tells whose portrait it is. Both the character page and the family page use it as their first
// column.
CLedgerCell PortraitCell(const CCharacter& character)
{
    CLedgerCell cell(std::string(), "ledger_portrait", true, std::string());
    cell.SetRowKey(IdKey(character.GetId()));
    return cell;
}
} // namespace

// Each span gives a rectangle from 0 to 30 in height, so {30, 125} becomes (30, 0, 125, 30). The
// order of the spans is the order of the columns.
std::vector<CLedgerRect> LedgerHeaderRects(std::initializer_list<std::pair<int32_t, int32_t>> spans)
{
    std::vector<CLedgerRect> headers;
    for (const auto& span : spans)
        headers.push_back({span.first, 0, span.second, 30});
    return headers;
}

// Unlike FirstRow, this puts every cell at the same height, the first one included.
std::vector<CLedgerRect> LedgerRowBelow(const std::vector<CLedgerRect>& headers)
{
    std::vector<CLedgerRect> cells;
    for (const CLedgerRect& header : headers)
        cells.push_back({header.left, 30, header.right, 60});
    return cells;
}

// Looks the key up on each call and formats it with the current text settings. The result is
// finished text, so a text with variables to fill in has to be built by hand, as
// BuildFamiliesTable does.
std::string LedgerText(const char* key)
{
    return GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
}

// The order of the names matters: the key for A and B differs from the key for B and A. Whoever
// looks up a row must pass the province listed on the left first.
std::string TradeRouteRowKey(const std::string& ownProvince, const std::string& otherProvince)
{
    return ownProvince + ROUTE_KEY_SEPARATOR + otherProvince;
}

// Judged against today's date on every call, so the answer for one character can change as the
// game's date moves on.
bool CountsAsDead(const CCharacter& character)
{
    return !character.IsLiving(GetToday());
}

// --- Provinces and buildings ------------------------------------------------------

SLedgerTablePage BuildProvinceOverviewTable(const CCountry& country)
{
    // One row per owned province. The row is added with true and no cell sets a key of its own, in
    // contrast to the buildings page, where cells carry separate keys.
    SLedgerTablePage page;
    page.data = std::make_unique<CTableData>(std::vector<std::string>{
        "", LedgerText("LEDGER_PROVINCE"), LedgerText("LEDGER_TAX"), LedgerText("LEDGER_RESEARCH"),
        LedgerText("LEDGER_MANPOWER"), LedgerText("LEDGER_CULTURE"), LedgerText("LEDGER_RELIGION"),
        LedgerText("LEDGER_GOODS"), LedgerText("LEDGER_FORT")});
    for (const int32_t id : country.GetOwnedProvinces()) {
        // An owned id that finds no province is skipped rather than shown as an empty row.
        const CProvince* province = FindProvince(id);
        if (province == nullptr)
            continue;
        // Nine cells in the order of the nine headings above. The portrait cell carries no text,
        // which is why the first column is equal in every row.
        const CLedgerRow row = {
            CLedgerCell(std::string(), "ledger_gov_portrait", true, std::string()),
            CLedgerCell(province->GetName(), std::string(), false, std::string()),
            CLedgerCell(Amount(province->GetTaxIncome()), false, true, std::string()),
            CLedgerCell(Amount(province->GetResearchPoints()), false, false, std::string()),
            CLedgerCell(province->GetManpower().GetThousandths(), std::string()),
            CLedgerCell(province->GetCulture().GetLocalisedName(), std::string(), false, std::string()),
            CLedgerCell(province->GetReligion().GetLocalisedName(), std::string(), false, std::string()),
            CLedgerCell(province->GetTradeGoods().GetLocalisedName(), std::string(), false, std::string()),
            CLedgerCell(province->GetFortLevel(), std::string()),
        };
        page.data->AddRow(Key(id), row, true);
    }
    // No header reads "Name": the first column, equal in every row, keeps
    // the rows in the order of their keys.
    page.data->SortByColumn("Name", true);
    // Nine spans that touch without gaps, one for each column; a new column needs a span here as
    // well.
    page.headerRects = LedgerHeaderRects({{0, 30}, {30, 125}, {125, 185}, {185, 250}, {250, 325}, {325, 425}, {425, 525},
                                {525, 605}, {605, 635}});
    page.cellRects = FirstRow(page.headerRects);
    page.extraWidth = 30;
    return page;
}

// The columns depend on the building database: three fixed ones, then one for each type. The list
// of types is gathered first and reused for the rows and the rectangles, so all three agree on the
// order.
SLedgerTablePage BuildBuildingsOverviewTable(const CCountry& country)
{
    SLedgerTablePage page;
    // The number beside a heading tells a text (0) from the name of a graphic (1), which is why
    // the building columns are not passed through LedgerText.
    std::vector<CLedgerColumn> columns = {
        {LedgerText("LEDGER_PROVINCE"), 0}, {LedgerText("LEDGER_FORT"), 0}, {LedgerText("LEDGER_TAX"), 0}};
    std::vector<const CBuilding*> types;
    const std::vector<CBuilding*>& buildings = GetBuildingDatabase().GetElements();
    // Starts at 1, so element 0 of the database gets no column. Both lists grow in the same step,
    // so types[k] belongs to column 3 + k.
    for (size_t i = 1; i < buildings.size(); ++i) {
        types.push_back(buildings[i]);
        columns.push_back({"ledger_buildings_" + buildings[i]->GetKey(), 1});
    }
    page.data = MakeLedgerTableData(columns);
    page.data->SetKind("Buildings");
    // Read once, so every province and type on the page is measured against the same amount.
    const CFixedPoint treasury = country.GetTreasury();
    for (const int32_t id : country.GetOwnedProvinces()) {
        const CProvince* province = FindProvince(id);
        if (province == nullptr)
            continue;
        CLedgerRow row;
        CLedgerCell name(province->GetName(), std::string(), false, std::string());
        // The name cell carries the province id itself, because the row is added with false and
        // its cells have keys with different meanings.
        name.SetRowKey(Key(id));
        row.push_back(name);
        row.push_back(CLedgerCell(province->GetFortLevel(), std::string()));
        row.push_back(CLedgerCell(Amount(province->GetTaxIncome()), false, true, std::string()));
        for (const CBuilding* type : types) {
            // The three outcomes are tested in order: a building that stands is shown as built
            // even if the country could not build it now. The cost comparison is strict, so a
            // building costing exactly the treasury, say 100 with 100 in hand, gets the empty
            // cell.
            CLedgerCell cell;
            if (province->HasBuilding(*type)) {
                cell.SetGraphic("ledger_building");
                cell.SetRowKey("Done");
            } else if (country.CanBuildInProvince(*type, *province) &&
                       country.GetBuildingCost(*type).GetThousandths() < treasury.GetThousandths()) {
                cell.SetGraphic("ledger_no_building");
                // The type's index says which building the icon offers; together with the row's
                // province id it names both the place and the building.
                cell.SetRowKey(Key(type->GetIndex()));
            } else {
                cell.SetRowKey("0");
            }
            row.push_back(cell);
        }
        page.data->AddRow(Key(id), row, false);
    }
    // The column is found by its displayed heading, which changes with the language. The sort must
    // therefore ask for the same text key as the column list did.
    page.data->SortByColumn(LedgerText("LEDGER_PROVINCE"), true);
    page.headerRects = LedgerHeaderRects({{0, 100}, {100, 150}, {150, 200}});
    page.cellRects = {{0, 30, 100, 60}, {100, 60, 150, 90}, {150, 90, 200, 120}};
    for (size_t k = 0; k < types.size(); ++k) {
        // The icon columns are 30 wide and begin where the fixed ones end, at 200. The third type
        // (k = 2) spans 260 to 290.
        const int32_t left = 200 + 30 * static_cast<int32_t>(k);
        page.headerRects.push_back({left, 0, left + 30, 30});
        page.cellRects.push_back({left, 60, left + 30, 90});
    }
    return page;
}

// --- Characters and families --------------------------------------------------------

SLedgerTablePage BuildCharacterOverviewTable(const CCountry& country)
{
    // One row per character who passes the court filter. Text headings go through LedgerText,
    // while the skill and status columns, marked 1, name their graphics directly.
    SLedgerTablePage page;
    page.data = MakeLedgerTableData({{" ", 0},
                                     {LedgerText("LEDGER_NAME"), 0},
                                     {LedgerText("LEDGER_TITLE"), 0},
                                     {LedgerText("LEDGER_AGE"), 0},
                                     {"ledger_martial", 1},
                                     {"ledger_charisma", 1},
                                     {"ledger_finesse", 1},
                                     {"ledger_loyalty", 1},
                                     {"ledger_popularity", 1},
                                     {"ledger_corruption", 1},
                                     {"ledger_wealth", 1}});
    const CId monarch = country.GetMonarch().GetId();
    for (const CIdRef& ref : country.GetCharacters()) {
        // The null test has to stay first in the condition below, since the other tests read the
        // character.
        const CCharacter* character = Character(ref);
        if (character == nullptr || CountsAsDead(*character) || IsUnborn(*character) || character->IsPrisoner() ||
            ServesAbroad(*character, country))
            continue;
        const std::string key = IdKey(character->GetId());
        // Shows the name in its sorting form, because the page is ordered by this column.
        CLedgerCell name(character->GetSortName(), std::string(), false, std::string());
        name.SetRowKey(key);
        // The ruler's title wins over an office, so a monarch who also holds a job is shown as
        // ruler. Someone who is neither ruler nor office holder keeps an empty title.
        std::string title;
        if (!monarch.IsNull() && character->GetId() == monarch)
            title = country.GetRulerTitle();
        else if (character->HasJob())
            title = character->GetJob().GetOfficeTitleName();
        // Turns a value on a scale of 100 into a fraction of 1, still in thousandths: a loyalty of
        // 75 is 75,000, and 75,000 * 1000 / 100,000 gives 750, or 0.75. The product is formed in
        // 64 bits, since in 32 bits it would overflow for values above about 2,147. The division
        // drops any remainder.
        const int64_t loyalty = int64_t{character->GetEffectiveLoyalty().GetThousandths()} * 1000 / 100000;
        const int64_t popularity = int64_t{character->GetPopularity().GetThousandths()} * 1000 / 100000;
        const CLedgerRow row = {
            PortraitCell(*character),
            name,
            CLedgerCell(title, std::string(), false, std::string()),
            CLedgerCell(character->GetAge(), std::string()),
            CLedgerCell(character->GetEffectiveAttribute(ATTRIBUTE_MARTIAL), std::string()),
            CLedgerCell(character->GetEffectiveAttribute(ATTRIBUTE_CHARISMA), std::string()),
            CLedgerCell(character->GetEffectiveAttribute(ATTRIBUTE_FINESSE), std::string()),
            CLedgerCell(Thousandths(loyalty), true, false, std::string()),
            CLedgerCell(Thousandths(popularity), true, false, std::string()),
            CLedgerCell(character->GetCorruption(), true, false, std::string()),
            CLedgerCell(character->GetWealth(), false, true, std::string()),
        };
        page.data->AddRow(key, row, false);
    }
    page.data->SortByColumn(LedgerText("LEDGER_NAME"), true);
    page.headerRects = LedgerHeaderRects({{0, 40}, {40, 230}, {230, 320}, {320, 360}, {360, 390}, {390, 420}, {420, 450},
                                {450, 490}, {490, 530}, {530, 570}, {570, 640}});
    page.cellRects = FirstRow(page.headerRects);
    return page;
}

// Unborn characters are not filtered out here; BuildFamiliesTable leaves them out when it counts,
// so a family known only through them gets no row. The result is a plain list searched from the
// start, which keeps the order of first appearance.
std::vector<std::string> GatherFamilyNames(const CCountry& country)
{
    std::vector<std::string> names;
    for (const CIdRef& ref : country.GetCharacters()) {
        const CCharacter* character = Character(ref);
        if (character == nullptr || CountsAsDead(*character) || character->IsPrisoner() ||
            ServesAbroad(*character, country))
            continue;
        std::string name = character->GetFamilyName();
        if (name.empty())
            continue;
        // Lowering the name before the search makes "Julia" and "JULIA" one entry, "julia".
        MakeLower(name);
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

// The court only decides which families are looked at. The members are then counted over the whole
// family, including those who live in other countries.
SLedgerTablePage BuildFamiliesTable(const CCountry& country)
{
    SLedgerTablePage page;
    // This heading holds the country's name, so the variable must be set before the text is
    // formatted.
    CInternationalizedText inCountry = GetText(TARN_SOURCE_LOCATION, "LEDGER_IN_COUNTRY");
    inCountry.AddVariable("COUNTRY", country.GetName());
    page.data = MakeLedgerTableData({{LedgerText("LEDGER_HEAD"), 0},
                                     {LedgerText("LEDGER_NAME"), 0},
                                     {LedgerText("prestige"), 0},
                                     {LedgerText("LEDGER_MEMBERS"), 0},
                                     {inCountry.GetString(GetSettings().GetTextFormat()), 0}});
    const int32_t index = country.GetTag().GetIndex();
    const CDate today = GetToday();
    for (const std::string& name : GatherFamilyNames(country)) {
        const CFamily& family = CFamilyDatabase::GetInstance().GetFamily(name);
        // A name that leads to no valid family gives no row.
        if (!family.IsValid())
            continue;
        int32_t members = 0;
        int32_t present = 0;
        for (const CCharacter* member : family.GetMembers()) {
            if (member == nullptr || !member->IsValid() || CountsAsDead(*member) || IsUnborn(*member))
                continue;
            ++members;
            // Decides where a living member belongs, in a fixed order: a prisoner by the home
            // country, not the captor's; otherwise an office holder by the country served;
            // otherwise by the country tag. A member with this country's tag who serves another is
            // therefore counted in members but not in present.
            const bool here = member->IsPrisoner() ? member->GetPrisonerHome().GetIndex() == index
                              : member->HasJob()   ? member->GetJob().GetCountry().GetIndex() == index
                                                   : member->GetCountryTag().GetIndex() == index;
            if (here)
                ++present;
        }
        // A family needs at least one member who belongs here. Of five living members with two
        // here, the row shows 5 and 2.
        if (members < 1 || present < 1)
            continue;
        // The head supplies both the portrait and the row's key, so a family without one cannot be
        // listed.
        const CCharacter* head = family.GetLeadingMember(today);
        if (head == nullptr)
            continue;
        // The gathered name is in lower case, so a copy gets its capital letter for display, and
        // the original stays as the lookup name.
        std::string shown = name;
        CapitalizeFirst(shown);
        const CLedgerRow row = {
            PortraitCell(*head),
            CLedgerCell(shown, std::string(), false, std::string()),
            CLedgerCell(family.GetPrestige(), std::string()),
            CLedgerCell(members, std::string()),
            CLedgerCell(present, std::string()),
        };
        page.data->AddRow(IdKey(head->GetId()), row, false);
    }
    page.data->SortByColumn(LedgerText("LEDGER_NAME"), true);
    page.headerRects = LedgerHeaderRects({{0, 60}, {60, 210}, {210, 300}, {300, 370}, {370, 550}});
    page.cellRects = FirstRow(page.headerRects);
    return page;
}

// --- Units --------------------------------------------------------------------------

SLedgerTablePage BuildUnitsTable(const CCountry& country, bool navies)
{
    // One function serves both pages: the flag chooses the units, the heading of the count column
    // and the kind of the table.
    SLedgerTablePage page;
    page.data = std::make_unique<CTableData>(std::vector<std::string>{
        LedgerText("LEDGER_NAME"), LedgerText("LEDGER_PROVINCE"),
        LedgerText(navies ? "LEDGER_SHIPS" : "LEDGER_ARMY_REGIMENTS"), LedgerText("LEDGER_STRENGTH")});
    page.data->SetKind(navies ? "National_navies" : "National_armies");
    for (const CUnit* unit : country.GetUnits()) {
        if (unit == nullptr || unit->IsNavy() != navies)
            continue;
        const int32_t count = unit->GetSubunitCount();
        // The mean strength per subunit, not the sum: a total of 7.5 over 10 regiments gives 0.75.
        // A unit without subunits shows 0, which also avoids dividing by zero.
        const float strength = count > 0 ? Amount(unit->GetTotalStrength()) / static_cast<float>(count) : 0.0f;
        const CLedgerRow row = {
            CLedgerCell(unit->GetName(), std::string(), false, std::string()),
            CLedgerCell(ProvinceName(unit->GetLocation()), std::string(), false, std::string()),
            CLedgerCell(count, std::string()),
            CLedgerCell(strength, true, false, std::string()),
        };
        page.data->AddRow(IdKey(unit->GetId()), row, true);
    }
    page.data->SortByColumn(LedgerText("LEDGER_NAME"), true);
    page.headerRects = LedgerHeaderRects({{0, 150}, {150, 300}, {300, 450}, {450, 500}});
    if (navies)
        page.headerRects.push_back({500, 0, 550, 30});
    page.cellRects = FirstRow(page.headerRects);
    return page;
}

// Walks units first and their subunits second, so each row can show the unit's name and note which
// unit it came from.
SLedgerTablePage BuildSubunitsTable(const CCountry& country, bool ships)
{
    SLedgerTablePage page;
    page.data = MakeLedgerTableData({{LedgerText("LEDGER_NAME"), 0},
                                     {LedgerText("LEDGER_UNIT"), 0},
                                     {LedgerText("LEDGER_HOME"), 0},
                                     {LedgerText("LEDGER_TYPE"), 0},
                                     {LedgerText("LEDGER_MORALE"), 0},
                                     {LedgerText("LEDGER_MANEUVER"), 0},
                                     {LedgerText("LEDGER_EXPERIENCE"), 0},
                                     {LedgerText("LEDGER_STRENGTH"), 0}});
    page.data->SetKind(ships ? "ships" : "army_regiments");
    for (const CUnit* unit : country.GetUnits()) {
        if (unit == nullptr || unit->IsNavy() != ships)
            continue;
        for (const auto& subunit : unit->GetSubunits()) {
            if (subunit == nullptr)
                continue;
            // The type may be null; the row is still listed, with an empty type name and a
            // maneuver of 0.
            const CSubunitType* type = subunit->GetType();
            const std::string key = IdKey(subunit->GetId());
            // A subunit without a home shows an empty home.
            const CLedgerRow row = {
                CLedgerCell(subunit->GetName(), std::string(), false, std::string()),
                CLedgerCell(unit->GetName(), std::string(), false, std::string()),
                CLedgerCell(ProvinceName(subunit->GetHome()), std::string(), false, std::string()),
                CLedgerCell(type != nullptr ? GetUnitTypeName(*type, &country) : std::string(), std::string(), false,
                            std::string()),
                CLedgerCell(Amount(subunit->GetMorale()), false, false, std::string()),
                CLedgerCell(type != nullptr ? type->GetManeuver() : 0, std::string()),
                CLedgerCell(Amount(subunit->GetExperience()), false, false, std::string()),
                CLedgerCell(subunit->GetStrength(), true, false, std::string()),
            };
            page.data->AddRow(key, row, true);
            // Stored under the very key the row was added with, so a row's key leads straight to
            // its unit. A change to the form of one key has to be made to both.
            page.subunitUnits[key] = unit->GetId().GetNumber();
        }
    }
    page.data->SortByColumn("Name", true);
    page.headerRects = LedgerHeaderRects({{0, ships ? 150 : 145}, {150, 230}, {230, 360}, {360, 480}, {480, 510}, {510, 540},
                                {540, 570}, {570, 620}});
    page.cellRects = FirstRow(page.headerRects);
    // Four number columns of 30 under headers twice as wide: the table
    // takes the room beside it, as the province page does.
    page.extraWidth = 30;
    return page;
}

// --- Economy -------------------------------------------------------------------------

SLedgerTablePage BuildBudgetTable(const CCountry& country, bool expenses)
{
    // Income and expenses share this code; the flag has to pick the same side for both lists, both
    // totals, the number of categories and their names.
    SLedgerTablePage page;
    page.data = std::make_unique<CTableData>(
        std::vector<std::string>{LedgerText("LEDGER_CATEGORY"), LedgerText("LEDGER_LAST_YEAR"),
                                 LedgerText("LEDGER_THIS_YEAR"), LedgerText("LEDGER_PRECENT_OF_TOTAL")});
    const CLedger& ledger = country.GetLedger();
    const std::vector<CFixedPoint>& lastYear = expenses ? ledger.GetLastYearExpenses() : ledger.GetLastYearIncome();
    const std::vector<CFixedPoint>& thisYear = expenses ? ledger.GetExpenses() : ledger.GetIncome();
    const float total = Amount(expenses ? ledger.GetLastYearExpenseTotal() : ledger.GetLastYearIncomeTotal());
    // The sum of this year is the fallback divisor. Setting it to 1 when nothing has been booked
    // makes the shares 0 instead of dividing by zero. The exact comparison works because zero
    // thousandths convert to exactly 0.0f.
    float sum = Amount(expenses ? ledger.GetExpenseSum() : ledger.GetIncomeSum());
    if (sum == 0.0f)
        sum = 1.0f;
    // Fixes the number of rows, so categories without any money are listed too.
    const size_t categories = expenses ? 8 : 4;
    for (size_t i = 0; i < categories; ++i) {
        const int32_t category = static_cast<int32_t>(i);
        const std::string name = expenses ? GetExpenseCategoryName(category) : GetIncomeCategoryName(category);
        // A list shorter than the number of categories counts as 0 for the missing entries,
        // instead of being read past its end.
        const float last = i < lastYear.size() ? Amount(lastYear[i]) : 0.0f;
        const float now = i < thisYear.size() ? Amount(thisYear[i]) : 0.0f;
        // With 25 of last year's 100 the share is 0.25. If last year's total is 0, a category with
        // 6 of this year's 24 also shows 0.25. The choice is made on the total, so all rows use
        // the same basis.
        const float share = total != 0.0f ? last / total : now / sum;
        const CLedgerRow row = {
            CLedgerCell(name, std::string(), false, std::string()),
            CLedgerCell(last, false, true, std::string()),
            CLedgerCell(now, false, true, std::string()),
            CLedgerCell(share, true, false, std::string()),
        };
        // The displayed category name is also the row's key, so the key depends on the language.
        page.data->AddRow(name, row, true);
    }
    page.data->SortByColumn(LedgerText("LEDGER_CATEGORY"), true);
    page.headerRects = LedgerHeaderRects({{0, 150}, {150, 250}, {250, 350}, {350, 450}, {450, 550}});
    page.cellRects = FirstRow(page.headerRects);
    return page;
}

SLedgerTablePage BuildTradeRoutesTable(const CCountry& country)
{
    SLedgerTablePage page;
    page.data = std::make_unique<CTableData>(
        std::vector<std::string>{LedgerText("LEDGER_PROVINCE"), LedgerText("LEDGER_GOODS"),
                                 LedgerText("LEDGER_PROVINCE"), LedgerText("LEDGER_GOODS"),
                                 LedgerText("LEDGER_ANNUAL_GOLD")});
    // Routes already handled, compared by pointer. Without this, a route found at two owned
    // provinces would be listed from both ends.
    std::vector<const CTradeRoute*> listed;
    // Builds the goods cell for either end of a route; its key is the index of the goods, while
    // the row's key is made from the province names.
    const auto goodsCell = [](const CProvince& province, const std::string& overlay) {
        const CTradeGoods& goods = province.GetTradeGoods();
        CLedgerCell cell(goods.GetLocalisedName(), "ledger_trade_goods", false, overlay);
        cell.SetRowKey(Key(goods.GetIndex()));
        return cell;
    };
    for (const int32_t id : country.GetOwnedProvinces()) {
        const CProvince* province = FindProvince(id);
        if (province == nullptr)
            continue;
        for (const CTradeRoute* route : province->GetTradeRoutes()) {
            if (route == nullptr || std::find(listed.begin(), listed.end(), route) != listed.end())
                continue;
            // Noted before the other end is checked, so a route without one is passed over for
            // good.
            listed.push_back(route);
            // Picks the end that is not the current province. When the country owns both ends, the
            // province that comes first in its list of owned provinces stands on the left.
            const CProvince* other = route->GetSource() == province ? route->GetDestination() : route->GetSource();
            if (other == nullptr)
                continue;
            // A route not yet set up stays in the table, and both of its goods icons get the
            // overlay that marks it.
            const std::string overlay = route->IsSetUp() ? std::string() : "ledger_trade_goods_not_done";
            const CLedgerRow row = {
                CLedgerCell(province->GetName(), std::string(), false, std::string()),
                goodsCell(*province, overlay),
                CLedgerCell(other->GetName(), std::string(), false, std::string()),
                goodsCell(*other, overlay),
                CLedgerCell(Amount(route->CalculateIncome(country.GetTag())), false, true, std::string()),
            };
            // The names go in the same order as the cells, own province first, so the key matches
            // what the row shows.
            page.data->AddRow(TradeRouteRowKey(province->GetName(), other->GetName()), row, false);
        }
    }
    page.data->SortByColumn(LedgerText("LEDGER_PROVINCE"), true);
    page.headerRects = LedgerHeaderRects({{0, 125}, {125, 300}, {300, 425}, {425, 550}, {550, 620}});
    page.cellRects = FirstRow(page.headerRects);
    page.extraWidth = 30;
    return page;
}

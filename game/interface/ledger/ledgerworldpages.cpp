/*
 * Turns the game's current state into finished table pages for the ledger: countries side by side,
 * technology levels, characters abroad and at home, past rulers, relations and wars. A builder
 * names the columns, adds a row for each country, character, reign or war that passes its tests,
 * sorts, and last sets the rectangles of headers and cells. Headings, row cells and rectangles are
 * matched by position, so a column must be added or moved in all three. The builders share helpers
 * but no state; each page is returned by value and owns its data.
 */
#include "game/interface/ledger/ledgerworldpages.h"

#include "engine/platform/strings.h"
#include "engine/script/idtables.h"
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/countryrelation.h"
#include "game/definitions/countrytechnology.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/map/gamelink.h"
#include "game/military/war.h"

#include <set>

namespace
{
// Fixed-point values are read in thousandths, so 12345 becomes 12.345. A float holds about seven
// digits, so the last decimals of large amounts are rounded: good for showing and sorting, not for
// calculation.
float Amount(CFixedPoint value)
{
    return static_cast<float>(value.GetThousandths()) / 1000.0f;
}

// A plain text cell; without a second argument its graphic name is empty.
CLedgerCell Text(const std::string& text, const std::string& graphic = std::string())
{
    return CLedgerCell(text, graphic, false, std::string());
}

// A mark of pages 20 and 21: the graphic when the relation holds.
CLedgerCell Marker(bool holds, const char* graphic)
{
    // The text is one space whether the relation holds or not, so marked and unmarked cells differ
    // by their graphic alone.
    return Text(" ", holds ? graphic : "");
}

// The country's tag index goes into the cell beside the name, so the cell still identifies the
// country when names change or repeat.
CLedgerCell CountryCell(const CCountry& country)
{
    return CLedgerCell(country.GetName(), country.GetTag().GetIndex());
}

// Every country of the database in index order.
template <typename Visit>
void ForEachCountry(Visit visit)
{
    const CCountryDatabase& countries = GetCountryDatabase();
    // An index may hold no country, and such gaps are skipped. The visitor runs before this
    // function returns, so the builders' lambdas may capture their local page by reference.
    for (int32_t i = 0; i < countries.GetCount(); ++i)
        if (CCountry* country = countries.GetCountry(i))
            visit(*country);
}

// The test for a row of its own: the country exists now and has a name, which is needed because
// the name is also the row's key.
bool Listed(const CCountry& country)
{
    return country.Exists() && !country.GetName().empty();
}

// Resolves a reference to a usable character. A null id is not looked up at all, and a character
// that is found but not valid counts as missing, so callers have one null test to make.
const CCharacter* Character(const CIdRef& ref)
{
    const CCharacter* character = ref.GetId().IsNull() ? nullptr : FindObjectById<CCharacter>(ref.GetId());
    return character != nullptr && character->IsValid() ? character : nullptr;
}

// The id number in decimal, the form of key from which the window finds the character again.
std::string IdKey(const CCharacter& character)
{
    return UIntToString(character.GetId().GetNumber());
}

// The cell carries the character's id as its own key, because the row's key is not always that:
// the rows of past rulers are keyed by a day number.
CLedgerCell Portrait(const CCharacter& character)
{
    CLedgerCell cell(std::string(), "ledger_portrait", true, std::string());
    cell.SetRowKey(IdKey(character));
    return cell;
}

// Keeps each header's left and right and places the cells in two bands: the first column, the
// portrait, at 30 to 60 and the others at 60 to 90. A header from 40 to 210 gives a cell {40, 60,
// 210, 90}. The tops are fixed numbers, so they do not follow a change of header height.
std::vector<CLedgerRect> PortraitRowBelow(const std::vector<CLedgerRect>& headers)
{
    std::vector<CLedgerRect> cells;
    for (size_t i = 0; i < headers.size(); ++i)
        cells.push_back({headers[i].left, i == 0 ? 30 : 60, headers[i].right, i == 0 ? 60 : 90});
    return cells;
}

// The status and the end of an envoy's mission; a prisoner has no end.
std::pair<std::string, std::string> StatusOf(const CCharacter& character)
{
    // Captivity is tested first, so a prisoner's job is never read. Anyone else must have a job
    // when this is called; both callers test HasJob before they add the row.
    if (character.IsPrisoner())
        return {LedgerText("LEDGER_PRISONER"), std::string()};
    const CJob& job = character.GetJob();
    // Stays empty for a job that is not a diplomatic mission, so the last column is blank for such
    // a character.
    std::string back;
    if (job.IsDiploJob())
        if (const auto* envoy = dynamic_cast<const CDiploJob*>(&job))
            back = envoy->GetEndDate().ToLongText(false, GetSettings().GetTextFormat());
    // The title may contain formatting codes; they are removed so that the cell holds plain text.
    return {StripFormattingCodes(job.GetOfficeTitleName()), back};
}

// The frame shared by the two character pages. The key names the third column and also decides the
// fifth: "LEDGER_LOCATION" gives "LEDGER_BACK", any other key "LEDGER_LEAVING".
SLedgerTablePage CharactersTable(const char* whereKey)
{
    SLedgerTablePage page;
    page.data = std::make_unique<CTableData>(std::vector<std::string>{
        " ", LedgerText("LEDGER_NAME"), LedgerText(whereKey), LedgerText("LEDGER_STATUS"),
        LedgerText(std::string(whereKey) == "LEDGER_LOCATION" ? "LEDGER_BACK" : "LEDGER_LEAVING")});
    page.headerRects = LedgerHeaderRects({{0, 40}, {40, 210}, {210, 360}, {360, 460}, {460, 600}});
    page.cellRects = PortraitRowBelow(page.headerRects);
    return page;
}

// The five cells follow the headings of CharactersTable: portrait, name, place, status, end. The
// caller supplies the place, as it is the holding country on one page and the home or employer on
// the other.
void AddCharacterRow(SLedgerTablePage& page, const CCharacter& character, const std::string& where)
{
    const auto [status, end] = StatusOf(character);
    page.data->AddRow(IdKey(character),
                      {Portrait(character), Text(character.GetSortName()), Text(where), Text(status), Text(end)},
                      false);
}
} // namespace

// Shares 450 units equally among the technologies, rounding down: 5 give 90 each, 7 give 64 with 2
// units left over. Zero technologies return 0 instead of dividing by zero.
int32_t TechnologyColumnWidth(int32_t technologies)
{
    return technologies > 0 ? 450 / technologies : 0;
}

SLedgerTablePage BuildComparisonTable()
{
    SLedgerTablePage page;
    page.data = std::make_unique<CTableData>(std::vector<std::string>{
        LedgerText("LEDGER_COUNTRY"), LedgerText("LEDGER_STABILITY"), LedgerText("LEDGER_INCOME"),
        LedgerText("LEDGER_MANPOWER"), LedgerText("GOLD"), LedgerText("LEDGER_RESEARCH")});
    page.data->SetKind("Nation_Comparison");
    ForEachCountry([&](const CCountry& country) {
        if (!Listed(country))
            return;
        // Stability is cut to a whole number by integer division, toward zero: 2500 thousandths
        // show 2, and -500 show 0. The other amounts keep their fraction through Amount.
        page.data->AddRow(country.GetName(),
                          {CountryCell(country), CLedgerCell(country.GetStability().GetThousandths() / 1000, ""),
                           CLedgerCell(Amount(country.GetEstimatedMonthlyIncome()), false, true, ""),
                           CLedgerCell(Amount(country.GetManpower()), false, false, ""),
                           CLedgerCell(Amount(country.GetTreasury()), false, true, ""),
                           CLedgerCell(Amount(country.GetMonthlyResearchPoints()), false, false, "")},
                          true);
    });
    // The sort column is named by its heading text, so this must be the same localised text that
    // the table was created with.
    page.data->SortByColumn(LedgerText("LEDGER_COUNTRY"), true);
    // The gap between income and manpower is the page's.
    page.headerRects =
        LedgerHeaderRects({{0, 150}, {150, 225}, {225, 300}, {325, 400}, {400, 480}, {480, 550}});
    page.cellRects = LedgerRowBelow(page.headerRects);
    return page;
}

SLedgerTablePage BuildNationalTechnologyTable()
{
    SLedgerTablePage page;
    const CTechnologyDatabase& database = GetTechnologyDatabase();
    // Filled in step with the headings, so technology k belongs to column k + 1, after the
    // country. The row loop and the rectangles below rely on that order.
    std::vector<const CTechnology*> technologies;
    std::vector<std::string> headers = {LedgerText("LEDGER_COUNTRY")};
    for (int32_t i = 0; i < database.GetTechnologyCount(); ++i)
        if (const CTechnology* technology = database.GetTechnologyByIndex(i)) {
            technologies.push_back(technology);
            headers.push_back(technology->GetShortName());
        }
    page.data = std::make_unique<CTableData>(headers);
    page.data->SetKind("national_technologies");
    ForEachCountry([&](const CCountry& country) {
        if (!Listed(country))
            return;
        // The row grows by one level for each technology kept above, so it has as many cells as
        // there are headings.
        CLedgerRow row = {CountryCell(country)};
        for (const CTechnology* technology : technologies)
            row.push_back(CLedgerCell(country.GetTechnology().GetLevel(*technology), ""));
        page.data->AddRow(country.GetName(), row, true);
    });
    page.data->SortByColumn(LedgerText("LEDGER_COUNTRY"), true);
    // Without technologies the page shows no table.
    if (technologies.empty())
        return page;
    // The columns start at 150, right of the country's name. With 5 technologies they run 150-240,
    // 240-330 and so on to 600; with 7 the last one ends at 598.
    const int32_t width = TechnologyColumnWidth(static_cast<int32_t>(technologies.size()));
    page.headerRects.push_back({0, 0, 150, 30});
    for (int32_t k = 0; k < static_cast<int32_t>(technologies.size()); ++k)
        page.headerRects.push_back({150 + k * width, 0, 150 + (k + 1) * width, 30});
    page.cellRects = LedgerRowBelow(page.headerRects);
    return page;
}

// Looks for the player's people in the character lists of the other countries, since a character
// abroad is listed by the country that has him and not by the player.
SLedgerTablePage BuildCharactersAwayTable(const CCountry& player)
{
    SLedgerTablePage page = CharactersTable("LEDGER_LOCATION");
    const int32_t index = player.GetTag().GetIndex();
    ForEachCountry([&](const CCountry& country) {
        // The player's own list is passed over: people in it are not away.
        if (country.GetTag().GetIndex() == index || !country.Exists())
            return;
        for (const CIdRef& ref : country.GetCharacters()) {
            const CCharacter* character = Character(ref);
            if (character == nullptr)
                continue;
            // A prisoner is the player's by his home country, anyone else by the country his job
            // serves. A prisoner is judged by home alone, even if he also has a job; a free
            // character without a job is not listed.
            const bool ours = character->IsPrisoner()
                                  ? character->GetPrisonerHome().GetIndex() == index
                                  : character->HasJob() && character->GetJob().GetCountry().GetIndex() == index;
            if (ours)
                AddCharacterRow(page, *character, country.GetName());
        }
    });
    page.data->SortByColumn(LedgerText("LEDGER_NAME"), true);
    return page;
}

// The reverse of the page of characters away: it reads the player's own list and picks out those
// who belong to others, so one list is enough and no other country is visited.
SLedgerTablePage BuildForeignCharactersTable(const CCountry& player)
{
    SLedgerTablePage page = CharactersTable("TRIGGER_EMPLOYER");
    const int32_t index = player.GetTag().GetIndex();
    for (const CIdRef& ref : player.GetCharacters()) {
        const CCharacter* character = Character(ref);
        if (character == nullptr)
            continue;
        // A prisoner is shown with his home country, a free character with his employer. Those
        // without a job, or who work for the player, get no row.
        if (character->IsPrisoner())
            AddCharacterRow(page, *character, character->GetPrisonerHome().GetName());
        else if (character->HasJob() && character->GetJob().GetCountry().GetIndex() != index)
            AddCharacterRow(page, *character, character->GetJob().GetCountry().GetName());
    }
    page.data->SortByColumn(LedgerText("LEDGER_NAME"), true);
    return page;
}

SLedgerTablePage BuildPreviousRulersTable(const CCountry& player)
{
    SLedgerTablePage page;
    page.data = MakeLedgerTableData({{" ", 0},
                                     {LedgerText("LEDGER_NAME"), 0},
                                     {"ledger_charisma", 1},
                                     {"ledger_finesse", 1},
                                     {"ledger_martial", 1},
                                     {LedgerText("LEDGER_FROM"), 0},
                                     {LedgerText("LEDGER_UNTIL"), 0}});
    const CTextAttributes& format = GetSettings().GetTextFormat();
    // Pairs of a ruler and the date his reign began. The end of a reign is not stored here but
    // taken from the next entry, so the list must be in order of date.
    const auto& rulers = player.GetRulersByDate();
    for (size_t i = 0; i < rulers.size(); ++i) {
        // A ruler who can no longer be found loses his row, but his start date still ends the
        // reign before him, because the next entry's date is read without resolving its character.
        const CCharacter* ruler = Character(rulers[i].first);
        if (ruler == nullptr)
            continue;
        const CDate& from = rulers[i].second;
        // The From cell shows its date and sorts by its day count, so that
        // the reigns come in the order of time.
        CLedgerCell fromCell(from.GetHours() / 24, "");
        fromCell.SetText(from.Format("d w mw w y", format));
        // The last entry has no successor, so its end stays blank; the index test also keeps the
        // read inside the list.
        const std::string until = i + 1 < rulers.size() ? rulers[i + 1].second.Format("d w mw w y", format) : "";
        // The key is the day the reign began, hours divided by 24, and not the character's id, so
        // someone who ruled twice from different days has a different key for each reign.
        page.data->AddRow(IntToString(from.GetHours() / 24),
                          {Portrait(*ruler), Text(ruler->GetSortName()),
                           CLedgerCell(ruler->GetEffectiveAttribute(ATTRIBUTE_CHARISMA), ""),
                           CLedgerCell(ruler->GetEffectiveAttribute(ATTRIBUTE_FINESSE), ""),
                           CLedgerCell(ruler->GetEffectiveAttribute(ATTRIBUTE_MARTIAL), ""), fromCell, Text(until)},
                          false);
    }
    page.data->SortByColumn(LedgerText("LEDGER_FROM"), true);
    page.headerRects =
        LedgerHeaderRects({{0, 40}, {40, 240}, {240, 280}, {280, 320}, {320, 360}, {360, 460}, {460, 560}});
    page.cellRects = PortraitRowBelow(page.headerRects);
    return page;
}

SLedgerTablePage BuildFriendlyRelationsTable(const CCountry& player)
{
    SLedgerTablePage page;
    page.data = std::make_unique<CTableData>(std::vector<std::string>{
        LedgerText("LEDGER_COUNTRY"), LedgerText("LEDGER_ALLIANCE"), LedgerText("LEDGER_TRIBUTE"),
        LedgerText("LEDGER_ACCESS"), LedgerText("LEDGER_TRADE_ACCESS"), LedgerText("LEDGER_TRADING")});
    page.data->SetKind("friendly_relations");
    ForEachCountry([&](const CCountry& country) {
        if (!country.Exists())
            return;
        // Everything on this page is read from the player's side of the relation; the other
        // country's side is not consulted.
        const CCountryRelation& ours = player.GetRelation(country.GetTag());
        if (!ours.HasAgreement() || country.GetName().empty())
            return;
        // One column shows both directions of tribute: the normal mark when the other country
        // pays, the lesser mark when it receives. Paying is tested first and would win if both
        // held.
        const CLedgerCell tribute = ours.OtherPaysTribute()       ? Marker(true, "ledger_friendly_relations")
                                    : ours.OtherReceivesTribute() ? Marker(true, "ledger_friendly_relations_lesser")
                                                                  : Marker(false, "");
        page.data->AddRow(country.GetName(),
                          {CountryCell(country), Marker(ours.HasAlliance(), "ledger_friendly_relations"), tribute,
                           Marker(ours.HasMilitaryAccess(), "ledger_friendly_relations"),
                           Marker(ours.HasTradeAccess(), "ledger_friendly_relations"),
                           Marker(ours.IsTrading(), "ledger_friendly_relations")},
                          true);
    });
    page.data->SortByColumn(LedgerText("LEDGER_COUNTRY"), true);
    page.headerRects = LedgerHeaderRects({{0, 150}, {150, 225}, {225, 275}, {275, 345}, {345, 435}, {435, 535}});
    page.cellRects = LedgerRowBelow(page.headerRects);
    return page;
}

SLedgerTablePage BuildHostileRelationsTable(const CCountry& player)
{
    SLedgerTablePage page;
    page.data = MakeLedgerTableData({{LedgerText("LEDGER_COUNTRY"), 0},
                                     {"ledger_CB_left", 1},
                                     {"ledger_CB_right", 1},
                                     {"ledger_truce", 1},
                                     {"ledger_war", 1}});
    page.data->SetKind("Hostile_relation");
    constexpr const char* MARK = "ledger_hostile_marker";
    ForEachCountry([&](const CCountry& country) {
        if (!Listed(country))
            return;
        // A relation is kept per side, and a casus belli may exist on one side alone, so both are
        // fetched: ours fills the left column, theirs the right.
        const CCountryRelation& ours = player.GetRelation(country.GetTag());
        const CCountryRelation& theirs = country.GetRelation(player.GetTag());
        CLedgerRow row;
        // War or a casus belli on either side is enough for a row. Truce and war are then marked
        // from the other country's side.
        if (ours.IsAtWarOrHasCasusBelli() || theirs.IsAtWarOrHasCasusBelli())
            row = {CountryCell(country), Marker(ours.HasCasusBelli(), MARK), Marker(theirs.HasCasusBelli(), MARK),
                   Marker(theirs.HasTruce(), MARK), Marker(theirs.IsAtWar(), MARK)};
        else if (theirs.HasTruce())
            row = {CountryCell(country), Marker(false, MARK), Marker(false, MARK), Marker(true, MARK),
                   Marker(false, MARK)};
        else
            return;
        page.data->AddRow(country.GetName(), row, true);
    });
    page.data->SortByColumn(LedgerText("LEDGER_COUNTRY"), true);
    page.headerRects = LedgerHeaderRects({{0, 150}, {150, 250}, {250, 350}, {350, 450}, {450, 550}});
    page.cellRects = LedgerRowBelow(page.headerRects);
    return page;
}

SLedgerTablePage BuildCurrentWarsTable()
{
    SLedgerTablePage page;
    page.data = std::make_unique<CTableData>(std::vector<std::string>{
        LedgerText("LEDGER_WAR"), LedgerText("LEDGER_ATTACKER"), LedgerText("LEDGER_DEFENDER"),
        LedgerText("LEDGER_SCORE")});
    page.data->SetKind("Current_wars");
    const CCountryDatabase& countries = GetCountryDatabase();
    const int32_t count = countries.GetCount();
    // The countries that exist, in index order: every ordered pair of them
    // is asked for the war between the two.
    std::vector<const CCountry*> existing;
    for (int32_t i = 0; i < count; ++i)
        if (const CCountry* country = countries.GetCountry(i); country != nullptr && country->Exists())
            existing.push_back(country);
    // The same war turns up for many pairs: two attackers against one defender meet it four times,
    // as each pairing comes in both orders. The names already listed let it through once, which
    // makes the name a war's identity on this page.
    std::set<std::string> listed;
    for (const CCountry* first : existing)
        for (const CCountry* second : existing) {
            const CWar* war = first->GetRelation(second->GetTag()).GetWar();
            // Both sides must have a member before the row is built, because the score below takes
            // the first of each, and front() on an empty list is undefined.
            if (war == nullptr || war->GetAttackers().empty() || war->GetDefenders().empty() ||
                listed.count(war->GetName()) != 0)
                continue;
            // The cells for the two sides take lists of tag indices, so one cell can stand for
            // several countries.
            std::vector<int32_t> attackers;
            std::vector<int32_t> defenders;
            for (const CCountryTag& tag : war->GetAttackers())
                attackers.push_back(tag.GetIndex());
            for (const CCountryTag& tag : war->GetDefenders())
                defenders.push_back(tag.GetIndex());
            listed.insert(war->GetName());
            // The score is the one between the first attacker and the first defender, whichever
            // pair of countries led to the war, so it does not depend on the order of the search.
            page.data->AddRow(
                war->GetName(),
                {Text(war->GetName()), CLedgerCell(attackers), CLedgerCell(defenders),
                 CLedgerCell(war->GetWarScore(war->GetAttackers().front(), war->GetDefenders().front()), "")},
                true);
        }
    page.data->SortByColumn("War", true);
    page.headerRects = LedgerHeaderRects({{0, 200}, {200, 400}, {400, 600}, {600, 640}});
    page.cellRects = LedgerRowBelow(page.headerRects);
    return page;
}

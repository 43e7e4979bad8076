/*
 * Decides which warnings apply to the player's country and keeps a row of small icon windows in
 * step with them. Update runs at intervals and calls Evaluate, which gathers the rebellious
 * governors and generals and then checks the kinds in the sequence of ORDER. The checks end in
 * Show and Hide, mostly through Set or SetRefreshing, and FormatBody writes the tooltip. Texts
 * travel to FormatBody through member fields, so a check has to fill its field before it shows the
 * icon. Several kinds borrow m_sharedList and empty it when done, because the next borrower
 * appends to it.
 */
#include "game/interface/messages/alertmanager.h"

#include "engine/graphics/graphicalobject.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/layouttype.h"
#include "engine/gui/widget.h"
#include "engine/platform/clock.h"
#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/script/idtables.h"
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/country/countryrelation.h"
#include "game/country/countrytexts.h"
#include "game/country/diplomacy.h"
#include "game/definitions/building.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/government.h"
#include "game/definitions/party.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/definitions/tradegoods.h"
#include "game/economy/decision.h"
#include "game/economy/traderoute.h"
#include "game/map/gamelink.h"
#include "game/map/map.h"
#include "game/map/province.h"
#include "game/map/provincetemplate.h"
#include "game/map/region.h"
#include "game/military/unit.h"
#include "game/military/unitlist.h"
#include "game/military/war.h"
#include "game/script/scope.h"
#include "game/state/gamestate.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <unordered_set>

// The position in this table is the kind. The name is the stem of the tooltip's text keys and is
// what the screen receives on a click, while the position also picks the banner's frame. Inserting
// or moving an entry therefore has to go together with the kind constants and the frames.
const std::array<const char*, CAlertManager::KIND_COUNT> CAlertManager::NAMES = {
    "alert_deficits",
    "alert_low_maintenance",
    "alert_should_sacrifice",
    "alert_idea_slot",
    "alert_free_trade_routes",
    "alert_provinces_need_governors",
    "alert_country_at_war",
    "alert_casus_belli_will_expire",
    "alert_truce_will_expire",
    "alert_allies_not_called_in",
    "alert_unassigned_offices",
    "alert_diplo_annexing",
    "alert_build_province_improvement",
    "alert_troops_in_foreign_territory",
    "alert_revoltrisk_in_provinces",
    "alert_populist_civil_war",
    "alert_council_civil_war",
    "alert_governor_independence",
    "alert_unassigned_censor",
    "alert_unassigned_minister",
    "alert_available_decision",
    "alert_no_active_omen",
    "alert_general_civil_war",
    "alert_winning_civil_war",
    "alert_losing_civil_war",
    "alert_can_colonize_provinces",
};

// The sequence in which one pass checks the kinds. A new icon takes the next place at the end of
// the row, so among icons that appear in the same pass this sequence decides which stands first;
// kind 21, for example, comes straight after kind 2.
const std::array<int32_t, CAlertManager::KIND_COUNT> CAlertManager::ORDER = {
    0, 1, 2, 21, 3, 4, 5, 6, 7, 8, 9, 10, 18, 19, 11, 12, 13, 14, 20, 15, 16, 17, 22, 23, 24, 25,
};

namespace
{
constexpr const char* START_POSITION = "alerticon_startposition";
constexpr const char* OFFSET = "alerticon_offset";
// The most provinces or regions kinds 4 and 5 list, and the revolt risks
// kind 14 lists.
constexpr int32_t LIST_LIMIT = 20;
constexpr size_t REVOLT_LINES = 21;
// Serves both as an index for GetParty and as a value to compare with a character's party.
// EvaluatePopulists also relies on it being the last index of its loop, so that the last strength
// collected is this party's.
constexpr int32_t POPULIST_PARTY = 4;
constexpr int32_t POPULIST_STRENGTH = 50;
// Country defines: months between two stability boosts, years a civil war
// runs before its capital decides it.
constexpr int32_t DEFINE_BOOST_MONTHS = 20;
constexpr int32_t DEFINE_CIVIL_WAR_YEARS = 26;
// Years are added as a fixed number of hours, without leap days. The truce threshold and the
// deciding day of a civil war are both reckoned this way.
constexpr int32_t HOURS_PER_YEAR = CDate::kDaysPerYear * CDate::kHoursPerDay;

void ReportOnce(const std::string& what)
{
    // The set lives as long as the program, so a missing interface part is logged once. Show is
    // tried again at later evaluations while its condition holds, and without the set each try
    // would log the same line.
    static std::unordered_set<std::string> reported;
    if (reported.insert(what).second)
        TARN_LOG(LOG_ERROR) << "The alert row has no " << what << "; passed over.\n";
}

CInternationalizedText Text(std::string_view key)
{
    return GetText(TARN_SOURCE_LOCATION, key);
}

std::string Render(const CInternationalizedText& text)
{
    return text.GetString(GetSettings().GetTextFormat());
}

std::string Render(std::string_view key)
{
    return Render(Text(key));
}

float Units(CFixedPoint value)
{
    return static_cast<float>(value.GetThousandths()) / 1000.0f;
}

std::string OneDecimal(float value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%.1f", static_cast<double>(value));
    return buffer;
}

CDate AddMonths(CDate date, int32_t months)
{
    // The month passed on can lie outside the year, such as 11 + 9 or 2 - 9; the carry into the
    // year is left to SetMonth. Callers use both directions.
    date.SetMonth(date.GetMonth() + months);
    return date;
}

int32_t MonthCount(const CDate& date)
{
    // Days are ignored, so the difference of two counts is a number of month boundaries: from the
    // last day of May to the first of June counts as one month.
    return date.GetYear() * CDate::kMonthsPerYear + date.GetMonth();
}

const CCharacter* FindCharacter(const CId& id)
{
    return FindObjectById<CCharacter>(id);
}

// The first region of the province, or null.
const CRegion* FirstRegion(const CProvince* province)
{
    if (province == nullptr || province->GetRegions().empty())
        return nullptr;
    return province->GetRegions().front();
}

bool IsNoCountry(const CCountryTag& tag)
{
    return !tag.IsValid();
}

CCountry* LiveCountry(const CCountryTag& tag)
{
    // A tag without a country gives null instead of being resolved. Whether the country still
    // exists is not asked here; the casus belli and truce checks ask that themselves through
    // Exists.
    return tag.IsValid() ? tag.GetCountry() : nullptr;
}

void AddOnce(std::vector<CCountryTag>& list, const CCountryTag& tag)
{
    // Tags are compared by index alone. The player's tag is built in Evaluate from an index
    // without letters, so a comparison by letters would not serve here.
    for (const CCountryTag& entry : list)
        if (entry.GetIndex() == tag.GetIndex())
            return;
    list.push_back(tag);
}

bool Holds(const std::vector<CCountryTag>& list, const CCountryTag& tag)
{
    return std::any_of(list.begin(), list.end(),
                       [&tag](const CCountryTag& entry) { return entry.GetIndex() == tag.GetIndex(); });
}
} // namespace

// Reads the place of the first icon and the step between icons from the interface's position
// types; if one is absent, that is logged and the member keeps its initial value. The click
// callback is set up before any icon exists, because Show attaches it to the buttons.
CAlertManager::CAlertManager(IAlertScreen& screen) : m_screen(screen), m_clock(screen.GetWindowFactory().CreateClock())
{
    m_clock->Start();
    // The callback holds a pointer to this manager, so it must not outlive it. The destructor
    // detaches it from the open icons and then resets it.
    m_clickCallback.onClicked = [this](CWidget* element) { OnIconClicked(element); };
    CGuiManager& gui = m_screen.GetWindowFactory();
    if (const auto* start = dynamic_cast<const CPositionType*>(gui.FindType(START_POSITION))) {
        m_startX = start->GetPosition().x;
        m_startY = start->GetPosition().y;
    } else {
        ReportOnce(std::string("position type ") + START_POSITION);
    }
    if (const auto* offset = dynamic_cast<const CPositionType*>(gui.FindType(OFFSET)))
        m_step = offset->GetPosition().x;
    else
        ReportOnce(std::string("position type ") + OFFSET);
    m_nextX = m_startX;
    for (int32_t kind = 0; kind < KIND_COUNT; ++kind)
        Register(kind, NAMES[static_cast<size_t>(kind)]);
}

CAlertManager::~CAlertManager()
{
    CGuiManager& gui = m_screen.GetWindowFactory();
    // A window may already have gone from the GUI manager, so Contains is asked before the pointer
    // is used. The listener is removed before closing, because the callback is a member that dies
    // with this object.
    for (SAlert& alert : m_alerts)
        if (alert.window != nullptr) {
            if (gui.Contains(alert.window)) {
                if (CButton* icon = alert.window->GetButton(ICON))
                    icon->RemoveListener(&m_clickCallback);
                alert.window->Hide();
                alert.window->Close();
            }
            alert.window = nullptr;
        }
    m_clickCallback.Reset();
}

void CAlertManager::Register(int32_t kind, const char* name)
{
    // An unknown kind makes at() throw instead of touching another alert. The header rendered here
    // stays for good, while the body is a first version that FormatBody replaces when the icon
    // appears.
    SAlert& alert = m_alerts.at(static_cast<size_t>(kind));
    alert.name = name;
    alert.tooltip.SetHeader(Render(alert.name + "_instant"));
    alert.tooltip.SetBody(Render(alert.name + "_delayed"));
}

// --- Icons -------------------------------------------------------------------

void CAlertManager::Show(int32_t kind)
{
    SAlert& alert = m_alerts.at(static_cast<size_t>(kind));
    // A second call for an icon on display does nothing, so it cannot take another place in the
    // row.
    if (alert.window != nullptr)
        return;
    CGuiManager& gui = m_screen.GetWindowFactory();
    // Without the window type the alert stays unshown, and the next evaluation tries again. Both
    // early returns come before m_nextX is moved, so a failure leaves no gap in the row.
    if (gui.FindType(WINDOW_TYPE) == nullptr) {
        ReportOnce(std::string("window type ") + WINDOW_TYPE);
        return;
    }
    alert.window = gui.CreateWindow(WINDOW_TYPE, m_screen.GetWindowParent());
    if (alert.window == nullptr)
        return;
    // Under the windows open now, as the row's older icons are: a view or
    // popup shown over the row stays over a new icon too.
    alert.window->DrawUnderSiblings();
    alert.window->Show();
    if (CButton* icon = alert.window->GetButton(ICON))
        icon->AddListener(&m_clickCallback);
    else
        ReportOnce(std::string("button ") + ICON);
    // The banner shows the kind.
    if (CIcon* banner = alert.window->GetIcon(BANNER); banner != nullptr && banner->GetVisual() != nullptr)
        banner->GetVisual()->SetFrame(static_cast<int16_t>(kind + 1));
    else
        ReportOnce(std::string("icon ") + BANNER);
    // The icon takes the first free place and the free place moves on by a step. With a start of
    // 100 and a step of 40, the third icon stands at 180 and the next free place is 220.
    alert.x = m_nextX;
    alert.y = m_startY;
    alert.window->SetPositionXY(alert.x, alert.y);
    m_nextX += m_step;
    // The body is written at the moment of opening, from whatever the fields hold now. This is why
    // the checks prepare their lists before they call Set.
    FormatBody(kind);
}

void CAlertManager::Hide(int32_t kind)
{
    SAlert& alert = m_alerts.at(static_cast<size_t>(kind));
    if (alert.window == nullptr)
        return;
    CGuiManager& gui = m_screen.GetWindowFactory();
    // Takes the same care as the destructor: the pointer is used only if the GUI manager still has
    // the window, and it is dropped in either case.
    if (gui.Contains(alert.window)) {
        if (CButton* icon = alert.window->GetButton(ICON))
            icon->RemoveListener(&m_clickCallback);
        alert.window->Hide();
        alert.window->Close();
    }
    alert.window = nullptr;
    // Closes the gap. With icons at 100, 140 and 180, hiding the one at 140 moves the last to 140,
    // and the free place goes back from 220 to 180. The hidden alert is skipped because its window
    // is already null.
    for (SAlert& other : m_alerts)
        if (other.window != nullptr && other.x > alert.x) {
            other.x -= m_step;
            other.window->SetPositionXY(other.x, other.y);
        }
    m_nextX -= m_step;
}

void CAlertManager::Set(int32_t kind, bool condition)
{
    // Acts on a change of state alone. An icon that stays on display keeps its place and its text,
    // so a check whose text can change goes through SetRefreshing instead.
    if (condition && !IsShown(kind))
        Show(kind);
    else if (!condition && IsShown(kind))
        Hide(kind);
}

int32_t CAlertManager::FindKind(const CWidget& element) const
{
    // Matches by address against the button and the banner of the open windows, so hovering over
    // either part finds the alert. Elements from elsewhere give -1, which the callers turn into an
    // empty tooltip or an ignored click.
    for (int32_t kind = 0; kind < KIND_COUNT; ++kind) {
        const CFixedWindow* window = m_alerts[static_cast<size_t>(kind)].window;
        if (window == nullptr)
            continue;
        if (&element == window->GetButton(ICON) || &element == window->GetIcon(BANNER))
            return kind;
    }
    return -1;
}

CTooltipText CAlertManager::GetTooltip(const CWidget& element) const
{
    const int32_t kind = FindKind(element);
    return kind >= 0 ? m_alerts[static_cast<size_t>(kind)].tooltip : CTooltipText();
}

void CAlertManager::OnIconClicked(CWidget* element)
{
    const int32_t kind = element != nullptr ? FindKind(*element) : -1;
    if (kind >= 0)
        m_screen.OnAlertClicked(m_alerts[static_cast<size_t>(kind)].name);
}

// --- Texts -------------------------------------------------------------------

void CAlertManager::FormatDefaultText(int32_t kind)
{
    SAlert& alert = m_alerts.at(static_cast<size_t>(kind));
    CInternationalizedText text = Text(alert.name + "_delayed");
    // Both variables are handed over for any kind without a list of its own, not just the two
    // about the end of a civil war. Their values are those EvaluateCivilWarEnd stored last.
    text.AddVariable("PROV", m_civilWarProvince);
    text.AddVariable("DATE", m_civilWarDate);
    alert.tooltip.SetBody(Render(text));
}

void CAlertManager::FormatListText(int32_t kind, const std::string& list)
{
    SAlert& alert = m_alerts.at(static_cast<size_t>(kind));
    CInternationalizedText text = Text(alert.name + "_delayed");
    text.AddVariable("LIST", list);
    alert.tooltip.SetBody(Render(text));
}

void CAlertManager::FormatCountryListText(int32_t kind)
{
    const std::vector<CCountryTag>& tags = m_countryLists.at(static_cast<size_t>(kind));
    std::string list;
    // Entries are parted by commas, and by the AND text before the last one. Three countries give
    // "A (@AAA), B (@BBB)", then that text, then C. No space is added after the AND text, so one
    // has to come with the text itself.
    for (size_t i = 0; i < tags.size(); ++i) {
        if (i > 0)
            list += i + 1 == tags.size() ? " " + Render("AND") : ", ";
        list += tags[i].GetName() + " (@" + tags[i].GetLetters() + ")";
    }
    FormatListText(kind, list);
}

void CAlertManager::FormatCasusBelliListText(int32_t kind)
{
    // The casus belli formatter takes the engine's own list type, hence the copy. An empty list
    // skips the formatter and gives an empty text.
    CList<CCountryTag> tags;
    for (const CCountryTag& tag : m_countryLists.at(static_cast<size_t>(kind)))
        tags.PushBack(tag);
    FormatListText(kind, tags.IsEmpty() ? std::string() : FormatCasusBelliList(tags));
}

void CAlertManager::FormatBody(int32_t kind)
{
    // Picks the field that holds the kind's text. The first two kinds keep a finished body, the
    // list kinds keep just the part that goes into LIST, and the country kinds build their list
    // from tags at this point.
    switch (kind) {
    case DEFICITS:
        m_alerts[DEFICITS].tooltip.SetBody(m_deficitText);
        break;
    case LOW_MAINTENANCE:
        m_alerts[LOW_MAINTENANCE].tooltip.SetBody(m_maintenanceText);
        break;
    case FREE_TRADE_ROUTES:
        FormatListText(kind, m_tradeRouteList);
        break;
    case PROVINCES_NEED_GOVERNORS:
        FormatListText(kind, m_governorList);
        break;
    case UNASSIGNED_OFFICES:
        FormatListText(kind, m_officeList);
        break;
    case BUILD_PROVINCE_IMPROVEMENT:
        FormatListText(kind, m_buildingText);
        break;
    case CAN_COLONIZE_PROVINCES:
        FormatListText(kind, m_colonisationList);
        break;
    // These kinds share one list that is filled for the length of their own check and emptied
    // after it. Formatting one of them at another time would write an empty list into its tooltip.
    case TROOPS_IN_FOREIGN_TERRITORY:
    case REVOLTRISK_IN_PROVINCES:
    case AVAILABLE_DECISION:
    case GOVERNOR_INDEPENDENCE:
    case GENERAL_CIVIL_WAR:
        FormatListText(kind, m_sharedList);
        break;
    case COUNTRY_AT_WAR:
    case TRUCE_WILL_EXPIRE:
    case ALLIES_NOT_CALLED_IN:
        FormatCountryListText(kind);
        break;
    case CASUS_BELLI_WILL_EXPIRE:
        FormatCasusBelliListText(kind);
        break;
    default:
        FormatDefaultText(kind);
        break;
    }
}

// --- Evaluation ----------------------------------------------------------------

void CAlertManager::Update()
{
    // The first call evaluates at once; later calls return until the interval has passed. Between
    // two evaluations the icons stay as the last pass left them.
    const double now = m_clock->GetTime();
    if (m_evaluatedOnce && m_nextEvaluation > now)
        return;
    m_evaluatedOnce = true;
    m_nextEvaluation = static_cast<float>(now + INTERVAL);
    Evaluate();
}

void CAlertManager::Evaluate()
{
    // Without a game state, or with a player index of zero or less, no country is looked up and
    // the pass ends early. Icons already on display are left alone then.
    const int32_t player = PeekGameState() != nullptr ? GetPlayerTagIndex() : -1;
    CCountry* country = player > 0 ? CCountryTag(std::string(), player).GetCountry() : nullptr;
    if (country == nullptr)
        return;
    ++m_evaluations;
    // Has to run before the loop: the checks for governors breaking away and for a general's civil
    // war read the two candidate lists and do not gather anything themselves.
    PrepareCandidates(*country);
    for (int32_t kind : ORDER)
        EvaluateKind(kind, *country);
}

void CAlertManager::EvaluateKind(int32_t kind, CCountry& country)
{
    switch (kind) {
    case DEFICITS:
        return EvaluateDeficits(country);
    case LOW_MAINTENANCE:
        return EvaluateLowMaintenance(country);
    case SHOULD_SACRIFICE:
        return EvaluateSacrifice(country);
    case NO_ACTIVE_OMEN:
        return Set(kind, !country.HasOmen());
    case IDEA_SLOT:
        return Set(kind, country.GetFreeIdeaSlots() != 0);
    case FREE_TRADE_ROUTES:
        return EvaluateTradeRoutes(country);
    case PROVINCES_NEED_GOVERNORS:
        return EvaluateGovernors(country);
    case COUNTRY_AT_WAR:
        return EvaluateAtWar(country);
    case CASUS_BELLI_WILL_EXPIRE:
        return EvaluateCasusBelli(country);
    case TRUCE_WILL_EXPIRE:
        return EvaluateTruces(country);
    case ALLIES_NOT_CALLED_IN:
        return EvaluateAllies(country);
    case UNASSIGNED_OFFICES:
        return EvaluateOffices(country);
    case UNASSIGNED_CENSOR:
        return EvaluateCensors(country);
    case UNASSIGNED_MINISTER:
        return EvaluateMinisters(country);
    case DIPLO_ANNEXING:
        // Nothing shows it: its list stays empty.
        m_countryLists[DIPLO_ANNEXING].clear();
        return Set(kind, false);
    case BUILD_PROVINCE_IMPROVEMENT:
        return EvaluateBuildings(country);
    case TROOPS_IN_FOREIGN_TERRITORY:
        return EvaluateTroops(country);
    case REVOLTRISK_IN_PROVINCES:
        return EvaluateRevoltRisk(country);
    case AVAILABLE_DECISION:
        return EvaluateDecisions(country);
    case POPULIST_CIVIL_WAR:
        return EvaluatePopulists(country);
    case COUNCIL_CIVIL_WAR:
        return EvaluateCouncil(country);
    case GOVERNOR_INDEPENDENCE:
        return EvaluateGovernorIndependence(country);
    case GENERAL_CIVIL_WAR:
        return EvaluateGeneralCivilWar(country);
    case WINNING_CIVIL_WAR:
        // Both civil-war kinds are decided together, at the first.
        return EvaluateCivilWarEnd(country);
    case CAN_COLONIZE_PROVINCES:
        return EvaluateColonisation(country);
    // The losing civil war kind arrives here from ORDER and needs nothing more, as the check for
    // the winning kind has set both.
    default:
        return;
    }
}

void CAlertManager::SetList(int32_t kind, std::string& field, std::string list, bool refreshWhenLengthChanged)
{
    // The old length is taken before the field is replaced, and the field is replaced before the
    // icon is touched, because FormatBody reads it. A change is judged by the length of the text.
    const size_t previous = field.size();
    field = std::move(list);
    SetRefreshing(kind, !field.empty(), refreshWhenLengthChanged && field.size() != previous);
}

void CAlertManager::SetRefreshing(int32_t kind, bool condition, bool refresh)
{
    // Noted before Set, since Set may open the icon and Show already writes the body. The second
    // write is thus limited to icons that were open before and stay open.
    const bool wasShown = IsShown(kind);
    Set(kind, condition);
    if (wasShown && condition && refresh)
        FormatBody(kind);
}

void CAlertManager::EvaluateDeficits(CCountry& country)
{
    const CLedger& ledger = country.GetLedger();
    const auto& income = ledger.GetLastMonthIncome();
    const auto& expenses = ledger.GetLastMonthExpenses();
    // The ledger's vectors may be shorter than the category asked for; a missing category counts
    // as zero.
    auto at = [](const std::vector<CFixedPoint>& values, int32_t category) {
        return static_cast<size_t>(category) < values.size() ? Units(values[static_cast<size_t>(category)]) : 0.0f;
    };
    const float balance = at(income, INCOME_TAX) + at(income, INCOME_TRIBUTE) + at(income, INCOME_TRADE) -
                          at(expenses, EXPENSE_ARMY_MAINTENANCE) - at(expenses, EXPENSE_FLEET_MAINTENANCE);
    // Two thresholds keep the icon from flickering: it appears below -0.1 and goes at 0 or above.
    // A balance in between, say -0.05, leaves it as it was.
    if (balance < -0.1f) {
        CInternationalizedText text = Text("alert_deficits_delayed");
        text.AddVariable("BALANCE", OneDecimal(-balance));
        m_deficitText = Render(text);
        const CDate today = GetGameState()->GetDate();
        // The division is cut to whole months: a treasury of 10 and a balance of -2.5 give 4.
        // Starting in March this ends in July and the sentence with the date is added; starting in
        // October it ends in the next year and the sentence is left out. The balance is below -0.1
        // here, so it cannot be zero.
        const int32_t months = static_cast<int32_t>(Units(country.GetTreasury()) / -balance);
        const CDate runOut = AddMonths(today, months);
        if (runOut.GetYear() == today.GetYear()) {
            CInternationalizedText when = Text("DEFICIT_WHEN");
            when.AddVariable("WHEN", runOut.ToLongText(false, GetSettings().GetTextFormat()));
            m_deficitText += " " + Render(when);
        }
        SetRefreshing(DEFICITS, true, true);
    } else if (balance >= 0.0f) {
        Set(DEFICITS, false);
    }
}

void CAlertManager::EvaluateLowMaintenance(CCountry& country)
{
    bool condition = false;
    if (country.IsAtWar() || country.IsInCivilWar()) {
        // The text is rebuilt while the country is at war or in civil war. Land comes first, and
        // the fleet's part brings its own line break, so either may stand alone. A maintenance of
        // 1.0 or more raises no alert.
        m_maintenanceText.clear();
        if (Units(country.GetLandMaintenance()) < 1.0f) {
            condition = true;
            m_maintenanceText = country.GetLandForceLimitText();
        }
        if (Units(country.GetNavalMaintenance()) < 1.0f) {
            condition = true;
            m_maintenanceText += "\n" + country.GetNavalForceLimitText();
        }
    }
    Set(LOW_MAINTENANCE, condition);
}

void CAlertManager::EvaluateSacrifice(CCountry& country)
{
    const CDate today = GetGameState()->GetDate();
    const int32_t months = GetDefines().GetCountry(DEFINE_BOOST_MONTHS).GetThousandths() / 1000;
    const CDate& last = country.GetLastStabilityBoost();
    // A last boost equal to a default date means there has been none yet. Otherwise the waiting
    // months must have passed completely: on the very day they end, the comparison still says no.
    const bool mayBoost = last == CDate() || AddMonths(last, months) < today;
    const bool affords = country.GetTreasury().GetThousandths() >= country.GetStabilityCost().GetThousandths();
    const int32_t stability = country.GetStability().GetThousandths();
    // Opening needs stability below 3000 thousandths, enough money and an elapsed wait together; a
    // single failing condition closes the icon again.
    if (!IsShown(SHOULD_SACRIFICE)) {
        if (stability < 3000 && affords && mayBoost)
            Show(SHOULD_SACRIFICE);
    } else if (stability == 3000 || !affords || !mayBoost) {
        Hide(SHOULD_SACRIFICE);
    }
}

void CAlertManager::EvaluateTradeRoutes(CCountry& country)
{
    const CBuilding* roads = GetBuildingDatabase().GetBuilding("roads");
    const CMap* map = GetMap();
    std::string list;
    int32_t listed = 0;
    for (int32_t id : country.GetOwnedProvinces()) {
        // Reached with twenty provinces listed and another owned one still to come. The closing
        // line is added and the remaining provinces are not examined.
        if (listed == LIST_LIMIT) {
            list += Render("MORE_THAN_X");
            break;
        }
        const CProvince* province = FindProvince(id);
        // A province counts if it has a free route, is not under siege and is controlled by its
        // owner.
        if (province == nullptr || province->GetFreeTradeRoutes() <= 0 || province->HasSiege() ||
            province->GetController().GetIndex() != province->GetOwner().GetIndex())
            continue;
        // An owned port is enough by itself, and the loop over the neighbours is then skipped.
        // Otherwise the loop ends with the first neighbour that makes a route possible.
        bool listedHere = province->HasOwnedPort();
        const CProvinceTemplate* shape = map != nullptr ? map->GetProvinceTemplate(id) : nullptr;
        for (int32_t i = 0; !listedHere && shape != nullptr && i < shape->GetAdjacencyCount(); ++i) {
            const CProvince* neighbour = FindProvince(shape->GetNeighbourId(i));
            if (neighbour == nullptr || !neighbour->HasOwner())
                continue;
            // A neighbour under the same owner can be traded with straight away; a foreign one
            // needs trade access in the relation. Unowned neighbours were passed over before.
            const bool sameOwner = neighbour->GetOwner().GetIndex() == province->GetOwner().GetIndex();
            if (!sameOwner && !country.GetRelation(neighbour->GetOwner()).HasTradeAccess())
                continue;
            // With roads in the province, any neighbour that got this far is enough, whatever its
            // goods and free routes.
            if (roads != nullptr && province->HasBuilding(*roads)) {
                listedHere = true;
                break;
            }
            // Goods are compared by address, as shared definitions. Without roads, the neighbour
            // must offer different goods and have a route free.
            if (&neighbour->GetTradeGoods() == &province->GetTradeGoods() || neighbour->GetFreeTradeRoutes() <= 0)
                continue;
            // The neighbour is ruled out if one of its routes already leads to a province with
            // this province's goods. If the neighbour already receives grain from elsewhere, for
            // instance, another grain province is no candidate.
            const auto& routes = neighbour->GetTradeRoutes();
            const bool sameGoodsRoute = std::any_of(routes.begin(), routes.end(), [&](const CTradeRoute* route) {
                const CProvince* other = route != nullptr ? route->GetOtherEnd(*neighbour) : nullptr;
                return other != nullptr && &other->GetTradeGoods() == &province->GetTradeGoods();
            });
            listedHere = !sameGoodsRoute;
        }
        if (!listedHere)
            continue;
        list += province->GetName() + " (" + std::to_string(province->GetFreeTradeRoutes()) + ")\n";
        ++listed;
    }
    SetList(FREE_TRADE_ROUTES, m_tradeRouteList, std::move(list), true);
}

void CAlertManager::EvaluateGovernors(CCountry& country)
{
    std::string list;
    std::set<const CRegion*> visited;
    const CRegion* capitalRegion = FirstRegion(country.GetCapitalProvince());
    int32_t listed = 0;
    for (int32_t id : country.GetOwnedProvinces()) {
        if (listed == LIST_LIMIT) {
            list += Render("MORE_THAN_X");
            break;
        }
        const CProvince* province = FindProvince(id);
        const CRegion* region = FirstRegion(province);
        // The null test comes first and also covers a missing province, since FirstRegion gives
        // null for one; the later uses of province depend on that. The capital's region is left
        // out of the list.
        if (region == nullptr || visited.count(region) != 0 || region == capitalRegion ||
            province->GetController().GetIndex() != province->GetOwner().GetIndex())
            continue;
        // Marked after the control check, so a province held by an enemy does not use up its
        // region: a later province of that region under the owner's control can still speak for
        // it.
        visited.insert(region);
        if (!province->HasGovernor()) {
            list += region->GetDisplayName() + "\n";
            ++listed;
        }
    }
    SetList(PROVINCES_NEED_GOVERNORS, m_governorList, std::move(list), true);
}

void CAlertManager::EvaluateOffices(CCountry& country)
{
    std::string list;
    const CTechnologyDatabase& technologies = GetTechnologyDatabase();
    for (int32_t i = 0; i < technologies.GetTechnologyCount(); ++i) {
        const CTechnology* technology = technologies.GetTechnologyByIndex(i);
        if (technology != nullptr && !country.HasTechLeader(*technology))
            list += Render(technology->GetName()) + "\n";
    }
    SetList(UNASSIGNED_OFFICES, m_officeList, std::move(list), true);
}

void CAlertManager::EvaluateBuildings(CCountry& country)
{
    const size_t previous = m_buildingText.size();
    m_buildingText.clear();
    // These three texts are rendered at the first call and kept for the rest of the run.
    static const std::string in = Render("IN");
    static const std::string andText = Render("AND");
    static const std::string moreThanThree = Render("MORE_THAN_THREE_PROV");
    for (const CBuilding* building : GetBuildingDatabase().GetElements()) {
        if (building == nullptr || building == &GetNoBuilding())
            continue;
        std::vector<std::string> names;
        for (int32_t id : country.GetOwnedProvinces()) {
            // A province is offered if the building is absent, may be built there and costs
            // strictly less than the treasury; a price equal to the treasury does not count.
            const CProvince* province = FindProvince(id);
            if (province == nullptr || province->HasBuilding(*building) ||
                !country.CanBuildInProvince(*building, *province) ||
                country.GetBuildingCost(*building).GetThousandths() >= country.GetTreasury().GetThousandths())
                continue;
            names.push_back(province->GetName());
        }
        if (names.empty())
            continue;
        if (!m_buildingText.empty())
            m_buildingText += "\n";
        m_buildingText += "\xA7Y" + building->GetName() + "\xA7W " + in + " ";
        // With four or more provinces a general phrase replaces the names, and the full stop below
        // is skipped as well.
        if (names.size() > 3) {
            m_buildingText += moreThanThree;
            continue;
        }
        for (size_t i = 0; i < names.size(); ++i) {
            m_buildingText += names[i];
            // Counts the names still to come. With three names the first has two after it and gets
            // a comma, the second has one and gets the AND text, and the last has none and is
            // followed by the full stop.
            const size_t following = names.size() - i - 1;
            if (following >= 2)
                m_buildingText += ", ";
            else if (following == 1)
                m_buildingText += " " + andText;
        }
        m_buildingText += ".";
    }
    // A previous length of zero asks for no refresh, because an icon that opens now has its body
    // written by Show.
    SetRefreshing(BUILD_PROVINCE_IMPROVEMENT, !m_buildingText.empty(), previous != 0 && previous != m_buildingText.size());
}

void CAlertManager::EvaluateTroops(CCountry& country)
{
    // The old ids are kept so that a change can be told from the provinces themselves, their order
    // included, and not from the length of a text.
    const std::vector<int32_t> previous = m_troopProvinces;
    m_troopProvinces.clear();
    for (const CUnit* unit : country.GetUnits()) {
        if (unit == nullptr || unit->IsNavy())
            continue;
        const CProvince* place = FindProvince(unit->GetLocation());
        if (place == nullptr)
            continue;
        const CCountryTag owner = place->GetOwner();
        // Armies on unowned land, at home or in an enemy's country raise no alert. What remains is
        // foreign land at peace, where an alliance, military access, or a union or tribute also
        // excuses them.
        if (IsNoCountry(owner) || owner.GetIndex() == country.GetTag().GetIndex() || country.IsAtWarWith(owner))
            continue;
        const CCountryRelation& relation = country.GetRelation(owner);
        if (relation.HasAlliance() || relation.HasMilitaryAccess() || relation.HasUnionOrTribute())
            continue;
        // Several armies in one province give one entry.
        if (std::find(m_troopProvinces.begin(), m_troopProvinces.end(), place->GetId()) == m_troopProvinces.end())
            m_troopProvinces.push_back(place->GetId());
    }
    const bool changed = previous != m_troopProvinces;
    std::vector<const CProvince*> provinces;
    for (int32_t id : m_troopProvinces)
        provinces.push_back(FindProvince(id));
    m_sharedList = FormatProvinceList(provinces);
    SetRefreshing(TROOPS_IN_FOREIGN_TERRITORY, !m_troopProvinces.empty(), changed);
    // Emptied at once after use, because the checks for revolt risk and decisions append to this
    // list without clearing it first.
    m_sharedList.clear();
}

const char* CAlertManager::RevoltRiskColour(float risk)
{
    // The lower bounds belong to the higher band: 0.9 takes the first colour, 1.0 and 3.9 the
    // second, 4.0 the third.
    if (risk < 1.0f)
        return "\xA7g";
    return risk < 4.0f ? "\xA7Y" : "\xA7R";
}

void CAlertManager::EvaluateRevoltRisk(CCountry& country)
{
    // Highest risk first; equal risks keep the order of the provinces.
    std::vector<std::pair<float, const CProvince*>> risks;
    // Goes over the provinces the country controls, not those it owns, so occupied land is
    // included and land lost to an occupier is not.
    for (int32_t id : country.GetControlledProvinces()) {
        const CProvince* province = FindProvince(id);
        if (province == nullptr)
            continue;
        const float risk = Units(province->GetRevoltRisk());
        if (risk > 0.0f)
            risks.emplace_back(risk, province);
    }
    std::stable_sort(risks.begin(), risks.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // The list is cut after 21 lines, and since it is sorted, the lowest risks drop out. A risk of
    // 2.5 reads as the name, a colon and +2.5% in the middle colour.
    for (size_t i = 0; i < risks.size() && i < REVOLT_LINES; ++i)
        m_sharedList += risks[i].second->GetName() + ": +" + RevoltRiskColour(risks[i].first) +
                        OneDecimal(risks[i].first) + "%\xA7W\n";
    SetRefreshing(REVOLTRISK_IN_PROVINCES, !risks.empty(), true);
    m_sharedList.clear();
}

void CAlertManager::EvaluateDecisions(CCountry& country)
{
    // The decisions are tested from the country's point of view. One is listed if it is valid,
    // potential and allowed at present.
    CScope scope(0);
    scope.SetThis(country.GetTag());
    bool condition = false;
    for (const CDecision* decision : GetDecisionDatabase().GetDecisions())
        if (decision != nullptr && decision->IsValid() && decision->IsPotential(scope) && decision->IsAllowed(scope)) {
            condition = true;
            m_sharedList += decision->GetName() + "\n";
        }
    // The shared list is empty again between passes, so the length of the last text is kept in a
    // member of its own. It is compared here before the next line overwrites it.
    SetRefreshing(AVAILABLE_DECISION, condition, m_sharedList.size() != m_decisionListLength);
    m_decisionListLength = m_sharedList.size();
    m_sharedList.clear();
}

void CAlertManager::EvaluateColonisation(CCountry& country)
{
    const size_t previous = m_colonisationList.size();
    m_colonisationList.clear();
    std::set<int32_t> visited;
    const CMap* map = GetMap();
    for (int32_t id : country.GetOwnedProvinces()) {
        const CProvinceTemplate* shape = map != nullptr ? map->GetProvinceTemplate(id) : nullptr;
        for (int32_t i = 0; shape != nullptr && i < shape->GetAdjacencyCount(); ++i) {
            const CProvince* neighbour = FindProvince(shape->GetNeighbourId(i));
            // The insertion stands last in the chain, so just unowned land enters the set. A
            // province bordering several owned ones is thereby judged once and listed at most
            // once.
            if (neighbour == nullptr || !neighbour->IsLand() || neighbour->HasOwner() ||
                !visited.insert(neighbour->GetId()).second)
                continue;
            if (country.CanColonize(*neighbour, true))
                m_colonisationList += neighbour->GetName() + "\n";
        }
    }
    // The body is written directly when the length has changed, which also covers an icon already
    // open; Set alone would leave that one's text as it was.
    if (m_colonisationList.size() != previous)
        FormatListText(CAN_COLONIZE_PROVINCES, m_colonisationList);
    Set(CAN_COLONIZE_PROVINCES, !m_colonisationList.empty());
}

// --- War, government and civil war -------------------------------------------------

void CAlertManager::PrepareCandidates(CCountry& country)
{
    // The lists hold plain pointers meant for the current pass, so they are emptied first. In a
    // civil war they stay empty, and the two alerts that read them go away.
    m_governorCandidates.clear();
    m_generalCandidates.clear();
    if (country.IsInCivilWar())
        return;
    for (const CIdRef& reference : country.GetCharacters()) {
        CCharacter* character = reference.Get<CCharacter>();
        if (character == nullptr || !character->HasJob())
            continue;
        // The chance is a whole number, and 1000 is the lowest value that counts as rebellious.
        const bool rebellious = character->GetPlotChance() >= 1000;
        CJob& job = character->GetJob();
        if (job.IsProvinceJob()) {
            if (rebellious)
                m_governorCandidates.push_back(character);
        } else if (auto* unitJob = dynamic_cast<CUnitJob*>(&job)) {
            // The unit may no longer resolve, so null is checked. Commanders of fleets are left
            // out; the general's alert concerns armies.
            const CUnit* unit = unitJob->ResolveTarget();
            if (unit != nullptr && unit->IsArmy() && rebellious)
                m_generalCandidates.push_back(character);
        }
    }
}

void CAlertManager::EvaluateAtWar(CCountry& country)
{
    std::vector<CCountryTag>& list = m_countryLists[COUNTRY_AT_WAR];
    const std::vector<CCountryTag> copy = list;
    list.clear();
    const bool condition = country.IsAtWar() || country.IsInCivilWar();
    if (condition) {
        for (int32_t i = 0; i < country.GetRelationCount(); ++i) {
            const CCountryRelation& relation = country.GetRelation(i);
            if (relation.GetOther().IsValid() && relation.IsAtWar())
                list.push_back(relation.GetOther());
        }
        if (country.IsInCivilWar())
            list.push_back(country.GetCivilWarOpponent());
    }
    SetRefreshing(COUNTRY_AT_WAR, condition, !copy.empty() && copy.size() != list.size());
}

void CAlertManager::EvaluateCasusBelli(CCountry& country)
{
    // Only the casus belli that run out within nine months.
    std::vector<CCountryTag>& list = m_countryLists[CASUS_BELLI_WILL_EXPIRE];
    const size_t previous = list.size();
    list.clear();
    // On the first of March the limit is the first of December, and a casus belli ending on that
    // day is still listed. There is no lower bound on the end date.
    const CDate soon = AddMonths(GetGameState()->GetDate(), 9);
    for (int32_t i = 0; i < country.GetRelationCount(); ++i) {
        const CCountryRelation& relation = country.GetRelation(i);
        const CCountry* other = LiveCountry(relation.GetOther());
        if (other == nullptr || !other->Exists() || relation.GetCasusBelli().IsEmpty())
            continue;
        if (relation.GetCasusBelliEnd() <= soon)
            AddOnce(list, relation.GetOther());
    }
    SetRefreshing(CASUS_BELLI_WILL_EXPIRE, !list.empty(), list.size() != previous);
}

void CAlertManager::EvaluateTruces(CCountry& country)
{
    std::vector<CCountryTag>& list = m_countryLists[TRUCE_WILL_EXPIRE];
    const size_t previous = list.size();
    list.clear();
    const CDate today = GetGameState()->GetDate();
    // A truce lasts five years from the last war, so going back four years and nine months finds
    // those with less than three months left. If today is 1 October 500, the threshold is 1
    // January 496, and a last war must lie before that day.
    const CDate threshold = AddMonths(CDate::FromHours(today.GetHours() - 4 * HOURS_PER_YEAR), -9);
    for (int32_t i = 0; i < country.GetRelationCount(); ++i) {
        const CCountryRelation& relation = country.GetRelation(i);
        const CCountry* other = LiveCountry(relation.GetOther());
        if (other == nullptr || !relation.HasTruce() || !other->Exists())
            continue;
        if (relation.GetLastWar() < threshold)
            list.push_back(relation.GetOther());
    }
    SetRefreshing(TRUCE_WILL_EXPIRE, !list.empty(), list.size() != previous);
}

void CAlertManager::EvaluateAllies(CCountry& country)
{
    std::vector<CCountryTag>& list = m_countryLists[ALLIES_NOT_CALLED_IN];
    const size_t previous = list.size();
    list.clear();
    bool condition = false;
    if (country.IsAtWar() && !country.GetAllies().IsEmpty()) {
        std::vector<const CWar*> wars;
        // Reduces the enemies to the separate wars behind them, as several enemies can belong to
        // one war. The civil war opponent is passed over.
        for (const CCountryTag& enemy : country.GetEnemies()) {
            if (enemy.GetIndex() == country.GetCivilWarOpponent().GetIndex())
                continue;
            const CWar* war = country.GetRelation(enemy).GetWar();
            if (war != nullptr && std::find(wars.begin(), wars.end(), war) == wars.end())
                wars.push_back(war);
        }
        for (const CWar* war : wars) {
            // If the country is not found among the attackers, it is taken to be a defender, and
            // the two sides are named from its point of view.
            const bool attacking = Holds(war->GetAttackers(), country.GetTag());
            const std::vector<CCountryTag>& ours = attacking ? war->GetAttackers() : war->GetDefenders();
            const std::vector<CCountryTag>& theirs = attacking ? war->GetDefenders() : war->GetAttackers();
            // A war with nobody on the other side has nobody to call allies against.
            if (theirs.empty())
                continue;
            for (const CCountryTag& ally : country.GetAllies()) {
                const CDiplomaticRelation* alliance = country.GetRelation(ally).GetAlliance();
                const CCountry* allyCountry = LiveCountry(ally);
                // An ally is listed once, even with several wars, if the alliance is not younger
                // than the war, the ally has not left the war, is not yet on our side and is not
                // already fighting the first country of the other side. An alliance begun on the
                // day of the war still counts.
                if (allyCountry == nullptr || Holds(list, ally) || war->HasLeft(ally) || alliance == nullptr ||
                    alliance->GetStartDate() > war->GetStartDate() || Holds(ours, ally) ||
                    allyCountry->GetRelation(theirs.front()).IsAtWar())
                    continue;
                list.push_back(ally);
                condition = true;
            }
        }
    }
    SetRefreshing(ALLIES_NOT_CALLED_IN, condition, list.size() != previous);
}

void CAlertManager::EvaluateCensors(CCountry& country)
{
    // A republic with fewer than two censors.
    Set(UNASSIGNED_CENSOR,
        country.GetGovernment().GetKind() == GOVERNMENT_REPUBLIC && country.GetCensors().size() < 2);
}

void CAlertManager::EvaluateMinisters(CCountry& country)
{
    bool condition = false;
    if (country.GetGovernment().GetKind() == GOVERNMENT_MONARCHY)
        for (const auto& [title, holder] : country.GetPostHolders()) {
            // A post counts as vacant when its holder's id leads to no character or to one that is
            // no longer valid. One such post is enough for a monarchy.
            const CCharacter* character = FindCharacter(holder);
            if (character == nullptr || !character->IsValid())
                condition = true;
        }
    Set(UNASSIGNED_MINISTER, condition);
}

int32_t CAlertManager::StrongestParty(const std::vector<int32_t>& strengths)
{
    int32_t strongest = -1;
    // A tie goes to the lower index, because a later party must be strictly stronger: strengths of
    // 30, 50, 10, 0 and 50 give 1. An empty list gives -1.
    for (size_t i = 0; i < strengths.size(); ++i)
        if (strongest < 0 || strengths[i] > strengths[static_cast<size_t>(strongest)])
            strongest = static_cast<int32_t>(i);
    return strongest;
}

void CAlertManager::EvaluatePopulists(CCountry& country)
{
    bool condition = country.GetCivilWarOpponent().IsValid() && !country.IsInCivilWar() &&
                     country.GetOwnedProvinces().GetCount() > 1 &&
                     country.GetGovernment().GetKind() == GOVERNMENT_REPUBLIC;
    if (condition) {
        const CCharacter* ruler = country.GetMonarch().Get<CCharacter>();
        std::vector<int32_t> strengths;
        for (int32_t party = 0; party <= POPULIST_PARTY; ++party)
            strengths.push_back(country.GetParty(party).GetStrength());
        // The populists must be stronger than any other party collected here, as a tie goes
        // against their last place, and reach a strength of 50. A ruler from their own party rules
        // the alert out; having no ruler does not.
        condition = (ruler == nullptr || ruler->GetParty() != POPULIST_PARTY) &&
                    StrongestParty(strengths) == POPULIST_PARTY && strengths.back() >= POPULIST_STRENGTH;
    }
    Set(POPULIST_CIVIL_WAR, condition);
}

void CAlertManager::EvaluateCouncil(CCountry& country)
{
    bool condition = country.GetGovernment().GetKind() == GOVERNMENT_MONARCHY &&
                     country.GetCivilWarOpponent().IsValid() && !country.IsInCivilWar() &&
                     country.GetOwnedProvinces().GetCount() >= 2;
    if (condition) {
        // The council is made of the valid holders of posts together with the leaders of the
        // technologies.
        std::vector<const CCharacter*> council;
        for (const auto& [title, holder] : country.GetPostHolders())
            if (const CCharacter* character = FindCharacter(holder); character != nullptr && character->IsValid())
                council.push_back(character);
        const CTechnologyDatabase& technologies = GetTechnologyDatabase();
        for (int32_t i = 0; i < technologies.GetTechnologyCount(); ++i)
            if (const CTechnology* technology = technologies.GetTechnologyByIndex(i))
                if (const CCharacter* holder = country.GetTechLeader(*technology).Get<CCharacter>())
                    council.push_back(holder);
        const CId heir = country.GetPrimaryHeirId();
        int32_t against = 0;
        for (const CCharacter* member : council) {
            int64_t score = 0;
            // The call also writes a score, which is not needed here. A member is against the
            // succession if the preferred character is valid and is not the primary heir.
            const CCharacter& preferred = member->GetPreferredHeir(score);
            if (preferred.IsValid() && preferred.GetId() != heir)
                ++against;
        }
        const int32_t others = static_cast<int32_t>(council.size()) - against;
        // One vote short of half is enough: of seven members, three against four raise the alert,
        // two against five do not. The demand for at least one opponent matters for a council of
        // one or none, where 0 >= others - 1 would hold by itself.
        condition = against >= 1 && against >= others - 1;
    }
    Set(COUNCIL_CIVIL_WAR, condition);
}

void CAlertManager::EvaluateGovernorIndependence(CCountry&)
{
    const CMap* map = GetMap();
    for (const CCharacter* governor : m_governorCandidates) {
        const auto* job = dynamic_cast<const CProvinceJob*>(&governor->GetJob());
        if (job == nullptr || map == nullptr || map->FindRegion(job->GetRegion()) == nullptr)
            continue;
        // The job's region decides whether the governor is listed, but the name shown is that of
        // the region where the governor is now. Without such a region the brackets stay empty.
        const CRegion* region = FirstRegion(governor->GetLocation());
        m_sharedList += governor->GetName() + " (\xA7Y" + (region != nullptr ? region->GetDisplayName() : "") +
                        "\xA7W)\n";
    }
    SetRefreshing(GOVERNOR_INDEPENDENCE, !m_sharedList.empty(), true);
    m_sharedList.clear();
}

void CAlertManager::EvaluateGeneralCivilWar(CCountry&)
{
    // The list starts empty because the borrowers before this one have cleared it. With no
    // candidates it stays empty, and the icon is hidden.
    for (const CCharacter* general : m_generalCandidates)
        m_sharedList += general->GetDisplayName() + "\n";
    SetRefreshing(GENERAL_CIVIL_WAR, !m_sharedList.empty(), true);
    m_sharedList.clear();
}

int32_t CAlertManager::CivilWarWindowMonths(int32_t years)
{
    // Half the length of the war in months: three years give 18. The minimum of one keeps a short
    // window open even for zero years.
    return std::max(1, years * CDate::kMonthsPerYear / 2);
}

void CAlertManager::EvaluateCivilWarEnd(CCountry& country)
{
    bool winning = false;
    bool losing = false;
    if (country.IsInCivilWar()) {
        // The war is about one capital: the opponent's if the player leads the breakaway faction,
        // otherwise the player's own. If it cannot be found, neither alert is raised.
        const CCountry* contested =
            country.IsCivilWarFaction() ? LiveCountry(country.GetCivilWarOpponent()) : &country;
        const CProvince* capital = contested != nullptr ? contested->GetCapitalProvince() : nullptr;
        if (capital != nullptr) {
            const CDate base = country.GetCivilWarStart();
            const int32_t years = GetDefines().GetCountry(DEFINE_CIVIL_WAR_YEARS).GetThousandths() / 1000;
            const CDate decision = CDate::FromHours(base.GetHours() + years * HOURS_PER_YEAR);
            const CDate today = GetGameState()->GetDate();
            // With a war of two years the window is 12 months, so a decision due in June of next
            // year is announced from this June on. The day of the month plays no part.
            if (MonthCount(decision) - MonthCount(today) <= CivilWarWindowMonths(years)) {
                // Province and date are stored before the icons are set, because the default text
                // takes them from these members when an icon opens.
                m_civilWarProvince = capital->GetName();
                m_civilWarDate = decision.ToLongText(false, GetSettings().GetTextFormat());
                // Whoever owns the capital now is ahead. If a third country owns it, both flags
                // stay false and neither icon is shown.
                if (capital->GetOwner().GetIndex() == country.GetTag().GetIndex())
                    winning = true;
                else if (capital->GetOwner().GetIndex() == country.GetCivilWarOpponent().GetIndex())
                    losing = true;
            }
        }
    }
    // Both kinds are set on each call, so the icons change places when the capital changes hands
    // and vanish when the civil war is over.
    Set(WINNING_CIVIL_WAR, winning);
    Set(LOSING_CIVIL_WAR, losing);
}

/*
 * Fills the government window with the panel that fits the country's kind of government and with
 * two lists of laws. Showing a panel stores the ids of the people painted in it; Update compares
 * them with the country and either repaints the panel or lets the court rows update themselves.
 * Portrait buttons of all the panels share one array of callbacks, indexed by portrait number. A
 * tooltip is sought first in an open selection window, then in the rows, then among the view's own
 * elements. The window has to be built before buttons are connected, and the rows destroyed while
 * it still exists.
 */
#include "game/interface/domestic/governmentview.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/layouttype.h"
#include "engine/gui/listbox.h"
#include "engine/gui/textbox.h"
#include "engine/gui/widget.h"
#include "engine/platform/localisation.h"
#include "engine/script/idtables.h"
#include "game/character/character.h"
#include "game/character/title.h"
#include "game/country/country.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/government.h"
#include "game/definitions/party.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/economy/decision.h"
#include "game/interface/domestic/domesticviewowner.h"
#include "game/interface/domestic/viewelements.h"
#include "game/interface/domestic/governmentrows.h"
#include "game/interface/panels/characterentries.h"
#include "engine/platform/strings.h"
#include "game/interface/idler.h"
#include "game/interface/portrait.h"
#include "game/state/gamestate.h"

#include <deque>

namespace
{
// The constructor and the destructor connect and disconnect portraits by this list, and ShowPanel
// hides by it, so a further panel has to be named here to take part in any of that.
constexpr const char* PANELS[3] = {"court_window", "clans_window", "senate_window"};
// Indexed by party number and used as the ending of element names: party 1 has
// "leader_mercantile", "label_mercantile" and "seats_mercantile". The order must match the
// parties' numbers and the portrait numbers that start at LEADER_MILITARY.
constexpr const char* PARTY_NAMES[CGovernmentView::PARTY_COUNT] = {"military", "mercantile", "religious", "civic",
                                                                   "populist"};
// The index is that of m_successors, and added to SUCCESSOR_1 it gives the portrait number, so the
// three have to keep the same order.
constexpr const char* SUCCESSOR_BUTTONS[3] = {"successor", "successor_2", "successor_3"};
// A block has 10 * 5 = 50 places less the one left out, so the two blocks take 98 seats; the array
// of seats needs room for these and for the consul's.
constexpr int32_t BLOCK_ROWS = 10;
constexpr int32_t BLOCK_COLUMNS = 5;
// The title type of the ruler, and the frame of the ruler's mark.
constexpr int32_t RULER_TITLE_TYPE = 10;
constexpr int16_t RULER_JOB_FRAME = 10;

// Gives every invalid character the same default id, so that nobody equals nobody. The painting
// methods store ids through this function and Update compares through it; a raw id on one side
// would look like a change.
CId IdOf(const CCharacter& character)
{
    return character.IsValid() ? character.GetId() : CId();
}

void SetPortrait(CFixedWindow* window, const std::string& name, const CCharacter& character)
{
    SetCharacterPortrait(dynamic_cast<CIcon*>(FindClickable(window, name)), character.IsValid() ? &character : nullptr);
}

// Puts x in the low 16 bits and y in the high 16: {3, 2} becomes 2 * 65536 + 3 = 131075. The cast
// to uint16_t comes first so that a negative x does not spread its sign bits over y; -1 takes up
// 0xFFFF and no more.
uint32_t Pack(const CPoint& point)
{
    return static_cast<uint32_t>(static_cast<uint16_t>(point.x)) |
           (static_cast<uint32_t>(static_cast<uint16_t>(point.y)) << 16);
}
} // namespace

CGovernmentView::CGovernmentView(const std::string& templateName, CDomesticViewOwner& owner)
    : CDomesticView(owner), m_lawScope(0), m_rootScope(0)
{
    // Each callback captures its own number by value, so one handler serves all the portraits.
    // They are filled before a button can be given any of them.
    for (int32_t i = 0; i < PORTRAIT_COUNT; ++i)
        m_portraitCallbacks[static_cast<size_t>(i)].onClick = [this, i] { OnPortrait(i); };
    // The lookups below need the window, so it is built first. If there is none, the constructor
    // stops here, and the other methods test GetWindow for themselves.
    BuildWindow(templateName);
    SetSubWindows({"senate_window", "court_window", "clans_window", "laws_window"});
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    // The panels are all connected once, whatever government the country has, so that a change of
    // government only needs another panel shown. "king" and "consul" share one callback because
    // both stand for the ruler.
    for (const char* name : PANELS) {
        CFixedWindow* panel = window->GetWindow(name);
        if (panel == nullptr)
            continue;
        for (const char* ruler : {"king", "consul"})
            if (CButton* button = FindClickable(panel, ruler))
                button->AddListener(&m_portraitCallbacks[RULER]);
        if (CButton* spouse = FindClickable(panel, "spouse"))
            spouse->AddListener(&m_portraitCallbacks[SPOUSE]);
        for (int32_t i = 0; i < 3; ++i)
            if (CButton* successor = FindClickable(panel, SUCCESSOR_BUTTONS[i]))
                successor->AddListener(&m_portraitCallbacks[static_cast<size_t>(SUCCESSOR_1 + i)]);
    }
    if (CFixedWindow* senate = window->GetWindow("senate_window")) {
        // The party number picks both the element's name and the callback: party 2 connects
        // "leader_religious" to the callback at LEADER_MILITARY + 2.
        for (int32_t p = 0; p < PARTY_COUNT; ++p) {
            if (CButton* leader = FindClickable(senate, std::string("leader_") + PARTY_NAMES[p]))
                leader->AddListener(&m_portraitCallbacks[static_cast<size_t>(LEADER_MILITARY + p)]);
            SetElementText(senate, std::string("label_") + PARTY_NAMES[p], GetPartyShortName(p));
        }
        // Without a valid censor title the label keeps the text it has from the template.
        if (const CTitle& censor = CTitleDatabase::GetInstance().GetTitle(CTitle::CENSOR_TITLE); censor.IsValid()) {
            CInternationalizedText label = GetText(TARN_SOURCE_LOCATION, "CENSORS_LABEL");
            label.AddVariable("TITLE", censor.GetNameForCountry(GetOwner().GetPlayerTag()));
            SetElementText(senate, "censors_label", label.GetString(GetSettings().GetTextFormat()));
        }
        BuildSenateSeats();
    }
}

CGovernmentView::~CGovernmentView()
{
    CFixedWindow* window = GetWindow();
    if (window != nullptr && GetOwner().GetViewIdler().GetGui().Contains(window)) {
        // The rows go first, while the GUI still holds the window: their destructors look their
        // buttons up in it to take their own listeners off.
        for (const char* name : PANELS)
            if (CFixedWindow* panel = window->GetWindow(name))
                for (const char* box : {"magistrate_box", "courtier_box", "chief_box", "censor_box"})
                    if (CListBox* list = panel->GetListBox(box))
                        list->DestroyAllRows();
        if (CFixedWindow* laws = window->GetWindow("laws_window"))
            for (const char* box : {"laws_listbox", "passed_laws_listbox"})
                if (CListBox* list = laws->GetListBox(box))
                    list->DestroyAllRows();
        // Every callback is taken off every button, not just the one it was given, so the
        // constructor's pairing need not be repeated here. RemoveListener is therefore also called
        // for callbacks a button does not have.
        for (const char* name : PANELS)
            if (CFixedWindow* panel = window->GetWindow(name))
                for (const std::string button : {"king", "consul", "spouse", "successor", "successor_2", "successor_3",
                                                 "leader_military", "leader_mercantile", "leader_religious",
                                                 "leader_civic", "leader_populist"})
                    if (CButton* clickable = FindClickable(panel, button))
                        for (CMemberCallback& callback : m_portraitCallbacks)
                            clickable->RemoveListener(&callback);
    }
    // Done even when the window is already gone, as the callbacks hold this view's address in any
    // case.
    for (CMemberCallback& callback : m_portraitCallbacks)
        callback.Reset();
}

CCountry* CGovernmentView::GetCountry() const
{
    return CountryOf(GetOwner().GetPlayerTag());
}

// --- Showing ----------------------------------------------------------------------

void CGovernmentView::Show()
{
    CDomesticView::Show();
    // Set before anything is painted: RefreshLaws tests the laws in m_lawScope, and each law row
    // takes its own copy of that scope when it is built.
    m_lawScope.SetThis(GetOwner().GetPlayerTag());
    m_rootScope.SetThis(GetOwner().GetPlayerTag());
    const CCountry* country = GetCountry();
    // Without a country the kind falls back to monarchy, and the court panel is shown with empty
    // portraits and empty lists.
    const int32_t kind = country != nullptr ? country->GetGovernment().GetKind() : GOVERNMENT_MONARCHY;
    if (kind == GOVERNMENT_REPUBLIC)
        ShowRepublicSenate();
    else if (kind == GOVERNMENT_TRIBAL)
        ShowTribalClans();
    else
        ShowMonarchyCourt();
    RefreshLaws();
    if (GetWindow() != nullptr)
        GetWindow()->BringToFront();
}

// Hides the other panels and returns the one shown. The result is null when the window or the
// named panel is missing, and callers then paint nothing.
CFixedWindow* CGovernmentView::ShowPanel(const char* shown)
{
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return nullptr;
    CFixedWindow* own = nullptr;
    for (const char* name : PANELS)
        if (CFixedWindow* panel = window->GetWindow(name)) {
            // Compared as a string because both are character pointers; a plain == between them
            // would compare addresses.
            if (std::string(name) == shown) {
                panel->Show();
                own = panel;
            } else {
                panel->Hide();
            }
        }
    return own;
}

// Stores the ids before it paints from them. Update takes m_ruler and m_successors as what is on
// the screen, so each method that shows a panel has to come through here; otherwise Update would
// find the same difference again and repaint without end.
void CGovernmentView::CacheRulerAndSuccessors(CFixedWindow& panel, const char* rulerButton, const char* rulerLabel)
{
    const CCountry* country = GetCountry();
    SetElementText(&panel, rulerLabel, country != nullptr ? country->GetRulerTitle() : std::string());
    m_ruler = country != nullptr ? IdOf(ResolveCharacter(country->GetMonarch().GetId())) : CId();
    // Cleared first so that a shorter line of heirs leaves nobody behind from last time: with a
    // single heir, the second and third places become empty.
    m_successors.fill(CId());
    if (country != nullptr)
        for (size_t i = 0; i < m_successors.size() && i < country->GetHeirs().size(); ++i)
            m_successors[i] = IdOf(ResolveCharacter(country->GetHeirs()[i].GetId()));
    SetPortrait(&panel, rulerButton, ResolveCharacter(m_ruler));
    for (size_t i = 0; i < m_successors.size(); ++i)
        SetPortrait(&panel, SUCCESSOR_BUTTONS[i], ResolveCharacter(m_successors[i]));
    const CCharacter& shownRuler = ResolveCharacter(m_ruler);
    if (CIcon* mark = panel.GetIcon("ruler_icon")) {
        mark->SetSecondFrame(RULER_JOB_FRAME);
        if (shownRuler.IsValid())
            mark->Show();
        else
            mark->Hide();
    }
    // The consul's party, in its seat's colour.
    if (CIcon* party = panel.GetIcon("icon_consul")) {
        if (shownRuler.IsValid() && shownRuler.GetParty() >= 0 && shownRuler.GetParty() < PARTY_COUNT) {
            // The icon's frames count from 1 and parties from 0, so party 0 takes frame 1.
            // PaintSenateSeats uses the same step, which keeps the two in one colour.
            party->SetSecondFrame(static_cast<int16_t>(shownRuler.GetParty() + 1));
            party->Show();
        } else {
            party->Hide();
        }
    }
    if (country != nullptr)
        if (const CCharacter& ruler = ResolveCharacter(m_ruler); ruler.IsValid()) {
            CInternationalizedText successor = GetText(TARN_SOURCE_LOCATION, "SUCCESSOR");
            successor.AddVariable("RULERTITLE", country->GetRulerTitle());
            SetElementText(&panel, "label_successor", successor.GetString(GetSettings().GetTextFormat()));
        }
}

void CGovernmentView::ShowRepublicSenate()
{
    CFixedWindow* panel = ShowPanel("senate_window");
    if (panel == nullptr)
        return;
    CacheRulerAndSuccessors(*panel, "consul", "label_consul");
    const CCountry* country = GetCountry();
    for (int32_t p = 0; p < PARTY_COUNT; ++p) {
        const CCharacter& leader =
            country != nullptr ? ResolveCharacter(country->GetParty(p).GetLeader().GetId()) : CCharacter::GetNullCharacter();
        // Nobody is stored as well, since Update compares each party's place with this array.
        m_leaders[static_cast<size_t>(p)] = IdOf(leader);
        if (leader.IsValid())
            SetPortrait(panel, std::string("leader_") + PARTY_NAMES[p], leader);
    }
    // One row per censor's place; the country's censors fill them in order.
    if (CListBox* censors = panel->GetListBox("censor_box")) {
        censors->DestroyAllRows();
        const CTitle& censor = CTitleDatabase::GetInstance().GetTitle(CTitle::CENSOR_TITLE);
        // The title's grant limit sets the number of rows, so a free place has a row that can be
        // clicked: with a limit of 2 and one censor, slot 0 shows him and slot 1 shows nobody.
        for (int32_t slot = 0; country != nullptr && censor.IsValid() && slot < censor.GetGrantLimit(); ++slot) {
            const std::vector<CId>& holders = country->GetCensors();
            const CCharacter& holder = slot < static_cast<int32_t>(holders.size())
                                           ? ResolveCharacter(holders[static_cast<size_t>(slot)])
                                           : CCharacter::GetNullCharacter();
            // The view keeps no pointer to the row. It lives in the list until DestroyAllRows,
            // which is also why each repaint begins with that call.
            censors->AddRow(new CCensorEntry(GetOwner(), censors->GetContainer(), holder, slot));
        }
    }
    // Comes after CacheRulerAndSuccessors because it takes the consul's party from m_ruler.
    PaintSenateSeats();
}

void CGovernmentView::ShowMonarchyCourt()
{
    CFixedWindow* panel = ShowPanel("court_window");
    if (panel == nullptr)
        return;
    CacheRulerAndSuccessors(*panel, "king", "label_king");
    CCountry* country = GetCountry();
    const CCharacter& ruler = ResolveCharacter(m_ruler);
    // Only a valid ruler is asked for a spouse. A missing spouse is painted as the null character,
    // which takes away the picture of an earlier one.
    const CCharacter* spouse = ruler.IsValid() ? ruler.GetLivingSpouse(GetGameState()->GetDate()) : nullptr;
    SetPortrait(panel, "spouse", spouse != nullptr ? *spouse : CCharacter::GetNullCharacter());
    if (CListBox* magistrates = panel->GetListBox("magistrate_box")) {
        magistrates->DestroyAllRows();
        const CTechnologyDatabase& technologies = GetTechnologyDatabase();
        // Each technology gets a row even when it has no leader, so that a vacant office can be
        // filled by a click on its empty portrait.
        for (int32_t i = 0; country != nullptr && i < technologies.GetTechnologyCount(); ++i)
            if (const CTechnology* technology = technologies.GetTechnologyByIndex(i))
                magistrates->AddRow(new CCourtierEntry(GetOwner(), magistrates->GetContainer(),
                                                       ResolveCharacter(country->GetTechLeader(*technology).GetId()),
                                                       technology, technology->GetName()));
    }
    if (CListBox* courtiers = panel->GetListBox("courtier_box")) {
        courtiers->DestroyAllRows();
        // The null technology tells the row to use the post as its title key and to post a court
        // appointment instead of one to an office.
        if (country != nullptr)
            for (const auto& [post, holder] : country->GetTitledPosts())
                courtiers->AddRow(
                    new CCourtierEntry(GetOwner(), courtiers->GetContainer(), ResolveCharacter(holder), nullptr, post));
    }
}

void CGovernmentView::ShowTribalClans()
{
    CFixedWindow* panel = ShowPanel("clans_window");
    if (panel == nullptr)
        return;
    CacheRulerAndSuccessors(*panel, "king", "label_king");
    const CCharacter& ruler = ResolveCharacter(m_ruler);
    const CCharacter* spouse = ruler.IsValid() ? ruler.GetLivingSpouse(GetGameState()->GetDate()) : nullptr;
    SetPortrait(panel, "spouse", spouse != nullptr ? *spouse : CCharacter::GetNullCharacter());
    if (CListBox* chiefs = panel->GetListBox("chief_box")) {
        chiefs->DestroyAllRows();
        // Chiefs who no longer resolve get no row. Update filters the country's chiefs in the same
        // way before it compares them with the rows; if the two differed, the panel would be
        // rebuilt again and again.
        if (const CCountry* country = GetCountry())
            for (const CIdRef& chief : country->GetClanChiefs())
                if (const CCharacter& character = ResolveCharacter(chief.GetId()); character.IsValid())
                    chiefs->AddRow(new CChiefEntry(GetOwner(), chiefs->GetContainer(), character));
    }
}

// --- The senate's seats -----------------------------------------------------------------

std::array<CPoint, CGovernmentView::SEAT_COUNT> CGovernmentView::PlaceSeats(const CPoint& left, const CPoint& right,
                                                                            const CPoint& consul)
{
    // Fills the left block row by row, then the right one. Row 0 on the left takes seats 0 to 3,
    // and seat 4 starts row 1 at {left.x, left.y + SEAT_PITCH}. The left block ends with seat 48,
    // so seat 49 is the right block's first, in row 0 and column 1.
    std::array<CPoint, SEAT_COUNT> places{};
    size_t seat = 0;
    for (int32_t block = 0; block < 2; ++block) {
        const CPoint& anchor = block == 0 ? left : right;
        for (int32_t row = 0; row < BLOCK_ROWS; ++row)
            for (int32_t column = 0; column < BLOCK_COLUMNS; ++column) {
                // The first row of the left block lacks its last place, the
                // right block's its first.
                if (row == 0 && column == (block == 0 ? BLOCK_COLUMNS - 1 : 0))
                    continue;
                places[seat++] = {anchor.x + column * SEAT_PITCH, anchor.y + row * SEAT_PITCH};
            }
    }
    // Set by its index and not through the running count, because ColourSeats and the painting
    // find the consul's seat by that index.
    places[CONSUL_SEAT] = consul;
    return places;
}

std::array<int32_t, CGovernmentView::SEAT_COUNT> CGovernmentView::ColourSeats(std::array<int32_t, PARTY_COUNT> seats,
                                                                              int32_t rulerParty)
{
    // Hands out seats in party order from a copy of the counts. With {2, 0, 1, 0, 0} and a ruler
    // of party 0, one seat of his is set aside and {1, 0, 1, 0, 0} remains: seat 0 gets party 0,
    // seat 1 gets party 2, the consul's seat party 0, and the others stay at -1.
    std::array<int32_t, SEAT_COUNT> parties{};
    // A seat without a party needs -1, since 0 is a party.
    parties.fill(-1);
    // The consul's seat is his party's.
    if (rulerParty >= 0 && rulerParty < PARTY_COUNT)
        --seats[static_cast<size_t>(rulerParty)];
    int32_t party = 0;
    for (int32_t seat = 0; seat < CONSUL_SEAT; ++seat) {
        // Tests for less than 1 and not for 0, because the ruler's party may have had no seats and
        // then stands at -1 after his was taken off.
        while (party < PARTY_COUNT && seats[static_cast<size_t>(party)] < 1)
            ++party;
        if (party >= PARTY_COUNT)
            break;
        parties[static_cast<size_t>(seat)] = party;
        --seats[static_cast<size_t>(party)];
    }
    // Without a ruler the caller passes -1, so the consul's seat is then hidden like any other
    // without a party.
    parties[CONSUL_SEAT] = rulerParty;
    return parties;
}

void CGovernmentView::BuildSenateSeats()
{
    CFixedWindow* senate = GetWindow() != nullptr ? GetWindow()->GetWindow("senate_window") : nullptr;
    // The flag keeps the icons from being added a second time; later repaints only change their
    // frames.
    if (senate == nullptr || m_seatsBuilt)
        return;
    CGuiManager& gui = GetOwner().GetViewIdler().GetGui();
    // Positions come from named position types of the GUI. A name that is missing or belongs to
    // another type gives a default point.
    const auto anchor = [&gui](const char* name) {
        const auto* type = dynamic_cast<const CPositionType*>(gui.FindType(name));
        return type != nullptr ? type->GetPosition() : CPoint{};
    };
    const std::array<CPoint, SEAT_COUNT> places =
        PlaceSeats(anchor("senate_left_side"), anchor("senate_right_side"), anchor("senate_consul"));
    for (int32_t seat = 0; seat < SEAT_COUNT; ++seat) {
        CIcon* icon = gui.CreateIcon("senator_icon");
        if (icon == nullptr)
            return;
        icon->SetPosition(Pack(places[static_cast<size_t>(seat)]));
        // The seat's number is part of the name, as in "senator_icon_7". PaintSenateSeats finds
        // the icons by the same names, so both places have to change together.
        senate->AddWindow("senator_icon_" + std::to_string(seat), icon);
    }
    m_seatsBuilt = true;
}

void CGovernmentView::PaintSenateSeats()
{
    CFixedWindow* senate = GetWindow() != nullptr ? GetWindow()->GetWindow("senate_window") : nullptr;
    const CCountry* country = GetCountry();
    if (senate == nullptr || country == nullptr)
        return;
    std::array<int32_t, PARTY_COUNT> seats{};
    for (int32_t p = 0; p < PARTY_COUNT; ++p) {
        // The label shows the party's whole count, the consul's seat included: ColourSeats takes
        // that seat off its own copy, and this array stays as it is.
        seats[static_cast<size_t>(p)] = country->GetPartySeats(p);
        // The closing colour mark is written as two literals because b is also a hexadecimal
        // digit: in one literal the escape would swallow it and no longer mean the byte 0xA7.
        SetElementText(senate, std::string("seats_") + PARTY_NAMES[p],
                GetPartyColorCode(p) + std::to_string(seats[static_cast<size_t>(p)]) + "\xA7" "b");
    }
    const CCharacter& ruler = ResolveCharacter(m_ruler);
    const std::array<int32_t, SEAT_COUNT> parties = ColourSeats(seats, ruler.IsValid() ? ruler.GetParty() : -1);
    for (int32_t seat = 0; seat < SEAT_COUNT; ++seat) {
        auto* icon = dynamic_cast<CIcon*>(senate->FindElement("senator_icon_" + std::to_string(seat)));
        const int32_t party = parties[static_cast<size_t>(seat)];
        // A seat the colouring does not reach is hidden; the counts stay.
        if (icon == nullptr)
            continue;
        if (party < 0) {
            icon->Hide();
            continue;
        }
        // Also shows an icon that an earlier painting had hidden, for a party that has gained
        // seats since.
        icon->SetSecondFrame(static_cast<int16_t>(party + 1));
        icon->Show();
    }
}

// --- The laws -----------------------------------------------------------------------

void CGovernmentView::RefreshLaws()
{
    CFixedWindow* laws = GetWindow() != nullptr ? GetWindow()->GetWindow("laws_window") : nullptr;
    if (laws == nullptr)
        return;
    const CCountry* country = GetCountry();
    if (CListBox* list = laws->GetListBox("laws_listbox")) {
        list->DestroyAllRows();
        // Those it may pass now first, the database's last first; then the
        // others in the database's order.
        std::deque<const CDecision*> work;
        if (country != nullptr)
            for (const CDecision* law : GetDecisionDatabase().GetLaws()) {
                // IsPotential decides whether a law is listed at all, IsAllowed only whether it
                // may be pressed now. A law already in force is left to the second list.
                if (law == nullptr || !law->IsValid() || country->HasLaw(*law) || !law->IsPotential(m_lawScope))
                    continue;
                // Pushing to the front turns the order of the allowed laws round. For laws A, B,
                // C, D of which B and D are allowed, the queue goes A, then B A, then B A C, and
                // ends as D B A C.
                if (law->IsAllowed(m_lawScope))
                    work.push_front(law);
                else
                    work.push_back(law);
            }
        for (const CDecision* law : work)
            list->AddRow(new CLawEntry(GetOwner(), list->GetContainer(), *law, m_lawScope, false));
    }
    if (CListBox* list = laws->GetListBox("passed_laws_listbox")) {
        list->DestroyAllRows();
        // Laws in force are listed without asking IsPotential, in the country's own order. The
        // last argument makes the row offer the revocation.
        if (country != nullptr)
            for (const CDecision* law : country->GetLaws())
                if (law != nullptr)
                    list->AddRow(new CLawEntry(GetOwner(), list->GetContainer(), *law, m_lawScope, true));
    }
}

// Compares the rows as they were built with the answers the laws give now, and stops at the first
// difference. It changes nothing itself; Update rebuilds both lists when it returns true.
bool CGovernmentView::LawsChanged() const
{
    const CCountry* country = GetCountry();
    const CFixedWindow* laws = GetWindow() != nullptr ? GetWindow()->GetWindow("laws_window") : nullptr;
    if (country == nullptr || laws == nullptr)
        return false;
    if (const CListBox* list = laws->GetListBox("laws_listbox"))
        for (const CListEntry* row : list->GetRows())
            if (const auto* entry = dynamic_cast<const CLawEntry*>(row)) {
                const CDecision& law = entry->GetLaw();
                // The == looks for a contradiction: allowed with a disabled button, or not allowed
                // with an enabled one. When the button is still right, the two values differ.
                if (country->HasLaw(law) || !law.IsPotential(m_lawScope) ||
                    law.IsAllowed(m_lawScope) == entry->IsSelectDisabled())
                    return true;
            }
    // In this list a row is out of date once the country no longer has its law. A law passed from
    // the first list is noticed above, where its old row is still standing.
    if (const CListBox* list = laws->GetListBox("passed_laws_listbox"))
        for (const CListEntry* row : list->GetRows())
            if (const auto* entry = dynamic_cast<const CLawEntry*>(row); entry != nullptr && !country->HasLaw(entry->GetLaw()))
                return true;
    return false;
}

// --- Every frame --------------------------------------------------------------------

template <typename T>
void CGovernmentView::ForEachRow(const char* panel, const char* box, T&& visit) const
{
    // A missing window, panel or list means no visit at all, so callers need no test of their own.
    // The visitor runs while the rows are being walked and must not add or destroy any in that
    // list.
    CFixedWindow* window = GetWindow() != nullptr ? GetWindow()->GetWindow(panel) : nullptr;
    if (const CListBox* list = window != nullptr ? window->GetListBox(box) : nullptr)
        for (CListEntry* row : list->GetRows())
            visit(row);
}

void CGovernmentView::Update()
{
    CCountry* country = GetCountry();
    if (!IsShown() || country == nullptr)
        return;
    // Starts the comparison with what was last painted. The differences found below are gathered
    // in this one flag, so several changes in a frame cause a single repaint.
    bool changed = !(IdOf(ResolveCharacter(country->GetMonarch().GetId())) == m_ruler);
    for (size_t i = 0; i < m_successors.size() && i < country->GetHeirs().size(); ++i)
        changed = changed || !(IdOf(ResolveCharacter(country->GetHeirs()[i].GetId())) == m_successors[i]);
    const int32_t kind = country->GetGovernment().GetKind();
    if (kind == GOVERNMENT_REPUBLIC) {
        for (int32_t p = 0; p < PARTY_COUNT; ++p)
            changed = changed ||
                      !(IdOf(ResolveCharacter(country->GetParty(p).GetLeader().GetId())) == m_leaders[static_cast<size_t>(p)]);
        // A repaint destroys the rows, and with a court row goes its open selection window. So the
        // panel is repainted only for a change; otherwise the rows are kept and each looks after
        // its own holder.
        if (changed)
            ShowRepublicSenate();
        else
            ForEachRow("senate_window", "censor_box", [](CListEntry* row) {
                if (auto* entry = dynamic_cast<CCourtierEntry*>(row))
                    entry->Update();
            });
    } else if (kind == GOVERNMENT_MONARCHY) {
        if (changed) {
            ShowMonarchyCourt();
        } else {
            const auto update = [](CListEntry* row) {
                if (auto* entry = dynamic_cast<CCourtierEntry*>(row))
                    entry->Update();
            };
            ForEachRow("court_window", "magistrate_box", update);
            ForEachRow("court_window", "courtier_box", update);
        }
    } else {
        // A chief's row without the chief, or a chief without a row.
        std::vector<CId> rows;
        ForEachRow("clans_window", "chief_box", [&rows](CListEntry* row) {
            if (const auto* entry = dynamic_cast<const CChiefEntry*>(row))
                rows.push_back(entry->GetChiefId());
        });
        // Only chiefs who still resolve are gathered, by the same rule by which ShowTribalClans
        // made the rows.
        std::vector<CId> chiefs;
        for (const CIdRef& chief : country->GetClanChiefs())
            if (ResolveCharacter(chief.GetId()).IsValid())
                chiefs.push_back(chief.GetId());
        // The lists are compared place by place, so a mere change in the order of the chiefs
        // rebuilds the rows too.
        changed = changed || rows != chiefs;
        if (changed)
            ShowTribalClans();
    }
    // LawsChanged goes through the law rows and asks their triggers, and is skipped when the
    // panel's change already calls for a rebuild.
    if (changed || LawsChanged())
        RefreshLaws();
}

// --- Clicks and tooltips ---------------------------------------------------------------

CCharacter& CGovernmentView::GetPortraitCharacter(int32_t portrait) const
{
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return CCharacter::GetNullCharacter();
    // The ruler, his spouse and the party leaders are read from the country at each call, whereas
    // successors come from m_successors, the ids last painted on their buttons.
    CCharacter& ruler = ResolveCharacter(country->GetMonarch().GetId());
    switch (portrait) {
    case RULER:
        return ruler;
    case SPOUSE:
        if (CCharacter* spouse = ruler.IsValid() ? ruler.GetLivingSpouse(GetGameState()->GetDate()) : nullptr)
            return *spouse;
        return CCharacter::GetNullCharacter();
    case SUCCESSOR_1:
    case SUCCESSOR_2:
    case SUCCESSOR_3:
        return ResolveCharacter(m_successors[static_cast<size_t>(portrait - SUCCESSOR_1)]);
    default:
        // Turns the portrait number back into a party: LEADER_MILITARY + 3 is party 3, "civic". A
        // number outside the range gives the null character.
        if (portrait >= LEADER_MILITARY && portrait < PORTRAIT_COUNT)
            return ResolveCharacter(country->GetParty(portrait - LEADER_MILITARY).GetLeader().GetId());
        return CCharacter::GetNullCharacter();
    }
}

void CGovernmentView::OnPortrait(int32_t portrait)
{
    // Who stands in the portrait is settled at the click, so an empty place or somebody gone
    // meanwhile opens nothing.
    CCharacter& character = GetPortraitCharacter(portrait);
    if (character.IsValid())
        GetOwner().OpenDynasticView(character);
}

// Outside a republic the character's ordinary text is enough. The argument may be the null
// character, because GetTooltip passes whatever an empty successor's place resolves to.
CTooltipText CGovernmentView::GetSuccessorTooltip(CCharacter& successor) const
{
    const CCountry* country = GetCountry();
    if (country == nullptr || country->GetGovernment().GetKind() != GOVERNMENT_REPUBLIC)
        return successor.GetInfoText();
    // A consul is elected: who would back him, party by party.
    CTooltipText tooltip;
    // The number of senators comes in thousandths, 12000 for twelve, and is printed without
    // decimals.
    tooltip.SetHeader(successor.GetDisplayName() + "\n" + ViewText("FRIENDLY_SENATORS") + ": \xA7G" +
                      FixedPointToStringFixed(successor.CountFriendlySenators().GetThousandths(), 0) + "\xA7W");
    tooltip.SetBody(successor.GetHeirScore(true));
    return tooltip;
}

CTooltipText CGovernmentView::GetTooltip(const CWidget& element) const
{
    CTooltipText tooltip;
    // An office row's open selection window answers for every element, a
    // row for its own.
    bool answered = false;
    const auto askSelection = [&](CListEntry* row) {
        if (const auto* entry = dynamic_cast<const CCourtierEntry*>(row);
            !answered && entry != nullptr && entry->IsSelectionShown()) {
            tooltip = entry->GetTooltip(element);
            answered = true;
        }
    };
    // This pass goes through all the rows before any row is asked for its own elements, since a
    // selection window opened from a later row must answer before an earlier row can.
    ForEachRow("senate_window", "censor_box", askSelection);
    ForEachRow("court_window", "magistrate_box", askSelection);
    ForEachRow("court_window", "courtier_box", askSelection);
    const auto ask = [&](CListEntry* row) {
        // ForEachRow cannot be left early, so once there is an answer this test makes the
        // remaining visits do nothing.
        if (answered || !row->ContainsElement(&element))
            return;
        // Censor rows are answered here as well, being derived from CCourtierEntry.
        if (const auto* courtier = dynamic_cast<const CCourtierEntry*>(row))
            tooltip = courtier->GetTooltip(element);
        else if (const auto* chief = dynamic_cast<const CChiefEntry*>(row))
            tooltip = chief->GetTooltip(element);
        else if (const auto* law = dynamic_cast<const CLawEntry*>(row))
            tooltip = law->GetTooltip(element);
        // Set even when the row's text is empty: the element belongs to the row, so the names
        // below, which are the view's own, are not tried on it.
        answered = true;
    };
    ForEachRow("senate_window", "censor_box", ask);
    ForEachRow("court_window", "magistrate_box", ask);
    ForEachRow("court_window", "courtier_box", ask);
    ForEachRow("clans_window", "chief_box", ask);
    ForEachRow("laws_window", "laws_listbox", ask);
    ForEachRow("laws_window", "passed_laws_listbox", ask);
    // An element that lies outside this view leaves here with an empty tooltip.
    if (answered || !ContainsElement(element))
        return tooltip;
    const CCountry* country = GetCountry();
    const std::string& name = element.GetTypeName();
    const CCharacter& ruler = country != nullptr ? ResolveCharacter(country->GetMonarch().GetId()) : CCharacter::GetNullCharacter();
    if ((name == "consul" || name == "king") && ruler.IsValid())
        return ruler.GetInfoText();
    // The spouse is looked up again and not taken from the painting. Without one, no name below
    // matches "spouse" and the tooltip stays empty.
    if (name == "spouse")
        if (const CCharacter& spouse = GetPortraitCharacter(SPOUSE); spouse.IsValid())
            return spouse.GetInfoText();
    for (int32_t i = 0; i < 3; ++i)
        if (name == SUCCESSOR_BUTTONS[i])
            return GetSuccessorTooltip(ResolveCharacter(m_successors[static_cast<size_t>(i)]));
    if (name == "label_king" || name == "label_consul" || name == "ruler_icon") {
        tooltip.SetHeader(country != nullptr ? country->GetRulerTitle() : std::string());
        // The ruler's title is found by its type, so the effects are available without knowing the
        // title's key.
        const CTitle& title = CTitleDatabase::GetInstance().GetTitleByType(RULER_TITLE_TYPE);
        if (title.IsValid())
            tooltip.SetBody(title.GetEffectsText());
        return tooltip;
    }
    // The same bounds as for showing the icon in CacheRulerAndSuccessors; a party outside them has
    // no name or colour to tell of.
    if (name == "icon_consul" && country != nullptr && ruler.IsValid() && ruler.GetParty() >= 0 &&
        ruler.GetParty() < PARTY_COUNT) {
        tooltip.SetHeader(PartyTooltipText(country, ruler.GetParty()));
        return tooltip;
    }
    if (name == "label_successor" && country != nullptr) {
        // How the next ruler is found, by the kind of government.
        const int32_t kind = country->GetGovernment().GetKind();
        tooltip.SetHeader(ViewText(kind == GOVERNMENT_REPUBLIC  ? "REPUBLIC_SUCCESSOR_DESC"
                                   : kind == GOVERNMENT_MONARCHY ? "MONARCHY_SUCCESSOR_DESC"
                                                                 : "TRIBAL_SUCCESSOR_DESC"));
        return tooltip;
    }
    if (name == "label_spouse" && country != nullptr && country->GetGovernment().GetKind() == GOVERNMENT_MONARCHY) {
        const CTitle& consort = CTitleDatabase::GetInstance().GetTitle("title_consort");
        if (consort.IsValid()) {
            tooltip.SetHeader(consort.GetNameForCountry(country->GetTag()));
            std::string body;
            // A living spouse adds a line about the holder above the title's effects; without one
            // the effects stand alone.
            if (const CCharacter& spouse = GetPortraitCharacter(SPOUSE); spouse.IsValid())
                body = GetTitleHolderText(consort, &spouse) + "\n";
            tooltip.SetBody(body + consort.GetEffectsText());
        }
        return tooltip;
    }
    // The names below belong to the senate, so other governments stop here. The test also makes
    // sure that country is not null for the rest of the method.
    if (country == nullptr || country->GetGovernment().GetKind() != GOVERNMENT_REPUBLIC)
        return tooltip;
    for (int32_t p = 0; p < PARTY_COUNT; ++p) {
        if (name == std::string("leader_") + PARTY_NAMES[p]) {
            // A party without a valid leader ends the search with an empty tooltip, as the name
            // has already been matched.
            if (const CCharacter& leader = GetPortraitCharacter(LEADER_MILITARY + p); leader.IsValid())
                return leader.GetInfoText();
            return tooltip;
        }
        if (name == std::string("seats_") + PARTY_NAMES[p]) {
            // The argument picks one party; the seats further down pass PARTY_COUNT, one past the
            // last party, to get the text for all of them.
            tooltip.SetHeader(country->GetPoliticalShiftText(p));
            return tooltip;
        }
        if (name == std::string("label_") + PARTY_NAMES[p]) {
            tooltip.SetHeader(PartyTooltipText(country, p));
            return tooltip;
        }
    }
    if (name == "censors_label") {
        const CTitle& censor = CTitleDatabase::GetInstance().GetTitle(CTitle::CENSOR_TITLE);
        if (censor.IsValid()) {
            tooltip.SetHeader(censor.GetNameForCountry(country->GetTag()));
            tooltip.SetBody(censor.GetEffectsText());
        }
        return tooltip;
    }
    // Every seat tells of all the parties.
    if (name.rfind("senator", 0) == 0)
        tooltip.SetHeader(country->GetPoliticalShiftText(PARTY_COUNT));
    return tooltip;
}

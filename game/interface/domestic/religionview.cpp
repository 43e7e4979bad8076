/*
 * Fills the religion screen from the game state and turns its clicks into commands posted through
 * the owner, so nothing here changes the country directly. Show builds a new window with its
 * listeners and religion list, then fills the omen panel and ends in Update. From then on Update
 * keeps the sacrifice button current and redraws the omen panel when the country gains or loses an
 * omen. The rows keep the key of what they show, not a pointer to its definition. Listeners are
 * registered by the address of member callbacks, so they are taken off before the window is
 * replaced or their holder dies.
 */
#include "game/interface/domestic/religionview.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/listbox.h"
#include "engine/gui/textbox.h"
#include "engine/gui/widget.h"
#include "engine/platform/localisation.h"
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrycommands.h"
#include "game/country/countrydatabase.h"
#include "game/definitions/defines.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/omen.h"
#include "game/definitions/religion.h"
#include "game/interface/domestic/domesticviewowner.h"
#include "game/interface/domestic/viewelements.h"
#include "game/interface/idler.h"
#include "game/interface/tooltipbuilders.h"
#include "game/map/province.h"
#include "game/state/gamestate.h"

#include <algorithm>

namespace
{
// The position in this array is the sort key: button i calls SortBy(i), and CReligionSort reads
// the same number as its mode. Reordering the names would make the buttons sort by the wrong
// column.
constexpr const char* SORT_BUTTONS[4] = {"sortbutton_name", "sortbutton_power", "sortbutton_provinces",
                                         "sortbutton_nations"};

// Asks whether b comes before a, which is the same as a being greater. The bytes are compared as
// unsigned because plain char may be signed, and then a byte such as 0xE9 would sort before the
// letter A. Equal strings give false.
bool BytesGreater(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

// A religion's power is its share of the world (1000 the whole), which the
// month's processing keeps.
CFixedPoint ReligionPower(const CReligion& religion)
{
    return religion.GetShare();
}

// Folds the two ways a lookup can miss, a null pointer and an invalid placeholder entry, into a
// null result, so that callers need one test.
const CReligion* RealReligion(const std::string& key)
{
    const CReligion* religion = GetReligionDatabase().GetReligion(key);
    return religion != nullptr && religion->IsValid() ? religion : nullptr;
}

const COmen* RealOmen(const std::string& key)
{
    const COmen* omen = GetOmenDatabase().GetOmen(key);
    return omen != nullptr && omen->IsValid() ? omen : nullptr;
}

// Accepts null, so a template that lacks one of the optional elements does not stop the rest of
// the panel from being set.
void ShowElement(CWidget* element, bool shown)
{
    if (element == nullptr)
        return;
    if (shown)
        element->Show();
    else
        element->Hide();
}
} // namespace

// --- Values -------------------------------------------------------------------------

bool CReligionSort::Compare(const CReligionListItem& existing, const CReligionListItem& added) const
{
    // Names are compared as bytes. In ascending order an equal key does not go before the existing
    // one.
    if (m_mode == 0) {
        const bool greater = BytesGreater(existing.key, added.key);
        return m_descending ? !greater : greater;
    }
    const auto value = [this](const CReligionListItem& item) {
        return m_mode == 2 ? item.provinces : m_mode == 3 ? item.countries : item.power;
    };
    // Both tests are strict, so a tie leaves the new item behind the existing one and equal
    // religions keep the database's order. With powers 300, 500 and 500 arriving in that order,
    // descending, the result is the first 500, the second 500, then 300.
    return m_descending ? value(added) > value(existing) : value(added) < value(existing);
}

// One step of an insertion sort: it needs the items already ordered by this same sort. The search
// walks back from the end and stops at the first item the new one does not go before; an empty
// list puts it at index 0.
void CReligionSort::Insert(std::vector<CReligionListItem>& items, CReligionListItem item) const
{
    size_t place = items.size();
    while (place > 0 && Compare(items[place - 1], item))
        --place;
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(place), std::move(item));
}

std::string FormatOmenChance(CFixedPoint chance)
{
    // The chance is held in thousandths of one, the result in thousandths of a per cent, hence the
    // factor of 100. A chance of 500 becomes 50000 and reads as 50; 950 would be 95000 and is cut
    // to 90000, so 90 is shown.
    const int64_t clamped = std::clamp<int64_t>(chance.GetThousandths(), 0, 1000);
    return FixedPointToString(static_cast<int32_t>(std::clamp<int64_t>(clamped * 100000 / 1000, 0, 90000)));
}

std::string FormatReligionPower(CFixedPoint power)
{
    // Widened to 64 bits before multiplying, since a large value times 100000 does not fit 32
    // bits. A share of 250 thousandths gives 25000, shown as 25 per cent.
    const int64_t percent = int64_t{power.GetThousandths()} * 100000 / 1000;
    return FixedPointToString(static_cast<int32_t>(std::clamp<int64_t>(percent, INT32_MIN, INT32_MAX)));
}

// Three conditions must hold together: stability below 3, a treasury that covers the cost, and
// enough months since the last boost. A treasury exactly equal to the cost is enough.
bool MaySacrifice(const CCountry& country, const CDate& today)
{
    if (country.GetStability().GetThousandths() >= 3000)
        return false;
    if (country.GetTreasury().GetThousandths() < country.GetStabilityCost().GetThousandths())
        return false;
    CDate next = country.GetLastStabilityBoost();
    // A default date stands for no earlier boost, so there is no waiting time to count.
    if (next == CDate())
        return true;
    // The define is in thousandths, so it is divided down to whole months first. The comparison
    // below is strict: on the very day the wait ends the button is still off, and it comes on the
    // day after.
    next.SetMonth(next.GetMonth() + GetDefines().GetCountry(20).GetThousandths() / 1000);
    return next < today;
}

// Without a valid omen the advice depends on the chance of calling one, with 500 thousandths, or
// one half, already counting as good enough. With an omen it depends on the sign of its power, and
// zero takes the good hint.
const char* ReligionHintKey(const CCountry& country)
{
    if (!country.GetOmen().IsValid())
        return country.GetModifierValue(KEYWORD_OMEN_CHANCE).GetThousandths() >= 500 ? "HINT_RELIGION_NO_OMEN"
                                                                                     : "HINT_RELIGION_RISKY_OMEN";
    return country.GetOmenPower().GetThousandths() < 0 ? "HINT_RELIGION_BAD" : "HINT_RELIGION_GOOD";
}

// --- Rows -------------------------------------------------------------------------

CReligionEntry::CReligionEntry(CDomesticViewOwner& owner, CGraphicalObject* parent, const std::string& key,
                               int32_t provinces, int32_t countries)
    : CListEntry(owner.GetViewIdler().GetGui(), parent, "religion_entry"), m_key(key), m_provinces(provinces),
      m_countries(countries)
{
    // The elements' source name is the religion they show.
    SetName(key);
    // An unknown key or a missing template leaves a row with blank texts, but GetKey still returns
    // the key it was given. The counts are written once; newer ones come with new rows from
    // RefreshReligionList.
    const CReligion* religion = RealReligion(key);
    CFixedWindow* window = GetWindow();
    if (religion == nullptr || window == nullptr)
        return;
    SetElementText(window, "rel_name", religion->GetLocalisedName());
    SetElementText(window, "rel_power", FormatReligionPower(ReligionPower(*religion)));
    SetElementText(window, "rel_provinces", std::to_string(provinces));
    SetElementText(window, "rel_nations", std::to_string(countries));
}

COmenEntry::COmenEntry(CDomesticViewOwner& owner, CGraphicalObject* parent, std::string omen, const std::string& name)
    : CListEntry(owner.GetViewIdler().GetGui(), parent, "omen_entry"), m_owner(owner), m_omen(std::move(omen))
{
    // The lambda captures this and the button keeps the callback's address, so the row must stay
    // where it is in memory; copying is deleted for that reason. The parameter omen has been moved
    // from by now, so the body uses m_omen.
    m_invokeCallback.onClick = [this] { OnInvoke(); };
    // The elements' source name is the omen they show.
    SetName(m_omen);
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    if (CButton* invoke = window->GetButton("omen_invoke"))
        invoke->AddListener(&m_invokeCallback);
    SetElementText(window, "omen_name", name);
    // The chance is a modifier of the country, not of the omen, so rows built together show the
    // same figure.
    if (const CCountry* country = CountryOf(owner.GetPlayerTag()))
        SetElementText(window, "omen_chance", FormatOmenChance(country->GetModifierValue(KEYWORD_OMEN_CHANCE)));
}

COmenEntry::~COmenEntry()
{
    // The window is touched only while the GUI still holds it, as it may have been torn down
    // before the row. The listener has to go first, or the button would be left with the address
    // of a dead callback.
    if (CFixedWindow* window = GetWindow(); window != nullptr && m_owner.GetViewIdler().GetGui().Contains(window))
        if (CButton* invoke = window->GetButton("omen_invoke"))
            invoke->RemoveListener(&m_invokeCallback);
    m_invokeCallback.Reset();
}

void COmenEntry::OnInvoke()
{
    // The key is looked up again at the click, so a row with an unknown omen posts nothing. The
    // panel changes later, when Update sees that the country has an omen.
    if (RealOmen(m_omen) == nullptr)
        return;
    m_owner.PostCommand(std::make_unique<CCallOmenCommand>(m_owner.GetPlayerTag(), m_omen));
}

// --- The view -------------------------------------------------------------------

CReligionView::CReligionView(const std::string& templateName, CDomesticViewOwner& owner)
    : CDomesticView(owner), m_templateName(templateName)
{
    m_sacrificeCallback.onClick = [this] { OnSacrifice(); };
    // The loop variable is captured by value so that each button keeps its own number; a reference
    // would dangle once the loop ends.
    for (int32_t key = 0; key < 4; ++key)
        m_sortCallbacks[static_cast<size_t>(key)].onClick = [this, key] { SortBy(key); };
    Build();
}

CReligionView::~CReligionView()
{
    // Must come before the callbacks are reset and the members destroyed: it needs the window's
    // buttons and also destroys the rows, whose destructors still use the owner.
    Unbind();
    m_sacrificeCallback.Reset();
    for (CMemberCallback& sort : m_sortCallbacks)
        sort.Reset();
}

const CCountry* CReligionView::GetCountry() const
{
    return CountryOf(GetOwner().GetPlayerTag());
}

CFixedWindow* CReligionView::GetOmenWindow() const
{
    return GetWindow() != nullptr ? GetWindow()->GetWindow("omens") : nullptr;
}

CListBox* CReligionView::GetReligionList() const
{
    CFixedWindow* religions = GetWindow() != nullptr ? GetWindow()->GetWindow("religions") : nullptr;
    return religions != nullptr ? religions->GetListBox("list_religions") : nullptr;
}

CListBox* CReligionView::GetOmenList() const
{
    CFixedWindow* omens = GetOmenWindow();
    return omens != nullptr ? omens->GetListBox("list_omens") : nullptr;
}

void CReligionView::Unbind()
{
    // Does nothing before the first window exists or once the GUI has dropped it, so Build and the
    // destructor can both call it unconditionally.
    CFixedWindow* window = GetWindow();
    if (window == nullptr || !GetOwner().GetViewIdler().GetGui().Contains(window))
        return;
    if (CButton* sacrifice = window->GetButton("sacrifice_button"))
        sacrifice->RemoveListener(&m_sacrificeCallback);
    if (CFixedWindow* religions = window->GetWindow("religions"))
        for (size_t i = 0; i < 4; ++i)
            if (CButton* sort = religions->GetButton(SORT_BUTTONS[i]))
                sort->RemoveListener(&m_sortCallbacks[i]);
    for (CListBox* list : {GetReligionList(), GetOmenList()})
        if (list != nullptr)
            list->DestroyAllRows();
}

void CReligionView::Build()
{
    // The old window has to be released before RebuildWindow replaces it, because afterwards its
    // buttons can no longer be reached through GetWindow.
    Unbind();
    RebuildWindow(m_templateName);
    SetSubWindows({"religions", "omens"});
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    if (CButton* sacrifice = window->GetButton("sacrifice_button"))
        sacrifice->AddListener(&m_sacrificeCallback);
    if (CFixedWindow* religions = window->GetWindow("religions"))
        for (size_t i = 0; i < 4; ++i)
            if (CButton* sort = religions->GetButton(SORT_BUTTONS[i]))
                sort->AddListener(&m_sortCallbacks[i]);
    if (const CCountry* country = GetCountry()) {
        const CReligion& religion = country->GetReligion();
        // The literal is split because b is a hexadecimal digit: written in one piece, the escape
        // would swallow it and no longer be the single byte A7.
        SetElementText(window, "religion",
                       "\xA7" "b" + religion.GetLocalisedName() + " (" + religion.GetGroup().GetLocalisedName() + ")");
        if (CWidget* shown = window->FindElement("religion"))
            shown->SetName(religion.GetName());
    }
    RefreshReligionList();
    // The new window stays hidden until Show; the constructor also ends here, so a fresh view is
    // not visible.
    window->Hide();
}

void CReligionView::Show()
{
    Build();
    CDomesticView::Show();
    if (GetWindow() != nullptr)
        GetWindow()->BringToFront();
    // Called outright, not left to Update, which redraws the panel only when m_omenShown differs
    // from the country's state. If an omen was active at the last Show and still is, the two agree
    // and the new window would keep an unfilled panel.
    RefreshOmenPanel();
    Update();
}

void CReligionView::Update()
{
    const CCountry* country = GetCountry();
    CFixedWindow* window = GetWindow();
    if (country == nullptr || window == nullptr || !IsShown())
        return;
    if (CButton* sacrifice = window->GetButton("sacrifice_button")) {
        if (MaySacrifice(*country, GetGameState()->GetDate()))
            sacrifice->Enable();
        else
            sacrifice->Disable();
    }
    // Redrawing on a change of state alone spares rebuilding the omen rows at each Update. The
    // religion list is not touched here and keeps the counts of the last Show or sort.
    if (country->HasOmen() != m_omenShown)
        RefreshOmenPanel();
}

void CReligionView::SortBy(int32_t key)
{
    // The key outlives the window, so the next Show lists the religions in the order last chosen.
    // Clicking the same button again does not reverse it.
    m_sortKey = key;
    RefreshReligionList();
}

void CReligionView::OnSacrifice()
{
    GetOwner().PostCommand(std::make_unique<CBoostStabilityCommand>(GetOwner().GetPlayerTag()));
}

void CReligionView::RefreshReligionList()
{
    CListBox* list = GetReligionList();
    const CGameState* game = GetGameState();
    if (list == nullptr || game == nullptr)
        return;
    // The direction follows from the key: names run upwards, while power, provinces and nations
    // start with the largest.
    const CReligionSort sort(m_sortKey != 0, m_sortKey);
    std::vector<CReligionListItem> items;
    const CCountryDatabase& countries = GetCountryDatabase();
    for (const CReligion* religion : GetReligionDatabase().GetReligions()) {
        if (religion == nullptr || !religion->IsValid())
            continue;
        CReligionListItem item;
        item.key = religion->GetName();
        // Countries count when they exist and have a valid religion; provinces below count when
        // they are land. A religion without followers still gets its row, with zeros. The whole
        // world is scanned once for each religion, which is why this runs on Show and on a sort,
        // not in Update.
        for (int32_t index = 0; index < countries.GetCount(); ++index) {
            const CCountry* country = CountryOf(countries.GetTagAt(index));
            if (country != nullptr && country->Exists() && country->GetReligion().IsValid() &&
                country->GetReligion().GetName() == item.key)
                item.countries += 1.0f;
        }
        for (int32_t index = 0; index < game->GetProvinceCount(); ++index) {
            const CProvince* province = game->GetProvince(index);
            if (province != nullptr && province->IsLand() && province->GetReligion().GetName() == item.key)
                item.provinces += 1.0f;
        }
        // All three figures are floats so that one comparison serves each column. Whole numbers
        // stay exact in a float up to 16777216, so the counts survive the cast back to integers
        // below.
        item.power = static_cast<float>(ReligionPower(*religion).GetThousandths());
        sort.Insert(items, std::move(item));
    }
    // The list is hidden while its rows are replaced and laid out once at the end. The new rows
    // belong to the list, and DestroyAllRows ends them.
    list->Hide();
    list->DestroyAllRows();
    for (const CReligionListItem& item : items)
        list->AddRow(new CReligionEntry(GetOwner(), list->GetContainer(), item.key, static_cast<int32_t>(item.provinces),
                                        static_cast<int32_t>(item.countries)),
                     false);
    list->Layout();
    list->Show();
}

void CReligionView::RefreshOmenPanel()
{
    const CCountry* country = GetCountry();
    CFixedWindow* omens = GetOmenWindow();
    if (country == nullptr || omens == nullptr)
        return;
    // The hint shares this method with the panel, so it changes when the panel is redrawn.
    SetElementText(GetWindow(), "guide", ViewText(ReligionHintKey(*country)));
    const bool active = country->HasOmen();
    CListBox* list = GetOmenList();
    for (const char* name : {"active_omen_name", "active_omen_effect", "active_omen_duration"})
        ShowElement(omens->FindElement(name), active);
    ShowElement(omens->GetIcon("omen_frame"), active);
    ShowElement(omens->GetIcon("omen_columns"), !active);
    for (const char* name : {"button_name", "button_chance"})
        ShowElement(omens->GetButton(name), !active);
    CIcon* good = omens->GetIcon("active_good_omen");
    CIcon* bad = omens->GetIcon("active_bad_omen");
    if (active) {
        // The rows are hidden, not destroyed; the other branch rebuilds them when the omen is
        // over.
        if (list != nullptr)
            list->Hide();
        const COmen& omen = country->GetOmen();
        for (CIcon* icon : {good, bad})
            if (icon != nullptr)
                icon->SetName(omen.GetOmenName());
        SetElementText(omens, "active_omen_name", omen.GetNameForReligion(country->GetReligion()));
        SetElementText(omens, "active_omen_effect", tooltips::ActiveOmen(*country, omen.GetOmenName()).GetHeader());
        CDate end = country->GetOmenStart();
        // An omen is shown as lasting twelve months from its start.
        end.SetMonth(end.GetMonth() + 12);
        SetElementText(omens, "active_omen_duration",
                       ViewText("LASTS_UNTIL") + ": " + end.ToLongText(false, GetSettings().GetTextFormat()));
        const bool favourable = country->GetOmenPower().GetThousandths() > 0;
        // Frames count from 1, so icon 4 uses frame 5, and a negative icon falls back to frame 1.
        const auto frame = static_cast<int16_t>(std::max(omen.GetIcon(), 0) + 1);
        for (CIcon* icon : {good, bad})
            if (icon != nullptr) {
                icon->SetSecondFrame(frame);
                // Shows one of the pair: for a favourable omen the good icon gives true == true
                // and the bad one false == true; otherwise the two results swap.
                ShowElement(icon, (icon == good) == favourable);
            }
        m_omenShown = true;
        return;
    }
    ShowElement(good, false);
    ShowElement(bad, false);
    if (list != nullptr) {
        list->Hide();
        list->DestroyAllRows();
        // Each valid omen gets a row, named as the player's own religion calls it.
        for (const COmen* omen : GetOmenDatabase().GetElements())
            if (omen != nullptr && omen->IsValid())
                list->AddRow(new COmenEntry(GetOwner(), list->GetContainer(), omen->GetOmenName(),
                                            omen->GetNameForReligion(country->GetReligion())),
                             false);
        list->Layout();
        list->Show();
    }
    m_omenShown = false;
}

CTooltipText CReligionView::GetTooltip(const CWidget& element) const
{
    CTooltipText tooltip;
    const CCountry* country = GetCountry();
    if (country == nullptr)
        return tooltip;
    const std::string& name = element.GetTypeName();
    // The religion of the row (or the player's) and the omen of the row (or
    // the active one); the texts are the screen's tooltip builders'.
    const auto rowOf = [&element](const CListBox* list) -> const CListEntry* {
        if (list != nullptr)
            for (const CListEntry* row : list->GetRows())
                if (row->ContainsElement(&element))
                    return row;
        return nullptr;
    };
    // Row elements are looked for separately from the view's own. An element found in neither
    // place belongs to another screen and gets an empty tooltip.
    if (!ContainsElement(element) && rowOf(GetReligionList()) == nullptr && rowOf(GetOmenList()) == nullptr)
        return tooltip;
    if (name == "religion" || name == "rel_name") {
        // Outside the list rowOf gives null, the cast passes null through, and the player's own
        // religion is described instead of a row's.
        const auto* row = dynamic_cast<const CReligionEntry*>(rowOf(GetReligionList()));
        return tooltips::ReligionTooltip(row != nullptr ? row->GetKey() : country->GetReligion().GetName());
    }
    if (name == "omen_name" || name == "omen_invoke" || name == "omen_chance") {
        const auto* row = dynamic_cast<const COmenEntry*>(rowOf(GetOmenList()));
        // These elements mean something only inside a row, as the omen they describe is the row's.
        if (row == nullptr)
            return tooltip;
        return name == "omen_chance" ? tooltips::OmenChance(*country, row->GetOmen())
                                     : tooltips::InvokableOmen(*country, row->GetOmen());
    }
    if ((name == "active_good_omen" || name == "active_bad_omen") && country->HasOmen())
        return tooltips::ActiveOmen(*country, country->GetOmen().GetOmenName());
    return tooltip;
}

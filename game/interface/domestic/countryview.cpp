/*
 * Shows the player's country with its ruler, idea slots, temporary modifiers and a sortable
 * province list, and lets the player change ideas. Show rebuilds the whole view, while Update
 * redraws modifiers and ideas when they differ from what was last drawn. A slot click stores
 * m_selectedSlot and opens the selection window; a choice there opens CIdeaConfirmDialog, whose
 * Agree hands the idea to ApplyIdeaChoice, which posts the command. The stored slot is an index
 * into m_ideaSlots, so rebuilding the slots clears it, and a confirmation arriving after that
 * posts nothing.
 */
#include "game/interface/domestic/countryview.h"

#include "engine/graphics/color.h"
#include "engine/graphics/graphics.h"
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
#include "game/interface/tooltipbuilders.h"
#include "engine/platform/strings.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrycommands.h"
#include "game/definitions/culture.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/government.h"
#include "game/definitions/idea.h"
#include "game/definitions/party.h"
#include "game/definitions/staticmodifier.h"
#include "game/definitions/timedmodifier.h"
#include "game/definitions/tradegoods.h"
#include "game/definitions/triggeredmodifier.h"
#include "game/interface/domestic/domesticviewowner.h"
#include "game/interface/domestic/viewelements.h"
#include "game/interface/idler.h"
#include "game/interface/portrait.h"
#include "game/map/province.h"
#include "game/script/scope.h"
#include "game/state/gamestate.h"

#include <algorithm>

namespace
{
// The place of a name is the column number its button passes to SortBy, so this order has to match
// the PROVINCE_COLUMN values.
constexpr const char* SORT_BUTTONS[5] = {"sortbutton_name", "sortbutton_citizens", "sortbutton_freemen",
                                         "sortbutton_slaves", "sortbutton_tradegoods"};
// The stability a replaced idea costs.
constexpr int32_t IDEA_CHANGE_HIT = 3;
// The colour a disabled idea of the selection is drawn in.
const CColor DISABLED_IDEA_TINT(0.45f, 0.45f, 0.45f, 1.0f);

std::string Localised(const char* key)
{
    return ViewText(key);
}

// Reads a position from the gui layout, used here as an offset or a spacing rather than a place on
// screen. A missing or differently typed entry gives a default point instead of a failure.
CPoint PositionOf(CGuiManager& gui, const char* name)
{
    const auto* type = dynamic_cast<const CPositionType*>(gui.FindType(name));
    return type != nullptr ? type->GetPosition() : CPoint{};
}

// Puts x in the low and y in the high 16 bits. The casts through uint16_t keep a negative x from
// spilling its sign bits into y: x = -1 and y = 2 give 0x0002FFFF.
uint32_t Pack(int32_t x, int32_t y)
{
    return static_cast<uint32_t>(static_cast<uint16_t>(x)) | (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16);
}

// Compares addresses, not keys, so it expects the idea object that the country itself refers to.
bool HoldsIdea(const CCountry& country, const CIdea& idea)
{
    const auto& ideas = country.GetIdeas();
    return std::find(ideas.begin(), ideas.end(), &idea) != ideas.end();
}

// Leaves out null and invalid entries, which stand for unfilled places in the country's list.
// PlanIdeaSlots depends on this, as it reads the group of each idea it is given.
std::vector<const CIdea*> RealIdeas(const CCountry& country)
{
    std::vector<const CIdea*> real;
    for (const CIdea* idea : country.GetIdeas())
        if (idea != nullptr && idea->IsValid())
            real.push_back(idea);
    return real;
}

// Falls back to the empty sprite when there is no idea, no graphics, or no sprite type registered
// for the idea's key, so that the button always has a sprite name to use.
std::string IdeaSprite(const CGuiManager& gui, const CIdea* idea)
{
    if (idea != nullptr && gui.GetGraphics() != nullptr) {
        const std::string name = "GFX_idea_" + idea->GetKey();
        if (gui.GetGraphics()->FindSpriteType(name) != nullptr)
            return name;
    }
    return "GFX_idea_empty";
}

std::string PenaltyText()
{
    CInternationalizedText penalty = GetText(TARN_SOURCE_LOCATION, "IDEA_CHANGE_PENALTY");
    penalty.AddVariable("HIT", std::to_string(IDEA_CHANGE_HIT));
    return penalty.GetString(GetSettings().GetTextFormat());
}

const CCountry* PlayerCountry(const CDomesticViewOwner& owner)
{
    return CountryOf(owner.GetPlayerTag());
}
} // namespace

// Takes a share in thousandths, so 1000 is the whole population.
std::string FormatPercent(int32_t share)
{
    // Without population the share is marked -1; it shows as nothing held.
    if (share < 0)
        return "0%";
    // Per cent in thousandths, rounded to the whole number, halves up.
    const int64_t percent = int64_t{share} * 100000 / 1000;
    // Traced for 125: percent is 12500, adding 500 gives 13000, and the division yields "13%". For
    // 4 it is 400, then 900, which divides down to "0%". The 64-bit arithmetic leaves room for the
    // factor of 100000.
    return std::to_string((percent + 500) / 1000) + "%";
}

// Sorts in place with a stable sort, so rows equal in the new column keep their earlier order.
// After a sort by name, sorting by trade goods therefore leaves the names in order within each
// good. Shares run from largest to smallest, which puts the -1 of a province without population
// last. An unknown column leaves the items as they are.
void SortProvinceItems(std::vector<CProvinceListItem>& items, int32_t column)
{
    const auto by = [&items](auto before) { std::stable_sort(items.begin(), items.end(), before); };
    switch (column) {
    case PROVINCE_COLUMN_NAME:
        by([](const CProvinceListItem& a, const CProvinceListItem& b) { return a.name < b.name; });
        break;
    case PROVINCE_COLUMN_CITIZENS:
        by([](const CProvinceListItem& a, const CProvinceListItem& b) { return a.citizens > b.citizens; });
        break;
    case PROVINCE_COLUMN_FREEMEN:
        by([](const CProvinceListItem& a, const CProvinceListItem& b) { return a.freemen > b.freemen; });
        break;
    case PROVINCE_COLUMN_SLAVES:
        by([](const CProvinceListItem& a, const CProvinceListItem& b) { return a.slaves > b.slaves; });
        break;
    case PROVINCE_COLUMN_TRADE_GOODS:
        by([](const CProvinceListItem& a, const CProvinceListItem& b) { return a.tradeGoods < b.tradeGoods; });
        break;
    default:
        break;
    }
}

// The first matching test wins, so the order sets the priority of the hints. A free idea slot
// comes before any judgement of the ruler. With 3 in each attribute the ruler is a wretch,
// although none is below 3; with martial 2, finesse 5 and charisma 2 the hint is the one about
// martial, since it is tested before charisma.
const char* OverviewHintKey(int32_t freeIdeaSlots, int32_t martial, int32_t charisma, int32_t finesse)
{
    if (freeIdeaSlots > 0)
        return "HINT_OVERVIEW_FREE_IDEA";
    if (finesse < 4 && martial < 4 && charisma < 4)
        return "HINT_OVERVIEW_WRETCH";
    if (martial < 3)
        return "HINT_OVERVIEW_POOR_MARTIAL";
    if (finesse < 3)
        return "HINT_OVERVIEW_POOR_FINESSE";
    if (charisma < 3)
        return "HINT_OVERVIEW_POOR_CHARISMA";
    return "HINT_OVERVIEW_GOOD";
}

// Lays out the slots from left to right, group by group, and gives each slot an idea of its own
// group where one is left. Take group A with two slots, group B with one, ideas a1, b1, b2, x0 = 0
// and step = 50. Then a1 gets x 0, the slot at 50 stays empty for now, and b1 gets 100. The
// leftover b2 then takes the slot at 50 with matched false, so the result is ordered a1, b1, b2
// and not by x.
std::vector<SIdeaSlotPlan> PlanIdeaSlots(const std::vector<const CIdeaGroup*>& groups,
                                         const std::vector<int32_t>& slots, const std::vector<const CIdea*>& ideas,
                                         int32_t x0, int32_t step)
{
    std::vector<SIdeaSlotPlan> plan;
    // Works on a copy, from which each placed idea is erased; that way an entry fills no more than
    // one slot, and what remains is the list of ideas without a slot of their own group.
    std::vector<const CIdea*> pending = ideas;
    std::vector<SIdeaSlotPlan> empty;
    int32_t x = x0;
    for (size_t g = 0; g < groups.size(); ++g) {
        // A group without an entry in slots counts as having none.
        const int32_t count = g < slots.size() ? slots[g] : 0;
        for (int32_t slot = 0; slot < count; ++slot, x += step) {
            const auto own = std::find_if(pending.begin(), pending.end(),
                                          [group = groups[g]](const CIdea* idea) { return &idea->GetGroup() == group; });
            if (own == pending.end()) {
                empty.push_back({nullptr, groups[g], x, true});
                continue;
            }
            plan.push_back({*own, groups[g], x, true});
            pending.erase(own);
        }
    }
    // The ideas left over take the empty slots in order; the slots still
    // empty come last.
    size_t taken = 0;
    for (const CIdea* idea : pending) {
        // Ideas beyond the number of empty slots are left out of the plan.
        if (taken == empty.size())
            break;
        // The copied slot keeps its own group and x; the idea and the matched flag are what
        // change, so the caller can still mark which group the place belongs to.
        SIdeaSlotPlan foreign = empty[taken++];
        foreign.idea = idea;
        foreign.matched = false;
        plan.push_back(foreign);
    }
    plan.insert(plan.end(), empty.begin() + static_cast<std::ptrdiff_t>(taken), empty.end());
    return plan;
}

// Tells whether replacing an idea costs no stability: in a republic, when the ruler's party equals
// the category of the new idea's group. Other governments return before the ruler is looked up,
// and an invalid ruler makes no change free.
bool IsFreeIdeaChange(const CCountry& country, const CIdea& idea)
{
    if (country.GetGovernment().GetKind() != GOVERNMENT_REPUBLIC)
        return false;
    const CCharacter& ruler = ResolveCharacter(country.GetMonarch().GetId());
    const int32_t category = GetIdeaCategory(idea.GetGroup().GetName());
    // A populist ruler stands for none of the groups.
    return ruler.IsValid() && category != PARTY_NONE && ruler.GetParty() == category;
}

// --- The view -------------------------------------------------------------------

CCountryView::CCountryView(const std::string& templateName, CDomesticViewOwner& owner) : CDomesticView(owner)
{
    m_ideaSlots.reserve(4);
    m_slotCallback.onClicked = [this](CWidget* button) { OnIdeaSlotClicked(button); };
    m_provinceCallback.onClicked = [this](CWidget* button) { OnGoToProvince(button); };
    m_backCallback.onClick = [this] { OnBackFromIdeaSelection(); };
    m_chosenCallback.onClicked = [this](CWidget* button) { OnIdeaChosen(button); };
    m_rulerCallback.onClick = [this] { OnRulerClicked(); };
    // The column is captured by value, as the loop variable is gone when a click arrives.
    for (int32_t column = 0; column < 5; ++column)
        m_sortCallbacks[column].onClick = [this, column] { SortBy(column); };
    BuildWindow(templateName);
    SetSubWindows({"fog", "province_listing"});
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    if (CFixedWindow* listing = window->GetWindow("province_listing"))
        for (int32_t column = 0; column < 5; ++column)
            if (CButton* sort = listing->GetButton(SORT_BUTTONS[column]))
                sort->AddListener(&m_sortCallbacks[column]);
    if (CButton* ruler = FindClickable(window, "ruler"))
        ruler->AddListener(&m_rulerCallback);
    // The selection window is created beside the view's window, not inside it. Showing, hiding,
    // closing and finding tooltips in it must therefore be handled separately in this class.
    m_selectWindow =
        owner.GetViewIdler().GetGui().CreateWindow("domestic_overview_idea_select", owner.GetWindowParent());
    if (m_selectWindow != nullptr) {
        HideSelectWindow();
        if (CButton* back = m_selectWindow->GetButton("back_button"))
            back->AddListener(&m_backCallback);
    }
}

// Takes the widgets apart before resetting the callbacks they were given. The province rows hold
// m_provinceCallback, so they are destroyed while that callback still exists.
CCountryView::~CCountryView()
{
    CGuiManager& gui = GetOwner().GetViewIdler().GetGui();
    // Contains is asked before the pointer is used, since the gui may already have removed the
    // window.
    if (m_selectWindow != nullptr && gui.Contains(m_selectWindow)) {
        if (CButton* back = m_selectWindow->GetButton("back_button"))
            back->RemoveListener(&m_backCallback);
        m_selectWindow->CloseAll();
    }
    m_selectWindow = nullptr;
    if (CFixedWindow* window = GetWindow(); window != nullptr && gui.Contains(window))
        if (CFixedWindow* listing = window->GetWindow("province_listing"))
            if (CListBox* list = listing->GetListBox("list_provinces"))
                list->DestroyAllRows();
    for (CMemberCallback& sort : m_sortCallbacks)
        sort.Reset();
    m_slotCallback.Reset();
    m_provinceCallback.Reset();
    m_backCallback.Reset();
    m_chosenCallback.Reset();
    m_rulerCallback.Reset();
}

CFixedWindow* CCountryView::GetFog() const
{
    return GetWindow() != nullptr ? GetWindow()->GetWindow("fog") : nullptr;
}

// Opening the view always starts from a fresh state: selection closed, slots and modifiers
// rebuilt, provinces sorted by name. The base Show runs first, as RebuildIdeaSlots asks IsShown
// before it shows its listing.
void CCountryView::Show()
{
    CDomesticView::Show();
    if (m_selectWindow != nullptr)
        HideSelectWindow();
    FillTexts();
    RebuildIdeaSlots();
    UpdateBonusMark();
    RebuildTempModifiers();
    BuildProvinceItems();
    // Recorded together with the sort below, so that a first click on the name button finds its
    // own column and reverses the list.
    m_sortColumn = PROVINCE_COLUMN_NAME;
    SortProvinceItems(m_provinces, PROVINCE_COLUMN_NAME);
    FillProvinceList();
    if (GetWindow() != nullptr)
        GetWindow()->BringToFront();
}

// Callers must check m_selectWindow for null first; this function does not.
void CCountryView::HideSelectWindow()
{
    // The idea choices are added to the window: its Hide leaves them shown.
    m_selectWindow->Hide();
    m_selectWindow->HideAddedWidgets();
}

void CCountryView::Hide()
{
    if (m_selectWindow != nullptr)
        HideSelectWindow();
    CDomesticView::Hide();
}

void CCountryView::FillTexts()
{
    CFixedWindow* window = GetWindow();
    const CCountry* country = PlayerCountry(GetOwner());
    if (window == nullptr || country == nullptr)
        return;
    // The ruler is looked up by id here. If he turns out invalid, the portrait is set with a null
    // pointer instead of with the character.
    const CCharacter& ruler = ResolveCharacter(country->GetMonarch().GetId());
    SetElementText(window, "nation", country->GetName());
    SetElementText(window, "domestictext_culture", country->GetPrimaryCulture().GetLocalisedName());
    SetElementText(window, "domestictext_reputation", tooltips::Reputation(*country, false).GetHeader());
    SetElementText(window, "rulername", ruler.GetName());
    SetElementText(window, "rulertitle", country->GetRulerTitle());
    SetCharacterPortrait(window->GetIcon("ruler"), ruler.IsValid() ? &ruler : nullptr);
    if (CFixedWindow* fog = GetFog()) {
        SetElementText(fog, "label_fog", country->GetGovernment().GetName());
        SetElementText(fog, "label_ideas", Localised("NATIONAL_IDEAS"));
    }
    // The hint key is chosen from the ruler's effective attributes, and the text then gets the
    // ruler's title in place of RULER.
    CInternationalizedText hint = GetText(
        TARN_SOURCE_LOCATION,
        OverviewHintKey(country->GetFreeIdeaSlots(), ruler.GetEffectiveAttribute(ATTRIBUTE_MARTIAL),
                        ruler.GetEffectiveAttribute(ATTRIBUTE_CHARISMA), ruler.GetEffectiveAttribute(ATTRIBUTE_FINESSE)));
    hint.AddVariable("RULER", country->GetRulerTitle());
    SetElementText(window, "guide", hint.GetString(GetSettings().GetTextFormat()));
}

void CCountryView::Update()
{
    if (!IsShown())
        return;
    const CCountry* country = PlayerCountry(GetOwner());
    if (country == nullptr)
        return;
    // Copied into a list of base pointers so that it can be compared with m_shownTriggered. The
    // comparison goes by address and order: a modifier that appears, vanishes or changes place
    // causes a rebuild, and an unchanged list leaves the rows alone.
    std::vector<const CStaticModifier*> triggered(country->GetActiveTriggeredModifiers().begin(),
                                                  country->GetActiveTriggeredModifiers().end());
    std::vector<const CStaticModifier*> timed;
    for (const CTimedModifier& modifier : country->GetTimedModifiers())
        timed.push_back(modifier.GetModifier());
    if (triggered != m_shownTriggered || timed != m_shownTimed)
        RebuildTempModifiers();
    // This notices idea changes made while the view is open, for example when a posted command
    // takes effect after ApplyIdeaChoice has already redrawn the slots. The rebuild clears
    // m_selectedSlot, so a selection window still open loses its target.
    if (AreIdeasStale()) {
        RebuildIdeaSlots();
        UpdateBonusMark();
    }
}

// Checks both directions: a real idea of the country that no slot shows, and a slot showing an
// idea the country no longer holds. Either test alone would miss a pure loss or a pure gain. Empty
// slots are skipped in the second test, as they have no idea to look for.
bool CCountryView::AreIdeasStale() const
{
    const CCountry* country = PlayerCountry(GetOwner());
    if (country == nullptr)
        return false;
    for (const CIdea* idea : RealIdeas(*country))
        if (std::none_of(m_ideaSlots.begin(), m_ideaSlots.end(), [idea](const SIdeaButton& s) { return s.idea == idea; }))
            return true;
    return std::any_of(m_ideaSlots.begin(), m_ideaSlots.end(),
                       [country](const SIdeaButton& s) { return s.idea != nullptr && !HoldsIdea(*country, *s.idea); });
}

// Sets the frame of the mark: 2 when the country reports its idea slots as filled, otherwise 1.
void CCountryView::UpdateBonusMark()
{
    const CCountry* country = PlayerCountry(GetOwner());
    CFixedWindow* fog = GetFog();
    if (country == nullptr || fog == nullptr)
        return;
    if (CIcon* bonus = fog->GetIcon("bonus_checkbox"))
        bonus->SetSecondFrame(static_cast<int16_t>(country->HasIdeaSlotsFilled() ? 2 : 1));
}

void CCountryView::RebuildTempModifiers()
{
    // Cleared before the early return, so that the lists never claim rows that were not made. If
    // the box was missing, the next Update with an active modifier sees a difference and tries
    // again.
    m_shownTriggered.clear();
    m_shownTimed.clear();
    CFixedWindow* fog = GetFog();
    const CCountry* country = PlayerCountry(GetOwner());
    CListBox* box = fog != nullptr ? fog->GetListBox("temp_mods_box") : nullptr;
    if (box == nullptr || country == nullptr)
        return;
    // The box stays hidden while its rows are replaced. Each new row is handed to the box on
    // creation, and the next DestroyAllRows removes it.
    box->Hide();
    box->DestroyAllRows();
    CGuiManager& gui = GetOwner().GetViewIdler().GetGui();
    // The expiry is passed as a pointer so that null can mean a modifier without an end date; the
    // row copies the date and does not keep the pointer.
    const auto add = [&](const CStaticModifier* modifier, const CDate* expiry) {
        box->AddRow(new CTempModifierEntry(gui, box->GetContainer(), modifier, expiry));
    };
    for (const CTriggeredModifier* modifier : country->GetActiveTriggeredModifiers()) {
        m_shownTriggered.push_back(modifier);
        add(modifier, nullptr);
    }
    for (const CTimedModifier& modifier : country->GetTimedModifiers()) {
        m_shownTimed.push_back(modifier.GetModifier());
        add(modifier.GetModifier(), &modifier.GetDate());
    }
    box->Show();
}

// --- Idea slots -----------------------------------------------------------------

CButton* CCountryView::AddIdeaButton(const CIdea* idea, CMemberCallback* callback, int32_t n, int32_t x, int32_t y,
                                     CFixedWindow& listing, const std::string& type)
{
    // Returns null when the gui cannot create the type. Callers still record the slot or the
    // choice, so later code compares and tests the button pointer before using it.
    CIcon* button = GetOwner().GetViewIdler().GetGui().CreateIcon(type);
    if (button == nullptr)
        return nullptr;
    if (callback != nullptr)
        button->AddListener(callback);
    button->SetPosition(Pack(x, y));
    button->SetSprite(IdeaSprite(GetOwner().GetViewIdler().GetGui(), idea));
    // The counter n makes the names distinct within the listing, as in "idea_button0" and
    // "idea_button1".
    listing.AddWindow(type + std::to_string(n), button);
    button->Show();
    return button;
}

// Places the group's mark over an idea button and, for an idea from another group, a second mark
// at the same position. Both are remembered with the group's index, from which GetTooltip finds
// the group's name.
void CCountryView::AddIdeaGroupMarkers(const CIdeaGroup* group, int32_t n, int32_t x, int32_t y,
                                       CFixedWindow& listing, bool matched)
{
    CGuiManager& gui = GetOwner().GetViewIdler().GetGui();
    const CPoint offset = PositionOf(gui, "overview_idea_overlay_offset");
    if (group != nullptr)
        if (CIcon* mark = gui.CreateIcon("idea_group")) {
            mark->SetPosition(Pack(x + offset.x, y + offset.y));
            // Frames are shifted by one against the group index: group 2 uses frame 3. Frame 1 is
            // the one used below for the mismatch mark.
            mark->SetSecondFrame(static_cast<int16_t>(group->GetIndex() + 1));
            listing.AddWindow("idea_button_overlay" + std::to_string(n), mark);
            mark->Show();
            m_groupMarkers.emplace_back(mark, group->GetIndex());
        }
    if (!matched)
        if (CIcon* mark = gui.CreateIcon("idea_group")) {
            mark->SetPosition(Pack(x + offset.x, y + offset.y));
            mark->SetSecondFrame(1);
            listing.AddWindow("idea_button_overlay_unmatch" + std::to_string(n), mark);
            mark->Show();
            if (group != nullptr)
                m_groupMarkers.emplace_back(mark, group->GetIndex());
        }
}

void CCountryView::RebuildIdeaSlots()
{
    // Index, slots and markers are dropped before the listing removes its widgets, so none of them
    // can refer to a button that is gone. This also holds when the function returns early for lack
    // of a listing or a country.
    m_selectedSlot = -1;
    m_ideaSlots.clear();
    m_groupMarkers.clear();
    CFixedWindow* fog = GetFog();
    const CCountry* country = PlayerCountry(GetOwner());
    CFixedWindow* listing = fog != nullptr ? fog->GetWindow("ideas_listing") : nullptr;
    if (listing == nullptr || country == nullptr)
        return;
    listing->RemoveAddedWindows();
    const CGovernment& government = country->GetGovernment();
    const int32_t step = PositionOf(GetOwner().GetViewIdler().GetGui(), "overview_idea_offset").x;
    // Centres the row of slots in the listing. With a width of 400, four slots and a step of 60,
    // the first slot starts at 200 - 4 * 60 * 0.5 = 80.
    const int32_t x0 = static_cast<int32_t>(listing->GetSize().x / 2 -
                                            static_cast<double>(government.GetIdeaSlotTotal()) * step * 0.5);
    // Two parallel lists: place i of slots is the number of slots the government grants to the
    // group at place i. PlanIdeaSlots relies on that pairing.
    std::vector<const CIdeaGroup*> groups;
    std::vector<int32_t> slots;
    for (const CIdeaGroup* group : GetIdeaDatabase().GetGroups()) {
        groups.push_back(group);
        slots.push_back(government.GetIdeaSlots(group->GetIndex()));
    }
    int32_t n = 0;
    for (const SIdeaSlotPlan& slot : PlanIdeaSlots(groups, slots, RealIdeas(*country), x0, step)) {
        CButton* button = AddIdeaButton(slot.idea, &m_slotCallback, n, slot.x, 0, *listing, "idea_button");
        // The place in m_ideaSlots is what m_selectedSlot refers to. It follows the order of the
        // plan, which may differ from the order on screen.
        m_ideaSlots.push_back({slot.idea, button});
        AddIdeaGroupMarkers(slot.group, n, slot.x, 0, *listing, slot.matched);
        ++n;
    }
    if (IsShown())
        listing->Show();
}

// Finds the clicked slot by its button and fills the selection window with the ideas of each group
// that has a positive index. The old selection is forgotten first, so a click that matches no slot
// leaves nothing selected and opens nothing.
void CCountryView::OnIdeaSlotClicked(CWidget* button)
{
    m_selectionIdeas.clear();
    m_selectedSlot = -1;
    for (size_t i = 0; i < m_ideaSlots.size(); ++i)
        if (button != nullptr && m_ideaSlots[i].button == button)
            m_selectedSlot = static_cast<int32_t>(i);
    const CCountry* country = PlayerCountry(GetOwner());
    if (m_selectedSlot < 0 || m_selectWindow == nullptr || country == nullptr)
        return;
    CFixedWindow* listing = m_selectWindow->GetWindow("ideas_listing");
    if (listing == nullptr)
        return;
    // The choices of the last opening are removed before new ones are added under the same names;
    // m_selectionIdeas was emptied above, so it holds no pointers to them.
    listing->RemoveAddedWindows();
    const CPoint step = PositionOf(GetOwner().GetViewIdler().GetGui(), "select_idea_offset");
    const bool replacing = m_ideaSlots[static_cast<size_t>(m_selectedSlot)].idea != nullptr;
    const bool unstable = country->GetStability().GetThousandths() < 0;
    int32_t n = 0;
    for (const CIdeaGroup* group : GetIdeaDatabase().GetGroups()) {
        if (group == nullptr || group->GetIndex() <= 0)
            continue;
        SetElementText(m_selectWindow, "idea_type_label_" + std::to_string(group->GetIndex()),
                       "\xA7W" + group->GetLocalisedName());
        int32_t x = 0;
        // Each group gets a row of its own, with group 1 at the top: for a vertical step of 70,
        // group 3 lies at y = 140. Groups with index 0 or less were skipped above, so y is not
        // negative for a positive step.
        const int32_t y = step.y * (group->GetIndex() - 1);
        for (const CIdea* idea : group->GetIdeas()) {
            CButton* choice = AddIdeaButton(idea, &m_chosenCallback, n, x, y, *listing, "idea_button");
            // Recorded even when the button could not be created; OnIdeaChosen ignores null
            // buttons, so such an entry can never be picked.
            m_selectionIdeas.push_back({idea, choice});
            if (choice != nullptr &&
                (!idea->IsAllowed(GetOwner().GetPlayerTag()) || HoldsIdea(*country, *idea) || (replacing && unstable))) {
                choice->Disable();
                // The idea sprites have one frame: a disabled one is drawn grey.
                choice->SetColor(DISABLED_IDEA_TINT);
            }
            x += step.x;
            ++n;
        }
    }
    m_selectWindow->Show();
    m_selectWindow->BringToFront();
}

// Translates the clicked button back into its idea and asks for confirmation. Nothing is changed
// here: the command is posted later, from ApplyIdeaChoice.
void CCountryView::OnIdeaChosen(CWidget* button)
{
    const CIdea* idea = nullptr;
    for (const SIdeaButton& choice : m_selectionIdeas)
        if (button != nullptr && choice.button == button)
            idea = choice.idea;
    // A click that reaches a disabled choice is dropped, so ideas greyed out by OnIdeaSlotClicked
    // cannot get as far as the dialog.
    if (const auto* clicked = dynamic_cast<const CButton*>(button); clicked != nullptr && clicked->IsDisabled())
        return;
    // The slots may have been rebuilt by Update while the selection was open, which resets the
    // index to -1. There is then no slot to apply a choice to, and the whole view is closed.
    if (m_selectedSlot < 0 || static_cast<size_t>(m_selectedSlot) >= m_ideaSlots.size()) {
        Hide();
        return;
    }
    // The dialog needs the idler in its role as popup owner. If the idler has no such role, the
    // click has no effect.
    auto* popups = dynamic_cast<CPopupOwner*>(&GetOwner().GetViewIdler());
    if (idea == nullptr || popups == nullptr)
        return;
    GetOwner().GetViewIdler().AddPopup(std::make_unique<CIdeaConfirmDialog>(
        *popups, GetOwner(), *idea, m_ideaSlots[static_cast<size_t>(m_selectedSlot)].idea));
}

// Called by the confirmation dialog. When the idea, the country or the selected slot is missing,
// it posts nothing but still closes the selection and returns to the overview.
void CCountryView::ApplyIdeaChoice(const CIdea* idea)
{
    const CCountry* country = PlayerCountry(GetOwner());
    if (idea != nullptr && country != nullptr && m_selectedSlot >= 0 &&
        static_cast<size_t>(m_selectedSlot) < m_ideaSlots.size()) {
        SIdeaButton& slot = m_ideaSlots[static_cast<size_t>(m_selectedSlot)];
        // The place of the replaced idea in the country's slots; for an
        // empty slot the first slot holding nothing, so that a real idea
        // is never replaced by a fill.
        const auto& held = country->GetIdeas();
        // Slots on screen are ordered by group and the country's list is not, so the screen index
        // cannot serve as the position. If the country holds a, null, b, an empty slot gives
        // position 1 and replacing b gives 2.
        int32_t position = -1;
        for (size_t i = 0; i < held.size() && position < 0; ++i)
            if (slot.idea != nullptr ? held[i] == slot.idea : (held[i] == nullptr || !held[i]->IsValid()))
                position = static_cast<int32_t>(i);
        // With no matching entry, the position is the number of ideas the country reports.
        if (position < 0)
            position = country->GetNumOfIdeas();
        GetOwner().PostCommand(std::make_unique<CChangeIdeaCommand>(GetOwner().GetPlayerTag(), idea, position));
        slot.idea = idea;
    }
    if (m_selectWindow != nullptr)
        HideSelectWindow();
    // Redraws from the country's current ideas and clears m_selectedSlot, so a second call cannot
    // apply to the same slot without a new click.
    Show();
}

void CCountryView::OnBackFromIdeaSelection()
{
    if (m_selectWindow != nullptr)
        HideSelectWindow();
    Show();
}

// Describes an idea in the selection window, with what stands in the way of choosing it. The
// reasons form an else chain, so one at most is given: already held, then requirements not met,
// then stability below zero for a change that costs some.
CTooltipText CCountryView::GetIdeaTooltip(const CIdea& idea) const
{
    CTooltipText tooltip;
    const CCountry* country = PlayerCountry(GetOwner());
    if (country == nullptr)
        return tooltip;
    // The index is checked against the current slots, because they may have been rebuilt while the
    // selection window stayed open.
    const bool replacing = m_selectedSlot >= 0 && static_cast<size_t>(m_selectedSlot) < m_ideaSlots.size() &&
                           m_ideaSlots[static_cast<size_t>(m_selectedSlot)].idea != nullptr;
    const bool costs = replacing && !IsFreeIdeaChange(*country, idea);
    std::string header = idea.GetName() + "\n";
    if (HoldsIdea(*country, idea)) {
        header += "\n" + Localised("IDEA_ALLREADY_SELECTED");
    } else if (!idea.IsAllowed(GetOwner().GetPlayerTag())) {
        // The requirements are evaluated for the player's country, so the scope is set to its tag
        // before the trigger writes out its conditions.
        CScope scope(0);
        scope.SetThis(GetOwner().GetPlayerTag());
        header += "\n" + Localised("IDEA_NOT_FULLFILL_PREQUES") + "\n" +
                  idea.GetTrigger().GetChildrenTooltip(scope, false, 0);
    } else if (costs && country->GetStability().GetThousandths() < 0) {
        header += "\n" + Localised("IDEA_NOT_POS_STAB") + "\n";
    }
    header += "\n";
    // The cost is stated whenever a paid replacement is in question, even if one of the reasons
    // above already rules the idea out.
    if (costs)
        header += PenaltyText() + "\n";
    header += idea.GetDescription();
    tooltip.SetHeader(header);
    tooltip.SetBody(idea.GetDescriptionText());
    return tooltip;
}

// --- Provinces ------------------------------------------------------------------

void CCountryView::BuildProvinceItems()
{
    m_provinces.clear();
    const CCountry* country = PlayerCountry(GetOwner());
    if (country == nullptr)
        return;
    m_provinces.reserve(static_cast<size_t>(country->GetOwnedProvinces().GetCount()));
    for (const int32_t index : country->GetOwnedProvinces()) {
        const CProvince* province = GetGameState()->GetProvince(index);
        if (province == nullptr)
            continue;
        const auto share = [province](int32_t kind) {
            // The -1 keeps a province without population apart from one with a share of 0: it
            // sorts below it, yet FormatPercent prints both as "0%".
            return province->HasPopulation() ? province->GetPopulationShare(kind).GetThousandths() : -1;
        };
        m_provinces.push_back(
            {province->GetName(), share(0), share(1), share(2), province->GetTradeGoods().GetIndex(), index});
    }
}

// Makes the rows anew from m_provinces in its present order. It neither sorts nor reads the game,
// so it can be called after any reordering of the items.
void CCountryView::FillProvinceList()
{
    CFixedWindow* listing = GetWindow() != nullptr ? GetWindow()->GetWindow("province_listing") : nullptr;
    CListBox* list = listing != nullptr ? listing->GetListBox("list_provinces") : nullptr;
    if (list == nullptr)
        return;
    list->DestroyAllRows();
    CGuiManager& gui = GetOwner().GetViewIdler().GetGui();
    for (const CProvinceListItem& item : m_provinces) {
        auto* row = new CListEntry(gui, list->GetContainer(), "province_entry");
        if (CFixedWindow* window = row->GetWindow()) {
            if (CButton* name = window->GetButton("province_name")) {
                name->SetText(item.name, nullptr);
                // One callback serves all rows; OnGoToProvince tells them apart by the text of the
                // clicked button, so that text has to remain the province's name.
                name->AddListener(&m_provinceCallback);
            }
            SetElementText(window, "citizens", FormatPercent(item.citizens));
            SetElementText(window, "freemen", FormatPercent(item.freemen));
            SetElementText(window, "slaves", FormatPercent(item.slaves));
            // The frame is the trade good's index plus one, and GetTooltip subtracts it again:
            // index 4 is drawn with frame 5 and looked up as 4.
            if (CIcon* goods = window->GetIcon("tradegoods"))
                goods->SetSecondFrame(static_cast<int16_t>(item.tradeGoods + 1));
        }
        list->AddRow(row);
    }
}

// Clicking the current column reverses the items instead of sorting again, so a third click
// restores the first order. Another column is sorted in its own direction and becomes the current
// one. Both cases work on the stored items and then refill the list.
void CCountryView::SortBy(int32_t column)
{
    if (column == m_sortColumn) {
        std::reverse(m_provinces.begin(), m_provinces.end());
    } else {
        SortProvinceItems(m_provinces, column);
        m_sortColumn = column;
    }
    FillProvinceList();
}

void CCountryView::OnGoToProvince(CWidget* button)
{
    if (const auto* name = dynamic_cast<const CButton*>(button))
        GetOwner().GetViewIdler().GoToProvinceByName(name->GetText());
}

// The ruler is looked up at the time of the click, so a change of ruler since the last Show is
// followed. An invalid one opens nothing.
void CCountryView::OnRulerClicked()
{
    const CCountry* country = PlayerCountry(GetOwner());
    if (country == nullptr)
        return;
    const CCharacter& ruler = ResolveCharacter(country->GetMonarch().GetId());
    if (ruler.IsValid())
        GetOwner().OpenDynasticView(ruler);
}

// --- Tooltips -------------------------------------------------------------------

CTooltipText CCountryView::GetTooltip(const CWidget& element) const
{
    CTooltipText tooltip;
    const CCountry* country = PlayerCountry(GetOwner());
    if (country == nullptr)
        return tooltip;
    // Widgets created at run time are matched first, by address: modifier rows, idea buttons and
    // group marks. The idea buttons share the type "idea_button", so a name test could not tell
    // which idea is meant.
    if (CFixedWindow* fog = GetFog())
        if (const CListBox* box = fog->GetListBox("temp_mods_box"))
            for (const CListEntry* row : box->GetRows())
                if (row->ContainsElement(&element))
                    if (const auto* entry = dynamic_cast<const CTempModifierEntry*>(row))
                        return entry->GetTooltip();
    for (const SIdeaButton& slot : m_ideaSlots)
        if (slot.button != nullptr && &element == slot.button) {
            if (slot.idea != nullptr) {
                tooltip.SetHeader(slot.idea->GetName());
                tooltip.SetBody(slot.idea->GetDescription());
            } else {
                tooltip.SetHeader(Localised("EMPTY_IDEA_SLOT"));
            }
            return tooltip;
        }
    for (const auto& [marker, group] : m_groupMarkers)
        if (marker == &element) {
            tooltip.SetHeader(GetIdeaDatabase().GetIdeaGroupByIndex(group).GetLocalisedName());
            return tooltip;
        }
    // The choices lie in the separate selection window, so they have to be answered before the
    // test that the element belongs to this view.
    if (m_selectWindow != nullptr && m_selectWindow->IsShown())
        for (const SIdeaButton& choice : m_selectionIdeas)
            if (choice.idea != nullptr && &element == choice.button)
                return GetIdeaTooltip(*choice.idea);
    if (!ContainsElement(element))
        return tooltip;
    const std::string& name = element.GetName();
    const std::string& type = element.GetTypeName();
    // An element matches by its own name or by the name of its type, so one test covers both ways
    // of identifying it.
    const auto is = [&name, &type](const char* wanted) { return name == wanted || type == wanted; };
    if (is("ruler")) {
        return ResolveCharacter(country->GetMonarch().GetId()).GetInfoText();
    } else if (is("overview_religion_icon")) {
        return tooltips::StateReligion(*country);
    } else if (is("domestictext_reputation") || is("label_reputation")) {
        return tooltips::Reputation(*country, is("domestictext_reputation"));
    } else if (is("domestictext_culture")) {
        return tooltips::PrimaryCulture(*country);
    } else if (is("sortbutton_citizens")) {
        tooltip.SetHeader(Localised("CITIZENS"));
        tooltip.SetBody(Localised("CITIZENS_DESC"));
    } else if (is("sortbutton_slaves")) {
        tooltip.SetHeader(Localised("SLAVES"));
        tooltip.SetBody(Localised("SLAVES_DESC"));
    } else if (is("sortbutton_freemen")) {
        tooltip.SetHeader(Localised("FREEMEN"));
        tooltip.SetBody(Localised("FREEMEN_DESC"));
    } else if (is("sortbutton_tradegoods")) {
        tooltip.SetHeader(Localised("TRADE_GOODS"));
    } else if (is("bonus_info") || is("bonus_checkbox") || is("label_fog") || is("label_fog_bg")) {
        tooltip.SetHeader(country->GetGovernment().GetName());
        tooltip.SetBody(country->GetGovernment().GetDescription());
    } else if (is("tradegoods")) {
        if (const auto* icon = dynamic_cast<const CIcon*>(&element)) {
            // The lower limit of 0 covers an icon whose frame was never set to a good, where
            // subtracting one could give a negative index.
            const CTradeGoods& goods = GetTradeGoodsDatabase().GetByIndex(std::max(icon->GetSecondFrame() - 1, 0));
            tooltip.SetHeader(goods.GetName());
            tooltip.SetBody(goods.GetDescription());
        }
    }
    return tooltip;
}

// --- Temporary modifier rows ----------------------------------------------------

CTempModifierEntry::CTempModifierEntry(CGuiManager& gui, CGraphicalObject* parent, const CStaticModifier* modifier,
                                       const CDate* expiry)
    : CListEntry(gui, parent, "overview_tempmod_entry"), m_modifier(modifier),
      m_expiry(expiry != nullptr ? *expiry : CDate())
{
    // Kept as a flag of its own, because the default date stored for a modifier without expiry
    // could not be told from a real one.
    m_expires = expiry != nullptr;
    if (GetWindow() == nullptr || modifier == nullptr)
        return;
    // Frames start at 1, so icon 4 becomes frame 5; a negative icon number is treated as 0 and
    // gets the first frame.
    if (CIcon* icon = GetWindow()->GetIcon("strip_temp_mods"))
        icon->SetSecondFrame(static_cast<int16_t>(std::max(modifier->GetIcon(), 0) + 1));
}

CTooltipText CTempModifierEntry::GetTooltip() const
{
    CTooltipText tooltip;
    if (m_modifier == nullptr)
        return tooltip;
    tooltip.SetHeader(m_modifier->GetName() + "\n" + m_modifier->GetDescription());
    std::string body = ViewText("desc_" + m_modifier->GetKey());
    // The expiry line is added while the end date still lies ahead. On the date itself, or later,
    // the text is shown without it.
    if (m_expires && GetGameState() != nullptr && GetGameState()->GetDate() < m_expiry) {
        CInternationalizedText expires = GetText(TARN_SOURCE_LOCATION, "EXPIRES_ON");
        expires.AddVariable("DATE", m_expiry.ToLongText(false, GetSettings().GetTextFormat()));
        body += "\n" + expires.GetString(GetSettings().GetTextFormat());
    }
    tooltip.SetBody(body);
    return tooltip;
}

// --- Confirmation ---------------------------------------------------------------

CIdeaConfirmDialog::CIdeaConfirmDialog(CPopupOwner& popups, CDomesticViewOwner& screen, const CIdea& idea,
                                       const CIdea* replaced)
    : CPopupDialog(popups, "DefaultConfirm"), m_screen(screen), m_idea(&idea)
{
    const CCountry* country = PlayerCountry(screen);
    const auto& format = GetSettings().GetTextFormat();
    // The replaced idea decides between the two wordings and is not kept: the dialog stores just
    // the new idea. Which slot is meant stays with the view, in m_selectedSlot.
    if (replaced != nullptr) {
        SetTitle(Localised("CONFIRM_REPLACE_IDEA"));
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "CONFIRM_REPLACE_IDEA_DESC");
        text.AddVariable("ORIG_IDEA", "\xA7Y" + replaced->GetName() + "\xA7W");
        text.AddVariable("IDEA", "\xA7Y" + idea.GetName() + "\xA7W");
        const bool free = country != nullptr && IsFreeIdeaChange(*country, idea);
        // For a free change the PENALTY variable is empty, without even a line break, so the text
        // shows no gap where the cost would stand.
        text.AddVariable("PENALTY", free ? std::string() : PenaltyText() + "\n");
        SetDescription("\xA7W" + text.GetString(format));
    } else {
        SetTitle(Localised("CONFIRM_NEW_IDEA"));
        CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "CONFIRM_NEW_IDEA_DESC");
        text.AddVariable("IDEA", "\xA7Y" + idea.GetName() + "\xA7W");
        SetDescription("\xA7W" + text.GetString(format));
    }
}

// The dialog posts no command of its own but passes the idea to the view, which knows the slot. If
// the screen has no overview, the dialog just closes. The same happens to the choice if the slots
// were rebuilt meanwhile, since the view then has no selected slot.
void CIdeaConfirmDialog::Agree()
{
    // The view the screen holds now: a rebuild since the dialog opened
    // made another, whose selection starts empty.
    if (auto* view = dynamic_cast<CCountryView*>(m_screen.FindDomesticView(CDomesticView::OVERVIEW)))
        view->ApplyIdeaChoice(m_idea);
    CPopupDialog::Agree();
}

/*
 * Lists the existing nations in a sortable list and shows details, a hint and diplomatic actions
 * for the selected one. m_selected ties the parts together: a clicked row reports to
 * OnNationSelected, ShowNation stores the nation and fills the panel, and the tooltips, the
 * portrait and the action window read it from there. Sorting destroys and rebuilds the rows, then
 * marks the selected nation's row again. Update redraws the portrait when the nation changes and
 * closes the actions for the player's civil war opponent. Free functions hold the arithmetic for
 * colours, sort order and hint scores.
 */
#include "game/interface/domestic/diplomaticview.h"

#include "engine/graphics/color.h"
#include "engine/graphics/graphics.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/layouttype.h"
#include "engine/gui/listbox.h"
#include "engine/gui/overlappingbox.h"
#include "engine/gui/textbox.h"
#include "engine/gui/widget.h"
#include "engine/platform/localisation.h"
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "game/ai/aiking.h"
#include "game/ai/countryai.h"
#include "game/character/character.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/countryrelation.h"
#include "game/country/diplomacy.h"
#include "game/definitions/countrytechnology.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/government.h"
#include "game/definitions/idea.h"
#include "game/definitions/modifierkind.h"
#include "game/definitions/omen.h"
#include "game/definitions/religion.h"
#include "game/definitions/technology.h"
#include "game/definitions/technologydatabase.h"
#include "game/interface/diplomacy/diplomaticactionview.h"
#include "game/interface/domestic/domesticviewowner.h"
#include "game/interface/domestic/viewelements.h"
#include "game/interface/idler.h"
#include "game/interface/portrait.h"
#include "game/map/province.h"
#include "game/military/unitlist.h"
#include "game/state/gamestate.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// The index into these two arrays is also the index into m_sortCallbacks and m_descending, and is
// handed to CRelationSort as its key, so the orders must stay in step.
constexpr const char* SORT_BUTTONS[3] = {"sortbutton_nation", "sortbutton_relation", "sortbutton_ties"};
constexpr const char* SORT_TEXTS[3] = {"NATION", "RELATION", "TIES"};

// The tie kinds in the order of a row's icons, their texts and bits.
struct STie
{
    // The number HoldsTie switches on, also used as the frame of the tie's icon.
    int32_t kind;
    const char* key;
    // Distinct powers of two, so one tie outweighs all those below it together: 128 against 64 +
    // 32 + 16 + 8 + 4 + 2 + 1 = 127.
    int32_t bit;
};
// The order here is the order of the icons, and the bits fall along with it; moving an entry
// without changing its bit would make icons and sorting disagree.
constexpr STie TIES[8] = {
    {1, "TIE_WAR", 128},           {3, "TIE_WAR_ALLY", 64},       {2, "TIE_ALLIANCE", 32},
    {4, "TIE_MILITARY_ACCESS", 16}, {6, "TIE_TAKING_TRIBUTE", 8}, {5, "TIE_PAYING_TRIBUTE", 4},
    {7, "TIE_TRADEROUTE", 2},       {8, "TIE_TRADEACCESS", 1},
};

// With a null variable the text is used as it is and value is ignored.
std::string Format(const char* key, const char* variable, const std::string& value)
{
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
    if (variable != nullptr)
        text.AddVariable(variable, value);
    return text.GetString(GetSettings().GetTextFormat());
}

// Looks in the table of the first country, so swapping the arguments reads the other side's
// record. Returns null when that country is not found or the index lies outside its table; callers
// then take the relation as 0 or as having no ties.
CCountryRelation* RelationOf(const CCountryTag& from, const CCountryTag& to)
{
    const CCountry* country = CountryOf(from);
    if (country == nullptr || to.GetIndex() < 0 || to.GetIndex() >= country->GetRelationCount())
        return nullptr;
    return &country->GetRelation(to.GetIndex());
}

int32_t TributeValue(const CCountryRelation& relation)
{
    // Unions and tributes share one slot. The cast yields null for an empty slot or for anything
    // that is not a tribute, and the value is then 0.
    const auto* tribute = dynamic_cast<const CTributeRelation*>(relation.GetUnionOrTribute());
    return tribute != nullptr ? tribute->GetValue().GetThousandths() : 0;
}

bool HoldsTie(const CCountryRelation& relation, int32_t kind)
{
    // Kinds 5 and 6 are told from the other nation's side, 5 when it pays and 6 when it receives,
    // which agrees with their texts in TIES. An unknown kind is not held.
    switch (kind) {
    case 1:
        return relation.IsAtWar();
    case 2:
        return relation.HasAlliance();
    case 3:
        return relation.IsWarAlly();
    case 4:
        return relation.HasMilitaryAccess();
    case 5:
        return relation.OtherPaysTribute();
    case 6:
        return relation.OtherReceivesTribute();
    case 7:
        return relation.IsTrading();
    case 8:
        return relation.HasTradeAccess();
    default:
        return false;
    }
}

float Strength(const CCountry& country)
{
    // Thousandths become a plain number: 12500 gives 12.5.
    return static_cast<float>(SumArmyStrength(country.GetUnits()).GetThousandths()) / 1000.0f;
}

float Thousandths(CFixedPoint value)
{
    return static_cast<float>(value.GetThousandths()) / 1000.0f;
}

std::string WholePart(CFixedPoint value)
{
    // Integer division cuts toward zero: 2750 gives "2", -1500 gives "-1" and -500 gives "0".
    return std::to_string(value.GetThousandths() / 1000);
}
} // namespace

// Adds up the bits of the ties held, for sorting. A war and a trade route give 128 + 2 = 130,
// which ranks above an alliance with military access at 32 + 16 = 48.
int32_t GetTieMask(const CCountryRelation& relation)
{
    int32_t mask = 0;
    for (const STie& tie : TIES)
        if (HoldsTie(relation, tie.kind))
            mask |= tie.bit;
    return mask;
}

CColor RelationColor(int32_t wholeRelation)
{
    // Maps -200..200 onto 0..1 and clamps what lies beyond. -200 gives red 1, green 0, blue 0.5; 0
    // gives 0.5, 0.5, 0; 200 gives 0, 1, 0.5.
    const float share = std::clamp((static_cast<float>(wholeRelation) + 200.0f) / 400.0f, 0.0f, 1.0f);
    return CColor(1.0f - share, share, std::fabs(0.5f - share), 1.0f);
}

// True means that the added item belongs in front of the listed one. InsertNation relies on this
// direction.
bool CRelationSort::Compare(const CNationListItem& listed, const CNationListItem& added) const
{
    switch (m_key) {
    case NATION: {
        // The names by their bytes, as unsigned values.
        const CCountry* a = CountryOf(listed.tag);
        const CCountry* b = CountryOf(added.tag);
        const std::string left = a != nullptr ? a->GetName() : std::string();
        const std::string right = b != nullptr ? b->GetName() : std::string();
        // The names are passed in reverse, so this asks whether the listed name is the greater.
        // The casts matter where char is signed: bytes above 127 would otherwise sort before plain
        // letters.
        const bool greater = std::lexicographical_compare(right.begin(), right.end(), left.begin(), left.end(),
                                                          [](char x, char y) {
                                                              return static_cast<unsigned char>(x) <
                                                                     static_cast<unsigned char>(y);
                                                          });
        // Negation also makes equal names compare true, so in descending order a newcomer goes
        // ahead of an equal name. InsertNation copes with that, but std::sort needs a strict order
        // and could not use this function.
        return m_descending ? !greater : greater;
    }
    case RELATION:
        // Strict both ways, so nations with equal relations keep the order in which they were
        // added.
        return m_descending ? added.relation > listed.relation : added.relation < listed.relation;
    case TIES: {
        const int32_t player = GetGameState() != nullptr ? GetGameState()->GetPlayerTagIndex() : 0;
        const auto score = [player](const CCountryTag& tag) {
            // The player's own nation scores 0, as it has no ties to itself.
            if (tag.GetIndex() == player)
                return 0;
            // Read from the player's table, the same side the rows show their ties from.
            const CCountryRelation* relation = RelationOf(GetCountryDatabase().GetTagAt(GetGameState()->GetPlayerTagIndex()), tag);
            return relation != nullptr ? GetTieMask(*relation) : 0;
        };
        const int32_t a = score(listed.tag);
        const int32_t b = score(added.tag);
        return m_descending ? a < b : b < a;
    }
    default:
        return false;
    }
}

void InsertNation(std::vector<CNationListItem>& items, const CNationListItem& item, const CRelationSort& sort)
{
    // Walks from the back past the items the new one must precede. With relations 50 and 20 in
    // descending order, 30 passes 20, stops at 50 and lands between them. The vector must already
    // be sorted by the same rule.
    size_t place = items.size();
    while (place > 0 && sort.Compare(items[place - 1], item))
        --place;
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(place), item);
}

// The first condition that holds wins, so a bad war hides a threat and a threat hides target and
// tribute. The limits are strict: a target score of exactly 250 goes on to the next test.
const char* DiplomacyHintKey(bool badWar, bool threat, float targetScore, float tributeScore, float averageRelation)
{
    if (badWar)
        return "HINT_DIPLOMACY_BAD_WAR";
    if (threat)
        return "HINT_DIPLOMACY_THREAT";
    if (targetScore > 250.0f)
        return "HINT_DIPLOMACY_TARGET";
    if (tributeScore > 15.0f)
        return "HINT_DIPLOMACY_TRIBUTE";
    if (averageRelation < -50.0f)
        return "HINT_DIPLOMACY_BAD";
    return "HINT_DIPLOMACY_GOOD";
}

float TargetScore(float relation, bool rivals, float ownStrength, float theirStrength)
{
    // A side without an army gives 0, which also keeps the division below from meeting a zero.
    if (ownStrength <= 0.0f || theirStrength <= 0.0f)
        return 0.0f;
    // The ratio is folded to at most 1, so equal armies score highest whichever side is stronger.
    // Relation -100 with strengths 10 and 20 gives 300 * 0.5 = 150, and 400 * 0.5 = 200 for
    // rivals.
    float ratio = ownStrength / theirStrength;
    if (ratio > 1.0f)
        ratio = 1.0f / ratio;
    return (200.0f - relation + (rivals ? 100.0f : 0.0f)) * ratio;
}

float TributeScore(float relation, int32_t charisma, bool neighbour, float distance, float ownStability,
                   float theirStability, float ownStrength, float theirStrength)
{
    // Relation 100, charisma 8, a neighbour at distance 50, equal stability and strengths 30 and
    // 10 give 10 + 16 - 5 = 21, times 3 = 63. Without the common border it is -29, times 3 = -87.
    // A negative charisma counts as 0.
    float score = relation / 10.0f + 2.0f * static_cast<float>(std::max(charisma, 0));
    if (!neighbour)
        score -= 50.0f;
    score -= distance / 10.0f;
    score += 5.0f * ownStability - 5.0f * theirStability;
    // Superiority counts up to threefold, and the full 3 stands when the other side has no army
    // but the own side does. With no army on either side the result is minus infinity, which can
    // never become the best score.
    float ratio = 3.0f;
    if (theirStrength != 0.0f)
        ratio = std::min(ownStrength / theirStrength, 3.0f);
    else if (ownStrength <= 0.0f)
        return -std::numeric_limits<float>::infinity();
    return score * ratio;
}

// --- Rows -----------------------------------------------------------------------

CNationTieEntry::CNationTieEntry(CGuiManager& gui, CGraphicalObject* parent, int32_t kind, int32_t value)
    : CListEntry(gui, parent, "nation_tie_entry"), m_value(value), m_kind(kind)
{
    // The kind number doubles as the frame number, so the icon's frames must follow the numbering
    // of HoldsTie.
    if (GetWindow() != nullptr)
        if (CButton* icon = FindClickable(GetWindow(), "tie_icon"))
            icon->SetSecondFrame(static_cast<int16_t>(kind));
}

CTooltipText CNationTieEntry::GetTooltip() const
{
    CTooltipText tooltip;
    for (const STie& tie : TIES)
        if (tie.kind == m_kind) {
            tooltip.SetHeader(ViewText(tie.key));
            // Tribute ties also show their amount. m_value holds thousandths as TributeValue
            // returned them; the other kinds are created with 0 and show no body.
            if (m_kind == 5 || m_kind == 6)
                tooltip.SetBody("\xA4" + FixedPointToStringFixed(m_value, 1));
        }
    return tooltip;
}

CNationEntry::CNationEntry(CGuiManager& gui, CGraphicalObject* parent, const CCountryTag& nation,
                           const CCountryTag& player, std::function<void(CNationEntry&)> onSelected)
    : CListEntry(gui, parent, "nation_entry"), m_nation(nation), m_player(player), m_onSelected(std::move(onSelected))
{
    // The callback refers to this row, so it is taken off the button in the destructor.
    m_nameCallback.onClick = [this] { OnNameClicked(); };
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    const CCountryRelation* relation = RelationOf(player, nation);
    // Cut to a whole number toward zero, for both the text and the colour: 45900 shows as 45.
    const int32_t whole = relation != nullptr ? relation->GetValue().GetThousandths() / 1000 : 0;
    if (CButton* name = window->GetButton("name")) {
        name->SetText(NameText(), nullptr);
        name->AddListener(&m_nameCallback);
    }
    CInstantTextBox* shown = window->GetInstantTextBox("relation");
    if (shown != nullptr)
        shown->SetColor(RelationColor(whole));
    // The player's own row shows a dash in place of a number and gets no tie icons.
    if (nation.GetIndex() == player.GetIndex()) {
        if (shown != nullptr)
            shown->SetText("\xA7" "b-");
        return;
    }
    if (shown != nullptr)
        shown->SetText(std::to_string(whole));
    COverlappingElementsBox* ties = window->GetOverlappingElementsBox("ties");
    if (ties == nullptr || relation == nullptr)
        return;
    for (const STie& tie : TIES)
        if (HoldsTie(*relation, tie.kind)) {
            // Created without a parent, then placed in the overlapping box. m_ties keeps plain
            // pointers to the entries so that tooltips can find them.
            auto* entry = new CNationTieEntry(gui, nullptr, tie.kind,
                                              tie.kind == 5 || tie.kind == 6 ? TributeValue(*relation) : 0);
            m_ties.push_back(entry);
            ties->AddMember(entry);
        }
}

CNationEntry::~CNationEntry()
{
    // The row keeps no reference to the GUI, so it goes through the window's manager to check that
    // the window is still there before touching the button.
    if (CFixedWindow* window = GetWindow(); window != nullptr && window->GetManager() != nullptr &&
                                            window->GetManager()->Contains(window))
        if (CButton* name = window->GetButton("name"))
            name->RemoveListener(&m_nameCallback);
    m_nameCallback.Reset();
}

std::string CNationEntry::NameText() const
{
    const CCountry* country = CountryOf(m_nation);
    // A nation whose country is not found still gets its letters, with nothing after them.
    return "@" + m_nation.GetLetters() + (country != nullptr ? country->GetName() : std::string());
}

void CNationEntry::OnNameClicked()
{
    if (m_onSelected)
        m_onSelected(*this);
}

// Marks the row and rewrites the name, since the colour is a code in front of the text: W when
// selected, b otherwise.
void CNationEntry::SetNationSelected(bool selected)
{
    SetSelected(selected);
    if (GetWindow() != nullptr)
        if (CButton* name = GetWindow()->GetButton("name"))
            name->SetText((selected ? "\xA7W" : "\xA7" "b") + NameText(), nullptr);
}

bool CNationEntry::OwnsElement(const CWidget& element) const
{
    // The tie entries are asked separately from the row itself, so an element inside an icon is
    // also traced back to this nation.
    return ContainsElement(&element) ||
           std::any_of(m_ties.begin(), m_ties.end(), [&element](const CNationTieEntry* tie) {
               return tie->ContainsElement(&element);
           });
}

CTooltipText CNationEntry::GetTooltip(const CWidget& element) const
{
    CTooltipText tooltip;
    const CFixedWindow* window = GetWindow();
    const CCountry* player = CountryOf(m_player);
    if (window == nullptr || player == nullptr)
        return tooltip;
    // Matched by address, not by name, since other rows have a box of the same name.
    if (&element == window->GetInstantTextBox("relation")) {
        // The monthly change is shown per year: 0.25 a month reads as 3.00. A change of zero takes
        // the G colour of a gain.
        const float change = Thousandths(player->GetMonthlyRelationChange(m_nation));
        tooltip.SetHeader(ViewText("RELATION_CHANGE_VALUE") + " " + (change < 0.0f ? "\xA7R" : "\xA7G") +
                          FloatToStringFixed(change * 12.0f, 2) + "\xA7W");
        tooltip.SetBody(player->GetRelationChangeText(m_nation));
        return tooltip;
    }
    for (const CNationTieEntry* tie : m_ties)
        if (tie->ContainsElement(&element))
            return tie->GetTooltip();
    return tooltip;
}

// --- The view -------------------------------------------------------------------

CDiplomaticView::CDiplomaticView(const std::string& templateName, CDomesticViewOwner& owner) : CDomesticView(owner)
{
    // key is captured by value, so each button keeps its own column after the loop has ended.
    for (int32_t key = 0; key < 3; ++key)
        m_sortCallbacks[key].onClick = [this, key] { SortBy(key); };
    m_actionCallback.onClick = [this] { OnDiplomaticAction(); };
    m_portraitCallback.onClick = [this] { OnRulerPortrait(); };
    BuildWindow(templateName);
    SetSubWindows({"nation_list", "nation_info"});
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    if (CButton* action = window->GetButton("button_diplomaticaction"))
        action->AddListener(&m_actionCallback);
    // The sort buttons belong to the nation_list sub-window, so they are looked up there and not
    // in the main window.
    if (CFixedWindow* list = window->GetWindow("nation_list"))
        for (int32_t key = 0; key < 3; ++key)
            if (CButton* sort = list->GetButton(SORT_BUTTONS[key])) {
                sort->AddListener(&m_sortCallbacks[key]);
                sort->SetText(ViewText(SORT_TEXTS[key]), nullptr);
            }
    if (CFixedWindow* info = window->GetWindow("nation_info")) {
        if (CButton* portrait = FindClickable(info, "ruler_portrait"))
            portrait->AddListener(&m_portraitCallback);
        SetElementText(info, "ideas_label", "\xA7" "b" + ViewText("IDEAS"));
        SetElementText(info, "omen_label", "\xA7" "b" + ViewText("OMEN"));
    }
    if (CListBox* list = GetNationList())
        list->SetSingleChoice(true);
}

CDiplomaticView::~CDiplomaticView()
{
    m_actionView.reset();
    CFixedWindow* window = GetWindow();
    // The rows are destroyed while the view is still whole, because their click handlers capture
    // it.
    if (window != nullptr && GetOwner().GetViewIdler().GetGui().Contains(window))
        if (CListBox* list = GetNationList())
            list->DestroyAllRows();
    for (CMemberCallback& sort : m_sortCallbacks)
        sort.Reset();
    m_actionCallback.Reset();
    m_portraitCallback.Reset();
}

// Returns null when the window, its nation_list part or the list box is absent, so callers test
// the result.
CListBox* CDiplomaticView::GetNationList() const
{
    CFixedWindow* list = GetWindow() != nullptr ? GetWindow()->GetWindow("nation_list") : nullptr;
    return list != nullptr ? list->GetListBox("list_nations") : nullptr;
}

bool CDiplomaticView::IsNationSelected() const
{
    // Index 0 and the letters "XXX" both stand for no nation; either one is enough.
    return m_selected.GetIndex() != 0 && m_selected.GetLetters() != "XXX";
}

bool CDiplomaticView::IsCivilWarFaction(const CCountryTag& tag) const
{
    const CCountry* player = CountryOf(GetOwner().GetPlayerTag());
    // Compared by index. Without a player country the answer is false.
    return player != nullptr && player->GetCivilWarOpponent().GetIndex() == tag.GetIndex();
}

void CDiplomaticView::Show()
{
    CDomesticView::Show();
    // Forgetting the nation last drawn makes the next Update set the portrait again, as long as
    // the selected index differs from the default tag's.
    m_portraitNation = CCountryTag();
    // The panel is filled before the list is rebuilt; the rebuild then finds the row of m_selected
    // and marks it.
    ShowNation(m_selected);
    ResortNationList();
    if (GetWindow() != nullptr)
        GetWindow()->BringToFront();
}

void CDiplomaticView::Hide()
{
    CDomesticView::Hide();
    // The action window does not outlast the view on screen.
    CloseActionView();
}

void CDiplomaticView::CloseActionView()
{
    m_actionView.reset();
}

void CDiplomaticView::Update()
{
    if (!IsShown())
        return;
    // Tested again on each update while shown, so an action window already open closes as soon as
    // the selected nation becomes the player's civil war opponent.
    const bool faction = IsCivilWarFaction(m_selected);
    if (m_actionView != nullptr && faction)
        CloseActionView();
    else if (m_actionView != nullptr)
        m_actionView->UpdateList();
    if (CButton* action = GetWindow() != nullptr ? GetWindow()->GetButton("button_diplomaticaction") : nullptr) {
        if (faction)
            action->Disable();
        else
            action->Enable();
    }
    // ShowNation does not set the portrait; it is set here once the selected nation differs from
    // the one last drawn. A ruler who dies while the same nation stays selected therefore does not
    // trigger this by himself.
    if (m_portraitNation.GetIndex() != m_selected.GetIndex()) {
        m_portraitNation = m_selected;
        const CCountry* country = CountryOf(m_selected);
        CFixedWindow* info = GetWindow() != nullptr ? GetWindow()->GetWindow("nation_info") : nullptr;
        if (info != nullptr && country != nullptr) {
            const CCharacter& ruler = ResolveCharacter(country->GetMonarch().GetId());
            // A ruler that is not valid is passed on as null.
            SetCharacterPortrait(info->GetIcon("ruler_portrait"), ruler.IsValid() ? &ruler : nullptr);
        }
    }
}

void CDiplomaticView::SortBy(int32_t key)
{
    if (key < 0 || key >= 3)
        return;
    // The direction flips before the list is built, so clicking the same column twice reverses it.
    // Each column remembers its own direction while another one is in use.
    m_descending[key] = !m_descending[key];
    m_sortKey = key;
    RefreshNationList(m_descending[key], key);
}

void CDiplomaticView::ResortNationList()
{
    // Uses the last column and its direction without flipping it, unlike SortBy.
    RefreshNationList(m_descending[m_sortKey], m_sortKey);
}

void CDiplomaticView::RefreshNationList(bool descending, int32_t key)
{
    CListBox* list = GetNationList();
    const CGameState* game = GetGameState();
    if (list == nullptr || game == nullptr)
        return;
    const CCountryTag player = GetOwner().GetPlayerTag();
    // The list stays hidden until the new rows are in.
    list->Hide();
    list->DestroyAllRows();
    // The row this pointed to has just been destroyed, so the pointer must not survive into the
    // next click.
    m_selectedRow = nullptr;
    const CRelationSort sort(descending, key);
    std::vector<CNationListItem> items;
    const CCountryDatabase& countries = GetCountryDatabase();
    // Goes through the database in order and keeps the countries that exist, the player's own
    // among them. A nation without a relation record sorts as 0.
    for (int32_t i = 0; i < countries.GetCount(); ++i) {
        const CCountry* country = countries.GetCountry(i);
        if (country == nullptr || !country->Exists())
            continue;
        const CCountryTag tag = countries.GetTagAt(i);
        const CCountryRelation* relation = RelationOf(player, tag);
        InsertNation(items, {tag, relation != nullptr ? Thousandths(relation->GetValue()) : 0.0f}, sort);
    }
    for (const CNationListItem& item : items) {
        auto* row = new CNationEntry(GetOwner().GetViewIdler().GetGui(), list->GetContainer(), item.tag, player,
                                     [this](CNationEntry& clicked) { OnNationSelected(clicked); });
        // With nothing selected yet, the first nation in the current sort order becomes the
        // selection, so the default depends on the column.
        if (!IsNationSelected())
            m_selected = item.tag;
        if (item.tag.GetIndex() == m_selected.GetIndex())
            m_selectedRow = row;
        list->AddRow(row);
    }
    list->Show();
    // Done after all rows are added. When the selected nation is not listed any more, no row is
    // marked.
    if (m_selectedRow != nullptr)
        m_selectedRow->SetNationSelected(true);
}

void CDiplomaticView::OnNationSelected(CNationEntry& row)
{
    // A second click on the same row must not unmark it, hence the comparison.
    if (m_selectedRow != nullptr && m_selectedRow != &row)
        m_selectedRow->SetNationSelected(false);
    m_selectedRow = &row;
    row.SetNationSelected(true);
    ShowNation(row.GetNation());
    // An open action window follows the selection by closing and opening again. ShowNation has to
    // run first, because it sets the nation and province the new window is given. For a civil war
    // opponent it closes and stays closed.
    if (m_actionView != nullptr) {
        CloseActionView();
        OnDiplomaticAction();
    }
}

void CDiplomaticView::OnDiplomaticAction()
{
    if (!IsNationSelected() || IsCivilWarFaction(m_selected))
        return;
    // The province the view was opened on, as it stands: ShowNation keeps it
    // to the nation's own, and the barbarians are met over the player's
    // province they hold.
    IDiplomacyScreen* screen = GetOwner().GetDiplomacyScreen();
    if (screen == nullptr)
        return;
    // The new window is built before the assignment destroys a previous one, so for a moment both
    // exist.
    m_actionView = std::make_unique<CDiplomaticActionView>(*screen, GetOwner().GetPlayerTag(), m_selected, m_province);
}

void CDiplomaticView::OnRulerPortrait()
{
    const CCountry* country = CountryOf(m_selected);
    if (!IsNationSelected() || country == nullptr)
        return;
    // A nation without a valid ruler opens nothing.
    const CCharacter& ruler = ResolveCharacter(country->GetMonarch().GetId());
    if (ruler.IsValid())
        GetOwner().OpenDynasticView(ruler);
}

void CDiplomaticView::ShowNation(const CCountryTag& tag)
{
    // Show passes m_selected itself, so tag may be the very member written here.
    m_selected = tag;
    const CCountry* country = CountryOf(tag);
    // A province of the same nation is kept; otherwise the capital takes its place, or null when
    // the country is not found.
    if (m_province == nullptr || m_province->GetOwner().GetIndex() != tag.GetIndex())
        m_province = country != nullptr ? country->GetCapitalProvince() : nullptr;
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    // The hint is about the player's whole situation, not the nation shown, so it is written even
    // if the panel cannot be filled.
    SetElementText(window, "guide", BuildHint());
    CFixedWindow* info = window->GetWindow("nation_info");
    if (info == nullptr || country == nullptr)
        return;
    info->Show();
    SetElementText(info, "label_nation_name", tag.GetName());
    SetElementText(info, "form_of_government", country->GetGovernment().GetName());
    const CCharacter& ruler = ResolveCharacter(country->GetMonarch().GetId());
    SetElementText(info, "ruler", ViewText("RULED_BY") + " " + country->GetRulerTitle() + " " + ruler.GetName() + "\n");
    const CFixedPoint stability = country->GetStability();
    // std::to_string writes a minus but no plus, so the plus is added by hand: 2000 reads "+2" and
    // 0 reads "+0".
    SetElementText(info, "stability", std::string("\xA7" "b") + (stability.GetThousandths() >= 0 ? "+" : "") +
                                          WholePart(stability));
    SetElementText(info, "manpower", "\xA7" "b" + WholePart(country->GetManpower()));
    SetElementText(info, "gold", "\xA7" "b" + WholePart(country->GetTreasury()));
    SetElementText(info, "research",
                   "\xA7" "b" + FloatToStringFixed(Thousandths(country->GetMonthlyResearchPoints()), 1));
    ShowIdeas(*country);
    ShowOmen(*country);
    std::string text = country->GetBadboyText() + "\n";
    const CTechnologyDatabase& technologies = GetTechnologyDatabase();
    // Adds one line per technology with the level this nation has reached, below the badboy text.
    for (int32_t i = 0; i < technologies.GetTechnologyCount(); ++i)
        if (const CTechnology* technology = technologies.GetTechnologyByIndex(i))
            text += Format(technology->GetName().c_str(), nullptr, "") + ": " + std::to_string(country->GetTechnology().GetLevel(*technology)) + "\n";
    SetElementText(info, "info", text);
    ShowStatus(*country);
    // ShowNation can run while the main window is hidden; the panel shown above is then hidden
    // again, so that it does not appear alone.
    if (!window->IsShown())
        info->Hide();
}

void CDiplomaticView::ShowIdeas(const CCountry& country)
{
    // The main window must exist: ShowNation has checked it before calling this, ShowOmen and
    // ShowStatus.
    CFixedWindow* info = GetWindow()->GetWindow("nation_info");
    CFixedWindow* listing = info != nullptr ? info->GetWindow("small_ideas_listing") : nullptr;
    if (listing == nullptr)
        return;
    // The icons of the nation shown before are removed first, since the new ones reuse the same
    // numbered names.
    listing->RemoveAddedWindows();
    CGuiManager& gui = GetOwner().GetViewIdler().GetGui();
    const auto* offset = dynamic_cast<const CPositionType*>(gui.FindType("diplomacy_idea_offset_small"));
    // The spacing comes from the layout. Without that type it is 0 and all the icons lie on the
    // same spot.
    const int32_t step = offset != nullptr ? offset->GetPosition().x : 0;
    int32_t n = 0;
    for (const CIdea* idea : country.GetIdeas()) {
        // Skipped ideas do not advance n, so the icons stand without gaps. GetTooltip counts the
        // same way to match an icon with its idea.
        if (idea == nullptr || !idea->IsValid())
            continue;
        CIcon* button = gui.CreateIcon("idea_button_small");
        if (button == nullptr)
            break;
        const int32_t x = n * step;
        // x is cut to 16 bits before widening, so the upper half of the value stays zero. With a
        // step of 30, the third icon gets 60.
        button->SetPosition(static_cast<uint32_t>(static_cast<uint16_t>(x)));
        const std::string sprite = "GFX_idea_" + idea->GetKey();
        // An idea whose own sprite is not found falls back to a sprite of the interface, at its
        // normal scale.
        if (gui.GetGraphics() != nullptr && gui.GetGraphics()->FindSpriteType(sprite) != nullptr) {
            button->SetSprite(sprite);
            button->SetScale(0.5f);
        } else {
            button->SetSprite("GFX_scrollbar_down");
        }
        // GetTooltip looks the icons up by this name and number, so both places must agree.
        listing->AddWindow("idea_button_small" + std::to_string(n), button);
        button->Show();
        ++n;
    }
    if (CTextBox* label = info->GetTextBox("ideas_label")) {
        if (n > 0)
            label->Show();
        else
            label->Hide();
    }
    if (n > 0)
        listing->Show();
}

void CDiplomaticView::ShowOmen(const CCountry& country)
{
    CFixedWindow* info = GetWindow()->GetWindow("nation_info");
    CIcon* good = info->GetIcon("omen_icon_good");
    CIcon* bad = info->GetIcon("omen_icon_bad");
    CTextBox* label = info->GetTextBox("omen_label");
    const bool active = country.HasOmen();
    // A power of exactly 0 counts as unfavourable.
    const bool favourable = country.GetOmenPower().GetThousandths() > 0;
    // Icon numbers count from 0 and frames from 1: icon 3 uses frame 4, and a negative icon is
    // treated as 0 and uses frame 1.
    const int16_t frame = static_cast<int16_t>(std::max(country.GetOmen().GetIcon(), 0) + 1);
    for (CIcon* icon : {good, bad}) {
        if (icon == nullptr)
            continue;
        // The two comparisons agree for one icon only: the good one when favourable, the bad one
        // when not. Without an omen both are hidden.
        const bool shown = active && (icon == good) == favourable;
        if (shown) {
            icon->SetSecondFrame(frame);
            icon->Show();
        } else {
            icon->Hide();
        }
    }
    if (label != nullptr) {
        if (active)
            label->Show();
        else
            label->Hide();
    }
}

void CDiplomaticView::ShowStatus(const CCountry& country)
{
    CFixedWindow* info = GetWindow()->GetWindow("nation_info");
    CListBox* list = info->GetListBox("info_list");
    if (list == nullptr)
        return;
    list->DestroyAllRows();
    // One row a line of the status; a line the row's text box breaks keeps
    // its colour, and no line is cut short.
    std::string colour;
    // Taken by value because the colour may be put in front of it.
    for (std::string line : SplitString(country.GetDiplomaticStatusText(), '\n')) {
        if (line.empty())
            continue;
        // A line without a code takes over the last colour. After "\xA7YWars:" a plain "Rome" is
        // shown in Y as well; a line with codes but no Y sets the following ones to W.
        if (line.find('\xA7') == std::string::npos)
            line = colour + line;
        else
            colour = line.find("\xA7Y") != std::string::npos ? "\xA7Y" : "\xA7W";
        auto* row = new CListEntry(GetOwner().GetViewIdler().GetGui(), list->GetContainer(), "diplomacy_info_entry");
        if (CFixedWindow* window = row->GetWindow())
            SetElementText(window, "text", line);
        list->AddRow(row);
    }
}

std::string CDiplomaticView::BuildHint() const
{
    const CCountryTag playerTag = GetOwner().GetPlayerTag();
    const CCountry* player = CountryOf(playerTag);
    if (player == nullptr)
        return {};
    // War alone is not enough: the situation value must also be below 90.
    const bool badWar = player->IsAtWar() && player->GetWarSituation() < 90;
    const float ownStrength = Strength(*player);
    const CCountryDatabase& countries = GetCountryDatabase();
    // These two tags count as rivals of each other, which matters below only when the player is
    // one of them.
    const int32_t car = countries.FindTag("CAR").GetIndex();
    const int32_t trn = countries.FindTag("TRN").GetIndex();
    const CCharacter& ruler = ResolveCharacter(player->GetMonarch().GetId());
    const int32_t charisma = ruler.GetEffectiveAttribute(ATTRIBUTE_CHARISMA);
    float relationSum = 0.0f;
    int32_t relationCount = 0;
    // Both best scores start at 0, so only a positive score can name a country, and a score above
    // its hint's limit always has one.
    float bestTarget = 0.0f;
    float bestTribute = 0.0f;
    const CCountry* target = nullptr;
    const CCountry* tribute = nullptr;
    const CCountry* threat = nullptr;
    for (int32_t i = 0; i < countries.GetCount(); ++i) {
        const CCountry* other = countries.GetCountry(i);
        const CCountryTag tag = countries.GetTagAt(i);
        if (other == nullptr || tag.GetIndex() == playerTag.GetIndex() || !other->Exists())
            continue;
        const CCountryRelation* relation = RelationOf(playerTag, tag);
        const float r = relation != nullptr ? Thousandths(relation->GetValue()) : 0.0f;
        // Counted before the exclusions below, so the average also covers enemies in war and
        // tributaries.
        relationSum += r;
        ++relationCount;
        if (player->IsAtWarWith(tag) || other->IsTributary())
            continue;
        // Only a country with an AI and a king can be a threat. If several are hostile to the
        // player, the last one in database order is named.
        if (other->HasAI() && other->GetAI()->GetKing() != nullptr) {
            const auto& hostile = other->GetAI()->GetKing()->GetHostileCountries();
            for (const CCountryTag& enemy : hostile)
                if (enemy.GetIndex() == playerTag.GetIndex())
                    threat = other;
        }
        const bool rivals = (i == trn && playerTag.GetIndex() == car) || (i == car && playerTag.GetIndex() == trn);
        const float theirStrength = Strength(*other);
        // Targets are neighbours, or the rival even without a common border.
        if (player->IsNeighbour(tag) || rivals) {
            const float score = TargetScore(r, rivals, ownStrength, theirStrength);
            if (score > bestTarget) {
                bestTarget = score;
                target = other;
            }
        }
        // The relation is checked from both sides: neither record may hold a union or tribute, and
        // neither country may be at war with anyone.
        const CCountryRelation* back = RelationOf(tag, playerTag);
        if ((relation == nullptr || !relation->HasUnionOrTribute()) && !player->IsAtWar() &&
            (back == nullptr || !back->HasUnionOrTribute()) && !other->IsAtWar()) {
            const float score = TributeScore(r, charisma, player->IsNeighbour(tag),
                                             Thousandths(player->GetCapitalDistanceTo(tag)),
                                             Thousandths(player->GetStability()), Thousandths(other->GetStability()),
                                             ownStrength, theirStrength);
            // Strict, so the first of two equal scores stays.
            if (score > bestTribute) {
                bestTribute = score;
                tribute = other;
            }
        }
    }
    // With no other country left, the average is 0 instead of a division by zero.
    const float average = relationCount > 0 ? relationSum / static_cast<float>(relationCount) : 0.0f;
    const char* key = DiplomacyHintKey(badWar, threat != nullptr, bestTarget, bestTribute, average);
    const CCountry* named = nullptr;
    // The keys are compared by content, not by pointer. The hints for a bad war and for bad or
    // good relations name no country and pass no variable.
    if (std::string(key) == "HINT_DIPLOMACY_THREAT")
        named = threat;
    else if (std::string(key) == "HINT_DIPLOMACY_TARGET")
        named = target;
    else if (std::string(key) == "HINT_DIPLOMACY_TRIBUTE")
        named = tribute;
    return Format(key, named != nullptr ? "COUNTRY" : nullptr, named != nullptr ? named->GetName() : std::string());
}

CTooltipText CDiplomaticView::GetTooltip(const CWidget& element) const
{
    CTooltipText tooltip;
    const CCountry* country = CountryOf(m_selected);
    if (country == nullptr)
        return tooltip;
    // An element outside this window may belong to the action window or to a list row, asked in
    // that order.
    if (!ContainsElement(element)) {
        // The window of the actions toward the nation stands beside this
        // one: its envoy, its rows and their senate votes.
        if (m_actionView != nullptr)
            if (CTooltipText actions = m_actionView->GetTooltip(element); !actions.IsEmpty())
                return actions;
        return GetRowTooltip(element);
    }
    CFixedWindow* info = GetWindow()->GetWindow("nation_info");
    const std::string& name = element.GetName();
    const std::string& type = element.GetTypeName();
    // Either the instance name or the type name may match, so an element renamed in the layout is
    // still recognised by its type.
    const auto is = [&name, &type](const char* wanted) { return name == wanted || type == wanted; };
    const auto texts = [&tooltip](const char* header, const char* body) {
        tooltip.SetHeader(ViewText(header));
        if (body != nullptr)
            tooltip.SetBody(ViewText(body));
    };
    CFixedWindow* listing = info != nullptr ? info->GetWindow("small_ideas_listing") : nullptr;
    int32_t ideaNumber = -1;
    // Tries the numbered names that ShowIdeas gave out, 0 to 9, and stops at the first match; -1
    // means the element is no idea icon.
    for (int32_t i = 0; listing != nullptr && i < 10 && ideaNumber < 0; ++i)
        if (listing->FindElement("idea_button_small" + std::to_string(i)) == &element)
            ideaNumber = i;
    if (ideaNumber >= 0) {
        // The n-th button shows the n-th idea the nation holds.
        int32_t n = 0;
        // n++ is reached only for valid ideas, so the count follows the icons: if the first idea
        // is invalid, icon 0 belongs to the second.
        for (const CIdea* idea : country->GetIdeas())
            if (idea != nullptr && idea->IsValid() && n++ == ideaNumber) {
                tooltip.SetHeader(idea->GetName());
                tooltip.SetBody(idea->GetDescription());
            }
    } else if (is("religion_icon")) {
        tooltip.SetHeader(country->GetReligion().GetLocalisedName());
        tooltip.SetBody(country->GetReligion().GetCountryModifier().GetDescription());
    } else if (is("omen_icon_good") || is("omen_icon_bad")) {
        if (country->GetOmen().IsValid()) {
            tooltip.SetHeader(country->GetOmen().GetNameForReligion(country->GetReligion()));
            // Scaling is done on a local modifier, which leaves the omen's definition unchanged.
            // The text then shows the effect at the nation's present omen power.
            CModifier scaled;
            scaled.Add(country->GetOmen());
            scaled.Multiply(country->GetOmenPower());
            tooltip.SetBody(scaled.GetDescription());
        }
    } else if (is("ruler_portrait")) {
        // Returns at once, so an empty text does not fall through to the rows.
        return ResolveCharacter(country->GetMonarch().GetId()).GetInfoText();
    } else if (is("form_of_government")) {
        tooltip.SetHeader(country->GetGovernment().GetName());
        tooltip.SetBody(country->GetGovernment().GetDescription());
    } else if (is("stability")) {
        texts("STABILITY", "STABILITY_DESC");
    } else if (is("manpower")) {
        texts("MANPOWER", "MANPOWER_DESC");
    } else if (is("gold")) {
        texts("GOLD", "GOLD_DESC");
    } else if (is("research")) {
        texts("RESEARCH_MONTHLY", "RESEARCH_DESC");
    } else if (is("sortbutton_nation")) {
        texts("NATION_IRO", nullptr);
    } else if (is("sortbutton_relation")) {
        texts("RELATION_IRO", "RELATION_DRO");
    } else if (is("sortbutton_ties")) {
        texts("TIES_IRO", "TIES_DRO");
    } else if (is("button_diplomaticaction")) {
        texts("DIPLO_ACTION", nullptr);
    } else if (is("info")) {
        tooltip.SetHeader(FixedPointToStringFixed(country->GetBadboy().GetThousandths(), 2) + "/" +
                          FixedPointToStringFixed(country->GetBadboyLimit().GetThousandths(), 2));
        // 1000 thousandths is a factor of 1, so the breakdowns list the modifiers at their plain
        // size.
        const CFixedPoint unit = CFixedPoint::FromThousandths(1000);
        std::string body = ViewText("BADBOY_DRO_1") + "\xA7Y" +
                           country->GetModifier().GetBreakdownText(FindModifierKindIndex(KEYWORD_BADBOY), unit);
        const std::string limit =
            country->GetModifier().GetBreakdownText(FindModifierKindIndex(KEYWORD_BADBOY_LIMIT), unit);
        // A breakdown of at most one character counts as empty, and the part about the limit is
        // then left out with its heading.
        if (limit.size() > 1)
            body += "\n\xA7W" + ViewText("BADBOY_DRO_2") + "\xA7Y" + limit + "\xA7W";
        tooltip.SetBody(body);
    } else if (m_actionView != nullptr) {
        tooltip = m_actionView->GetTooltip(element);
    }
    // Whatever got no text above may still sit in a nation's row, so the list is asked last.
    if (tooltip.IsEmpty())
        return GetRowTooltip(element);
    return tooltip;
}

CTooltipText CDiplomaticView::GetRowTooltip(const CWidget& element) const
{
    // Other kinds of rows are passed over. OwnsElement also covers the tie icons, so hovering one
    // leads to its nation's entry, which picks the tie's text.
    if (const CListBox* list = GetNationList())
        for (const CListEntry* row : list->GetRows())
            if (const auto* entry = dynamic_cast<const CNationEntry*>(row); entry != nullptr && entry->OwnsElement(element))
                return entry->GetTooltip(element);
    return {};
}

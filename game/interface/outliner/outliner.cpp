/*
 * Keeps a list of the player's units, provinces, sieges and battles, grouped under headers, in
 * step with the game. Gather collects the objects of each group and MakeRow turns them into rows;
 * Open builds the whole list, while Refresh compares the rows with a new gathering and applies the
 * differences. The rows belong to m_groups and the list box merely displays them, so they must
 * leave the box before they are deleted. A single settings list of integers holds both the chosen
 * groups and the open state; check boxes edit it at once, and closing the configuration window
 * saves it.
 */
#include "game/interface/outliner/outliner.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/listbox.h"
#include "engine/gui/textbox.h"
#include "engine/platform/exception.h"
#include "engine/platform/log.h"
#include "game/country/country.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/outliner/outlinertexts.h"
#include "game/map/construction.h"
#include "game/map/province.h"
#include "game/military/combat.h"
#include "game/military/siegecombat.h"
#include "game/military/subunittype.h"
#include "game/military/unit.h"
#include "game/state/gamestate.h"

#include <algorithm>

namespace
{
// The order the headers are made in (they are found by their group).
constexpr int32_t HEADER_ORDER[] = {1, 6, 5, 7, 2, 3, 4, 8, 9, 10};

// Returns the live settings list, so edits take effect in memory at once; in this code
// OnConfigurationClose is what writes them to the file.
CList<int32_t>& SettingsList()
{
    return GetSettings().GetOutliner();
}

// Keeps the order in which objects are first met. Two units besieging the same province therefore
// give one entry, at the place of the first unit.
void AppendOnce(std::vector<const void*>& list, const void* object)
{
    if (std::find(list.begin(), list.end(), object) == list.end())
        list.push_back(object);
}

bool Holds(const std::vector<const void*>& list, const void* object)
{
    return std::find(list.begin(), list.end(), object) != list.end();
}
} // namespace

// --- Configuration rows ----------------------------------------------------------

COutlinerConfigurationEntry::COutlinerConfigurationEntry(COutliner& outliner, IOutlinerScreen& screen,
                                                         int32_t group, bool checked)
    : CListEntry(screen.GetWindowFactory(), screen.GetWindowParent(), "outliner_configuration_entry"),
      m_outliner(outliner), m_group(group)
{
    // The box gets its state before the listener is added, so this first Check or Uncheck does not
    // reach OnCheck or OnUncheck and leaves the settings alone.
    if (CCheckbox* box = GetCheckbox()) {
        if (checked)
            box->Check();
        else
            box->Uncheck();
        box->AddListener(this);
    }
    if (GetWindow() != nullptr)
        if (CInstantTextBox* text = GetWindow()->GetInstantTextBox("outliner_list_text"))
            text->SetText(GetOutlinerGroupName(group));
}

COutlinerConfigurationEntry::~COutlinerConfigurationEntry()
{
    // The row itself is the listener, so the box must forget it before the row is gone.
    if (CCheckbox* box = GetCheckbox())
        box->RemoveListener(this);
}

CCheckbox* COutlinerConfigurationEntry::GetCheckbox() const
{
    return GetWindow() != nullptr ? GetWindow()->GetCheckbox("outliner_checkbox") : nullptr;
}

void COutlinerConfigurationEntry::OnCheck()
{
    // Records the wish only; the group's rows are made by the next Refresh of an open outliner.
    m_outliner.SetGroupWanted(m_group, true);
    // Once only: a box and the list never disagree.
    if (!SettingsList().Contains(m_group))
        SettingsList().PushBack(m_group);
}

void COutlinerConfigurationEntry::OnUncheck()
{
    m_outliner.SetGroupWanted(m_group, false);
    // Repeats until nothing is found, so a number that stands in the list more than once goes
    // completely and the box stays unchecked next time.
    while (SettingsList().RemoveItem(m_group)) {
    }
}

// --- The outliner ----------------------------------------------------------------

COutliner::COutliner(IOutlinerScreen& screen) : m_screen(screen)
{
    m_closeCallback.onClick = [this] { OnConfigurationClose(); };
    CGuiManager& gui = screen.GetWindowFactory();
    m_window = gui.CreateWindow("outliner", screen.GetWindowParent());
    if (m_window != nullptr) {
        m_window->Hide();
        m_list = m_window->GetListBox("outliner_list");
    }
    // Each group learns its own index, so position and number agree everywhere m_groups is used.
    for (int32_t i = 0; i < OUTLINER_GROUP_COUNT; ++i)
        m_groups[static_cast<size_t>(i)].number = i;
    m_configuration = gui.CreateWindow("outliner_configuration", screen.GetWindowParent());
    if (m_configuration != nullptr) {
        m_closeButton = m_configuration->GetButton("close_button");
        if (m_closeButton != nullptr)
            m_closeButton->AddListener(&m_closeCallback);
        m_configurationList = m_configuration->GetListBox("outliner_configuration_list");
    }
    m_bottom = gui.CreateIcon("outliner_bottom", screen.GetWindowParent());
    if (m_bottom != nullptr && m_window != nullptr)
        m_window->AddWindow("bottom", m_bottom);

    // Every group starts neither shown nor wanted (the naval combats too, so
    // that a box and its rows agree); the settings list says the rest.
    bool open = false;
    // Removed nodes can still be linked in the list, which is why walks over it test IsRemoved
    // before using a value.
    for (const CListNode<int32_t>* node = SettingsList().GetHead(); node != nullptr; node = node->GetNext()) {
        if (node->IsRemoved())
            continue;
        const int32_t value = node->GetValue();
        // The open marker is tested before the range check so that it is never used as a group
        // index. Numbers outside the range are ignored. The opening itself waits until the
        // configuration rows exist.
        if (value == OUTLINER_OPEN_VALUE)
            open = true;
        else if (value >= 0 && value < OUTLINER_GROUP_COUNT)
            m_groups[static_cast<size_t>(value)].SetShown(true);
    }
    // Every group gets a row, chosen or not, and its box starts from the same settings list that
    // set the shown flags above.
    for (int32_t group = 1; group < OUTLINER_GROUP_COUNT; ++group) {
        auto row = std::make_unique<COutlinerConfigurationEntry>(*this, screen, group, SettingsList().Contains(group));
        if (m_configurationList != nullptr)
            m_configurationList->AddRow(row.get(), true);
        m_configurationRows.push_back(std::move(row));
    }
    if (m_configuration != nullptr)
        m_configuration->Hide();
    // Open returns at once for a window that is already shown, so the window has to be hidden
    // before the call below.
    if (m_window != nullptr)
        m_window->Hide();
    if (open)
        Open();
}

COutliner::~COutliner()
{
    // Each list box, button and window is looked up in the manager before it is touched, because
    // the GUI may have dropped it earlier than the outliner goes.
    CGuiManager& gui = m_screen.GetWindowFactory();
    // The list boxes would delete what they hold: the rows are the
    // outliner's.
    if (m_list != nullptr && gui.Contains(m_list))
        m_list->RemoveAllRows();
    if (m_configurationList != nullptr && gui.Contains(m_configurationList))
        m_configurationList->RemoveAllRows();
    // Comes after both boxes have let go of their rows and before the windows close, so neither
    // box is left with pointers to deleted rows.
    for (COutlinerGroup& group : m_groups)
        DeleteRows(group);
    m_configurationRows.clear();
    if (m_closeButton != nullptr && gui.Contains(m_closeButton))
        m_closeButton->RemoveListener(&m_closeCallback);
    for (CFixedWindow* window : {m_window, m_configuration})
        if (window != nullptr && gui.Contains(window))
            window->Close();
}

void COutliner::DeleteRows(COutlinerGroup& group)
{
    // Removed nodes are skipped because Refresh deletes the row of a node it removes; deleting it
    // here too would free it twice. Only the values are deleted during the walk, so stepping to
    // the next node stays valid.
    for (CListNode<COutlinerEntry*>* node = group.entries.GetHead(); node != nullptr; node = node->GetNext())
        if (!node->IsRemoved())
            delete node->GetValue();
    group.entries.Clear();
}

bool COutliner::IsOpen() const
{
    return m_window != nullptr && m_window->IsShown();
}

// Builds the headers, then the rows of the shown groups, and finally fills the list box in one go.
// Group choices that are wanted but not yet shown are picked up by the next Refresh.
void COutliner::Open()
{
    // A second call while open would otherwise add another set of headers and rows to the groups.
    if (m_window == nullptr || IsOpen())
        return;
    m_window->Show();
    if (!SettingsList().Contains(OUTLINER_OPEN_VALUE))
        SettingsList().PushBack(OUTLINER_OPEN_VALUE);
    // The headers are made anew at each opening, since Close deletes them with the other rows.
    // They are stored apart and enter the list box only with a group that has rows.
    for (const int32_t group : HEADER_ORDER)
        m_groups[OUTLINER_HEADERS].entries.PushBack(new COutlinerHeaderEntry(m_screen, group));

    // The full build: every row of the shown groups.
    CGathered gathered;
    Gather(gathered);
    for (int32_t i = 1; i < OUTLINER_GROUP_COUNT; ++i) {
        COutlinerGroup& group = m_groups[static_cast<size_t>(i)];
        if (!group.shown)
            continue;
        for (const void* object : gathered[static_cast<size_t>(i)])
            if (COutlinerEntry* row = MakeRow(i, object))
                group.entries.PushBack(row);
    }
    RebuildList();
}

// Undoes Open: clears the open marker, hides the window, then empties the box and the groups. The
// groups' shown flags are not changed here.
void COutliner::Close()
{
    while (SettingsList().RemoveItem(OUTLINER_OPEN_VALUE)) {
    }
    if (m_window != nullptr)
        m_window->Hide();
    // Must come before the deletion below, or the box would still hold pointers to deleted rows.
    if (m_list != nullptr)
        m_list->RemoveAllRows();
    for (COutlinerGroup& group : m_groups)
        DeleteRows(group);
}

void COutliner::ShowConfiguration()
{
    if (m_configuration == nullptr)
        return;
    m_configuration->Show();
    m_configuration->BringToFront();
}

void COutliner::OnConfigurationClose()
{
    // Hidden before saving, so a file error is logged without keeping the window on the screen.
    // The choices stay in the settings list in memory.
    if (m_configuration != nullptr)
        m_configuration->Hide();
    try {
        GetSettings().SaveToFile();
    } catch (const CFileException& error) {
        TARN_LOG(LOG_ERROR) << "The outliner's groups could not be saved: " << error.GetDescription() << "\n";
    }
}

void COutliner::SetGroupWanted(int32_t group, bool wanted)
{
    // The number is used as an index, so one outside the range is ignored.
    if (group >= 0 && group < OUTLINER_GROUP_COUNT)
        m_groups[static_cast<size_t>(group)].SetWanted(wanted);
}

// Returns the header made for the group whether or not it is in the list box; IsListed answers
// that second question. Null when the outliner is closed, because the headers exist only between
// Open and Close.
COutlinerHeaderEntry* COutliner::FindHeader(int32_t group) const
{
    for (const CListNode<COutlinerEntry*>* node = m_groups[OUTLINER_HEADERS].entries.GetHead(); node != nullptr;
         node = node->GetNext()) {
        // The cast holds because Open is the only place that fills this group, and it adds nothing
        // but header rows.
        auto* header = static_cast<COutlinerHeaderEntry*>(node->GetValue());
        if (!node->IsRemoved() && header->GetHeadedGroup() == group)
            return header;
    }
    return nullptr;
}

bool COutliner::IsListed(const COutlinerEntry* row) const
{
    if (m_list == nullptr)
        return false;
    const std::vector<CListEntry*>& rows = m_list->GetRows();
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

// Returns a copy, so callers may go through it without depending on the box's own vector. The
// downcast relies on this box receiving only outliner rows.
std::vector<COutlinerEntry*> COutliner::GetListedRows() const
{
    std::vector<COutlinerEntry*> rows;
    if (m_list != nullptr)
        for (CListEntry* row : m_list->GetRows())
            rows.push_back(static_cast<COutlinerEntry*>(row));
    return rows;
}

// Empties the box and lays the groups out by ascending number, each under its header. Nothing is
// deleted, since the groups keep the rows.
void COutliner::RebuildList()
{
    if (m_list == nullptr)
        return;
    int32_t height = 0;
    m_list->RemoveAllRows();
    for (int32_t i = 1; i < OUTLINER_GROUP_COUNT; ++i) {
        COutlinerGroup& group = m_groups[static_cast<size_t>(i)];
        // A header never stands alone: a shown group without rows adds neither.
        if (!group.shown || group.entries.IsEmpty())
            continue;
        if (COutlinerHeaderEntry* header = FindHeader(i)) {
            m_list->AddRow(header, false);
            height += header->GetSize().y;
        }
        for (CListNode<COutlinerEntry*>* node = group.entries.GetHead(); node != nullptr; node = node->GetNext()) {
            m_list->AddRow(node->GetValue(), false);
            height += node->GetValue()->GetSize().y;
        }
    }
    SizeList(height);
    m_list->Layout();
}

// Finds the row that directly follows the group's block, which is where new rows of that group go
// in front of. With header A, a1, a2, header B, b1 in the list, a search for A's group returns
// header B, because a header's own group is OUTLINER_HEADERS and so ends the block. Null means
// that the block is last or that the group has no rows listed.
std::pair<COutlinerEntry*, bool> COutliner::FindInsertionPoint(int32_t group) const
{
    bool headerPresent = false;
    bool blockFound = false;
    for (COutlinerEntry* row : GetListedRows()) {
        const int32_t rowGroup = row->GetGroup();
        if (rowGroup == OUTLINER_HEADERS && static_cast<COutlinerHeaderEntry*>(row)->GetHeadedGroup() == group)
            headerPresent = true;
        if (!blockFound) {
            blockFound = rowGroup == group;
        } else if (rowGroup != group) {
            return {row, headerPresent};
        }
    }
    return {nullptr, headerPresent};
}

// Puts new rows at the end of their group's block and returns the pixels they add, including a
// header added with them. An empty box takes header and rows directly, a block with something
// after it takes them by insertion, and otherwise they go to the end. A group that appears while
// the outliner is open thus stands last until the next Open sorts by number.
int32_t COutliner::AddEntries(int32_t group, const std::vector<COutlinerEntry*>& rows)
{
    if (rows.empty() || m_list == nullptr)
        return 0;
    COutlinerHeaderEntry* header = FindHeader(group);
    int32_t height = 0;
    if (m_list->GetRowCount() == 0) {
        if (header != nullptr) {
            m_list->AddRow(header, false);
            height += header->GetSize().y;
        }
        for (COutlinerEntry* row : rows) {
            m_list->AddRow(row, false);
            height += row->GetSize().y;
        }
        return height;
    }
    const auto [before, headerPresent] = FindInsertionPoint(group);
    // A row after the block means the group already has rows in the box, and its header entered
    // with them, so only rows are inserted.
    if (before != nullptr) {
        for (COutlinerEntry* row : rows) {
            m_list->InsertRowBefore(row, before);
            height += row->GetSize().y;
        }
        return height;
    }
    // The group is either the last block, with its header already listed, or not listed at all;
    // adding the header only in the second case prevents a duplicate.
    if (header != nullptr && !IsListed(header)) {
        m_list->AddRow(header, false);
        height += header->GetSize().y;
    }
    for (COutlinerEntry* row : rows) {
        m_list->AddRow(row, false);
        height += row->GetSize().y;
    }
    return height;
}

// Takes the total height of the rows, not the visible one; OutlinerListHeight derives the visible
// height from it and the maximum.
void COutliner::SizeList(int32_t height)
{
    if (m_list == nullptr)
        return;
    const int32_t shown = OutlinerListHeight(height, MAX_LIST_HEIGHT);
    m_list->SetSize({m_list->GetContentSize().x, shown});
    // Keeps the bottom picture directly under the list: a list at y = 40 that shows 200 pixels
    // puts it at y = 240.
    if (m_bottom != nullptr)
        m_bottom->SetPosition(PackPoint(0, m_list->GetPosition().y + shown));
}

// Fills one vector per group with pointers to the game's own objects, which later serve as the
// rows' keys. Without a valid player country or a game every vector stays empty, and Refresh then
// removes all rows.
void COutliner::Gather(CGathered& gathered) const
{
    const CCountryTag player = m_screen.GetPlayerTag();
    const CCountry* country = player.IsValid() ? player.GetCountry() : nullptr;
    CGameState* game = GetGameState();
    if (country == nullptr || game == nullptr)
        return;
    const auto at = [&gathered](int32_t group) -> std::vector<const void*>& {
        return gathered[static_cast<size_t>(group)];
    };
    for (const CUnit* unit : country->GetUnits()) {
        if (unit == nullptr)
            continue;
        at(unit->IsArmy() ? OUTLINER_ARMIES : OUTLINER_NAVIES).push_back(unit);
    }
    for (const CListNode<int32_t>* node = country->GetOwnedProvinces().GetHead(); node != nullptr;
         node = node->GetNext()) {
        if (node->IsRemoved())
            continue;
        const CProvince* province = game->GetProvince(node->GetValue());
        if (province == nullptr)
            continue;
        at(OUTLINER_PROVINCES).push_back(province);
        // The first military item says the recruitment; any building item
        // makes one construction row.
        bool military = false;
        bool building = false;
        // A province adds at most one recruitment entry and one construction entry. The items
        // ship, infantry, building, building give one navy recruitment and one construction; the
        // infantry adds nothing because the ship came first.
        for (const std::unique_ptr<CConstruction>& item : province->GetConstructions()) {
            if (item->IsMilitary() && !military) {
                military = true;
                const auto* recruitment = dynamic_cast<const CMilitaryConstruction*>(item.get());
                // An item whose cast fails or that has no unit type counts as army recruitment.
                const bool ship = recruitment != nullptr && recruitment->GetUnitType() != nullptr &&
                                  recruitment->GetUnitType()->IsShip();
                at(ship ? OUTLINER_NAVY_RECRUITMENTS : OUTLINER_ARMY_RECRUITMENTS).push_back(province);
            } else if (item->IsBuilding() && !building) {
                building = true;
                at(OUTLINER_CONSTRUCTIONS).push_back(province);
            }
        }
    }
    // Sieges are found through the player's units, so several units at one siege would repeat the
    // province without AppendOnce.
    for (const CUnit* unit : country->GetUnits()) {
        if (unit == nullptr || !unit->IsInSiege())
            continue;
        if (const CProvince* province = unit->GetSiege()->GetLocationProvince())
            AppendOnce(at(OUTLINER_SIEGES), province);
    }
    // These are the sieges the player suffers: provinces under the player's control that have a
    // siege, whoever owns them.
    for (const CListNode<int32_t>* node = country->GetControlledProvinces().GetHead(); node != nullptr;
         node = node->GetNext()) {
        const CProvince* province = node->IsRemoved() ? nullptr : game->GetProvince(node->GetValue());
        if (province != nullptr && province->HasSiege())
            AppendOnce(at(OUTLINER_ENEMY_SIEGES), province);
    }
    // One pass over the units per kind, each feeding its own group. Units fighting in the same
    // place share a single province entry.
    for (const int32_t kind : {COMBAT_LAND, COMBAT_NAVAL}) {
        for (const CUnit* unit : country->GetUnits()) {
            const CCombat* battle = unit != nullptr && unit->IsInCombat() ? unit->GetCombat() : nullptr;
            if (battle == nullptr || battle->GetKind() != kind)
                continue;
            if (const CProvince* province = battle->GetLocationProvince())
                AppendOnce(at(kind == COMBAT_LAND ? OUTLINER_COMBATS : OUTLINER_NAVAL_COMBATS), province);
        }
    }
}

// Creates the row class that fits the group; the caller takes ownership. Other group numbers, such
// as the headers' own, give null, which the callers skip.
COutlinerEntry* COutliner::MakeRow(int32_t group, const void* object)
{
    // The gathered objects are the game's own: the rows follow them.
    auto* province = static_cast<CProvince*>(const_cast<void*>(object));
    // Both casts are made, but each case uses only the pointer that matches what Gather stored for
    // that group. A new group must keep the two in agreement, since a void pointer carries no type
    // to check.
    auto* unit = static_cast<CUnit*>(const_cast<void*>(object));
    switch (group) {
    case OUTLINER_PROVINCES:
        return new COutlinerProvinceEntry(m_screen, *province);
    case OUTLINER_SIEGES:
        return new COutlinerSiegeEntry(m_screen, *province);
    case OUTLINER_ENEMY_SIEGES:
        return new COutlinerEnemySiegeEntry(m_screen, *province);
    case OUTLINER_COMBATS:
        return new COutlinerCombatEntry(m_screen, *province);
    case OUTLINER_NAVAL_COMBATS:
        return new COutlinerNavalCombatEntry(m_screen, *province);
    case OUTLINER_ARMY_RECRUITMENTS:
        return new COutlinerArmyRecruitmentEntry(m_screen, *province);
    case OUTLINER_NAVY_RECRUITMENTS:
        return new COutlinerNavyRecruitmentEntry(m_screen, *province);
    case OUTLINER_CONSTRUCTIONS:
        return new COutlinerConstructionEntry(m_screen, *province);
    case OUTLINER_ARMIES:
        return new COutlinerArmyEntry(m_screen, *unit);
    case OUTLINER_NAVIES:
        return new COutlinerNavyEntry(m_screen, *unit);
    default:
        return nullptr;
    }
}

// Updates the open list in place, group by group: first rows that no longer apply go, then missing
// ones are added. With rows for A and B and a gathering of B and C, A's row is deleted, B's is
// updated and C's is created.
void COutliner::Refresh()
{
    if (!IsOpen() || m_list == nullptr)
        return;
    // The height is carried along by adding and subtracting rows, so it has to start from the
    // content that is already in the box.
    int32_t height = m_list->GetRowCount() > 0 ? m_list->GetContentSize().y : 0;
    bool changed = false;
    CGathered gathered;
    Gather(gathered);
    for (int32_t i = 1; i < OUTLINER_GROUP_COUNT; ++i) {
        COutlinerGroup& group = m_groups[static_cast<size_t>(i)];
        const std::vector<const void*>& objects = gathered[static_cast<size_t>(i)];
        std::vector<const void*> current;
        if (group.shown) {
            // The next row is taken before a row is handled: a row may go.
            CListNode<COutlinerEntry*>* next = nullptr;
            for (CListNode<COutlinerEntry*>* node = group.entries.GetHead(); node != nullptr; node = next) {
                next = node->GetNext();
                COutlinerEntry* row = node->GetValue();
                const void* key = row->GetKey();
                // A row stays only while its group is wanted, it still has an object and that
                // object was gathered again. An unticked group therefore loses all its rows
                // through the same path.
                if (group.wanted && key != nullptr && Holds(objects, key)) {
                    row->Update();
                    current.push_back(key);
                    continue;
                }
                // The row leaves the group and the box first, its size is read next, and it is
                // deleted last; any other order would leave a dangling pointer or read a deleted
                // row.
                group.entries.RemoveNode(node);
                m_list->RemoveRow(row, false);
                height -= row->GetSize().y;
                changed = true;
                delete row;
            }
            // Waits until the walk is over, so that no node is taken out of the chain while it is
            // being followed.
            group.entries.PurgeRemoved();
            // A group without rows loses its header; the header stays the
            // outliner's.
            if (group.entries.IsEmpty())
                if (COutlinerHeaderEntry* header = FindHeader(i); header != nullptr && IsListed(header)) {
                    header->Hide();
                    m_list->RemoveRow(header, true);
                    height -= header->GetSize().y;
                    changed = true;
                }
        }
        // Also runs for a group that was not shown until now: its current list is empty, so every
        // gathered object gets a row.
        if (group.wanted) {
            std::vector<COutlinerEntry*> rows;
            for (const void* object : objects) {
                if (Holds(current, object))
                    continue;
                if (COutlinerEntry* row = MakeRow(i, object)) {
                    // The group takes the row before the box does, so it has an owner from the
                    // start and Close or the destructor will delete it.
                    group.entries.PushBack(row);
                    rows.push_back(row);
                }
            }
            // A frame that adds nothing lays nothing out again: the list
            // box's layout shows or hides every row.
            if (!rows.empty()) {
                height += AddEntries(i, rows);
                changed = true;
            }
        }
        // Changed only at the end, because the removal above needs the old value: a group just
        // unticked must still pass through it once.
        group.SetShown(group.wanted);
    }
    const CPoint size(m_list->GetRowCount() > 0 ? m_list->GetContentSize().x : 0,
                      OutlinerListHeight(height, MAX_LIST_HEIGHT));
    // The size is also compared when no row changed, so a box whose size differs for another
    // reason is corrected.
    if (changed || m_list->GetSize() != size)
        SizeList(height);
    if (changed)
        m_list->Layout();
}

// Asks the listed rows alone, so a closed outliner yields the default tooltip. If several rows
// claimed the element, the last one would decide.
CTooltipText COutliner::GetTooltip(const CWidget& element) const
{
    CTooltipText tooltip;
    for (COutlinerEntry* row : GetListedRows())
        if (row->OwnsElement(element))
            tooltip = row->GetTooltip(element);
    return tooltip;
}

bool COutliner::OwnsElement(const CWidget& element) const
{
    // An empty list gives false, which covers the closed outliner, since Close removes every row
    // from the box.
    const std::vector<COutlinerEntry*> rows = GetListedRows();
    return std::any_of(rows.begin(), rows.end(), [&element](COutlinerEntry* row) { return row->OwnsElement(element); });
}

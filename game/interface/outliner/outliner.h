// The outliner: the panel "outliner" beside the map whose list
// "outliner_list" shows, under one header per group, what the player's
// country has going on (outlinerentries.h), with the configuration window
// "outliner_configuration" that chooses the groups by one check box each.
//
// The settings' "outliner" list keeps, in the order they were checked, the
// groups whose boxes are checked, and 11 while the outliner is open; closing
// the configuration writes the settings file. The list grows with its rows
// up to MAX_LIST_HEIGHT pixels, the "bottom" icon at its lower edge.
//
// The list follows the game every frame (Refresh) without being built anew:
// rows whose object is gone leave it, new objects get rows (a group whose
// block is absent is appended at the end; opening again restores the
// groups' order), every other row refreshes its own texts. The outliner
// alone creates and deletes rows; the list box only shows them.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/checkbox.h"
#include "engine/gui/popupdialog.h"
#include "engine/gui/tooltiptext.h"
#include "engine/platform/list.h"
#include "game/interface/outliner/outlinerentries.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CFixedWindow;
class CIcon;
class CListBox;
class COutliner;

// The settings value that notes the outliner open.
constexpr int32_t OUTLINER_OPEN_VALUE = 11;

struct COutlinerGroup
{
    int32_t number = 0;
    // Whether the list showed the group at the end of the last refresh.
    bool shown = false;
    // Whether the configuration asks for it now.
    bool wanted = false;
    CList<COutlinerEntry*> entries;

    void SetShown(bool value) { shown = wanted = value; }
    void SetWanted(bool value) { wanted = value; }
};

// A row of the configuration: the group's check box and its name.
class COutlinerConfigurationEntry final : public CListEntry, private CMultiCallbackBase
{
public:
    COutlinerConfigurationEntry(COutliner& outliner, IOutlinerScreen& screen, int32_t group, bool checked);
    ~COutlinerConfigurationEntry() override;

    int32_t GetGroup() const { return m_group; }
    CCheckbox* GetCheckbox() const;
    // The group is wanted and joins the settings list (once).
    void OnCheck();
    // The group is no longer wanted and leaves the settings list.
    void OnUncheck();

private:
    void OnChecked() override { OnCheck(); }
    void OnUnchecked() override { OnUncheck(); }

    COutliner& m_outliner;
    int32_t m_group;
};

class COutliner
{
public:
    static constexpr int32_t MAX_LIST_HEIGHT = 342;

    // Builds the windows closed, applies the settings list (11 opens it).
    explicit COutliner(IOutlinerScreen& screen);
    // Deletes every row; the windows are the GUI's.
    ~COutliner();

    COutliner(const COutliner&) = delete;
    COutliner& operator=(const COutliner&) = delete;

    // Shows the window, notes it open, makes the headers and every row of
    // the shown groups; nothing when open.
    void Open();
    // Hides the window, notes it closed and deletes every row.
    void Close();
    bool IsOpen() const;
    void ShowConfiguration();
    // "close_button": hides the configuration and writes the settings file
    // (a failure is logged).
    void OnConfigurationClose();
    // The frame's refresh, while the window is shown.
    void Refresh();
    // The tooltip of the row that owns the element (the last one that does);
    // empty for none.
    CTooltipText GetTooltip(const CWidget& element) const;
    // Whether a row of the list owns the element.
    bool OwnsElement(const CWidget& element) const;

    void SetGroupWanted(int32_t group, bool wanted);
    const COutlinerGroup& GetGroup(int32_t group) const { return m_groups[static_cast<size_t>(group)]; }
    // Empties the list and fills it again from the groups, in their order.
    void RebuildList();
    // Adds a group's new rows at the group's place; answers the height
    // added.
    int32_t AddEntries(int32_t group, const std::vector<COutlinerEntry*>& rows);
    // Where a group's new rows go: the first row after the group's block
    // (null for the end), and whether the group's header is in the list.
    std::pair<COutlinerEntry*, bool> FindInsertionPoint(int32_t group) const;
    // The list box at the height (up to MAX_LIST_HEIGHT), the bottom icon
    // at its lower edge.
    void SizeList(int32_t height);

    CFixedWindow* GetWindow() const { return m_window; }
    CFixedWindow* GetConfigurationWindow() const { return m_configuration; }
    CListBox* GetList() const { return m_list; }
    CIcon* GetBottomIcon() const { return m_bottom; }
    const std::vector<std::unique_ptr<COutlinerConfigurationEntry>>& GetConfigurationRows() const
    {
        return m_configurationRows;
    }
    // The rows the list shows, from the top.
    std::vector<COutlinerEntry*> GetListedRows() const;

private:
    // The objects of the player's country each group lists, as the rows'
    // keys, in their order of traversal.
    using CGathered = std::array<std::vector<const void*>, OUTLINER_GROUP_COUNT>;
    void Gather(CGathered& gathered) const;
    // The group's row for the object of its gathered list.
    COutlinerEntry* MakeRow(int32_t group, const void* object);
    COutlinerHeaderEntry* FindHeader(int32_t group) const;
    bool IsListed(const COutlinerEntry* row) const;
    void DeleteRows(COutlinerGroup& group);

    IOutlinerScreen& m_screen;
    CFixedWindow* m_window = nullptr;
    CListBox* m_list = nullptr;
    std::array<COutlinerGroup, OUTLINER_GROUP_COUNT> m_groups;
    CFixedWindow* m_configuration = nullptr;
    CListBox* m_configurationList = nullptr;
    CMemberCallback m_closeCallback;
    CButton* m_closeButton = nullptr;
    CIcon* m_bottom = nullptr;
    std::vector<std::unique_ptr<COutlinerConfigurationEntry>> m_configurationRows;
};

// The go-to box of the in-game screen: the player types a province's name
// (or its number) and the map jumps there. While he types, the list shows
// every province whose name begins with the text, letter case aside, in
// province order; "goto" is enabled once the text is one whole name.
//
// Going ("goto", Enter in the edit box): a text that reads as a number
// other than 0 goes to the province of that number (the screen ignores a
// number that names no province); any other text goes to the first
// province whose name begins with it (an empty text: province 1); a click
// on a row goes to exactly that row's province. Afterwards the text is
// emptied, the list cleared and the box hidden. A text no name begins with
// leaves the map where it is.
//
// The window is "goto_box" with the buttons "goto" and "cancel", the edit
// box "goto_edit" and the list box "provinces"; its rows are
// "save_game_entry" windows whose check box "game" shows the name. A
// missing element is logged once and its part of the box does nothing.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/checkbox.h"
#include "engine/gui/popupdialog.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CButton;
class CEditField;
class CFixedWindow;
class CGuiManager;
class CIdler;
class CListBox;

// A row of the go-to list: a province's name in the row's check box.
class CGoToEntry : public CListEntry
{
public:
    static constexpr const char* TEMPLATE = "save_game_entry";
    static constexpr const char* CHECKBOX = "game";

    // The listener hears the check box's clicks; it is not owned.
    CGoToEntry(CGuiManager& gui, CGraphicalObject* parent, int32_t province, const std::string& name,
               CMultiCallbackBase* listener);
    ~CGoToEntry() override;

    int32_t GetProvince() const { return m_province; }
    const std::string& GetProvinceName() const { return m_name; }
    CCheckbox* GetCheckbox() const { return m_checkbox; }

private:
    CGuiManager& m_gui;
    int32_t m_province;
    std::string m_name;
    CCheckbox* m_checkbox = nullptr;
    CMultiCallbackBase* m_listener;
};

class CGoToBox
{
public:
    static constexpr const char* WINDOW = "goto_box";
    static constexpr const char* GO_BUTTON = "goto";
    static constexpr const char* CANCEL_BUTTON = "cancel";
    static constexpr const char* EDIT = "goto_edit";
    static constexpr const char* LIST = "provinces";

    // The window is made hidden; the screen goes to the provinces. Neither
    // is owned.
    CGoToBox(CGuiManager& gui, CIdler& screen);
    // Closes the window.
    ~CGoToBox();

    CGoToBox(const CGoToBox&) = delete;
    CGoToBox& operator=(const CGoToBox&) = delete;

    // Brings the window to the front, shows it and gives the edit box the
    // keyboard focus.
    void Open();
    bool IsShown() const;
    void Hide();
    // Once a frame: deletes the rows taken out of the list.
    void Update();

    // The edit box's text changed: the list is made anew.
    void OnTextChanged();
    // "goto" and Enter: Go(false).
    void OnGo();
    // A row's check box was clicked: its province is gone to.
    void OnEntryChosen(CCheckbox* checkbox);
    // Goes (see above) and empties the box.
    void Go(bool exact);

    CFixedWindow* GetWindow() const { return m_window; }
    CEditField* GetEdit() const { return m_edit; }
    CListBox* GetList() const { return m_list; }
    CButton* GetGoButton() const { return m_goButton; }
    // The provinces the list shows, in its order.
    std::vector<int32_t> GetListedProvinces() const;

private:
    class CRowListener final : public CMultiCallbackBase
    {
    public:
        explicit CRowListener(CGoToBox& box) : m_box(box) {}
        void OnClickWidget(CWidget* widget) override
        {
            if (auto* checkbox = dynamic_cast<CCheckbox*>(widget))
                m_box.OnEntryChosen(checkbox);
        }

    private:
        CGoToBox& m_box;
    };

    void ClearList();
    void AddRow(int32_t province, const std::string& name);
    std::string GetLowerText() const;
    void ReportMissing(const std::string& what);

    CGuiManager& m_gui;
    CIdler& m_screen;
    CFixedWindow* m_window = nullptr;
    CEditField* m_edit = nullptr;
    CListBox* m_list = nullptr;
    CButton* m_goButton = nullptr;
    CButton* m_cancelButton = nullptr;
    std::vector<std::unique_ptr<CGoToEntry>> m_rows;
    std::vector<std::unique_ptr<CGoToEntry>> m_retired;
    int32_t m_chosen = -1;
    CMemberCallback m_goCallback;
    CMemberCallback m_cancelCallback;
    CEditCallback m_editCallback;
    CRowListener m_rowListener{*this};
    std::set<std::string> m_reported;
};

// Popups and list rows built from windows of the interface files.
//
// CPopupDialog is the base of every popup (messages, proposals,
// confirmations): its window comes from a dialog type by name through the
// GUI manager, its "AgreeButton" and "DeclineButton" finish it, and the
// screen that made it destroys it once it is no longer open.
//
// CListEntry is one row of a list: a window from a row template, selectable
// like the other choices (CSelectableItem).
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/dialoginterface.h"
#include "engine/gui/tooltiptext.h"
#include "engine/platform/point.h"

#include <string>
#include <vector>

class CButton;
class CFixedWindow;
class CGraphicalObject;
class CGuiManager;
class CWidget;

// What a popup needs of the screen that makes it: the GUI manager and the
// owner object its dialogs are built for.
class CPopupOwner
{
public:
    virtual ~CPopupOwner() = default;
    virtual CGuiManager& GetDialogManager() = 0;
    virtual void* GetDialogOwner() = 0;
};

class CPopupDialog : public CDialogInterface
{
public:
    // Builds and shows the window of the dialog type; wires its agree and
    // decline buttons when it has them.
    CPopupDialog(CPopupOwner& owner, const std::string& templateName);
    // Unwires the buttons and closes the window.
    ~CPopupDialog() override;

    CPopupDialog(const CPopupDialog&) = delete;
    CPopupDialog& operator=(const CPopupDialog&) = delete;

    // The screen's pass: kept while open.
    bool Update() override { return IsOpen(); }

    // False once finished, or once what it asks about is gone.
    virtual bool IsOpen() const { return IsStillValid() && !m_finished; }
    virtual void Agree() { m_finished = true; }
    virtual void Decline() { m_finished = true; }
    virtual bool IsStillValid() const { return true; }
    virtual bool OwnsWidget(const CWidget* widget) const;
    // The tooltip of one of the popup's elements; an empty one here.
    virtual CTooltipText GetTooltip(const CWidget*) const { return {}; }
    virtual void SetPosition(int32_t x, int32_t y);
    virtual void SetAnchoredPosition(int32_t x, int32_t y);
    virtual void BringToFront();
    virtual void SendToBack();
    virtual CPoint GetPosition() const;
    virtual void Show();
    virtual void Hide();
    virtual bool IsShown() const;
    virtual void SetTitle(const std::string& text);
    virtual void SetDescription(const std::string& text);

    // The window's "AgreeButton", or null.
    CButton* GetAgreeButton() const;
    // The country's flag on the dialog's "LeftShield" / "RightShield";
    // nothing without such a shield.
    void SetLeftShield(int32_t countryIndex);
    void SetRightShield(int32_t countryIndex);
    // Null when the dialog type was missing.
    CFixedWindow* GetWindow() const { return m_window; }
    CPopupOwner& GetOwner() const { return m_owner; }

private:
    void SetShield(const std::string& name, int32_t countryIndex);

    CFixedWindow* m_window = nullptr;
    CPopupOwner& m_owner;
    CMemberCallback m_agreeListener;
    CMemberCallback m_declineListener;
    bool m_finished = false;
};

// The text of the window's text box "Title" / "Description"; of its button
// "AgreeButton" / "DeclineButton".
void SetWindowTitle(CFixedWindow* window, const std::string& text);
void SetWindowDescription(CFixedWindow* window, const std::string& text);
void SetAgreeButtonText(CFixedWindow* window, const std::string& text);
void SetDeclineButtonText(CFixedWindow* window, const std::string& text);

class CSelectableItem;

// Told when an item is selected or deselected.
class CSelectionListener
{
public:
    virtual ~CSelectionListener() = default;
    virtual void OnSelected(CSelectableItem& item) = 0;
    virtual void OnDeselected(CSelectableItem& item) = 0;
};

class CSelectableItem
{
public:
    CSelectableItem() = default;
    virtual ~CSelectableItem() = default;

    CSelectableItem(const CSelectableItem&) = delete;
    CSelectableItem& operator=(const CSelectableItem&) = delete;

    void AddListener(CSelectionListener* listener) { m_listeners.push_back(listener); }
    void RemoveListener(CSelectionListener* listener);
    // Sets the flag and tells the listeners.
    virtual void Select();
    virtual void Deselect();
    bool IsSelected() const { return m_selected; }
    // Sets the flag without telling anyone.
    void SetSelected(bool selected) { m_selected = selected; }

private:
    template <typename F>
    void Notify(F call);

    std::vector<CSelectionListener*> m_listeners;
    bool m_selected = false;
};

class CListEntry : public CSelectableItem
{
public:
    // The row's window from the template, under the parent object.
    CListEntry(CGuiManager& manager, CGraphicalObject* parent, const std::string& templateName);
    ~CListEntry() override;

    void SetName(const std::string& name);
    virtual bool IsHeader() const { return false; }

    // The row as a list sees it.
    void SetPosition(const CPoint& position);
    // Closes the window (unless the manager has deleted it already) and
    // forgets it.
    void CloseWindow();
    CPoint GetSize() const;
    // A row may refresh what it shows whenever it is shown.
    virtual void Show();
    virtual void Hide();
    bool IsShown() const { return m_shown; }
    CPoint GetPosition() const;
    void SetDrawParent(CGraphicalObject* parent);
    bool OwnsWidget(const CWidget* widget) const;
    // The row's window or one of its elements.
    bool ContainsElement(const CWidget* widget) const;
    CFixedWindow* GetWindow() const { return m_window; }

private:
    CGuiManager& m_manager;
    CFixedWindow* m_window = nullptr;
    bool m_shown = false;
};

// The character history window ("character_history"): the dated events of
// one character's life, one CCharacterHistoryEntry ("character_history_entry")
// a dated leaf of his history in "event_list", the date in "name" and the
// entry's title (what the history says happened) in "option". Groups are
// walked depth first and get no row of their own; entries before year 2
// (undated ones among them) and entries without a title get none either. A
// title higher than the row makes the row as high as its text. A row's
// tooltip is its entry's long description (a battle's account), empty for
// most.
//
// Built shown and filled once; "button_close" and "button_cancel" hide it,
// and its owner deletes it. The rows share the history entries they show, so
// a character who goes while the window is open leaves it readable.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/popupdialog.h"
#include "engine/gui/tooltiptext.h"

#include <memory>

class CCharacter;
class CFixedWindow;
class CGraphicalObject;
class CHistoryEntry;
class CIdler;
class CListBox;
class CWidget;

class CCharacterHistoryEntry final : public CListEntry
{
public:
    CCharacterHistoryEntry(CIdler& owner, CGraphicalObject* parent, std::shared_ptr<const CHistoryEntry> entry);

    const CHistoryEntry& GetEntry() const { return *m_entry; }
    // The row grows to the height of its description.
    void FitHeightToText();

private:
    std::shared_ptr<const CHistoryEntry> m_entry;
};

class CCharacterHistoryWindow
{
public:
    CCharacterHistoryWindow(const CCharacter& character, CIdler& owner);
    virtual ~CCharacterHistoryWindow();

    CCharacterHistoryWindow(const CCharacterHistoryWindow&) = delete;
    CCharacterHistoryWindow& operator=(const CCharacterHistoryWindow&) = delete;

    // Hides the window; the object stays.
    virtual void Hide();
    bool IsShown() const;
    CFixedWindow* GetWindow() const { return m_window; }
    CListBox* GetList() const;
    // The element is the window or lies in it.
    bool ContainsElement(const CWidget& element) const;
    CTooltipText GetTooltip(const CWidget& element) const;
    // The row under the element (the row, its date or its description); null
    // for none.
    const CCharacterHistoryEntry* FindRow(const CWidget& element) const;

private:
    void Fill(const CCharacter& character);
    void AddEntries(CListBox& list, const CHistoryEntry& container);

    CFixedWindow* m_window = nullptr;
    CMemberCallback m_closeCallback;
    CIdler& m_owner;
};

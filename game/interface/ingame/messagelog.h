// The message log of the in-game screen: the list "messagelog" in
// "messagelog_window" (a child of "toolpane"), the last MESSAGE_LOG_ROWS
// rows of logged game messages, newest last. A message whose log text is
// wider than the row's button gives several rows, each with its own copy of
// the message, and a click on any of them answers it. A reader who has
// scrolled up keeps his place as rows come and go. An overfull log loses one
// row per trim, so that a message
// of several rows shrinks the log back to its limit over as many frames.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/popupdialog.h"
#include "game/state/messagehandler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CFixedWindow;
class CGraphics;
class CGuiManager;
class CListBox;

// The rows the log keeps.
constexpr int32_t MESSAGE_LOG_ROWS = 100;

// A row of the log: the "logtext" template, holding its message's copy.
class CMessageLogEntry final : public CListEntry
{
public:
    CMessageLogEntry(CGuiManager& manager, CGraphicalObject* parent, const CMessage& message);
    const CMessage& GetMessage() const { return m_message; }

private:
    CMessage m_message;
};

class CMessageLog
{
public:
    // A null window (an interface without the log) logs nothing.
    CMessageLog(CGuiManager& gui, CGraphics& graphics, CFixedWindow* mainWindow);
    ~CMessageLog();

    CMessageLog(const CMessageLog&) = delete;
    CMessageLog& operator=(const CMessageLog&) = delete;

    // The message's log text (`logText`) as one or more rows at the end,
    // then one trim. When the text runs onto more rows than `shortText`
    // (the same text with the short date) would, the short one is shown, so
    // that the date alone does not make a message take another row.
    void AddMessageLogEntry(const CMessage& message, const std::string& logText,
                            const std::string& shortText = std::string());
    // Drops the oldest row while there are more than the limit; one a call.
    void TrimMessageLog();

    int32_t GetRowCount() const;
    // The rows' texts, oldest first.
    std::vector<std::string> GetRowTexts() const;
    // The row whose button is the element; null for none.
    CMessageLogEntry* FindRow(const CWidget* element) const;
    // A click on a row's button: the row's message is answered (a country's
    // answer looks at a capital or goes to a unit; most messages do
    // nothing). An element that no row owns does nothing.
    void OnMessageLogClick(CWidget* element);
    // Who hears of a right click on a row's button (the screen opens the
    // settings of the message's type); none by default.
    void SetRightClickHandler(std::function<void(CWidget*)> handler) { m_onRightClick = std::move(handler); }
    CListBox* GetList() const { return m_list; }
    // The list's scroll bar value in rows; -1 when it has no bar.
    int32_t GetScrollValue() const;
    // Moves the list's scroll bar to the value (in rows), when it has one.
    void SetScrollValue(int32_t value);

private:
    CGuiManager& m_gui;
    CGraphics& m_graphics;
    CFixedWindow* m_window = nullptr;
    CListBox* m_list = nullptr;
    // The rows' buttons' listener.
    CMemberCallback m_clickCallback;
    std::function<void(CWidget*)> m_onRightClick;
};

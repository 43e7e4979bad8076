/*
 * Turns logged messages into rows of a list box and keeps the reader's scroll position while rows
 * are added and dropped. AddMessageLogEntry wraps the text, appends one row per line and then
 * calls TrimMessageLog once. A click travels from a row's button through the shared
 * m_clickCallback to OnMessageLogClick, which finds the row by its button and answers the message
 * stored in it. Without the list, m_list is null and the methods do nothing or return a neutral
 * value.
 */
#include "game/interface/ingame/messagelog.h"

#include "engine/graphics/font.h"
#include "engine/graphics/graphics.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/listbox.h"
#include "engine/gui/scrollbar.h"
#include "game/interface/ingame/chat.h"

namespace
{
// The wrapping box: this much narrower than the row's button.
constexpr int32_t LOG_WRAP_MARGIN = 10;

CButton* RowButton(const CListEntry& row)
{
    return row.GetWindow() != nullptr ? row.GetWindow()->GetButton("messagelogbutton") : nullptr;
}
} // namespace

CMessageLogEntry::CMessageLogEntry(CGuiManager& manager, CGraphicalObject* parent, const CMessage& message)
    : CListEntry(manager, parent, "logtext"), m_message(message)
{
}

CMessageLog::CMessageLog(CGuiManager& gui, CGraphics& graphics, CFixedWindow* mainWindow)
    : m_gui(gui), m_graphics(graphics)
{
    CFixedWindow* toolpane = mainWindow != nullptr ? mainWindow->GetWindow("toolpane") : nullptr;
    m_window = toolpane != nullptr ? toolpane->GetWindow("messagelog_window") : nullptr;
    m_list = m_window != nullptr ? m_window->GetListBox("messagelog") : nullptr;
    m_clickCallback.onClicked = [this](CWidget* element) { OnMessageLogClick(element); };
    m_clickCallback.onRightClicked = [this](CWidget* element) {
        if (m_onRightClick)
            m_onRightClick(element);
    };
}

CMessageLog::~CMessageLog()
{
    // The rows' buttons point at m_clickCallback, a member, so the rows go before it does.
    // Contains is asked first because the interface may already have deleted the list, leaving
    // m_list dangling.
    if (m_list != nullptr && m_gui.Contains(m_list))
        m_list->DestroyAllRows();
}

void CMessageLog::AddMessageLogEntry(const CMessage& message, const std::string& logText,
                                     const std::string& shortText)
{
    if (m_list == nullptr)
        return;
    // The row's button gives the font and width to wrap in.
    CFont* font = nullptr;
    int32_t width = 0;
    {
        // A throwaway row of the same template is built to be measured; it is never added to the
        // list.
        CMessageLogEntry measure(m_gui, m_list->GetContainer(), message);
        if (auto* button = dynamic_cast<CGuiButton*>(RowButton(measure))) {
            font = dynamic_cast<CFont*>(m_graphics.FindObjectType(button->GetFontName()));
            width = measure.GetSize().x - LOG_WRAP_MARGIN;
        }
        measure.CloseWindow();
    }
    std::vector<std::string> lines = WrapChatText(font, width, logText);
    // The short text is taken only when it saves rows: if the full text needs 3 and the short one
    // 2, the short one wins; at 2 against 2 the full text stays.
    if (lines.size() > 1 && !shortText.empty()) {
        std::vector<std::string> shorter = WrapChatText(font, width, shortText);
        if (shorter.size() < lines.size())
            lines = std::move(shorter);
    }
    for (const std::string& line : lines) {
        auto* row = new CMessageLogEntry(m_gui, m_list->GetContainer(), message);
        if (CButton* button = RowButton(*row)) {
            button->SetText(line, nullptr);
            button->AddListener(&m_clickCallback);
        }
        // A reader who has scrolled up keeps his place; one at the bottom
        // follows the new rows.
        const int32_t value = GetScrollValue();
        m_list->AddRow(row);
        const int32_t shown = m_list->GetVisibleRows();
        const int32_t count = m_list->GetRowCount();
        // The count already includes the new row. With 10 rows shown and 50 in the list, a reader
        // at 39 was at the bottom before the row came (10 + 39 = 49), so the list follows; at 38
        // he is held there.
        if (shown < count && shown + value < count - 1 && m_list->GetScrollbar() != nullptr)
            SetScrollValue(value);
        else
            m_list->ScrollToEnd();
    }
    TrimMessageLog();
    // The new rows take the window's state.
    if (m_window != nullptr) {
        if (m_window->IsShown())
            m_window->Show();
        else
            m_window->Hide();
    }
}

void CMessageLog::TrimMessageLog()
{
    if (m_list == nullptr || m_list->GetRowCount() <= MESSAGE_LOG_ROWS)
        return;
    CListEntry* oldest = m_list->GetRows().front();
    if (CButton* button = RowButton(*oldest))
        button->RemoveListener(&m_clickCallback);
    // The place is read before the removal; a reader in the middle at 40 is then put at 39.
    const int32_t value = GetScrollValue();
    m_list->RemoveRow(oldest);
    // The same rows stay in view: the reader's place moves up with them,
    // unless he was at the end.
    if (m_list->GetVisibleRows() + value == m_list->GetRowCount())
        m_list->ScrollToEnd();
    else if (value - 1 > -1)
        SetScrollValue(value - 1);
    // RemoveRow has only taken the row off the list, so it is deleted here.
    delete oldest;
}

int32_t CMessageLog::GetScrollValue() const
{
    const CScrollbar* bar = m_list != nullptr ? m_list->GetScrollbar() : nullptr;
    return bar != nullptr ? static_cast<int32_t>(bar->GetValue()) : -1;
}

void CMessageLog::SetScrollValue(int32_t value)
{
    // SetValue is given the row number times 1000, so row 7 goes in as 7000, while GetScrollValue
    // reads plain rows.
    if (CScrollbar* bar = m_list != nullptr ? m_list->GetScrollbar() : nullptr)
        bar->SetValue(value * 1000, true);
}

int32_t CMessageLog::GetRowCount() const
{
    return m_list != nullptr ? m_list->GetRowCount() : 0;
}

std::vector<std::string> CMessageLog::GetRowTexts() const
{
    std::vector<std::string> texts;
    if (m_list == nullptr)
        return texts;
    for (const CListEntry* row : m_list->GetRows()) {
        const CButton* button = RowButton(*row);
        texts.push_back(button != nullptr ? button->GetText() : std::string());
    }
    return texts;
}

CMessageLogEntry* CMessageLog::FindRow(const CWidget* element) const
{
    // The null test matters for the loop: a row without its button gives null too and would match
    // a null element.
    if (m_list == nullptr || element == nullptr)
        return nullptr;
    for (CListEntry* row : m_list->GetRows())
        if (RowButton(*row) == element)
            return dynamic_cast<CMessageLogEntry*>(row);
    return nullptr;
}

void CMessageLog::OnMessageLogClick(CWidget* element)
{
    if (const CMessageLogEntry* row = FindRow(element))
        row->GetMessage().Answer();
}

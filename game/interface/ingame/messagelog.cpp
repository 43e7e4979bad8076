#include "game/interface/ingame/messagelog.h"

#include "engine/graphics/font.h"
#include "engine/graphics/graphics.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/listbox.h"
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
}

CMessageLog::~CMessageLog()
{
    if (m_list != nullptr && m_gui.Contains(m_list))
        m_list->DestroyAllRows();
}

void CMessageLog::AddMessageLogEntry(const CMessage& message, const std::string& logText)
{
    if (m_list == nullptr)
        return;
    // The row's button gives the font and width to wrap in.
    CFont* font = nullptr;
    int32_t width = 0;
    {
        CMessageLogEntry measure(m_gui, m_list->GetContainer(), message);
        if (auto* button = dynamic_cast<CGuiButton*>(RowButton(measure))) {
            font = dynamic_cast<CFont*>(m_graphics.FindObjectType(button->GetFontName()));
            width = measure.GetSize().x - LOG_WRAP_MARGIN;
        }
        measure.CloseWindow();
    }
    for (const std::string& line : WrapChatText(font, width, logText)) {
        auto* row = new CMessageLogEntry(m_gui, m_list->GetContainer(), message);
        if (CButton* button = RowButton(*row))
            button->SetText(line, nullptr);
        m_list->AddRow(row);
    }
    m_list->ScrollToEnd();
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
    m_list->RemoveRow(oldest);
    delete oldest;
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
    if (m_list == nullptr || element == nullptr)
        return nullptr;
    for (CListEntry* row : m_list->GetRows())
        if (RowButton(*row) == element)
            return dynamic_cast<CMessageLogEntry*>(row);
    return nullptr;
}

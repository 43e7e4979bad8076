/*
 * Keeps a list of rows, lays them out inside a box and scrolls them. A row that comes in or goes
 * out changes the count, the row vector and the items of the choice together, and Layout then
 * places the rows. The wheel does not move rows itself: it sets the scroll bar's value, the bar
 * reports to OnValueChanged, and that runs Layout again. Both layout modes hang the rows and the
 * bar under one container, so moving that container carries the whole list.
 */
#include "engine/gui/listbox.h"

#include "engine/graphics/graphics.h"
#include "engine/graphics/textelement.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/listboxtype.h"
#include "engine/gui/popupdialog.h"
#include "engine/platform/input.h"

#include <algorithm>
#include <cmath>

CListBox::CListBox(CListBoxType* type, CGraphics* graphics, CGuiManager* manager)
    : CWidget(type, manager), m_graphics(graphics), m_listType(type)
{
    m_position = type->GetPosition();
    m_boxSize = type->GetSize();
    m_margin = static_cast<uint16_t>(type->GetBorderSize().x);
    m_orientation = type->GetOrientation();
    const auto [screenWidth, screenHeight] = graphics->GetResolution();
    m_anchorWidth = screenWidth;
    m_anchorHeight = screenHeight;
    m_container = std::make_unique<CTextElement>(PackPoint(screenWidth, screenHeight));
    m_container->AttachTo(&graphics->GetGuiTree());
    m_container->SetOwnSize(static_cast<int16_t>(m_boxSize.x), static_cast<int16_t>(m_boxSize.y));
    if (!type->GetBackground().empty()) {
        m_background = graphics->CreateObject(type->GetBackground(), m_container.get(), false, "");
        if (m_background != nullptr) {
            m_background->SetSize(PackPoint(m_boxSize.x, m_boxSize.y));
            m_background->SetPosition({0, 0});
            m_background->SetFrame(1);
        }
    }
    m_depth = ROW_DEPTH;

    if (!type->GetScrollbarType().empty()) {
        m_scrollbar = manager->CreateScrollbar(type->GetScrollbarType());
        if (m_scrollbar != nullptr) {
            m_scrollbar->Show();
            m_scrollbar->SetSize(-1, m_boxSize.y);
            m_scrollbar->SetBarPosition(type->GetOffset().x + m_boxSize.x, type->GetOffset().y);
            m_scrollbar->AddListener(this);
            m_scrollbar->Hide();
            m_scrollbar->SetDrawParent(m_container.get());
            m_scrollbar->SetValue(0, true);
            const CScrollRange range = CScrollRange::Make(0, 0, 1000);
            m_scrollbar->SetRange(range.minimum, range.maximum, range.step, range.count);
        }
    }
    if (!type->IsAlwaysTransparent()) {
        m_graphics->AddGuiListener(m_container.get(), this);
        // The background is what the drawing finds under the mouse.
        if (m_background != nullptr)
            m_graphics->AddGuiListener(m_background, this);
    }
    // Until this call m_position holds the raw point of the type; SetPosition replaces it with the
    // oriented one and needs the anchor size set above.
    SetPosition(PackPoint(m_position.x, m_position.y));
}

CListBox::~CListBox()
{
    // The list does not own the bar, which may be gone already, so the manager is asked before the
    // pointer is used.
    if (m_scrollbar != nullptr && GetManager()->Contains(m_scrollbar))
        m_scrollbar->RemoveListener(this);
    m_graphics->RemoveGuiListener(m_container.get(), this);
    if (m_background != nullptr) {
        m_graphics->RemoveGuiListener(m_background, this);
        m_graphics->ReleaseObject(m_background, false);
        m_background = nullptr;
    }
    m_hiddenRows.clear();
    // The rows leave the list and the choice before the first is deleted, so neither still holds a
    // pointer to a deleted row.
    const std::vector<CListEntry*> rows = std::move(m_rows);
    m_rows.clear();
    RemoveAllItems();
    for (CListEntry* row : rows)
        delete row;
}

CGraphicalObject* CListBox::GetContainer() const
{
    return m_container.get();
}

void CListBox::SetBounded()
{
    m_bounded = true;
    if (m_scrollbar != nullptr) {
        m_scrollbar->SetValue(0, true);
        // The range is in thousandths: 0 to 1000 gives the values 0 to 1, the share of the hidden
        // height scrolled past.
        const CScrollRange range = CScrollRange::Make(0, 1000, 10);
        m_scrollbar->SetRange(range.minimum, range.maximum, range.step, range.count);
    }
}

void CListBox::UpdateRowRange(const CListEntry* row)
{
    // A horizontal list lays its rows side by side.
    const bool horizontal = m_listType != nullptr && m_listType->IsHorizontal();
    const int16_t rowHeight = static_cast<int16_t>(horizontal ? row->GetSize().x : row->GetSize().y);
    const int16_t boxHeight = static_cast<int16_t>(horizontal ? m_boxSize.x : m_boxSize.y);
    // A box 100 high with rows of 30 shows 3 whole rows; with 10 rows counted the range then ends
    // at (10 - 3) * 1000 = 7000, so the value runs from 0 to 7. A row of height 0 gives 0 visible
    // rows instead of a division by zero.
    m_visibleRows = rowHeight != 0 ? boxHeight / rowHeight : 0;
    if (m_scrollbar != nullptr) {
        const int32_t maximum = std::max(0, m_rowCount - m_visibleRows) * 1000;
        const CScrollRange range = CScrollRange::Make(0, maximum, 1000);
        m_scrollbar->SetRange(range.minimum, range.maximum, range.step, range.count);
    }
}

// The bound drops the oldest row and deletes it: the list owns its rows,
// and a log or chat list would otherwise keep every line it ever showed.
void CListBox::ApplyLimitOrRange(const CListEntry* row)
{
    // The row is read in row mode alone. SetSize relies on this, as it passes the first row, which
    // the bound may delete here.
    if (m_bounded) {
        if (m_maxRows != -1 && static_cast<int32_t>(m_rows.size()) > m_maxRows) {
            CListEntry* first = m_rows.front();
            RemoveRow(first, true);
            delete first;
        }
    } else {
        UpdateRowRange(row);
    }
}

void CListBox::Insert(CListEntry* row, CListEntry* before)
{
    // With before null or not in the list, std::find returns the end and the vector appends the
    // row.
    InsertItemBefore(row, before);
    m_rows.insert(std::find(m_rows.begin(), m_rows.end(), before), row);
}

void CListBox::AddRow(CListEntry* row, bool relayout)
{
    if (row == nullptr)
        return;
    if (row->GetWindow() != nullptr)
        row->GetWindow()->SetClickable(m_clickable);
    // The count goes up before the row is in the vector, because UpdateRowRange reads m_rowCount
    // and must already include the new row.
    ++m_rowCount;
    ApplyLimitOrRange(row);
    m_rows.push_back(row);
    AddItem(row);
    if (relayout)
        Layout();
}

void CListBox::AddRowFront(CListEntry* row, bool relayout)
{
    if (row == nullptr)
        return;
    ++m_rowCount;
    m_rows.insert(m_rows.begin(), row);
    AddItemFront(row);
    if (relayout)
        Layout();
}

void CListBox::InsertRowBefore(CListEntry* row, CListEntry* before)
{
    if (row == nullptr)
        return;
    ++m_rowCount;
    Insert(row, before);
}

void CListBox::InsertRowAt(CListEntry* row, CListEntry* before)
{
    if (row == nullptr)
        return;
    ++m_rowCount;
    // The bound may drop the row to insert before: then the row goes first.
    if (m_bounded && !m_rows.empty() && before == m_rows.front() && m_maxRows != -1 &&
        static_cast<int32_t>(m_rows.size()) > m_maxRows)
        before = m_rows.size() > 1 ? m_rows[1] : nullptr;
    // The bound may delete the first row, so before had to be moved off it by now: with rows A, B,
    // C and a bound of 2, inserting before A becomes inserting before B.
    ApplyLimitOrRange(row);
    Insert(row, before);
}

void CListBox::RemoveRow(CListEntry* row, bool relayout)
{
    const auto it = std::find(m_rows.begin(), m_rows.end(), row);
    // A row not in the list changes nothing, so the count cannot drift.
    if (it == m_rows.end())
        return;
    --m_rowCount;
    RemoveItem(row);
    m_rows.erase(it);
    // Show walks the hidden rows, so a row that the caller may delete next must not stay there.
    std::erase(m_hiddenRows, row);
    if (relayout)
        Layout();
}

void CListBox::RemoveAllRows()
{
    m_rowCount = 0;
    RemoveAllItems();
    m_rows.clear();
    m_hiddenRows.clear();
    Layout();
}

void CListBox::AddRows(const std::vector<CListEntry*>& rows)
{
    for (CListEntry* row : rows) {
        if (row == nullptr)
            continue;
        ++m_rowCount;
        ApplyLimitOrRange(row);
        m_rows.push_back(row);
        AddItem(row);
    }
    Layout();
}

void CListBox::DestroyAllRows()
{
    m_rowCount = 0;
    RemoveAllItems();
    m_hiddenRows.clear();
    const std::vector<CListEntry*> rows = std::move(m_rows);
    m_rows.clear();
    for (CListEntry* row : rows)
        delete row;
    Layout();
}

void CListBox::SetSingleChoice(bool on)
{
    SetSingleChoiceKeepingOne(*this, on, "list box");
}

void CListBox::SetDepth(float depth)
{
    m_rowDepth = depth;
    m_depth = depth;
}

// Takes the raw point before orientation; passing GetPosition back in would orient it twice. The
// container gets the oriented point moved by half the anchor area: (10, 20) on a 1024 by 768
// screen becomes (522, 404).
void CListBox::SetPosition(uint32_t packed)
{
    m_position = ApplyOrientation(m_orientation, UnpackPoint(packed), m_anchorWidth, m_anchorHeight);
    m_container->SetPosition({m_position.x + m_anchorWidth / 2, m_position.y + m_anchorHeight / 2});
}

CPoint CListBox::GetContentSize() const
{
    if (m_rows.empty())
        return {};
    // The rows stack downwards.
    int32_t sum = 0;
    for (const CListEntry* row : m_rows)
        sum += m_spacing + row->GetSize().y;
    return {static_cast<int16_t>(m_rows.front()->GetSize().x), static_cast<int16_t>(sum)};
}

void CListBox::SetSize(const CPoint& size)
{
    m_boxSize = size;
    m_container->SetOwnSize(static_cast<int16_t>(size.x), static_cast<int16_t>(size.y));
    if (m_background != nullptr)
        m_background->SetSize(PackPoint(size.x, size.y));
    if (m_scrollbar != nullptr)
        m_scrollbar->SetSize(-1, size.y);
    // No row is about to come in here, so the count is set to the rows held before the range is
    // worked out from it.
    m_rowCount = static_cast<int32_t>(m_rows.size());
    // The bound drops (and deletes) the oldest row as adding one does.
    if (!m_rows.empty())
        ApplyLimitOrRange(m_rows.front());
    Layout();
}

void CListBox::Show()
{
    // Set before Layout runs, since row mode places rows and shows the bar only when the list is
    // shown.
    m_shown = true;
    if (m_background != nullptr)
        m_background->Show();
    for (CListEntry* row : m_hiddenRows)
        row->Hide();
    if (m_scrollbar != nullptr) {
        if (!m_bounded && m_scrollbar->GetRange().maximum > 999)
            m_scrollbar->Show();
        m_scrollbar->PlaceSliderForValue();
    }
    m_container->Show();
    Layout();
}

void CListBox::Hide()
{
    m_shown = false;
    for (CListEntry* row : m_rows)
        row->Hide();
    if (m_background != nullptr)
        m_background->Hide();
    m_container->Hide();
    if (m_scrollbar != nullptr)
        m_scrollbar->Hide();
}

void CListBox::ShowBackground()
{
    if (m_background != nullptr)
        m_background->Show();
}

void CListBox::ScrollToEnd()
{
    if (m_scrollbar != nullptr)
        m_scrollbar->SetValue(m_scrollbar->GetRange().maximum, true);
}

void CListBox::Layout()
{
    if (m_bounded)
        LayoutBounded();
    else
        LayoutRows();
}

void CListBox::ReparentRows()
{
    for (CListEntry* row : m_rows)
        row->SetDrawParent(m_container.get());
    // Drawn over the rows.
    if (m_scrollbar != nullptr)
        m_scrollbar->SetDrawParent(m_container.get());
}

void CListBox::LayoutRows()
{
    if (m_rows.empty())
        return;
    bool barShown = false;
    if (m_scrollbar != nullptr) {
        m_scrollbar->SetDrawParent(m_container.get());
        if (m_scrollbar->GetRange().maximum < 1000) {
            m_scrollbar->Hide();
        } else if (m_shown) {
            m_scrollbar->PlaceSliderForValue();
            m_scrollbar->Show();
        }
        barShown = m_scrollbar->IsShown();
    }
    // Without a visible bar the list starts at row 0, whatever value the bar still holds.
    const int32_t first = barShown ? static_cast<int32_t>(m_scrollbar->GetValue()) : 0;
    const bool horizontal = m_listType != nullptr && m_listType->IsHorizontal();
    const int32_t h = horizontal ? m_rows.front()->GetSize().x : m_rows.front()->GetSize().y;
    if (m_shown) {
        int32_t y = m_margin;
        for (size_t i = 0; i < m_rows.size(); ++i) {
            CListEntry* row = m_rows[i];
            const int32_t index = static_cast<int32_t>(i);
            // With first 2 and 3 visible rows, rows 2, 3 and 4 are shown; with a margin of 5 and a
            // first row 20 high they lie at 5, 25 and 45. In a horizontal list y runs along x.
            if (index < first || index >= first + m_visibleRows) {
                row->Hide();
            } else {
                row->SetPosition(horizontal ? CPoint{y, m_margin} : CPoint{m_margin, y});
                row->Show();
                y += h;
            }
        }
    }
    ReparentRows();
}

void CListBox::LayoutBounded()
{
    if (m_scrollbar != nullptr)
        m_scrollbar->SetDrawParent(m_container.get());
    m_hiddenRows.clear();
    if (m_rows.empty())
        return;
    const int32_t height = m_boxSize.y;
    const int32_t m = m_margin;
    const int32_t s = m_spacing;
    int32_t total = 0;
    for (const CListEntry* row : m_rows)
        total += row->GetSize().y;
    if (s > 0)
        total += (s - 1) * static_cast<int32_t>(m_rows.size());
    const float v = m_scrollbar != nullptr ? m_scrollbar->GetValue() : 0.0f;
    int32_t y = m;
    if (height - m < total) {
        if (m_scrollbar != nullptr)
            m_scrollbar->Show();
        // The part of the stack scrolled past. With 15 rows of 20 (total 300), no spacing, a
        // margin of 5, a box of 110 and v 0.5 it is (300 + 10 - 110) * 0.5 = 100: rows 0 to 4 are
        // hidden above, 5 to 9 are shown, and 10 to 14 are hidden below.
        const float offset = static_cast<float>(total + 2 * m - height) * v;
        float sum = 0.0f;
        int32_t used = 0;
        for (CListEntry* row : m_rows) {
            const int32_t rowHeight = row->GetSize().y;
            if (offset > sum) {
                row->Hide();
                m_hiddenRows.push_back(row);
                sum += static_cast<float>(rowHeight + s);
            } else if (sum < offset + static_cast<float>(height - 2 * m)) {
                y += s;
                row->SetPosition({m, y});
                row->Show();
                sum += static_cast<float>(rowHeight + s);
                used += rowHeight + s;
                y += rowHeight;
                // A row that starts inside the window but ends below it is hidden whole: in a
                // window of 100 a fourth row of 30 brings used to 120.
                if (used > height - 2 * m)
                    row->Hide();
            } else {
                row->Hide();
                m_hiddenRows.push_back(row);
            }
        }
    } else {
        if (m_scrollbar != nullptr)
            m_scrollbar->Hide();
        for (CListEntry* row : m_rows) {
            y += s;
            row->SetPosition({m, y});
            row->Show();
            y += row->GetSize().y;
        }
    }
    ReparentRows();
}

void CListBox::OnValueChanged(CValueControl&, int32_t)
{
    Layout();
}

void CListBox::HandleInput(CGuiEvent& event, CInputHandler*)
{
    if (m_hovered)
        ScrollByWheel(event);
}

void CListBox::ScrollByWheel(CGuiEvent& event)
{
    // Without a scroll bar the wheel is left unconsumed for another widget.
    if (event.IsConsumed() || m_scrollbar == nullptr || event.IsKeyEvent() ||
        event.GetButton() != MOUSE_BUTTON_WHEEL)
        return;
    if (!m_rows.empty() && event.GetInputHandler() != nullptr) {
        const float delta = static_cast<float>(event.GetInputHandler()->GetWheelDelta());
        float v = m_scrollbar->GetValue();
        // A positive delta moves towards the first row. In bounded mode one unit moves by one
        // row's share of the range, 0.05 for 20 rows; in row mode by the step of the bar.
        if (m_bounded)
            v -= delta * (1.0f / static_cast<float>(m_rows.size()));
        else
            v -= delta * m_scrollbar->GetStep();
        v = std::clamp(v, m_scrollbar->GetMinimum(), m_scrollbar->GetMaximum());
        m_scrollbar->SetValue(v);
    }
    // Reached with an empty list too; the check for rows above keeps the bounded step from
    // dividing by zero.
    event.Consume();
}

void CListBox::Close()
{
    if (m_background != nullptr) {
        m_background->Hide();
        m_background->Detach();
    }
    MarkClosed();
    for (CListEntry* row : m_rows)
        row->CloseWindow();
    if (m_scrollbar != nullptr)
        m_scrollbar->Close();
}

void CListBox::SetDrawParent(CGraphicalObject* parent)
{
    // Only the container moves; the background, rows and bar hang under it and follow.
    m_container->Detach();
    m_container->AttachTo(parent != nullptr ? parent : &m_graphics->GetGuiTree());
}

void CListBox::SetName(const std::string& name)
{
    CWidget::SetName(name);
    for (CListEntry* row : m_rows)
        row->SetName(name);
}

bool CListBox::IsSame(const CWidget* widget) const
{
    if (widget == this)
        return true;
    // A widget inside a row counts as the list itself, whether the row owns it or the row's window
    // answers for it; the scroll bar does not.
    return std::any_of(m_rows.begin(), m_rows.end(), [widget](const CListEntry* row) {
        return row->OwnsWidget(widget) || (row->GetWindow() != nullptr && row->GetWindow()->IsSame(widget));
    });
}

void CListBox::SetClickable(bool clickable)
{
    for (CListEntry* row : m_rows)
        if (row->GetWindow() != nullptr)
            row->GetWindow()->SetClickable(clickable);
    // Kept for rows that AddRow takes in later.
    m_clickable = clickable;
}

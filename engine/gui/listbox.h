// The list box ("listBoxType"): the scrolling list of rows of the views, the
// outliner, the message log and the chat. Each row is a list entry (a window
// of a row template) owned by the list box from its insertion; the list box
// is also the choice over its rows, so selecting rows follows the single- or
// multiple-selection rules of CChoice.
//
// Row mode (the default): every row is taken to be as high as the first,
// the vertical scroll bar counts whole rows (its value is the first visible
// row); a list of type "horizontal = yes" lays them side by side, each as
// wide as the first. Bounded mode (logs, chat): rows may differ in height, the scroll bar
// moves a pixel window over the stacked rows (0 to 1 in steps of 0.01), and
// the list may hold a bounded number of rows, dropping the oldest (which is
// deleted: the list owns it). The mouse wheel over the list scrolls it.
//
// Main thread only.
#pragma once

#include "engine/gui/choice.h"
#include "engine/gui/scrollbar.h"
#include "engine/gui/widget.h"

#include <cstdint>
#include <memory>
#include <vector>

class CGraphics;
class CListBoxType;
class CListEntry;
class CTextElement;

class CListBox : public CWidget, public CChoice, public CValueListener
{
public:
    static constexpr float ROW_DEPTH = 94.0f;

    CListBox(CListBoxType* type, CGraphics* graphics, CGuiManager* manager);
    // Deletes every row.
    ~CListBox() override;

    // Bounded mode, for good.
    void SetBounded();
    bool IsBounded() const { return m_bounded; }
    // -1: no bound.
    void SetMaxRows(int32_t maxRows) { m_maxRows = maxRows; }

    // The rows. The list owns each from here; relayout lays the list out.
    void AddRow(CListEntry* row, bool relayout = true);
    void AddRowFront(CListEntry* row, bool relayout = true);
    void InsertRowBefore(CListEntry* row, CListEntry* before);
    void InsertRowAt(CListEntry* row, CListEntry* before);
    // Takes the row out without deleting it: the caller owns it again.
    void RemoveRow(CListEntry* row, bool relayout = true);
    // Takes every row out without deleting them.
    void RemoveAllRows();
    // Appends the rows, then lays the list out once; the count and the scroll
    // range follow as for AddRow.
    void AddRows(const std::vector<CListEntry*>& rows);
    void DestroyAllRows();
    int32_t GetRowCount() const { return static_cast<int32_t>(m_rows.size()); }
    const std::vector<CListEntry*>& GetRows() const { return m_rows; }
    // Single choice; two or more selected rows keep the first (with a log
    // line) instead of throwing.
    void SetSingleChoice(bool on);
    void Layout();
    void ShowBackground();
    void ScrollToEnd();
    void RefreshRows() {}

    void SetPosition(uint32_t packed);
    // The stacked rows' extent: the first row's width by the sum of the
    // spacing and each row's height; (0, 0) without rows.
    CPoint GetContentSize() const;
    // The box's new size: the background and the scroll bar follow, the
    // visible rows and the scroll range (in thousandths of a row) are worked
    // out anew and the list is laid out; the bar shows when there is
    // something to scroll.
    void SetSize(const CPoint& size);
    CPoint GetSize() const { return m_boxSize; }
    CScrollbar* GetScrollbar() const { return m_scrollbar; }
    int32_t GetVisibleRows() const { return m_visibleRows; }
    int32_t GetCounted() const { return m_rowCount; }
    const std::vector<CListEntry*>& GetHiddenRows() const { return m_hiddenRows; }
    void SetSpacing(int32_t spacing) { m_spacing = spacing; }
    CGraphicalObject* GetContainer() const;
    CGraphicalObject* GetBackground() const { return m_background; }

    // The scroll bar moved: the list is laid out again.
    void OnValueChanged(CValueControl& control, int32_t value) override;

    // The widget: the wheel.
    void HandleInput(CGuiEvent& event, CInputHandler* handler) override;
    // A turn of the wheel over the list or its rows: scrolls it and takes
    // the event, when the list has a scroll bar.
    void ScrollByWheel(CGuiEvent& event);
    void Update(CInputHandler*) override {}
    void SetDepth(float depth) override;
    void Close() override;
    void Show() override;
    void Hide() override;
    CPoint GetPosition() const override { return m_position; }
    void SetDrawParent(CGraphicalObject* parent) override;
    void SetName(const std::string& name) override;
    bool IsSame(const CWidget* widget) const override;
    void SetClickable(bool clickable) override;

private:
    // After the count grew: the bound (bounded mode) or the scroll range
    // (row mode) for a row about to come in.
    void ApplyLimitOrRange(const CListEntry* row);
    void UpdateRowRange(const CListEntry* row);
    void LayoutRows();
    void LayoutBounded();
    void ReparentRows();
    void Insert(CListEntry* row, CListEntry* before);

    std::vector<CListEntry*> m_rows;
    CGraphics* m_graphics;
    float m_rowDepth = ROW_DEPTH;
    std::unique_ptr<CTextElement> m_container;
    CGraphicalObject* m_background = nullptr;
    CPoint m_boxSize;
    int32_t m_spacing = 0;
    int32_t m_margin = 0;
    int32_t m_orientation = 0;
    int32_t m_anchorWidth = 0;
    int32_t m_anchorHeight = 0;
    CScrollbar* m_scrollbar = nullptr;
    std::vector<CListEntry*> m_hiddenRows;
    bool m_bounded = false;
    int32_t m_rowCount = 0;
    int32_t m_visibleRows = 0;
    int32_t m_maxRows = -1;
    CListBoxType* m_listType;
    bool m_clickable = true;
};

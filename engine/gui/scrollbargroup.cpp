/*
 * Turns a change of one bar into new values for the whole group. The bar's notification enters
 * through OnValueChanged, goes to the distributor under the bar's index, and WriteValues sets the
 * bars from the result. That index, kept as the bar's user value, counts both m_order and the
 * distributor's entries, so the two must grow together.
 */
#include "engine/gui/scrollbargroup.h"

#include "engine/gui/guimanager.h"
#include "engine/gui/scrollbartype.h"
#include "engine/platform/clock.h"

CScrollbarGroup::CScrollbarGroup(CScrollbarGroupType* type, CGraphics* graphics, CGuiManager* manager)
    : CWidget(type, manager), m_graphics(graphics), m_groupType(type)
{
    int64_t total = 0;
    for (const std::string& name : type->GetMemberNames()) {
        CScrollbar* bar = type->CreateScrollbar(name);
        if (bar == nullptr)
            continue;
        bar->AddListener(this);
        m_scrollbars.Insert(name, bar);
        const CScrollRange range = bar->GetRange();
        // Half the width of the range goes into the total: 0 to 10000 adds 10000 x 1000 / 2000 =
        // 5000. The product needs 64 bits, as 32 overflow from a width of 2147484.
        total += (static_cast<int64_t>(range.maximum) - range.minimum) * 1000 / 2000;
        CValueDistributor::SEntry entry;
        entry.value = 0;
        entry.minimum = range.minimum;
        entry.maximum = range.maximum;
        entry.step = range.step > 0 ? range.step : 1;
        entry.extra = range.count;
        m_distributor.AddEntry(entry);
        // The size before the push is this bar's index; a name that gave no bar was skipped and
        // leaves no gap.
        bar->SetUserValue(static_cast<int32_t>(m_order.size()));
        m_order.push_back(bar);
    }
    m_distributor.SetTotal(static_cast<int32_t>(total));
    m_distributor.Distribute();
    WriteValues();
    m_timer = manager->CreateClock();
    m_depth = static_cast<float>(type->GetPriority());
}

CScrollbarGroup::~CScrollbarGroup()
{
    for (CScrollbar* bar : m_order)
        if (GetManager()->Contains(bar))
            bar->RemoveListener(this);
}

CScrollbar* CScrollbarGroup::GetScrollbar(const std::string& name) const
{
    CScrollbar* const* found = m_scrollbars.Find(name);
    return found != nullptr ? *found : nullptr;
}

float CScrollbarGroup::GetValue(const std::string& name) const
{
    const CScrollbar* bar = GetScrollbar(name);
    return bar != nullptr ? bar->GetValue() : 0.0f;
}

// In name order, as the table is visited.
void CScrollbarGroup::WriteValues()
{
    // SetValue notifies this group in turn; while the flag is up IsMember refuses, or each write
    // would start another distribution inside the loop.
    m_writing = true;
    m_scrollbars.Visit([this](CScrollbar* bar) {
        const int32_t index = bar->GetUserValue();
        bar->SetValue(m_distributor.GetEntry(index).value, true);
    });
    m_writing = false;
}

bool CScrollbarGroup::IsMember(const CValueControl& control, int32_t& index) const
{
    if (m_writing)
        return false;
    index = control.GetUserValue();
    // User values start at 0, so a foreign control can carry a valid index; the pointer must match
    // too.
    return index >= 0 && static_cast<size_t>(index) < m_order.size() && m_order[static_cast<size_t>(index)] == &control;
}

void CScrollbarGroup::OnValueChanged(CValueControl& control, int32_t value)
{
    int32_t index = 0;
    if (!IsMember(control, index))
        return;
    m_distributor.SetValue(index, value);
    WriteValues();
}

void CScrollbarGroup::OnGrow(CValueControl& control, int32_t amount)
{
    int32_t index = 0;
    if (!IsMember(control, index))
        return;
    m_distributor.Grow(index, amount);
    WriteValues();
}

void CScrollbarGroup::OnShrink(CValueControl& control, int32_t amount)
{
    int32_t index = 0;
    if (!IsMember(control, index))
        return;
    m_distributor.Shrink(index, amount);
    WriteValues();
}

/*
 * Arranges the console's output lines in a column or a row inside a frame as large as the screen.
 * An entry wraps one text box of the interface manager and passes calls on to it, doing nothing
 * visible when the box could not be made. The list keeps its entries and its choice in step
 * through Link, and Layout measures the entries, computes their places and hangs them in the
 * frame. Adding or removing without relayout leaves old positions standing until the next Layout.
 * The Remove methods only unlink entries, while DeleteAll and the destructor also delete them.
 */
#include "game/tools/consolelist.h"

#include "engine/graphics/graphics.h"
#include "engine/graphics/textelement.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/guitype.h"
#include "engine/gui/textbox.h"

#include <algorithm>

// CConsoleTextEntry ------------------------------------------------------------------

CConsoleTextEntry::CConsoleTextEntry(CGuiManager& gui, const std::string& text)
    : m_gui(gui), m_text(text), m_box(gui.CreateTextBox(TEXT_TYPE))
{
    // The box is null when the manager cannot make one of this type. The entry still keeps its
    // text, so it stays usable as a line without a picture.
    if (m_box != nullptr)
        m_box->SetText(text);
}

CConsoleTextEntry::~CConsoleTextEntry()
{
    // The manager may have closed the box already, so it is asked before the pointer is used.
    if (m_box != nullptr && m_gui.Contains(m_box))
        m_box->Close();
}

void CConsoleTextEntry::SetPosition(const CPoint& position)
{
    m_position = position;
    if (m_box != nullptr)
        m_box->SetPosition(PackPoint(position.x, position.y));
}

CPoint CConsoleTextEntry::GetSize() const
{
    // Without a box the size is zero, so in the layout the entry takes up the spacing alone.
    return m_box != nullptr ? m_box->GetSize() : CPoint{};
}

void CConsoleTextEntry::Show()
{
    if (m_box != nullptr)
        m_box->Show();
}

void CConsoleTextEntry::Hide()
{
    if (m_box != nullptr)
        m_box->Hide();
}

void CConsoleTextEntry::SetDrawParent(CGraphicalObject* parent)
{
    if (m_box != nullptr)
        m_box->SetDrawParent(parent);
}

void CConsoleTextEntry::BringToFront(CGraphicalObject* parent)
{
    if (m_box != nullptr) {
        m_box->SetDrawParent(parent);
        m_gui.BringToFront(m_box);
    }
}

void CConsoleTextEntry::SetDepth(float depth)
{
    if (m_box != nullptr)
        m_box->SetDepth(depth);
}

// CConsoleList -----------------------------------------------------------------------

CConsoleList::CConsoleList(CGraphics& graphics, CGuiManager& gui, const SPlacement& placement)
    : CWidget(nullptr, &gui), m_graphics(graphics), m_placement(placement)
{
    const auto [width, height] = graphics.GetResolution();
    // Layout anchors against these stored sizes and does not ask for the resolution again.
    m_parentWidth = width;
    m_parentHeight = height;
    m_frame = std::make_unique<CTextElement>(PackPoint(width, height));
    m_frame->AttachTo(&graphics.GetGuiTree());
    // The frame's corner is the screen's: the lines stand where the layout
    // puts them.
    m_frame->SetPosition({static_cast<int16_t>(width / 2), static_cast<int16_t>(height / 2)});
    if (!placement.background.empty()) {
        m_background = graphics.CreateObject(placement.background, m_frame.get(), false, "");
        if (m_background != nullptr) {
            m_background->SetSize(PackPoint(placement.size.x, placement.size.y));
            m_background->SetPosition({0, 0});
        }
    }
    SetDepth(DEPTH);
    // Comes last because it runs Layout, which uses the frame and the background. It also replaces
    // the background's position of {0, 0} with the anchor.
    SetPosition(placement.position);
}

CConsoleList::~CConsoleList()
{
    // The entries go first: DeleteAll ends in Layout, which still moves the background, so the
    // background must not be released before it.
    DeleteAll();
    if (m_background != nullptr)
        m_graphics.ReleaseObject(m_background, false);
}

// Turns a position relative to an edge, a corner or the centre into one from the top left. On a
// screen 1024 wide, orientation 1 with x = -200 gives 824. An unlisted orientation leaves the
// position as it is.
CPoint CConsoleList::Anchor(int32_t orientation, const CPoint& position, int32_t width, int32_t height)
{
    int32_t x = position.x;
    int32_t y = position.y;
    switch (orientation) {
    case 1: x += width; break;
    case 2: y += height; break;
    case 3: x += width; y += height; break;
    case 4: x += width / 2; y += height / 2; break;
    default: break;
    }
    return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

// Gives one position for each size, in the same order, which Layout relies on when it pairs them
// by index. The spacing stands before every entry, the first included: with a vertical start at
// 100, border 5, spacing 2 and heights of 10, the entries stand at 107 and 119.
std::vector<CPoint> CConsoleList::LayoutPositions(const SPlacement& placement, int32_t width, int32_t height,
                                                  const std::vector<CPoint>& sizes)
{
    const CPoint anchor = Anchor(placement.orientation, placement.position, width, height);
    int32_t x = anchor.x + placement.border;
    int32_t y = anchor.y + placement.border;
    std::vector<CPoint> positions;
    positions.reserve(sizes.size());
    for (const CPoint& size : sizes) {
        if (placement.vertical) {
            positions.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y + placement.spacing)});
            y += placement.spacing + size.y;
        } else {
            positions.push_back({static_cast<int16_t>(x + placement.spacing), static_cast<int16_t>(y)});
            x += placement.spacing + size.x;
        }
    }
    return positions;
}

void CConsoleList::Link(CConsoleTextEntry* entry, bool front)
{
    if (entry == nullptr)
        return;
    // Both containers are changed at the same end, so that they hold the same entries in the same
    // order.
    if (front) {
        m_entries.insert(m_entries.begin(), entry);
        m_choice.AddItemFront(entry);
    } else {
        m_entries.push_back(entry);
        m_choice.AddItem(entry);
    }
}

void CConsoleList::AddEntry(CConsoleTextEntry* entry, bool relayout)
{
    Link(entry, false);
    if (relayout)
        Layout();
}

void CConsoleList::AddEntryFront(CConsoleTextEntry* entry, bool relayout)
{
    Link(entry, true);
    if (relayout)
        Layout();
}

void CConsoleList::AddEntries(const std::vector<CConsoleTextEntry*>& entries)
{
    // All entries are linked first and laid out once, instead of once for each entry.
    for (CConsoleTextEntry* entry : entries)
        Link(entry, false);
    Layout();
}

void CConsoleList::RemoveEntry(CConsoleTextEntry* entry, bool relayout)
{
    const auto found = std::find(m_entries.begin(), m_entries.end(), entry);
    if (found == m_entries.end())
        return;
    // The entry is only unlinked; deleting it is left to the caller. One that is not in the list
    // changes nothing.
    m_entries.erase(found);
    m_choice.RemoveItem(entry);
    if (relayout)
        Layout();
}

void CConsoleList::RemoveAll()
{
    m_choice.RemoveAllItems();
    m_entries.clear();
    Layout();
}

void CConsoleList::DeleteAll()
{
    // The entries are taken out of both containers before any is deleted, so neither holds a
    // pointer to a deleted entry, and the Layout at the end finds an empty list.
    const std::vector<CConsoleTextEntry*> entries = std::move(m_entries);
    m_entries.clear();
    m_choice.RemoveAllItems();
    for (CConsoleTextEntry* entry : entries)
        delete entry;
    Layout();
}

void CConsoleList::SetPosition(const CPoint& position)
{
    m_placement.position = position;
    Layout();
}

void CConsoleList::CenterOn(const CPoint& point)
{
    if (m_background != nullptr) {
        // With a background its size alone decides: 200 by 100 centred on (512, 384) gives the
        // position (412, 334).
        const SObjectSize size = m_background->GetSize();
        SetPosition({static_cast<int16_t>(point.x - size.width / 2), static_cast<int16_t>(point.y - size.height / 2)});
        return;
    }
    // An empty list has no lines to measure: it centres on the point.
    const int32_t firstWidth = m_entries.empty() ? 0 : m_entries.front()->GetSize().x;
    const int32_t x = point.x - firstWidth / 2;
    int32_t sum = 0;
    for (const CConsoleTextEntry* entry : m_entries)
        sum += m_placement.spacing + (m_placement.vertical ? entry->GetSize().y : entry->GetSize().x);
    if (m_placement.vertical)
        SetPosition({static_cast<int16_t>(x), static_cast<int16_t>(point.y - sum / 2)});
    else
        SetPosition({static_cast<int16_t>(x - sum / 2), static_cast<int16_t>(point.y)});
}

void CConsoleList::Layout()
{
    std::vector<CPoint> sizes;
    sizes.reserve(m_entries.size());
    for (const CConsoleTextEntry* entry : m_entries)
        sizes.push_back(entry->GetSize());
    const std::vector<CPoint> positions = LayoutPositions(m_placement, m_parentWidth, m_parentHeight, sizes);
    if (m_background != nullptr) {
        // The background sits on the anchor itself, while the lines start one border further in.
        const CPoint anchor = Anchor(m_placement.orientation, m_placement.position, m_parentWidth, m_parentHeight);
        m_background->SetPosition(anchor);
    }
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // Set on every pass, so an entry linked since the last layout joins the frame here.
        m_entries[i]->SetDrawParent(m_frame.get());
        m_entries[i]->SetPosition(positions[i]);
    }
}

CGraphicalObject* CConsoleList::GetFrame() const
{
    return m_frame.get();
}

void CConsoleList::BringToFront()
{
    // The frame goes last into the interface's tree, so that it is drawn
    // over the windows made after the console; inside it the background
    // comes first and the lines after it.
    m_graphics.MoveObjectToGuiTree(m_frame.get());
    if (m_background != nullptr)
        m_graphics.MoveObjectToList(m_background, m_frame.get());
    for (CConsoleTextEntry* entry : m_entries)
        entry->BringToFront(m_frame.get());
}

void CConsoleList::SetDepth(float depth)
{
    CWidget::SetDepth(depth);
    // The lines are kept 0.1 apart from the list's own depth. Only entries already linked are
    // reached.
    for (CConsoleTextEntry* entry : m_entries)
        entry->SetDepth(depth + 0.1f);
}

void CConsoleList::Show()
{
    // Show and Hide pass through the entries present at the time. Neither Link nor Layout shows or
    // hides an entry added later, so that is left to whoever adds it.
    m_shown = true;
    if (m_background != nullptr)
        m_background->Show();
    for (CConsoleTextEntry* entry : m_entries)
        entry->Show();
    m_frame->Show();
}

void CConsoleList::Hide()
{
    m_shown = false;
    for (CConsoleTextEntry* entry : m_entries)
        entry->Hide();
    if (m_background != nullptr)
        m_background->Hide();
    m_frame->Hide();
}

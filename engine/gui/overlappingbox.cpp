/*
 * Lays a row of list entries out in a box of fixed width and keeps their drawing order. The type
 * reads the layout values from a script and builds the box. The container owns the entries and
 * holds them twice, in the choice m_members for selection and in m_order for layout and drawing,
 * so both must change together. Adding or removing entries ends in Relayout unless the caller
 * turns that off. Relayout does nothing while the box is hidden, which is why Show runs it again.
 */
#include "engine/gui/overlappingbox.h"

#include "engine/graphics/graphics.h"
#include "engine/graphics/textelement.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/popupdialog.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"

#include <algorithm>
#include <cmath>

namespace {

// Adding 0.5 and truncating.
int32_t RoundHalfUp(float value)
{
    // The cast cuts the fraction off, so 62.5 gives 63 and 62.4 gives 62.
    return static_cast<int32_t>(value + 0.5f);
}

} // namespace

// COverlappingElementsBoxType ------------------------------------------------------------

void COverlappingElementsBoxType::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_PARENT: reader.ReadString(m_parent); break;
    case KEYWORD_POSITION: reader.ReadPoint(m_position); break;
    case KEYWORD_SIZE: reader.ReadPoint(m_size); break;
    case KEYWORD_SPACING: reader.ReadInt(m_spacing); break;
    case KEYWORD_ORIENTATION: {
        std::string text;
        reader.ReadString(text);
        m_orientation = ParseOrientation(text);
        break;
    }
    case KEYWORD_FORMAT: {
        std::string text;
        reader.ReadString(text);
        // The match is case-sensitive. Any other word leaves m_format as it was, which is
        // FORMAT_LEFT unless an earlier key changed it.
        if (text == "centre")
            m_format = FORMAT_CENTRE;
        else if (text == "right")
            m_format = FORMAT_RIGHT;
        else if (text == "left")
            m_format = FORMAT_LEFT;
        break;
    }
    default: CGuiType::HandleToken(reader, keyId); break;
    }
}

std::unique_ptr<COverlappingElementsBox> COverlappingElementsBoxType::CreateBox(CGraphics* graphics,
                                                                                CGuiManager* manager)
{
    return std::make_unique<COverlappingElementsBox>(this, graphics, manager);
}

// CElementContainer ----------------------------------------------------------------------------

CElementContainer::CElementContainer(CGuiType* type, CGuiManager* manager, const CPoint& position,
                                     const CPoint& size, int32_t orientation)
    : CWidget(type, manager), m_size(size), m_orientation(orientation), m_basePosition(position)
{
    m_position = position;
    m_members.SetSingleChoice(true);
}

CElementContainer::~CElementContainer()
{
    // The entries leave both lists before the deletes, so neither list points to a deleted entry
    // while the destructors run. Relayout must not be called here: it is pure virtual in this
    // class and the derived part is already gone.
    const std::vector<CListEntry*> members = std::move(m_order);
    m_order.clear();
    m_members.RemoveAllItems();
    for (CListEntry* member : members)
        delete member;
}

void CElementContainer::AddMembers(const std::vector<CListEntry*>& members)
{
    // Adding without a layout each time means that 20 entries cost one Relayout instead of 20.
    for (CListEntry* member : members)
        AddMember(member, false);
    Relayout();
}

void CElementContainer::AddMember(CListEntry* member, bool relayout)
{
    if (member == nullptr)
        return;
    m_members.AddItem(member);
    m_order.push_back(member);
    if (relayout)
        Relayout();
}

void CElementContainer::AddMemberFront(CListEntry* member, bool relayout)
{
    if (member == nullptr)
        return;
    m_members.AddItemFront(member);
    m_order.insert(m_order.begin(), member);
    if (relayout)
        Relayout();
}

void CElementContainer::RemoveMember(CListEntry* member, bool relayout)
{
    m_members.RemoveItem(member);
    std::erase(m_order, member);
    if (relayout)
        Relayout();
}

void CElementContainer::ClearAndDestroy()
{
    const std::vector<CListEntry*> members = std::move(m_order);
    m_order.clear();
    m_members.RemoveAllItems();
    for (CListEntry* member : members)
        delete member;
    Relayout();
}

void CElementContainer::RemoveAllMembers()
{
    // Deletes nothing, unlike ClearAndDestroy. A caller that holds the entries nowhere else must
    // copy GetMembers first.
    m_members.RemoveAllItems();
    m_order.clear();
    Relayout();
}

void CElementContainer::SetName(const std::string& name)
{
    CWidget::SetName(name);
    // Reaches the entries held now; one added later keeps its own name.
    for (CListEntry* member : m_order)
        member->SetName(name);
}

// COverlappingElementsBox ---------------------------------------------------------------------

COverlappingElementsBox::COverlappingElementsBox(COverlappingElementsBoxType* type, CGraphics* graphics,
                                                 CGuiManager* manager)
    : CElementContainer(type, manager, type->GetPosition(), type->GetSize(), type->GetOrientation()),
      m_graphics(graphics), m_format(type->GetFormat()), m_spacing(type->GetSpacing())
{
    const auto [width, height] = graphics->GetResolution();
    m_drawObject = std::make_unique<CTextElement>(PackPoint(width, height));
    m_drawObject->SetFirstChild(nullptr);
    m_drawObject->AttachTo(&graphics->GetGuiTree());
    m_drawObject->SetOwnSize(static_cast<int16_t>(m_size.x), static_cast<int16_t>(m_size.y));
    // Must come after m_drawObject is made, because SetPosition moves it.
    SetPosition(PackPoint(m_position.x, m_position.y));
}

// The base destructor would be too late for this, since m_drawObject is destroyed before it runs.
// The Relayout inside ClearAndDestroy finds m_order empty and returns at once.
COverlappingElementsBox::~COverlappingElementsBox()
{
    // The members go before the object they hang under.
    ClearAndDestroy();
}

CGraphicalObject* COverlappingElementsBox::GetDrawObject() const
{
    return m_drawObject.get();
}

void COverlappingElementsBox::SetPosition(uint32_t packed)
{
    const CPoint position = UnpackPoint(packed);
    const auto [width, height] = m_graphics->GetResolution();
    // The draw object is placed from the middle of the screen: at 800 x 600, position (10, 20)
    // becomes (410, 320). m_position keeps the unshifted value.
    m_drawObject->SetPosition({position.x + width / 2, position.y + height / 2});
    m_position = position;
}

void COverlappingElementsBox::Relayout()
{
    // The empty check also keeps n from being zero in the division below.
    if (m_order.empty() || !m_shown)
        return;
    const float n = static_cast<float>(m_order.size());
    const int32_t boxWidth = m_size.x;
    // The first entry's width stands for all of them, so the entries are expected to be equally
    // wide.
    const int32_t w = m_order.front()->GetSize().x;
    // With a box of 400, entries of 100 and a spacing of 4, five entries get a step of 300 / 5 =
    // 60 and overlap by 40. Two would get 150, which the cap brings down to 104, the width plus
    // the spacing.
    float step = static_cast<float>(boxWidth - w) / n;
    if (step > static_cast<float>(w + m_spacing))
        step = static_cast<float>(w + m_spacing);
    // The row counts as n * step wide, including the spacing after the last entry. For the two
    // entries above that is 208, so the offset is 200 - 104 = 96 when centred, 192 when
    // right-aligned and 0 when left-aligned.
    int32_t offset = 0;
    if (m_format == COverlappingElementsBoxType::FORMAT_CENTRE)
        offset = static_cast<int32_t>(static_cast<float>(boxWidth / 2) -
                                      static_cast<float>(RoundHalfUp(n * step)) / 2.0f);
    else if (m_format == COverlappingElementsBoxType::FORMAT_RIGHT)
        offset = boxWidth - RoundHalfUp(n * step);
    for (size_t i = 0; i < m_order.size(); ++i)
        m_order[i]->SetPosition({RoundHalfUp(static_cast<float>(i) * step) + offset, 0});
    // Hanging the entries again in list order makes the drawing order follow m_order, also after
    // AddMemberFront.
    for (CListEntry* member : m_order)
        member->SetDrawParent(m_drawObject.get());
}

void COverlappingElementsBox::Update(CInputHandler*)
{
    // Restores the plain order first, so an entry raised by an earlier call drops back once the
    // mouse has left it.
    for (CListEntry* member : m_order)
        member->SetDrawParent(m_drawObject.get());
    const CWidget* hovered = GetManager()->GetHovered();
    if (hovered == nullptr)
        return;
    for (CListEntry* member : m_order)
        if (member->OwnsWidget(hovered) || (member->GetWindow() != nullptr && member->GetWindow()->IsSame(hovered))) {
            // Hanging this entry a second time puts it behind the others in the order, and so on
            // top of them.
            member->SetDrawParent(m_drawObject.get());
            return;
        }
}

void COverlappingElementsBox::Show()
{
    // Set before Relayout, which would otherwise return without placing entries added while the
    // box was hidden.
    m_shown = true;
    for (CListEntry* member : m_order)
        member->Show();
    m_drawObject->Show();
    Relayout();
}

void COverlappingElementsBox::Hide()
{
    m_shown = false;
    for (CListEntry* member : m_order)
        member->Hide();
    m_drawObject->Hide();
}

void COverlappingElementsBox::SetDrawParent(CGraphicalObject* parent)
{
    // The entries hang under m_drawObject and so move with it. A null parent puts the box back
    // under the GUI tree.
    m_drawObject->Detach();
    m_drawObject->AttachTo(parent != nullptr ? parent : &m_graphics->GetGuiTree());
}

bool COverlappingElementsBox::IsSame(const CWidget* widget) const
{
    if (widget == this)
        return true;
    return std::any_of(m_order.begin(), m_order.end(), [widget](const CListEntry* member) {
        return member->OwnsWidget(widget) || (member->GetWindow() != nullptr && member->GetWindow()->IsSame(widget));
    });
}

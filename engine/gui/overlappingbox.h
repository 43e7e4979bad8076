// The overlapping elements box ("OverlappingElementsBoxType", a child of
// window types): a row of list entries inside a fixed width. While the row
// fits, the entries stand side by side with the type's spacing; when there
// are too many, the step between them shrinks so that they overlap, and the
// entry under the mouse is drawn on top of its neighbours.
//
// Alignment numbers of this type: "centre" 0, "right" 1, "left" 2.
#pragma once

#include "engine/gui/choice.h"
#include "engine/gui/guitype.h"
#include "engine/gui/widget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGraphics;
class CListEntry;
class CTextElement;

class COverlappingElementsBox;

class COverlappingElementsBoxType : public CGuiType
{
public:
    static constexpr int32_t FORMAT_CENTRE = 0;
    static constexpr int32_t FORMAT_RIGHT = 1;
    static constexpr int32_t FORMAT_LEFT = 2;

    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Resolve(CGuiTypeTable&) override {}
    // Kept and reported; nothing is inherited.
    std::string GetParentName() const override { return m_parent; }

    std::unique_ptr<COverlappingElementsBox> CreateBox(CGraphics* graphics, CGuiManager* manager);

    CPoint GetPosition() const { return m_position; }
    CPoint GetSize() const { return m_size; }
    int32_t GetOrientation() const { return m_orientation; }
    int32_t GetFormat() const { return m_format; }
    int32_t GetSpacing() const { return m_spacing; }

private:
    std::string m_parent;
    CPoint m_position;
    CPoint m_size;
    int32_t m_orientation = 0;
    int32_t m_format = FORMAT_LEFT;
    int32_t m_spacing = 1;
};

// A widget holding member entries in a single choice, laid out by the
// derived kind.
class CElementContainer : public CWidget
{
public:
    CElementContainer(CGuiType* type, CGuiManager* manager, const CPoint& position, const CPoint& size,
                      int32_t orientation);
    // Deletes the members.
    ~CElementContainer() override;

    // The members are owned by the container from here.
    void AddMembers(const std::vector<CListEntry*>& members);
    void AddMember(CListEntry* member, bool relayout = true);
    void AddMemberFront(CListEntry* member, bool relayout = true);
    // Takes the member out; the caller owns it again.
    void RemoveMember(CListEntry* member, bool relayout = true);
    void ClearAndDestroy();
    void RemoveAllMembers();
    int32_t GetCount() const { return m_members.GetCount(); }
    const std::vector<CListEntry*>& GetMembers() const { return m_order; }
    const std::vector<CSelectableItem*>& GetSelectedItems() { return m_members.GetSelectedItems(); }
    // Two or more selected members keep the first (with a log line).
    void SetSingleChoice(bool on) { SetSingleChoiceKeepingOne(m_members, on, "element container"); }
    bool IsSingleChoice() const { return m_members.IsSingleChoice(); }
    void AddListener(CChoiceListener* listener) { m_members.AddListener(listener); }
    void RemoveListener(CChoiceListener* listener) { m_members.RemoveListener(listener); }
    void* GetRegistry() const { return nullptr; }
    virtual void Relayout() = 0;

    void SetName(const std::string& name) override;
    CPoint GetPosition() const override { return m_position; }
    CPoint GetSize() const { return m_size; }

protected:
    CPoint m_size;
    int32_t m_orientation;
    CPoint m_basePosition;
    CChoice m_members;
    // The members in the choice's order, as entries.
    std::vector<CListEntry*> m_order;
};

class COverlappingElementsBox : public CElementContainer
{
public:
    COverlappingElementsBox(COverlappingElementsBoxType* type, CGraphics* graphics, CGuiManager* manager);
    ~COverlappingElementsBox() override;

    void Relayout() override;
    // The draw object at the position (pixels from the parent's corner).
    void SetPosition(uint32_t packed);

    void HandleInput(CGuiEvent&, CInputHandler*) override {}
    // The members drawn in order, the one under the mouse last.
    void Update(CInputHandler* handler) override;
    void Show() override;
    void Hide() override;
    void SetDrawParent(CGraphicalObject* parent) override;
    bool IsSame(const CWidget* widget) const override;
    CGraphicalObject* GetDrawObject() const;
    int32_t GetFormat() const { return m_format; }

private:
    std::unique_ptr<CTextElement> m_drawObject;
    CGraphics* m_graphics;
    int32_t m_format;
    int32_t m_spacing;
};

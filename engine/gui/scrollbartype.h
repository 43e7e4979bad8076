// The element types that own nested types of their own, read from blocks
// inside their block:
//
// - CScrollbarType ("scrollbarType"): a scroll bar's part names, geometry and
//   value range, with the "guiButtonType" blocks of its parts. Values it
//   leaves unset come from its parent scroll bar type: strings when empty,
//   points when a coordinate is 0, reals when 0, "horizontal" only when it
//   is -10. "lockable" and "drag" are never inherited.
// - CRadioButtonGroupType ("radioButtonGroupType"): the names of the check
//   boxes of a window that form one group ("radioButton").
// - CScrollbarGroupType ("scrollbargroupType"): linked scroll bars
//   ("radioScrollbar" names of its nested "scrollbarType" blocks).
//
// A nested type is looked for in the type's own table, then in the table of
// the type its "parent" names. The two group types inherit only "priority",
// and only from their direct parent.
#pragma once

#include "engine/gui/buttontype.h"
#include "engine/gui/guitype.h"

#include <memory>
#include <string>
#include <vector>

class CBasicButton;
class CCheckbox;
class CFixedWindow;
class CGraphicalObject;
class CGuiButton;
class CQuadButton;
class CRadioButtonGroup;
class CScrollbar;
class CScrollbarGroup;

// Nested types of one kind by name, owned.
template <typename T>
class CNestedTypes
{
public:
    void Add(std::unique_ptr<T> type)
    {
        m_table.Insert(type->GetName(), type.get());
        m_owned.push_back(std::move(type));
    }
    T* Find(const std::string& name) const
    {
        T* const* found = m_table.Find(name);
        return found != nullptr ? *found : nullptr;
    }
    // Resolves each against the nested table, in name order.
    void Resolve()
    {
        CGuiTypeTable table;
        std::vector<T*> types;
        m_table.Visit([&types](T* type) { types.push_back(type); });
        for (T* type : types)
            table.Insert(type->GetName(), type);
        for (T* type : types)
            type->Resolve(table);
    }

private:
    CNameTable<T*> m_table;
    std::vector<std::unique_ptr<T>> m_owned;
};

class CScrollbarType : public CGuiType
{
public:
    // "horizontal" stated as this is taken from the parent.
    static constexpr int32_t INHERIT_HORIZONTAL = -10;

    CScrollbarType(CGraphics* graphics, CGuiManager* manager);
    ~CScrollbarType() override;

    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // The nested button types, then the values inherited from the parents.
    void Resolve(CGuiTypeTable& table) override;
    std::string GetParentName() const override { return m_parent; }

    std::unique_ptr<CScrollbar> CreateScrollbar(CGraphics* graphics, CGuiManager* manager);
    // The nested button type: the own one, else the parent type's.
    CGuiButtonType* FindButtonType(const std::string& name) const;
    // The parts, registered with the manager; null (with a log line) for a
    // name no nested type has.
    CBasicButton* CreateBasicButton(const std::string& name, CGraphicalObject* drawParent);
    CGuiButton* CreateButton(const std::string& name, CGraphicalObject* drawParent);
    CQuadButton* CreateQuadButton(const std::string& name, CGraphicalObject* drawParent);

    const std::string& GetSlider() const { return m_slider; }
    const std::string& GetTrack() const { return m_track; }
    const std::string& GetRightButton() const { return m_rightButton; }
    const std::string& GetLeftButton() const { return m_leftButton; }
    CPoint GetPosition() const { return m_position; }
    CPoint GetSize() const { return m_size; }
    CPoint GetBorderSize() const { return m_borderSize; }
    float GetMaxValue() const { return m_maxValue; }
    float GetMinValue() const { return m_minValue; }
    float GetStepSize() const { return m_stepSize; }
    float GetStartValue() const { return m_startValue; }
    float GetPriority() const { return m_priority; }
    int32_t GetHorizontal() const { return m_horizontal; }
    bool IsLockable() const { return m_lockable; }
    bool IsDrag() const { return m_drag; }
    CGuiManager* GetManager() const { return m_manager; }

private:
    bool IsSet(int32_t keyId) const;
    bool HasUnsetValue() const;
    void CopyFrom(int32_t keyId, const CScrollbarType& parent);

    std::string m_slider;
    std::string m_track;
    std::string m_rightButton;
    std::string m_leftButton;
    std::string m_parent;
    CPoint m_position;
    CPoint m_size;
    CPoint m_borderSize;
    float m_maxValue = 0.0f;
    float m_minValue = 0.0f;
    float m_stepSize = 0.0f;
    float m_startValue = 0.0f;
    float m_priority = 0.0f;
    CGraphics* m_graphics;
    CGuiManager* m_manager;
    CNestedTypes<CGuiButtonType> m_buttonTypes;
    int32_t m_horizontal = 0;
    std::vector<int32_t> m_inheritable;
    bool m_lockable = false;
    bool m_drag = true;
};

// What the two group types share: the member names, the parent, the
// priority and the nested types.
template <typename TNested>
class CGroupType : public CGuiType
{
public:
    CGroupType(CGraphics* graphics, CGuiManager* manager) : m_graphics(graphics), m_manager(manager) {}

    // Nested types first, then the priority from the direct parent when it
    // is 0.
    void Resolve(CGuiTypeTable& table) override;
    // Empty: the inheritance never goes beyond the direct parent.
    std::string GetParentName() const override { return {}; }
    const std::string& GetParent() const { return m_parent; }
    const std::vector<std::string>& GetMemberNames() const { return m_memberNames; }
    uint16_t GetPriority() const { return m_priority; }
    // The own nested type, else the one of the type the parent names.
    TNested* FindNestedType(const std::string& name) const;

protected:
    // Reads the keys the two share; false for another key.
    bool HandleSharedToken(CScriptReader& reader, int32_t keyId, int32_t memberKey, int32_t nestedKey);

    std::vector<std::string> m_memberNames;
    std::string m_parent;
    uint16_t m_priority = 0;
    CGraphics* m_graphics;
    CGuiManager* m_manager;
    CNestedTypes<TNested> m_nested;
};

class CRadioButtonGroupType : public CGroupType<CGuiButtonType>
{
public:
    using CGroupType::CGroupType;

    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    // The group over the window's check boxes of the member names.
    std::unique_ptr<CRadioButtonGroup> CreateRadioButtonGroup(CGuiManager* manager, CFixedWindow* window);
    CGuiButtonType* FindButtonType(const std::string& name) const { return FindNestedType(name); }
    // A check box of a nested button type, registered with the manager;
    // null (with a log line) for an unknown name.
    CCheckbox* CreateCheckbox(const std::string& name, CGraphicalObject* drawParent);
};

class CScrollbarGroupType : public CGroupType<CScrollbarType>
{
public:
    using CGroupType::CGroupType;

    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    std::unique_ptr<CScrollbarGroup> CreateScrollbarGroup(CGraphics* graphics, CGuiManager* manager);
    CScrollbarType* FindScrollbarType(const std::string& name) const { return FindNestedType(name); }
    // A scroll bar of a nested scroll bar type, registered with the manager;
    // null for an unknown name.
    CScrollbar* CreateScrollbar(const std::string& name);
};

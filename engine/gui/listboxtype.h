// The list box type ("listBoxType"): the geometry, background, scroll bar
// type and layout values of a scrolling list of rows. The size, position,
// background and border size it leaves unset (a zero coordinate counts as
// unset) come from its parent list box type.
#pragma once

#include "engine/gui/guitype.h"

#include <memory>
#include <string>

class CListBox;

class CListBoxType : public CGuiType
{
public:
    CListBoxType(CGraphics* graphics, CGuiManager* manager);

    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    void Resolve(CGuiTypeTable& table) override;
    std::string GetParentName() const override { return m_parent; }

    std::unique_ptr<CListBox> CreateListBox(CGraphics* graphics, CGuiManager* manager);

    // Whether the size, the position, the border size and the background
    // are all set.
    bool IsComplete() const;

    const std::string& GetOrientationName() const { return m_orientationName; }
    int32_t GetOrientation() const { return ParseOrientation(m_orientationName); }
    const std::string& GetBackground() const { return m_background; }
    const std::string& GetDropDown() const { return m_dropDown; }
    const std::string& GetHeading() const { return m_heading; }
    const std::string& GetScrollbarType() const { return m_scrollbarType; }
    const std::string& GetMemberName() const { return m_memberName; }
    CPoint GetPosition() const { return m_position; }
    CPoint GetOffset() const { return m_offset; }
    CPoint GetSize() const { return m_size; }
    CPoint GetBorderSize() const { return m_borderSize; }
    float GetPriority() const { return m_priority; }
    int32_t GetSpacing() const { return m_spacing; }
    bool IsHorizontal() const { return m_horizontal; }
    bool IsAlwaysTransparent() const { return m_alwaysTransparent; }

private:
    std::string m_orientationName;
    std::string m_parent;
    std::string m_background;
    std::string m_dropDown;
    std::string m_heading;
    CPoint m_position;
    CPoint m_offset;
    CPoint m_size;
    CPoint m_borderSize;
    float m_priority = 0.0f;
    int32_t m_spacing = 0;
    bool m_horizontal = false;
    std::string m_scrollbarType;
    std::string m_memberName;
    bool m_alwaysTransparent = false;
};

// A point counts as set when both of its numbers are non-zero, a name when
// it is not empty.
constexpr bool IsPointSet(const CPoint& point)
{
    return point.x != 0 && point.y != 0;
}

// Takes the parent's value when the own one is unset.
inline void InheritIfUnset(CPoint& own, const CPoint& parent)
{
    if (!IsPointSet(own))
        own = parent;
}
inline void InheritIfUnset(std::string& own, const std::string& parent)
{
    if (own.empty())
        own = parent;
}

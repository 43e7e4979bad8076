// The drop-down menu type ("dropDownMenuType"): a template of data only,
// found by name by whatever needs it; no element is built from it. It reads
// a position, a size, a background, the names of its drop-down part and its
// heading, a priority and an orientation, and takes its unset size, position
// (a zero coordinate counts as unset) and background from the drop-down menu
// types of its parents.
#pragma once

#include "engine/gui/guitype.h"

class CDropDownMenuType : public CGuiType
{
public:
    CDropDownMenuType(CGraphics* graphics, CGuiManager* manager);

    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // The inherited values, then the orientation from its text.
    void Resolve(CGuiTypeTable& table) override;
    std::string GetParentName() const override { return m_parent; }

    // Whether the value of the key is set: "size" and "position" when both
    // numbers are non-zero, the names when not empty, "priority" when not
    // 0; any other key is not.
    bool IsSet(int32_t keyId) const;
    // Whether the size, the position or the background is unset.
    bool HasUnsetValue() const;

    const std::string& GetBackground() const { return m_background; }
    const std::string& GetDropDown() const { return m_dropDown; }
    const std::string& GetHeading() const { return m_heading; }
    CPoint GetPosition() const { return m_position; }
    CPoint GetSize() const { return m_size; }
    float GetPriority() const { return m_priority; }
    int32_t GetOrientation() const { return m_orientation; }

private:
    std::string m_parent;
    std::string m_background;
    std::string m_dropDown;
    std::string m_heading;
    CPoint m_position;
    CPoint m_size;
    float m_priority = 0.0f;
    CGraphics* m_graphics;
    CGuiManager* m_manager;
    std::string m_orientationText = "UPPER_LEFT";
    int32_t m_orientation = 0;
};

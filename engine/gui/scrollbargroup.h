// A scroll bar group ("scrollbargroupType"): scroll bars whose values share
// one total, as sliders that split a budget. The group makes its member bars
// from the nested scroll bar types of its type, hands every change of one of
// them to a value distributor and writes the distributed values back into
// all of them. The member bars are widgets of the GUI manager; the group
// neither shows nor deletes them.
//
// The group's own writes reach its listener again (a bar tells its listeners
// of every value it is given); those notifications start no distribution.
#pragma once

#include "engine/gui/scrollbar.h"
#include "engine/gui/valuedistributor.h"
#include "engine/gui/widget.h"
#include "engine/script/nametable.h"

#include <memory>
#include <string>
#include <vector>

class CClock;
class CScrollbarGroupType;

class CScrollbarGroup : public CWidget, public CValueListener
{
public:
    CScrollbarGroup(CScrollbarGroupType* type, CGraphics* graphics, CGuiManager* manager);
    ~CScrollbarGroup() override;

    // Null for a name that is no member.
    CScrollbar* GetScrollbar(const std::string& name) const;
    // 0 for a name that is no member.
    float GetValue(const std::string& name) const;
    // The members in the order they were made (their indices).
    const std::vector<CScrollbar*>& GetScrollbars() const { return m_order; }
    const CValueDistributor& GetDistributor() const { return m_distributor; }

    // A member moved: its value is distributed and every member set.
    void OnValueChanged(CValueControl& control, int32_t value) override;
    void OnGrow(CValueControl& control, int32_t amount);
    void OnShrink(CValueControl& control, int32_t amount);

    void HandleInput(CGuiEvent&, CInputHandler* handler) override { m_inputHandler = handler; }
    void Update(CInputHandler* handler) override { m_inputHandler = handler; }
    void Show() override { m_shown = true; }
    void Hide() override { m_shown = false; }

private:
    // Gives every member its entry's value, without distributing again.
    void WriteValues();
    bool IsMember(const CValueControl& control, int32_t& index) const;

    CNameTable<CScrollbar*> m_scrollbars;
    std::vector<CScrollbar*> m_order;
    CGraphics* m_graphics;
    CScrollbarGroupType* m_groupType;
    std::unique_ptr<CClock> m_timer;
    CInputHandler* m_inputHandler = nullptr;
    CValueDistributor m_distributor;
    bool m_writing = false;
};

// The country overview ("domestic_overview", view 0): the player's country
// at a glance. The "fog" panel holds its name and culture, its government
// with the national ideas ("ideas_listing": one "idea_button" a slot, each
// marked with its group and, for an idea sitting in a slot of another
// group, the mismatch mark), the government bonus ("bonus_checkbox": frame
// 2 when the ideas fill every group's slots exactly, else 1) and the
// temporary modifiers ("temp_mods_box"); "province_listing" lists the
// country's provinces with their population shares and trade goods; the
// ruler and one line of advice ("guide") stand beside them.
//
// A slot's click opens the idea-selection window
// ("domestic_overview_idea_select") with every idea by group; a chosen
// idea asks for confirmation (CIdeaConfirmDialog) and then posts
// "changeidea". The confirmation finds the view through the screen by its
// index when the player agrees, so a rebuild of the views while it is open
// leaves it harmless.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/popupdialog.h"
#include "engine/script/date.h"
#include "game/interface/domestic/domesticview.h"

#include <cstdint>
#include <string>
#include <vector>

class CButton;
class CGuiManager;
class CGraphicalObject;
class CCountry;
class CIcon;
class CIdea;
class CIdeaGroup;
class CStaticModifier;

// One owned province of the overview's list.
struct CProvinceListItem
{
    std::string name;
    // Shares of citizens, freemen and slaves in thousandths; -1 without
    // population.
    int32_t citizens = 0;
    int32_t freemen = 0;
    int32_t slaves = 0;
    int32_t tradeGoods = 0;
    int32_t province = 0;
};

// The share in per cent without decimals: 499 and 500 give "50%", 125
// "13%". The -1 of a province without population shows "0%".
std::string FormatPercent(int32_t share);

// The province list's columns.
enum EProvinceColumn : int32_t
{
    PROVINCE_COLUMN_NAME = 0,
    PROVINCE_COLUMN_CITIZENS = 1,
    PROVINCE_COLUMN_FREEMEN = 2,
    PROVINCE_COLUMN_SLAVES = 3,
    PROVINCE_COLUMN_TRADE_GOODS = 4,
};
// Names by their bytes ascending, shares largest first, trade goods by
// index ascending.
void SortProvinceItems(std::vector<CProvinceListItem>& items, int32_t column);

// The overview's advice from the free idea slots and the ruler's effective
// martial, charisma and finesse.
const char* OverviewHintKey(int32_t freeIdeaSlots, int32_t martial, int32_t charisma, int32_t finesse);

// One slot of the idea row as laid out: the idea (null for an empty slot),
// the group whose slot it is, its x, and whether the idea belongs to that
// group.
struct SIdeaSlotPlan
{
    const CIdea* idea = nullptr;
    const CIdeaGroup* group = nullptr;
    int32_t x = 0;
    bool matched = true;
};
// The slots in button order: each group's own ideas first (in group order),
// then the ideas left over in the empty slots of other groups, then the
// slots still empty. `slots[g]` is the number of slots of group g; the
// slots stand from x0 on, `step` apart, in group order. Ideas beyond the
// empty slots are left out.
std::vector<SIdeaSlotPlan> PlanIdeaSlots(const std::vector<const CIdeaGroup*>& groups,
                                         const std::vector<int32_t>& slots, const std::vector<const CIdea*>& ideas,
                                         int32_t x0, int32_t step);

// Whether replacing an idea by one of that group costs nothing: a republic
// whose ruler's party stands for the group.
bool IsFreeIdeaChange(const CCountry& country, const CIdea& idea);

// A row of "temp_mods_box" ("overview_tempmod_entry"): a triggered modifier
// in force, or a timed one with the date it ends.
class CTempModifierEntry final : public CListEntry
{
public:
    // Without an expiry the modifier lasts while its conditions hold.
    CTempModifierEntry(CGuiManager& gui, CGraphicalObject* parent, const CStaticModifier* modifier,
                       const CDate* expiry);

    // The modifier's name and values, its description and, before its
    // end, when it ends.
    CTooltipText GetTooltip() const;

private:
    const CStaticModifier* m_modifier;
    CDate m_expiry;
    bool m_expires = false;
};

class CCountryView final : public CDomesticView
{
public:
    struct SIdeaButton
    {
        const CIdea* idea = nullptr;
        CButton* button = nullptr;
    };

    CCountryView(const std::string& templateName, CDomesticViewOwner& owner);
    ~CCountryView() override;

    void Show() override;
    void Hide() override;
    void Update() override;
    CTooltipText GetTooltip(const CWidget& element) const override;
    void GetName(std::string& name) const override { name = "OVERVIEW"; }

    // A slot's click opens the selection for it.
    void OnIdeaSlotClicked(CWidget* button);
    // An idea's click in the selection asks for confirmation.
    void OnIdeaChosen(CWidget* button);
    // The agreed choice: "changeidea" for the selected slot, then the view
    // shows again. Nothing is posted once the selection was reset.
    void ApplyIdeaChoice(const CIdea* idea);
    void OnBackFromIdeaSelection();
    CTooltipText GetIdeaTooltip(const CIdea& idea) const;
    // The five sort buttons: the current column again reverses the list.
    void SortBy(int32_t column);

    const std::vector<SIdeaButton>& GetIdeaSlots() const { return m_ideaSlots; }
    const std::vector<SIdeaButton>& GetSelectionIdeas() const { return m_selectionIdeas; }
    const std::vector<CProvinceListItem>& GetProvinceItems() const { return m_provinces; }
    int32_t GetSortColumn() const { return m_sortColumn; }
    int32_t GetSelectedSlot() const { return m_selectedSlot; }
    CFixedWindow* GetSelectionWindow() const { return m_selectWindow; }

private:
    CFixedWindow* GetFog() const;
    void FillTexts();
    void RebuildIdeaSlots();
    // Hides the idea selection with the choices added to it; needs the window.
    void HideSelectWindow();
    void RebuildTempModifiers();
    void BuildProvinceItems();
    void FillProvinceList();
    void UpdateBonusMark();
    bool AreIdeasStale() const;
    CButton* AddIdeaButton(const CIdea* idea, CMemberCallback* callback, int32_t n, int32_t x, int32_t y,
                           CFixedWindow& listing, const std::string& type);
    void AddIdeaGroupMarkers(const CIdeaGroup* group, int32_t n, int32_t x, int32_t y, CFixedWindow& listing,
                             bool matched);
    void OnRulerClicked();
    void OnGoToProvince(CWidget* button);

    CMemberCallback m_slotCallback;
    CMemberCallback m_provinceCallback;
    CMemberCallback m_backCallback;
    CMemberCallback m_chosenCallback;
    CMemberCallback m_sortCallbacks[5];
    CMemberCallback m_rulerCallback;
    std::vector<CProvinceListItem> m_provinces;
    int32_t m_sortColumn = PROVINCE_COLUMN_NAME;
    CFixedWindow* m_selectWindow = nullptr;
    std::vector<const CStaticModifier*> m_shownTriggered;
    std::vector<const CStaticModifier*> m_shownTimed;
    int32_t m_selectedSlot = -1;
    std::vector<SIdeaButton> m_ideaSlots;
    std::vector<SIdeaButton> m_selectionIdeas;
    // The group markers with the index of the group they stand for.
    std::vector<std::pair<const CWidget*, int32_t>> m_groupMarkers;
};

// "Replace the idea?" / "Take the idea?": agreeing applies the choice to the
// overview the screen holds then.
class CIdeaConfirmDialog final : public CPopupDialog
{
public:
    CIdeaConfirmDialog(CPopupOwner& popups, CDomesticViewOwner& screen, const CIdea& idea, const CIdea* replaced);

    void Agree() override;

private:
    CDomesticViewOwner& m_screen;
    const CIdea* m_idea;
};

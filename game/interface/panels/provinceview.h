// The province panel: the window the in-game screen shows beside the
// toolpane when the player clicks a province. CProvinceView is the part
// every province has: its name and region, barbarian power, garrison,
// civilization, city, culture, religion, attrition, supply limit and trade
// goods, its buildings ("buildings_box1" and "buildings_box2", the fort
// level last), its timed modifiers ("temp_mods_box") and the countries that
// hold a core on it ("core_box"); "button_close" closes it and "view_city"
// opens the town's city view. The owned-province panel and the
// uncolonised-province panel (colonizedprovinceview.h,
// uncolonizedprovinceview.h) add their own fields.
//
// Every element of the window carries the owner name "province_view", so the
// screen knows which tooltips are the panel's (GetTooltip).
//
// The fort row takes the last three building types as the fort levels 2, 3
// and 4. A level above 4 shows the empty row rather than reading past the
// table. A building table whose last three types are not "fort2", "fort3"
// and "fort4" is logged once; its buildings are all listed and the fort row
// stays empty.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/listbox.h"
#include "engine/gui/popupdialog.h"
#include "engine/gui/tooltiptext.h"
#include "engine/platform/point.h"
#include "game/country/countrytag.h"

#include <cstdint>
#include <string>
#include <vector>

class CBuilding;
class CCharacterView;
class CFixedWindow;
class CListBox;
class CModifier;
class CProvince;
class CProvincePanelScreen;
class CStaticModifier;
class CTimedModifier;
class CWidget;

// The owner name of every element of a province panel.
inline constexpr const char* PROVINCE_VIEW_NAME = "province_view";

class CProvinceView
{
public:
    // Builds the window of the template under the screen's interface; the
    // panel starts hidden with no province.
    CProvinceView(CProvincePanelScreen& screen, const std::string& templateName);
    virtual ~CProvinceView();

    CProvinceView(const CProvinceView&) = delete;
    CProvinceView& operator=(const CProvinceView&) = delete;

    // Opens the panel on its province; nothing without one.
    virtual void Show();
    // "button_close": the screen's selection cleared and its panels hidden.
    virtual void Close();
    virtual void Hide();
    // Fills every field for the province.
    virtual void SetProvince(CProvince* province);
    // The frame's refresh: the whole panel again on request, or when the
    // province's timed modifiers changed.
    virtual void Update(float time, bool force);
    // The tooltip of an element of the panel; the default one for others.
    virtual CTooltipText GetTooltip(const CWidget& element);
    // "view_city": the city view of the province opens or closes.
    virtual void ViewCity();

    bool IsShown() const { return m_shown; }
    CProvince* GetProvince() const { return m_province; }
    CFixedWindow* GetWindow() const { return m_window; }
    CProvincePanelScreen& GetScreen() const { return m_screen; }
    // Where "bg_province" stands and its size; 0, 0 without it.
    CPoint GetBackgroundPosition() const;
    CPoint GetBackgroundSize() const;
    // Whether the element belongs to the panel's window tree.
    bool OwnsElement(const CWidget& element) const;

    // The character the panel shows as the province's governor: the
    // owner's ruler in the region of its capital, elsewhere the region's
    // governor; null when none.
    static const CCharacterView* GetGovernorOrRuler(const CProvince* province);
    // The building of the fort row for the fort level: the building type
    // of index count - 3 + level - 2 for levels 2 to 4; none below 2, above
    // 4, or when the table does not end in the fort types.
    static const CBuilding* GetFortBuilding(int32_t fortLevel);
    // Whether the last three building types are "fort2", "fort3", "fort4".
    static bool HasFortTypesLast();

    // One line of where a province's civilization comes from each month:
    // the text's key, the value in thousandths, and the province at the
    // other end of a trade route (null for the other lines).
    struct SCivilizationSource
    {
        const char* key = nullptr;
        int64_t thousandths = 0;
        const CProvince* partner = nullptr;
    };
    // The neighbours' share, then for an owner's capital the overlord's and
    // the tributaries' capitals, then each route that is set up and not
    // blockaded, in the order of the province's routes; together they make
    // the province's monthly civilization gain.
    static std::vector<SCivilizationSource> GetCivilizationSources(const CProvince& province);

protected:
    // The lines that explain one kind of a summed modifier, each value
    // written at scale / 1000 times itself; empty when nothing adds to it.
    static std::string Breakdown(const CModifier& modifier, int32_t keywordId, int32_t scale);
    // The texts that are not empty, one line each.
    static std::string JoinLines(const std::vector<std::string>& parts);
    // The text of a key in the player's language.
    static std::string Text(const char* key);
    void SetText(const char* element, const std::string& text) const;
    // The building rows for an owned province.
    void FillBuildings();
    void FillTimedModifiers();
    void FillCores();
    // The owner name passed down the whole window again (new rows).
    void SetOwnerName();
    CCountryTag GetPlayerTag() const;

    CFixedWindow* m_window = nullptr;

private:
    CProvincePanelScreen& m_screen;
    bool m_shown = false;
    CProvince* m_province = nullptr;
    CProvince* m_previousProvince = nullptr;
    CCountryTag m_controller;
    CMemberCallback m_closeHandler;
    CMemberCallback m_cityHandler;
    // The province's timed modifiers as the rows show them.
    std::vector<std::pair<const CStaticModifier*, int32_t>> m_snapshot;
};

// A row of "buildings_box1" or "buildings_box2" ("pv_building_entry"): the
// building of a slot, or none for an empty one.
class CProvinceBuildingEntry final : public CListEntry
{
public:
    CProvinceBuildingEntry(CProvinceView& panel, CListBox& box, const CBuilding* building);
    ~CProvinceBuildingEntry() override;

    // The building's name and description; the default one for an empty
    // slot.
    CTooltipText GetTooltip() const;
    const CBuilding* GetBuilding() const { return m_building; }

private:
    const CBuilding* m_building;
};

// A row of "temp_mods_box" ("pv_tempmod_entry"): one timed modifier, kept
// by value so the row never points into the province's list.
class CProvinceTempModifierEntry final : public CListEntry
{
public:
    CProvinceTempModifierEntry(CProvinceView& panel, CListBox& box, const CTimedModifier& modifier);

    // The modifier's name and values, its description and when it ends.
    CTooltipText GetTooltip() const;

private:
    const CStaticModifier* m_modifier;
    int32_t m_hours;
};

// A row of "core_box" ("pv_core_entry"): the country holding the core.
class CProvinceCoreEntry final : public CListEntry
{
public:
    CProvinceCoreEntry(CProvinceView& panel, CListBox& box, const CCountryTag& country);

    const CCountryTag& GetCountry() const { return m_country; }

private:
    CCountryTag m_country;
};

// The first row of the list box of the window whose window holds the
// element; null when none.
template <typename T>
T* FindRowOf(CFixedWindow* window, const char* box, const CWidget& element)
{
    CListBox* list = window != nullptr ? window->GetListBox(box) : nullptr;
    if (list == nullptr)
        return nullptr;
    for (CListEntry* row : list->GetRows())
        if (row != nullptr && row->ContainsElement(&element))
            return dynamic_cast<T*>(row);
    return nullptr;
}

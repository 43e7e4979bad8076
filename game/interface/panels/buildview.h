// The build panels the toolpane opens on a province of the player's country:
// the army panel raises regiments and mercenaries ("build_army_view"), the
// navy panel ships ("build_navy_view"), the buildings panel constructs
// buildings ("build_buildings_view", buildingbuildview.h). CBuildView is
// what the three share: the province they accept, stepping to the next and
// the previous one ("next_province", "prev_province"), "cancel_button", the
// shown flag. CUnitBuildView lists the unit types of the province
// ("unit_list") and its queue of military constructions
// ("unit_queue_list"); its rows post "buildunit" and "cancel_unit".
//
// A panel keeps its province by id and finds it again before each use; a
// country without any province it accepts shows the empty panel.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/popupdialog.h"
#include "engine/gui/tooltiptext.h"
#include "engine/script/date.h"
#include "engine/platform/fixedpoint.h"
#include "game/country/countrytag.h"

#include <memory>
#include <string>
#include <vector>

class CCommand;
class CCountry;
class CFixedWindow;
class CIdler;
class CListBox;
class CProvince;
class CSubunitType;
class CWidget;

// What a build panel asks of the screen that shows it.
class CBuildPanelScreen
{
public:
    virtual ~CBuildPanelScreen() = default;

    // The screen's interface: windows, popups, the player's tag.
    virtual CIdler& GetBuildIdler() = 0;
    // Posts on the screen's session; without one the command is dropped.
    virtual void PostBuildCommand(std::unique_ptr<CCommand> command) = 0;
    // A shown province panel that shows another province switches to it.
    virtual void FollowProvince(CProvince& province) = 0;

protected:
    CBuildPanelScreen() = default;
    CBuildPanelScreen(const CBuildPanelScreen&) = default;
    CBuildPanelScreen& operator=(const CBuildPanelScreen&) = default;
};

// The text of a key in the player's language.
std::string BuildViewText(const char* key);

class CBuildView
{
public:
    virtual ~CBuildView();

    CBuildView(const CBuildView&) = delete;
    CBuildView& operator=(const CBuildView&) = delete;

    // Hides the panel and settles its province: one it does not accept is
    // dropped for the shown one while that is acceptable, else for the
    // first acceptable one; with none the shown province stays. A shown
    // province panel follows. The derived panels rebuild and show.
    virtual void SetProvince(CProvince* province);
    // The frame's work while shown.
    virtual void Update() {}
    virtual void Show();
    virtual void Hide();
    // The tooltip of one of the panel's elements; empty here.
    virtual CTooltipText GetTooltip(const CWidget& element);
    // The player's country owns and controls the province.
    virtual bool IsProvinceAcceptable(const CProvince* province) const;

    // The player's provinces the panel accepts, in the country's order.
    std::vector<CProvince*> GetAcceptableProvinces() const;
    bool HasAcceptableProvince() const { return !GetAcceptableProvinces().empty(); }
    // The province after (before) the shown one; past the end the
    // country's first (last) owned province, acceptable or not; the shown
    // one when it is not in the list; null without acceptable provinces.
    CProvince* GetNextProvince() const;
    CProvince* GetPreviousProvince() const;
    void OnNextProvince() { SetProvince(GetNextProvince()); }
    void OnPreviousProvince() { SetProvince(GetPreviousProvince()); }

    bool IsShown() const { return m_shown; }
    // Null when it no longer exists, or before any was accepted.
    CProvince* GetProvince() const;
    CFixedWindow* GetWindow() const { return m_window; }
    CBuildPanelScreen& GetScreen() const { return m_screen; }
    // The element is the window or lies in it (rows included).
    bool OwnsElement(const CWidget& element) const;
    // The window's template, its elements' tooltip owner name.
    const std::string& GetTemplateName() const { return m_templateName; }

    CCountryTag GetPlayerTag() const;
    CCountry* GetPlayerCountry() const;

protected:
    CBuildView(CBuildPanelScreen& screen, const std::string& templateName, CProvince* start);
    void SetText(const char* element, const std::string& text) const;
    // The owner name passed down the window again (new rows take it).
    void StampName();

    CFixedWindow* m_window = nullptr;

private:
    CBuildPanelScreen& m_screen;
    std::string m_templateName;
    int32_t m_province = 0;
    bool m_shown = false;
    CMemberCallback m_cancelHandler;
    CMemberCallback m_nextHandler;
    CMemberCallback m_previousHandler;
};

class CUnitBuildView : public CBuildView
{
public:
    // At most this many rows, mercenaries counted; regular rows are never
    // cut.
    static constexpr int32_t MAX_UNIT_ROWS = 6;

    ~CUnitBuildView() override;

    // Rebuilds both lists and "label_buildq", then shows the panel.
    void SetProvince(CProvince* province) override;
    // The rows refreshed; the lists rebuilt when the queue or the types
    // of the province changed.
    void Update() override;
    CTooltipText GetTooltip(const CWidget& element) override;

    virtual bool IsNavy() const = 0;
    virtual bool AcceptsUnitType(const CSubunitType& type) const = 0;
    virtual void ListUnitTypes(std::vector<const CSubunitType*>& types, const CProvince& province) const = 0;

    // The rows the panel shows for the province: the regular types, then
    // the mercenary types (the army only) while fewer than six rows.
    struct SUnitRow
    {
        const CSubunitType* type;
        bool mercenary;
    };
    std::vector<SUnitRow> ListRows(const CProvince& province) const;

protected:
    CUnitBuildView(CBuildPanelScreen& screen, const std::string& templateName, CProvince* start,
                   std::string queueBox, std::string unitBox);

private:
    std::string m_queueBox;
    std::string m_unitBox;
};

class CArmyBuildView final : public CUnitBuildView
{
public:
    CArmyBuildView(CBuildPanelScreen& screen, CProvince* start);

    bool IsNavy() const override { return false; }
    bool AcceptsUnitType(const CSubunitType& type) const override;
    void ListUnitTypes(std::vector<const CSubunitType*>& types, const CProvince& province) const override;
};

class CNavyBuildView final : public CUnitBuildView
{
public:
    CNavyBuildView(CBuildPanelScreen& screen, CProvince* start);

    // The base rule, and the province can build ships.
    bool IsProvinceAcceptable(const CProvince* province) const override;
    bool IsNavy() const override { return true; }
    bool AcceptsUnitType(const CSubunitType& type) const override;
    void ListUnitTypes(std::vector<const CSubunitType*>& types, const CProvince& province) const override;
};

// A unit type the player may raise in the panel's province
// ("build_unit_entry"); its banner posts "buildunit".
class CBuildUnitEntry final : public CListEntry
{
public:
    CBuildUnitEntry(CUnitBuildView& panel, const CSubunitType& type, CFixedPoint cost, const std::string& time,
                    bool mercenary);
    ~CBuildUnitEntry() override;

    // Both banners enabled when the player can raise the type there.
    void Refresh();
    CTooltipText GetTooltip(const CWidget& element) const;
    // Two new ids (the regiment's first), the command posted, the recruit
    // sound played.
    void OnRecruit();
    // Why the disabled banner is disabled, the first reason that applies.
    std::string GetRefusal() const;

    const CSubunitType& GetType() const { return m_type; }
    bool IsMercenary() const { return m_mercenary; }
    // The banner the row uses.
    CButton* GetBanner() const;

private:
    CUnitBuildView& m_panel;
    const CSubunitType& m_type;
    CFixedPoint m_cost;
    std::string m_time;
    bool m_mercenary;
    CMemberCallback m_recruitHandler;
};

// One military construction of the province's queue ("unit_queue_entry");
// its click posts "cancel_unit".
class CUnitQueueEntry final : public CListEntry
{
public:
    // The row is drawn in the list box it is made for.
    CUnitQueueEntry(CBuildPanelScreen& screen, const CSubunitType& type, const CDate& date, int32_t index,
                    const CProvince& province, CListBox* box);
    ~CUnitQueueEntry() override;

    // Posts only while the queue's military item of the index is still of
    // the row's type.
    void OnCancel();
    int32_t GetIndex() const { return m_index; }

private:
    CBuildPanelScreen& m_screen;
    const CSubunitType& m_type;
    CDate m_date;
    int32_t m_index;
    int32_t m_province;
    CMemberCallback m_cancelHandler;
};

// The element is the row's window or one of its elements.
bool RowHoldsElement(const CListEntry& row, const CWidget& element);

// The name of the unit type as the country calls it: the type's name
// followed by the country's primary culture when that has a text.
std::string GetUnitTypeName(const CSubunitType& type, const CCountry* country);

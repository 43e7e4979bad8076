// The rows of the outliner. Every row is a list entry built from its
// template ("outliner_province_entry" ...) whose button "outliner_standard"
// fills the row and whose "entry_text" holds its label; it belongs to one of
// the outliner's eleven groups (GetGroup), refreshes its own texts from its
// object (Update, writing a text only when what it shows changed), tells
// whether an element is one of its own (OwnsElement) and what that element's
// tooltip says (GetTooltip, the header alone).
//
// Groups: 0 the headers, 1 provinces, 2 sieges, 3 enemy sieges, 4 land
// combats, 5 army recruitments, 6 navy recruitments, 7 building
// constructions, 8 naval combats, 9 armies, 10 navies.
//
// The rows act on the in-game screen through IOutlinerScreen. Army and navy
// rows hold their unit by id and look it up at every use: a unit that is
// gone, or no longer the player's, counts as gone (the refresh drops the
// row, a click does nothing).
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/popupdialog.h"
#include "engine/gui/tooltiptext.h"
#include "engine/script/id.h"
#include "game/country/countrytag.h"

#include <cstdint>
#include <string>

class CButton;
class CConstruction;
class CGraphicalObject;
class CGuiManager;
class CIcon;
class CInstantTextBox;
class CMapItem;
class CProvince;
class CUnit;
class CWidget;

// The group numbers.
enum EOutlinerGroup : int32_t
{
    OUTLINER_HEADERS = 0,
    OUTLINER_PROVINCES = 1,
    OUTLINER_SIEGES = 2,
    OUTLINER_ENEMY_SIEGES = 3,
    OUTLINER_COMBATS = 4,
    OUTLINER_ARMY_RECRUITMENTS = 5,
    OUTLINER_NAVY_RECRUITMENTS = 6,
    OUTLINER_CONSTRUCTIONS = 7,
    OUTLINER_NAVAL_COMBATS = 8,
    OUTLINER_ARMIES = 9,
    OUTLINER_NAVIES = 10,
};
constexpr int32_t OUTLINER_GROUP_COUNT = 11;

// The localised name of a group 1 to 10 ("PROVINCES" ... "NAVIES"); empty
// for 0 and any other number.
std::string GetOutlinerGroupName(int32_t group);

// What the outliner and its rows need of the in-game screen.
class IOutlinerScreen
{
public:
    virtual ~IOutlinerScreen() = default;
    // The manager the windows and rows are built with, and their parent.
    virtual CGuiManager& GetWindowFactory() = 0;
    virtual CGraphicalObject* GetWindowParent() = 0;
    // The player's country.
    virtual CCountryTag GetPlayerTag() const = 0;
    // The map camera moves to the province with the id.
    virtual void GoToProvince(int32_t provinceId) = 0;
    // The map camera centres on the province.
    virtual void CentreOnProvince(const CProvince& province) = 0;
    virtual void ClearSelection() = 0;
    // Adds the map item to the selection and marks it selected.
    virtual void Select(CMapItem& item) = 0;
    // The province's map item joins the selection, when the map has one.
    virtual void SelectProvince(const CProvince& province) = 0;
    // Whether the province's map item is selected.
    virtual bool IsProvinceSelected(const CProvince& province) = 0;
    // Takes the item out of the selection.
    virtual void Deselect(CMapItem& item) = 0;
    // The open domestic view and the in-game menus close.
    virtual void CloseOpenViews() = 0;
    // The first of the screen's ten unit groups that holds the unit, 0 to
    // 9; -1 for none.
    virtual int32_t FindUnitGroup(const CUnit& unit) const = 0;
};

// The province's siege: the map centres on it; without a siege the
// province becomes the selection (unless it is selected); with one the
// country's first unit in the siege, besiegers first when `attackers`,
// becomes the selection when it is not selected yet.
void SelectSiege(IOutlinerScreen& screen, const CProvince& province, const CCountryTag& country, bool attackers);
// The province's battle: without one, as SelectSiege without a siege; with
// one the country's first unit in it (attacking side first when
// `attackers`) becomes the selection and the map goes to its province.
void SelectBattle(IOutlinerScreen& screen, const CProvince& province, const CCountryTag& country, bool attackers);

class COutlinerEntry : public CListEntry
{
public:
    COutlinerEntry(IOutlinerScreen& screen, const std::string& templateName);
    ~COutlinerEntry() override;

    COutlinerEntry(const COutlinerEntry&) = delete;
    COutlinerEntry& operator=(const COutlinerEntry&) = delete;

    virtual void Update() = 0;
    virtual int32_t GetGroup() const = 0;
    virtual CTooltipText GetTooltip(const CWidget& element) = 0;
    virtual bool OwnsElement(const CWidget& element) const = 0;
    // What the refresh compares with the objects it gathered: the row's
    // province or unit; null when its object is gone.
    virtual const void* GetKey() = 0;

    // The row's named children; null where the template lacks them.
    CInstantTextBox* GetInstantText(const std::string& name) const;
    CIcon* GetIcon(const std::string& name) const;
    CButton* GetButton(const std::string& name) const;

protected:
    IOutlinerScreen& GetScreen() const { return m_screen; }
    // Whether the element is the row's child of one of the names.
    bool IsChild(const CWidget& element, std::initializer_list<const char*> names) const;
    // The text of the child, written only when it differs.
    void SetText(const std::string& name, const std::string& text);
    void ShowIcon(const std::string& name, bool shown);
    void SetIconFrame(const std::string& name, int32_t frame);
    // The click handler of "outliner_standard".
    void BindClick(std::function<void()> handler);

private:
    IOutlinerScreen& m_screen;
    CMemberCallback m_click;
    CButton* m_clickButton = nullptr;
};

// A group's header: its name, no tooltip, no click.
class COutlinerHeaderEntry final : public COutlinerEntry
{
public:
    COutlinerHeaderEntry(IOutlinerScreen& screen, int32_t group);
    int32_t GetHeadedGroup() const { return m_group; }

    void Update() override {}
    int32_t GetGroup() const override { return OUTLINER_HEADERS; }
    CTooltipText GetTooltip(const CWidget&) override { return {}; }
    bool OwnsElement(const CWidget& element) const override;
    const void* GetKey() override { return this; }

private:
    int32_t m_group;
};

// A row that follows a province: its key is the province.
class COutlinerProvinceKeyedEntry : public COutlinerEntry
{
public:
    COutlinerProvinceKeyedEntry(IOutlinerScreen& screen, const std::string& templateName, CProvince& province)
        : COutlinerEntry(screen, templateName), m_province(province)
    {
    }
    CProvince& GetProvince() const { return m_province; }
    const void* GetKey() override { return &m_province; }

private:
    CProvince& m_province;
};

// A province the player's country owns: its name, "@" and the occupier's
// letters while another country controls it, the siege icon while it is
// besieged.
class COutlinerProvinceEntry final : public COutlinerProvinceKeyedEntry
{
public:
    COutlinerProvinceEntry(IOutlinerScreen& screen, CProvince& province);
    void Show() override;
    void Update() override;
    int32_t GetGroup() const override { return OUTLINER_PROVINCES; }
    CTooltipText GetTooltip(const CWidget& element) override;
    bool OwnsElement(const CWidget& element) const override;
    // The map goes to the province, which becomes the selection.
    void OnClick();

private:
    void UpdateMarkers();
    int32_t m_lastOccupier = -1;
};

// A siege: the besieged province and the siege's percentage, green for a
// siege the player lays (group 2), red for one he suffers (group 3).
class COutlinerSiegeEntry : public COutlinerProvinceKeyedEntry
{
public:
    COutlinerSiegeEntry(IOutlinerScreen& screen, CProvince& province, bool enemy = false);
    void Update() override;
    int32_t GetGroup() const override { return m_enemy ? OUTLINER_ENEMY_SIEGES : OUTLINER_SIEGES; }
    CTooltipText GetTooltip(const CWidget& element) override;
    bool OwnsElement(const CWidget& element) const override;
    // The map centres on the province; the player's unit there is selected.
    void OnClick();

private:
    bool m_enemy;
    int32_t m_shownProgress = 0;
};

class COutlinerEnemySiegeEntry final : public COutlinerSiegeEntry
{
public:
    COutlinerEnemySiegeEntry(IOutlinerScreen& screen, CProvince& province)
        : COutlinerSiegeEntry(screen, province, true)
    {
    }
};

// A battle: the province and the two sides' sizes, the player's in green;
// land battles by strength (group 4), naval ones by ships (group 8).
class COutlinerCombatEntry : public COutlinerProvinceKeyedEntry
{
public:
    COutlinerCombatEntry(IOutlinerScreen& screen, CProvince& province, bool naval = false);
    void Update() override;
    int32_t GetGroup() const override { return m_naval ? OUTLINER_NAVAL_COMBATS : OUTLINER_COMBATS; }
    CTooltipText GetTooltip(const CWidget& element) override;
    bool OwnsElement(const CWidget& element) const override;
    // The player's unit in the battle is selected and the map goes to it.
    void OnClick();
    bool DoesPlayerAttack() const { return m_playerAttacks; }

private:
    // The sides' sizes now; false when the battle has ended.
    bool MeasureSides(float& attacker, float& defender) const;
    std::string ValueText() const;

    bool m_naval;
    bool m_playerAttacks = false;
    float m_attacker = 0.0f;
    float m_defender = 0.0f;
};

class COutlinerNavalCombatEntry final : public COutlinerCombatEntry
{
public:
    COutlinerNavalCombatEntry(IOutlinerScreen& screen, CProvince& province)
        : COutlinerCombatEntry(screen, province, true)
    {
    }
};

// A province raising a regiment (group 5) or building a ship (group 6):
// its name, the days left of the first military item of its queue and the
// unit's category; or a building under construction (group 7): the
// building's name and days left.
class COutlinerConstructionEntry : public COutlinerProvinceKeyedEntry
{
public:
    enum EKind : int32_t
    {
        ARMY_RECRUITMENT,
        NAVY_RECRUITMENT,
        BUILDING_CONSTRUCTION,
    };
    COutlinerConstructionEntry(IOutlinerScreen& screen, CProvince& province, EKind kind = BUILDING_CONSTRUCTION);
    void Update() override;
    int32_t GetGroup() const override;
    CTooltipText GetTooltip(const CWidget& element) override;
    bool OwnsElement(const CWidget& element) const override;
    // The map goes to the province.
    void OnClick();

    // The item the row follows: the first military item of the queue for a
    // recruitment, the first building item for a construction; null for
    // none.
    const CConstruction* FindItem() const;
    // The whole days from today to the item's completion.
    static int32_t DaysLeft(const CConstruction& item);

private:
    bool IsRecruitment() const { return m_kind != BUILDING_CONSTRUCTION; }
    void SetUnitPicture(const CConstruction& item);

    EKind m_kind;
    int32_t m_shownDays = 0;
};

class COutlinerArmyRecruitmentEntry final : public COutlinerConstructionEntry
{
public:
    COutlinerArmyRecruitmentEntry(IOutlinerScreen& screen, CProvince& province)
        : COutlinerConstructionEntry(screen, province, ARMY_RECRUITMENT)
    {
    }
};

class COutlinerNavyRecruitmentEntry final : public COutlinerConstructionEntry
{
public:
    COutlinerNavyRecruitmentEntry(IOutlinerScreen& screen, CProvince& province)
        : COutlinerConstructionEntry(screen, province, NAVY_RECRUITMENT)
    {
    }
};

// An army (group 9: its strength, the "movment" icon while it moves) or a
// navy (group 10: its ships); the name carries the screen's unit group.
class COutlinerUnitEntry : public COutlinerEntry
{
public:
    COutlinerUnitEntry(IOutlinerScreen& screen, CUnit& unit);
    void Show() override;
    void Update() override;
    int32_t GetGroup() const override { return m_navy ? OUTLINER_NAVIES : OUTLINER_ARMIES; }
    CTooltipText GetTooltip(const CWidget& element) override;
    bool OwnsElement(const CWidget& element) const override;
    const void* GetKey() override { return ResolveUnit(); }
    // The unit under the row's id while it is a unit of the player's
    // country; else null.
    CUnit* ResolveUnit() const;
    // Once the unit exists and may be selected: the views close, the unit
    // becomes the selection alone and the map goes to its province.
    void OnClick();

private:
    void UpdateEntryText(const CUnit& unit);
    void UpdateMovement(const CUnit& unit);

    bool m_navy;
    CId m_id;
    std::string m_shownName;
    int32_t m_shownGroup = -1;
    float m_shownStrength = 0.0f;
    int32_t m_shownShips = 0;
};

class COutlinerArmyEntry final : public COutlinerUnitEntry
{
public:
    using COutlinerUnitEntry::COutlinerUnitEntry;
};

class COutlinerNavyEntry final : public COutlinerUnitEntry
{
public:
    using COutlinerUnitEntry::COutlinerUnitEntry;
};

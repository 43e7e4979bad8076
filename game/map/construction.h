// What a country builds in a province: a regiment or ship (military), a
// building, or a new colony. An item carries its start and completion dates
// and the country that builds it; the province keeps its items in a queue
// (CProvince::AddConstruction), advances them every day and completes each
// when its date has come (CProvince::UpdateConstructions). Items are saved
// inside the province's block, each under its kind's keyword:
//
//     military_construction = {
//         start_date = "480.1.1"
//         date = "480.1.31"
//         country = "ALD"
//         type = levy_spearmen
//         unit = { id = 7 type = 40 }
//         regiment = { id = 12 type = 41 }
//     }
//
// What completing an item does to countries and units (a new army, a
// finished building with its honours, a founded colony) lies with the
// running game's construction rules (game/military/constructionrules.h);
// while no game runs items complete without consequence.
//
// An item is a map item too (kind 5) but cannot be selected: selecting it
// takes it straight out of the selection again. What it shows on the map is
// its view's (game/map/constructionmapview.h): the model named by
// GetMapModelName, with the progress bar.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/date.h"
#include "engine/script/id.h"
#include "engine/script/persistent.h"
#include "game/country/countrytag.h"
#include "game/map/constructionmapview.h"
#include "game/map/mapitem.h"

#include <cstdint>
#include <memory>
#include <string>

class CBuilding;
class CBuildingConstruction;
class CColonyConstruction;
class CCulture;
class CMilitaryConstruction;
class CProvince;
class CReligion;
class CSubunitType;

class CConstruction : public CPersistent, public CMapItem
{
public:
    ~CConstruction() override = default;

    // The model the map shows for the item; empty for none.
    virtual std::string GetMapModelName() const = 0;

    // The item's keyword: "military_construction" and so on.
    virtual int32_t GetType() const = 0;
    virtual bool IsMilitary() const { return false; }
    virtual bool IsBuilding() const { return false; }
    // Whether the item was read whole: a building and a unit type it names
    // must exist. A province drops an item that is not.
    virtual bool IsComplete() const { return true; }

    // Called once the item has its province.
    virtual void OnAttach() {}
    // Does what the item builds; true when it may then be deleted (always).
    virtual bool Complete() = 0;

    // Sets both dates and the duration (at least one day), then the
    // progress as of today.
    void Start(const CDate& start, const CDate& completion);
    // The per cent of the duration passed at the date.
    void UpdateProgress(const CDate& date);
    // Both dates one day later.
    void DelayOneDay();

    const CDate& GetStartDate() const { return m_startDate; }
    const CDate& GetCompletionDate() const { return m_completionDate; }
    int32_t GetDuration() const { return m_duration; }
    int32_t GetProgress() const { return m_progress; }
    const CCountryTag& GetCountry() const { return m_country; }
    void SetCountry(const CCountryTag& country) { m_country = country; }
    CProvince* GetProvince() const { return m_province; }
    void SetProvince(CProvince* province) { m_province = province; }

    // The tooltip's text: the completion date, or the kind's own text.
    std::string GetTooltipText() const override;

    // The map item: kind 5, never selectable, no name.
    int32_t GetItemKind() const override { return MAP_ITEM_CONSTRUCTION; }
    bool Test() const override { return false; }
    void Select(CMapSelection& selection) override;
    std::string GetItemName() const override { return {}; }

    // The map display's view of the item; null while it is not on the map.
    IConstructionMapView* GetMapView() const { return m_mapView.get(); }
    // Hands the view the current progress.
    void SetMapView(std::unique_ptr<IConstructionMapView> view);

    // "start_date", "date", "country" and the kind's own keys.
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;
    // The duration from the dates read, then the progress as of today.
    void OnReadEnd() override;

protected:
    CConstruction() = default;
    // The localised completion date.
    std::string GetDateText() const;

private:
    void RecomputeDuration();

    CDate m_startDate;
    CDate m_completionDate;
    int32_t m_duration = 1;
    int32_t m_progress = 0;
    CCountryTag m_country;
    CProvince* m_province = nullptr;
    std::unique_ptr<IConstructionMapView> m_mapView;
};

class CMilitaryConstruction final : public CConstruction
{
public:
    CMilitaryConstruction() = default;
    CMilitaryConstruction(const CSubunitType& type, const CId& unit, const CId& regiment, bool mercenary);

    int32_t GetType() const override;
    bool IsMilitary() const override { return true; }
    bool IsComplete() const override { return m_unitType != nullptr; }
    bool Complete() override;
    // "army" for a land unit, "build_navy" for a ship, none for the pirates.
    std::string GetMapModelName() const override;
    std::string GetTooltipText() const override;

    const CSubunitType* GetUnitType() const { return m_unitType; }
    void SetUnitType(const CSubunitType& type) { m_unitType = &type; }
    const CId& GetUnitId() const { return m_unitId; }
    const CId& GetRegimentId() const { return m_regimentId; }
    bool IsMercenary() const { return m_mercenary; }
    // Once an item and a load, before its day's progress: an item whose
    // unit type its province can no longer recruit, or whose province is
    // besieged, is cancelled (CConstructionRules::CheckRecruitment).
    void CheckRecruitment();

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    const CSubunitType* m_unitType = nullptr;
    CId m_unitId;
    CId m_regimentId;
    bool m_mercenary = false;
    // Not saved: a loaded game checks again.
    bool m_recruitTested = false;
};

class CBuildingConstruction final : public CConstruction
{
public:
    CBuildingConstruction() = default;
    explicit CBuildingConstruction(const CBuilding& building) : m_building(&building) {}

    int32_t GetType() const override;
    bool IsBuilding() const override { return true; }
    bool IsComplete() const override { return m_building != nullptr; }
    bool Complete() override;
    std::string GetMapModelName() const override { return "build"; }
    std::string GetTooltipText() const override;

    const CBuilding* GetBuilding() const { return m_building; }

    // "building" as the building's index in the building database.
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    const CBuilding* m_building = nullptr;
};

class CColonyConstruction final : public CConstruction
{
public:
    CColonyConstruction();

    int32_t GetType() const override;
    void OnAttach() override;
    bool Complete() override;
    std::string GetMapModelName() const override { return "build_colony"; }
    std::string GetTooltipText() const override;

    const CCulture& GetCulture() const { return *m_culture; }
    void SetCulture(const CCulture& culture) { m_culture = &culture; }
    const CReligion& GetReligion() const { return *m_religion; }
    void SetReligion(const CReligion& religion) { m_religion = &religion; }

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    const CCulture* m_culture;
    const CReligion* m_religion;
};

// A new item of the kind the keyword names; null for any other keyword.
std::unique_ptr<CConstruction> CreateConstruction(int32_t keyId);

// The religion view ("domestic_religion", view 3): the player's religion,
// the religions of the world in "religions" / "list_religions" (one
// CReligionEntry "religion_entry" a religion, with the countries and land
// provinces that follow it, sorted by name, power, provinces or nations),
// the sacrifice button that buys stability ("boost"), and the omen panel
// "omens": the active omen, or one COmenEntry "omen_entry" an omen to call
// ("call_omen"). The window is built anew on every Show.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/popupdialog.h"
#include "engine/platform/fixedpoint.h"
#include "engine/script/date.h"
#include "game/interface/domestic/domesticview.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CCountry;
class CListBox;
class CReligion;

// A religion of the list while it is sorted.
struct CReligionListItem
{
    std::string key;
    float countries = 0.0f;
    float provinces = 0.0f;
    float power = 0.0f;
};

// The order of the religion list: 0 by key, 1 power, 2 provinces, 3
// countries (any other: power).
class CReligionSort
{
public:
    CReligionSort(bool descending, int32_t mode) : m_descending(descending), m_mode(mode) {}
    // The new item goes before the existing one.
    bool Compare(const CReligionListItem& existing, const CReligionListItem& added) const;
    // Inserted from the end: after the last item it does not go before.
    void Insert(std::vector<CReligionListItem>& items, CReligionListItem item) const;

private:
    bool m_descending;
    int32_t m_mode;
};

// The omen chance in per cent, 0 to 90, shown; and the power in per cent.
std::string FormatOmenChance(CFixedPoint chance);
std::string FormatReligionPower(CFixedPoint power);
// Whether the sacrifice button may be pressed.
bool MaySacrifice(const CCountry& country, const CDate& today);
// The key of the religion advice.
const char* ReligionHintKey(const CCountry& country);

class CReligionEntry final : public CListEntry
{
public:
    CReligionEntry(CDomesticViewOwner& owner, CGraphicalObject* parent, const std::string& key, int32_t provinces,
                   int32_t countries);

    const std::string& GetKey() const { return m_key; }
    int32_t GetProvinces() const { return m_provinces; }
    int32_t GetCountries() const { return m_countries; }

private:
    std::string m_key;
    int32_t m_provinces;
    int32_t m_countries;
};

class COmenEntry final : public CListEntry
{
public:
    COmenEntry(CDomesticViewOwner& owner, CGraphicalObject* parent, std::string omen, const std::string& name);
    ~COmenEntry() override;

    COmenEntry(const COmenEntry&) = delete;
    COmenEntry& operator=(const COmenEntry&) = delete;

    // Posts "call_omen" for the row's own omen; nothing for an unknown or
    // the null omen.
    void OnInvoke();
    const std::string& GetOmen() const { return m_omen; }

private:
    CDomesticViewOwner& m_owner;
    std::string m_omen;
    CMemberCallback m_invokeCallback;
};

class CReligionView final : public CDomesticView
{
public:
    CReligionView(const std::string& templateName, CDomesticViewOwner& owner);
    ~CReligionView() override;

    void Show() override;
    void Update() override;
    // The religion and omen elements: what the religion or omen does, by the
    // screen's tooltip builders (tooltipbuilders.h). The rows, the active
    // omen's icons and the religion's name carry what they show as their
    // source name.
    CTooltipText GetTooltip(const CWidget& element) const override;
    void GetName(std::string& name) const override { name = "RELIGION"; }

    void SortBy(int32_t key);
    void OnSacrifice();
    int32_t GetSortKey() const { return m_sortKey; }
    bool IsOmenShown() const { return m_omenShown; }
    CListBox* GetReligionList() const;
    CListBox* GetOmenList() const;

private:
    void Build();
    void Unbind();
    void RefreshReligionList();
    void RefreshOmenPanel();
    const CCountry* GetCountry() const;
    CFixedWindow* GetOmenWindow() const;

    std::string m_templateName;
    CMemberCallback m_sacrificeCallback;
    std::array<CMemberCallback, 4> m_sortCallbacks;
    int32_t m_sortKey = 0;
    bool m_omenShown = false;
};

// The diplomacy view ("domestic_diplomacy", view 4): every existing country
// in "nation_list" / "list_nations" (one CNationEntry "nation_entry" each:
// flag and name, the player's relation with it in colour, and its ties with
// the player as small icons), sorted by name, relation or ties; the chosen
// nation's information panel ("nation_info": government, ruler, stability,
// manpower, gold, research, ideas, omen, reputation, technology and its
// diplomatic status), one line of advice for the player ("guide"), and
// "button_diplomaticaction", which opens the diplomatic actions toward the
// chosen nation. The player's civil-war faction may not be acted on.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/popupdialog.h"
#include "game/country/countrytag.h"
#include "game/interface/domestic/domesticview.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CColor;
class CListBox;
class CCountryRelation;
class CDiplomaticActionView;

// The ties of a relation as bits: 1 trade access, 2 trading, 4 the other
// pays tribute, 8 the other receives it, 16 military access, 32 alliance,
// 64 war allies, 128 at war with each other.
int32_t GetTieMask(const CCountryRelation& relation);
// The relation's colour: red through grey to green, the share clamped to
// 0..1.
CColor RelationColor(int32_t wholeRelation);

struct CNationListItem
{
    CCountryTag tag;
    float relation = 0.0f;
};

class CRelationSort
{
public:
    enum EKey : int32_t
    {
        NATION = 0,
        RELATION = 1,
        TIES = 2,
    };

    CRelationSort(bool descending, int32_t key) : m_descending(descending), m_key(key) {}
    // The new item goes before the one already listed.
    bool Compare(const CNationListItem& listed, const CNationListItem& added) const;

private:
    bool m_descending;
    int32_t m_key;
};
// From the tail toward the head while the new item goes before the one
// stepped on; equal items keep their order of insertion.
void InsertNation(std::vector<CNationListItem>& items, const CNationListItem& item, const CRelationSort& sort);

// The diplomacy advice by the first that holds: a bad war, a threatening
// computer player, a target scoring above 250, a tribute above 15, an
// average relation below -50, else good.
const char* DiplomacyHintKey(bool badWar, bool threat, float targetScore, float tributeScore, float averageRelation);
// What attacking the country is worth: 200 less the relation, 100 more for
// the rivals, times the smaller of the two strengths' ratios; 0 without a
// strength on either side.
float TargetScore(float relation, bool rivals, float ownStrength, float theirStrength);
// What demanding tribute is worth; negative infinity when neither side has
// strength.
float TributeScore(float relation, int32_t charisma, bool neighbour, float distance, float ownStability,
                   float theirStability, float ownStrength, float theirStrength);

class CNationTieEntry final : public CListEntry
{
public:
    CNationTieEntry(CGuiManager& gui, CGraphicalObject* parent, int32_t kind, int32_t value);

    CTooltipText GetTooltip() const;
    int32_t GetKind() const { return m_kind; }

private:
    int32_t m_value;
    int32_t m_kind;
};

class CNationEntry final : public CListEntry
{
public:
    CNationEntry(CGuiManager& gui, CGraphicalObject* parent, const CCountryTag& nation, const CCountryTag& player,
                 std::function<void(CNationEntry&)> onSelected);
    ~CNationEntry() override;

    CNationEntry(const CNationEntry&) = delete;
    CNationEntry& operator=(const CNationEntry&) = delete;

    // The name in white while chosen.
    void SetNationSelected(bool selected);
    CTooltipText GetTooltip(const CWidget& element) const;
    // The element lies in the row or in one of its tie icons.
    bool OwnsElement(const CWidget& element) const;
    const CCountryTag& GetNation() const { return m_nation; }
    const std::vector<CNationTieEntry*>& GetTies() const { return m_ties; }
    // The name's click.
    void OnNameClicked();

private:
    std::string NameText() const;

    CCountryTag m_nation;
    CCountryTag m_player;
    std::function<void(CNationEntry&)> m_onSelected;
    CMemberCallback m_nameCallback;
    std::vector<CNationTieEntry*> m_ties;
};

class CDiplomaticView final : public CDomesticView
{
public:
    CDiplomaticView(const std::string& templateName, CDomesticViewOwner& owner);
    ~CDiplomaticView() override;

    void Show() override;
    void Hide() override;
    void Update() override;
    CTooltipText GetTooltip(const CWidget& element) const override;
    void GetName(std::string& name) const override { name = "DIPLOMACY"; }
    void SetCountry(const CCountryTag& tag) override { ShowNation(tag); }
    void SetSubject(CProvince* province) override { m_province = province; }

    // Chooses the nation and fills the information panel and the advice.
    void ShowNation(const CCountryTag& tag);
    void OnNationSelected(CNationEntry& row);
    void OnDiplomaticAction();
    // The sort buttons: each turns its own direction, then sorts by its key.
    void SortBy(int32_t key);
    // The advice for the player, whatever nation is chosen.
    std::string BuildHint() const;

    const CCountryTag& GetSelectedNation() const { return m_selected; }
    CDiplomaticActionView* GetActionView() const { return m_actionView.get(); }
    CListBox* GetNationList() const;

private:
    bool IsNationSelected() const;
    // The tooltip of the nation row holding the element; empty for none.
    CTooltipText GetRowTooltip(const CWidget& element) const;
    bool IsCivilWarFaction(const CCountryTag& tag) const;
    void RefreshNationList(bool descending, int32_t key);
    void ResortNationList();
    void ShowIdeas(const CCountry& country);
    void ShowOmen(const CCountry& country);
    void ShowStatus(const CCountry& country);
    void OnRulerPortrait();
    void CloseActionView();

    CMemberCallback m_sortCallbacks[3];
    CMemberCallback m_actionCallback;
    CMemberCallback m_portraitCallback;
    CCountryTag m_selected;
    CCountryTag m_portraitNation;
    CProvince* m_province = nullptr;
    CNationEntry* m_selectedRow = nullptr;
    std::unique_ptr<CDiplomaticActionView> m_actionView;
    bool m_descending[3] = {false, true, false};
    int32_t m_sortKey = CRelationSort::NATION;
};

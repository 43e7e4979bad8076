// The rows of the dynastic view:
//
// - CCharacterTreeEntry ("character_tree_entry"): one person of the family
//   tree (parents, siblings, children) or of the friends and rivals, as his
//   portrait with a dead marker. A click on the portrait shows him in the
//   view; the tooltip is his information text. A person who does not
//   resolve is the null character, whose portrait does not answer clicks.
// - CCharacterStatEntry ("character_stats_entry", "character_stats_stars_entry"
//   for the three attributes): one line of the info panel's "stats" list, a
//   label and a value (a text, or stars for an attribute).
//
// Both keep their characters by id and resolve them before each use.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/popupdialog.h"
#include "engine/gui/tooltiptext.h"
#include "engine/script/id.h"

#include <cstdint>
#include <string>

class CCharacter;
class CDomesticViewOwner;
class CDynasticView;
class CGraphicalObject;
class CWidget;

// Dead: a death date is set (year 2 or later) and today does not lie
// between his birth and that date.
bool IsDeadCharacter(const CCharacter& character);

class CCharacterTreeEntry final : public CListEntry
{
public:
    CCharacterTreeEntry(CDynasticView& view, CDomesticViewOwner& owner, const CId& person);
    ~CCharacterTreeEntry() override;

    CCharacterTreeEntry(const CCharacterTreeEntry&) = delete;
    CCharacterTreeEntry& operator=(const CCharacterTreeEntry&) = delete;

    // Shows the row, then its dead marker as the person is now.
    void Show() override;
    void OnPortraitClick();
    CTooltipText GetTooltip() const;
    // The person now; the null character once he is gone.
    CCharacter& GetPerson() const;

private:
    void RefreshDeadMarker();

    CDynasticView& m_view;
    CDomesticViewOwner& m_owner;
    CId m_person;
    CMemberCallback m_click;
    bool m_clickBound = false;
};

class CCharacterStatEntry final : public CListEntry
{
public:
    // The kinds, in the order of the keys of their labels.
    enum EKind : int32_t
    {
        FAMILY,
        AGE,
        MARTIAL,
        CHARISMA,
        FINESSE,
        PARTY,
        POPULARITY,
        PROMINENCE,
        LOYALTY,
        CORRUPTION,
        WEALTH,
        RELIGION,
        CULTURE,
        LOCATION,
        HOLDINGS,
        BIRTH_PROVINCE,
        KIND_COUNT
    };

    CCharacterStatEntry(int32_t kind, const CCharacter& character, CDomesticViewOwner& owner, CGraphicalObject* parent);

    int32_t GetKind() const { return m_kind; }
    // Answers for the label ("name") and the value ("value").
    CTooltipText GetTooltip(const CWidget& element) const;

    // The frame of the stars for the attribute with his modifier's part.
    static int16_t StarFrame(const CCharacter& character, int32_t attribute);
    // What his holdings give him a month, in thousandths.
    static int64_t HoldingsIncome(const CCharacter& character);

private:
    void Fill(const CCharacter& character);
    CTooltipText GetLabelTooltip(const CCharacter& character) const;
    CTooltipText GetValueTooltip(const CCharacter& character) const;

    int32_t m_kind;
    CId m_character;
};

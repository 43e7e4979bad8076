// The character selection window ("character_selection"): one row a
// character of a country ("character_list", rows "character_entry"), to
// pick one for a post chosen by the window that opened it. The rows sort by
// name, each attribute, family and objective ("sort_buttons": numbers
// largest first, texts alphabetically, a second click reverses), and the
// filter buttons narrow them ("filter_buttons", and for a republic
// "filter_buttons_republics"). The present holder of the post stands in
// "previous_character"; its "character_fire_button" removes him. The choice
// (or none, for the removal) goes to the opener's select listener and the window
// hides; the opener posts the command.
//
// Each purpose is a subclass with its own rule of who may be listed:
// commander, office, title, governor, assassination target, victor and
// free hand.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/popupdialog.h"
#include "engine/gui/tooltiptext.h"
#include "engine/script/date.h"
#include "engine/script/id.h"
#include "game/country/countrytag.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCharacter;
class CCountry;
class CFixedWindow;
class CIdler;
class CListBox;
class CTechnology;
class CWidget;

class CCharacterSelectionView;

// The values a row sorts by, read once from the character.
struct SCharacterSortValues
{
    std::string name;
    std::array<int32_t, 3> attributes{};
    int32_t popularity = 0;
    int32_t loyalty = 0;
    int32_t corruption = 0;
    int32_t prominence = 0;
    std::string family;
    std::string objective;

    static SCharacterSortValues Of(const CCharacter& character, const std::string& rulerFamily);
};

// The figures of a character's row as both character lists write them: the
// attributes in their colours, then popularity, loyalty, corruption (held
// as a share of 1, shown out of 100) and prominence in whole per cent.
struct SCharacterFigure
{
    const char* element;
    std::string text;
};
std::vector<SCharacterFigure> FormatCharacterFigures(const SCharacterSortValues& values);
// The frame of a row's "jobicon": 10 for a ruler, else his post's icon (1 to
// 9); -1 for a character without a post, whose icon is hidden.
int32_t GetCharacterJobFrame(const CCharacter& character);
// The frame of a row's "friend_and_rival_frame": 1 for a friend of the
// ruler of the character's country or that ruler himself, 2 for a rival; 0
// for neither, or a country without a ruler, whose mark is hidden.
int16_t GetCharacterRelationFrame(const CCharacter& character);
// Both on the row's window (either icon may be missing).
void ShowCharacterJobAndRelation(CFixedWindow& window, const CCharacter& character);

// Whether a comes before b under the sort key (2 to 11); false for any
// other key.
bool CharacterSortsBefore(const SCharacterSortValues& a, const SCharacterSortValues& b, int32_t key);
// The filter kinds 0 to 14 of the filter buttons, for a character of the
// player's country's view; any other kind passes no one.
bool MatchesSelectionFilter(const CCharacter& character, int32_t kind, const CCountry* playerCountry);
// Martial (0), charisma (1) or finesse (2) with the character's modifier,
// 0 when negative.
int32_t GetEffectiveAttribute(const CCharacter& character, int32_t attribute);

// The buttons of the character lists, in the order of their sort keys (2
// to 11), and the filter buttons with their sub-window and filter kind
// (kinds 4, 5 and 9 have none).
inline constexpr int32_t CHARACTER_SORT_BUTTON_COUNT = 10;
extern const char* const CHARACTER_SORT_BUTTONS[CHARACTER_SORT_BUTTON_COUNT];
struct SCharacterFilterButton
{
    const char* window;
    const char* button;
    int32_t kind;
};
inline constexpr int32_t CHARACTER_FILTER_BUTTON_COUNT = 12;
extern const SCharacterFilterButton CHARACTER_FILTER_BUTTONS[CHARACTER_FILTER_BUTTON_COUNT];

// The heading and explanation of a character's value: 0 martial, 1
// charisma, 2 finesse, 3 popularity, 4 loyalty, 5 corruption, 6
// prominence; empty for any other.
inline constexpr int32_t CHARACTER_VALUE_COUNT = 7;
CTooltipText GetCharacterValueTooltip(int32_t value);

// What the character's own modifier says of the kind of the keyword; empty
// while its value is 0.
std::string CharacterModifierText(const CCharacter& character, int32_t keyword);
// His popularity's and his loyalty's making; nothing for a child.
CTooltipText GetCharacterPopularityTooltip(const CCharacter& character);
CTooltipText GetCharacterLoyaltyTooltip(const CCharacter& character);
// What the character does: a ruler's title and what it does, then his
// post's name (in the body for a ruler, as heading for anyone else), with
// `aboutThePost` what the post is about, and what its title does.
CTooltipText GetCharacterPostTooltip(const CCharacter& character, bool aboutThePost);

// A row: the character's portrait (a click chooses him), name and values,
// his traits ("traits") and the titles he holds ("titles").
class CCharacterEntry final : public CListEntry
{
public:
    CCharacterEntry(CCharacterSelectionView& view, CGraphicalObject* parent, const CCharacter* character);
    ~CCharacterEntry() override;

    void OnSelect();
    // "portrait_dynastic_button": the dynastic view on the row's character,
    // when he is a real one.
    void OnDynasticPortraitClicked();
    // The row, its job icon and relation mark renewed.
    void Show() override;
    const CCharacter* GetCharacter() const;
    // A trait or title row of the row's boxes holds the element.
    bool OwnsBoxMember(const CWidget& element) const;
    // The row's own element or a trait or title of its boxes.
    bool OwnsElement(const CWidget& element) const;
    // What the element of the row tells of its character: his post on the
    // job icon, who he is on the portrait, the making of each value, his
    // objective, and a trait's or title's own tooltip; empty for others.
    CTooltipText GetTooltip(const CWidget& element) const;
    const SCharacterSortValues& GetValues() const { return m_values; }

private:
    CCharacterSelectionView* m_view;
    CId m_character;
    SCharacterSortValues m_values;
    CMemberCallback m_selectCallback;
    CMemberCallback m_dynastyCallback;
};

class CCharacterSelectionView
{
public:
    // The opener's listener, told the choice; not owned, may be null.
    using SelectHandler = CSelectCallbackBase<CCharacter>*;

    static constexpr int32_t FILTER_KINDS = 15;
    // The sort key of finesse, largest first.
    static constexpr int32_t SORT_FINESSE = 5;

    // The country of index 0 or "XXX" is the player's.
    CCharacterSelectionView(CIdler& owner, SelectHandler handler, const CCharacter* presentHolder,
                            const CCountryTag& country, std::string tooltipContext, int32_t sortKey);
    virtual ~CCharacterSelectionView();

    CCharacterSelectionView(const CCharacterSelectionView&) = delete;
    CCharacterSelectionView& operator=(const CCharacterSelectionView&) = delete;

    // Opens the window: the present holder's row, the list, the republic
    // filters for a republic.
    void UpdateFilterButtons();
    virtual void Hide();
    virtual CTooltipText GetTooltip(const CWidget& element) const;
    // Hands the character (or none) to the opener.
    virtual void Choose(const CCharacter* character);
    // The title whose dismissal text the removal button shows for the
    // present holder; empty where the button tells nothing.
    virtual std::string GetDismissalTitle(const CCharacter&) const { return {}; }
    virtual bool CanChoose(const CCharacter&) const { return true; }
    // Alive when a death date is set, and through the filter.
    virtual bool IsEligible(const CCharacter& character) const;

    bool IsShown() const;
    bool OwnsElement(const CWidget& element) const;
    void Refresh(bool resort);
    void SetSortKey(int32_t key, bool resort);
    void OnFilter(int32_t kind);
    void OnFire();

    int32_t GetSortKey() const { return m_sortKey; }
    int32_t GetFilter() const { return m_filter; }
    const std::vector<std::unique_ptr<CCharacterEntry>>& GetEntries() const { return m_entries; }
    const CCharacterEntry* GetPresentHolderRow() const { return m_presentHolderRow.get(); }
    CFixedWindow* GetWindow() const { return m_window; }
    CIdler& GetOwner() const { return m_owner; }
    const CCountryTag& GetCountry() const { return m_country; }
    CCountryTag GetPlayerTag() const;

protected:
    // The base rule: alive when a death date is set, and through the filter.
    bool PassesBaseRule(const CCharacter& character) const;

private:
    void FillList();
    void BuildPresentHolderRow();

    CIdler& m_owner;
    SelectHandler m_handler;
    CId m_presentHolder;
    CCountryTag m_country;
    std::string m_tooltipContext;
    int32_t m_sortKey;
    int32_t m_filter = 0;
    bool m_sorted = false;
    CFixedWindow* m_window = nullptr;
    CListBox* m_list = nullptr;
    std::vector<std::unique_ptr<CCharacterEntry>> m_entries;
    std::unique_ptr<CCharacterEntry> m_presentHolderRow;
    std::array<CMemberCallback, 10> m_sortCallbacks;
    std::array<CMemberCallback, FILTER_KINDS> m_filterCallbacks;
    CMemberCallback m_cancelCallback;
    CMemberCallback m_fireCallback;
};

// A governor for the province's region: CanAppointGovernor and the base
// rule. Opens sorted by finesse.
class CGovernorSelectionView final : public CCharacterSelectionView
{
public:
    CGovernorSelectionView(CIdler& owner, SelectHandler handler, const CCharacter* presentHolder, int32_t province);
    bool IsEligible(const CCharacter& character) const override;
    std::string GetDismissalTitle(const CCharacter& holder) const override;
    static bool IsEligibleGovernor(const CCharacter& character, const CCountryTag& player, int32_t province,
                                   bool baseRule);

private:
    int32_t m_province;
};

// The commander of an army or a navy: able to be granted its title.
class CCommanderSelectionView final : public CCharacterSelectionView
{
public:
    CCommanderSelectionView(CIdler& owner, SelectHandler handler, const CCharacter* presentHolder, bool navy);
    bool IsEligible(const CCharacter& character) const override;
    std::string GetDismissalTitle(const CCharacter& holder) const override;

private:
    bool m_navy;
};

// The holder of a technology's office: able to be granted the office's
// title. Opens sorted by finesse.
class COfficeSelectionView final : public CCharacterSelectionView
{
public:
    COfficeSelectionView(CIdler& owner, SelectHandler handler, const CCharacter* presentHolder,
                         const CTechnology& technology);
    bool IsEligible(const CCharacter& character) const override;
    std::string GetDismissalTitle(const CCharacter& holder) const override;

private:
    const CTechnology* m_technology;
};

// The receiver of a title: able to be granted it, and the base rule. Opens
// sorted by finesse.
class CTitleSelectionView final : public CCharacterSelectionView
{
public:
    CTitleSelectionView(CIdler& owner, SelectHandler handler, const CCharacter* presentHolder, std::string title);
    bool IsEligible(const CCharacter& character) const override;
    std::string GetDismissalTitle(const CCharacter&) const override { return m_title; }
    static bool IsEligibleReceiver(const CCharacter& character, const CCountryTag& player, const std::string& title);

private:
    std::string m_title;
};

// The agent of an assassination: not the ruler, not commanding at sea, not
// the target.
class CAssassinationSelectionView final : public CCharacterSelectionView
{
public:
    CAssassinationSelectionView(CIdler& owner, SelectHandler handler, const CCountryTag& country, const CId& target);
    bool IsEligible(const CCharacter& character) const override;
    static bool IsEligibleAgent(const CCharacter& character, const CCountry* player, const CId& target);

private:
    CId m_target;
};

// The victor of a triumph: a victory within the months of character
// define 14.
class CVictorSelectionView final : public CCharacterSelectionView
{
public:
    CVictorSelectionView(CIdler& owner, SelectHandler handler, const CCountryTag& country);
    bool IsEligible(const CCharacter& character) const override;
    static bool HasRecentVictory(const CCharacter& character, const CDate& today);
};

// A governor to give free hands: anyone with a province job, else the base
// rule.
class CFreeHandSelectionView final : public CCharacterSelectionView
{
public:
    CFreeHandSelectionView(CIdler& owner, SelectHandler handler, const CCountryTag& country);
    bool IsEligible(const CCharacter& character) const override;
};

// The envoy of the diplomatic actions: the player's men of age (character
// define 0) who may go as envoy, alive, not the present envoy; only one
// without a post may be picked.
class CEnvoySelectionView final : public CCharacterSelectionView
{
public:
    CEnvoySelectionView(CIdler& owner, SelectHandler handler, const CCharacter* presentEnvoy);
    bool IsEligible(const CCharacter& character) const override;
    bool CanChoose(const CCharacter& character) const override;

private:
    CId m_envoy;
};

// A prisoner the player's country holds (his prisoner home is the player's
// country), among the characters of the country.
class CPrisonerSelectionView final : public CCharacterSelectionView
{
public:
    CPrisonerSelectionView(CIdler& owner, SelectHandler handler, const CCountryTag& country);
    bool IsEligible(const CCharacter& character) const override;
};


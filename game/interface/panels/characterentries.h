// The small rows that show what a character carries, and the window that
// grants titles:
//
// - CTraitEntry ("character_traits_entry"): one trait as its icon
//   "GFX_trait_<key>" in "trait_icon", with the trait's name and effects as
//   tooltip.
// - CCharacterTitleEntry ("character_title_entry"): one title a character
//   holds, as its icon "GFX_<key>" in "title_icon", with the title's name for
//   the holder's country, its description and effects as tooltip.
// - CTitleEntry ("title_entry"): a title the grant title view offers; its
//   button "title_entry_select_button" posts "grant_title_command".
// - CGrantTitleView ("grant_title_view"): the titles the player's country
//   may grant one character, one CTitleEntry a title in "title_listbox";
//   "button_close" hides it. Its owner validates it every update while it
//   is shown, so a granted title leaves the list once the command has run.
//
// An icon whose sprite type does not exist stays as the template has it.
// The characters are kept by id and resolved before use: a gone one is none.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/callback.h"
#include "engine/gui/popupdialog.h"
#include "engine/gui/tooltiptext.h"
#include "engine/script/id.h"
#include "game/country/countrytag.h"

#include <functional>
#include <memory>
#include <string>

class CCharacter;
class CCommand;
class CFixedWindow;
class CGraphicalObject;
class CIdler;
class CTitle;
class CTrait;
class CWidget;

// How the rows send their commands: the screen's session.
using CommandPoster = std::function<void(std::unique_ptr<CCommand>)>;

// Whether the holder's title is about to be withdrawn (the rows' and the
// panels' "timeleft_icon"): its dismissal rule holds in a scope of the
// country and the holder. A title without such a rule is never due.
bool IsTitleDismissalDue(const CTitle& title, const CCountryTag& country, CCharacter& holder);

class CTraitEntry final : public CListEntry
{
public:
    CTraitEntry(const CTrait& trait, CIdler& owner, CGraphicalObject* parent);

    const CTrait& GetTrait() const { return m_trait; }
    CTooltipText GetTooltip() const;

private:
    const CTrait& m_trait;
};

class CCharacterTitleEntry final : public CListEntry
{
public:
    CCharacterTitleEntry(const CTitle& title, CIdler& owner, CGraphicalObject* parent, const CCountryTag& country,
                         const CId& holder);

    const CTitle& GetTitle() const { return m_title; }
    CTooltipText GetTooltip() const;

private:
    const CTitle& m_title;
    CCountryTag m_country;
    CId m_holder;
};

// The title's text for its holder (the text of "<key>_desc", the holder's
// name as CHAR; none without a holder); empty when the title has none.
std::string GetTitleHolderText(const CTitle& title, const CCharacter* holder);

// A character's boxes "traits" (one CTraitEntry a trait) and "titles" (one
// CCharacterTitleEntry a held title) in the row window, filled afresh and
// shown; a box the window lacks is passed over.
void FillCharacterTraitsAndTitles(CIdler& owner, CFixedWindow& window, const CCharacter& character);
// The tooltip of the trait or title row of those boxes that holds the
// element; null `found` and an empty tooltip for none.
CTooltipText GetCharacterBoxTooltip(const CFixedWindow& window, const CWidget& element, bool* found = nullptr);

class CTitleEntry final : public CListEntry
{
public:
    CTitleEntry(CIdler& owner, CGraphicalObject* parent, const CTitle& title, const CCharacter& character,
                CommandPoster post);
    ~CTitleEntry() override;

    CTitleEntry(const CTitleEntry&) = delete;
    CTitleEntry& operator=(const CTitleEntry&) = delete;

    // Posts the grant of the title to the row's character; the row's
    // selected state stays as it is.
    void Select() override;
    CTooltipText GetTooltip(const CWidget& element) const;
    const CTitle& GetTitle() const { return m_title; }
    // The row's character; null once he is gone.
    const CCharacter* GetCharacter() const;

private:
    CMemberCallback m_selectHandler;
    const CTitle& m_title;
    CIdler& m_owner;
    CId m_character;
    CommandPoster m_post;
};

class CGrantTitleView
{
public:
    // Built shown, listing the titles the character may be granted; the
    // grants go out through `post`.
    CGrantTitleView(CIdler& owner, const CCharacter& character, CommandPoster post);
    virtual ~CGrantTitleView();

    CGrantTitleView(const CGrantTitleView&) = delete;
    CGrantTitleView& operator=(const CGrantTitleView&) = delete;

    virtual void Refresh();
    // Rebuilds the list when a listed title can no longer be granted.
    virtual void Validate();
    virtual void Show();
    virtual void Hide();
    bool IsShown() const;
    // The tooltip of the row holding the element; empty for none.
    CTooltipText GetTooltip(const CWidget& element) const;
    CFixedWindow* GetWindow() const { return m_window; }

    // A real, grantable title, neither a courtier's nor a senator's, that
    // the character may be granted (the allow conditions included).
    static bool CanGrant(const CTitle& title, const CCharacter& character);

private:
    const CCharacter* GetCharacter() const;

    CMemberCallback m_closeHandler;
    CId m_character;
    CIdler& m_owner;
    CommandPoster m_post;
    CFixedWindow* m_window = nullptr;
};

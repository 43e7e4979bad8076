/*
 * Builds the rows for a character's traits and titles, and the window from which titles are
 * granted. The classes keep a character's id, not a pointer, and look it up through Resolve at
 * each use, so one that has gone shows up as null. In the grant view, Refresh makes one
 * CTitleEntry for each title that passes CanGrant and gives it a copy of the command poster. A
 * click on a row posts the grant, and the list itself changes only when Validate finds a row that
 * no longer passes and calls Refresh again.
 */
#include "game/interface/panels/characterentries.h"

#include "engine/graphics/graphics.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/listbox.h"
#include "engine/gui/overlappingbox.h"
#include "engine/gui/widget.h"
#include "engine/platform/localisation.h"
#include "engine/platform/strings.h"
#include "engine/script/idtables.h"
#include "game/character/character.h"
#include "game/character/charactercommands.h"
#include "game/character/heldtitle.h"
#include "game/character/title.h"
#include "game/character/trait.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/idler.h"
#include "game/script/scope.h"

namespace
{
// Takes the named sprite type into the icon, keeping the icon's frame; an
// unknown sprite type leaves the icon as it is.
void SetIconSprite(CIdler& owner, CFixedWindow* window, const char* icon, const std::string& sprite)
{
    if (window == nullptr || owner.GetGraphics().FindSpriteType(sprite) == nullptr)
        return;
    CIcon* target = window->GetIcon(icon);
    if (target == nullptr)
        return;
    // Read before SetSprite and written back after it, so the icon keeps its frame whatever the
    // change of sprite does to it.
    const int32_t frame = target->GetSecondFrame();
    target->SetSprite(sprite);
    target->SetSecondFrame(static_cast<int16_t>(frame));
    target->Show();
}

// A null id, an id that finds nothing and a character that is no longer valid all give null, so
// callers need a single test. The result is meant for the use at hand; the rows and the view store
// the id.
const CCharacter* Resolve(const CId& id)
{
    if (id.IsNull())
        return nullptr;
    const auto* character = FindObjectById<CCharacter>(id);
    return character != nullptr && character->IsValid() ? character : nullptr;
}
} // namespace

std::string GetTitleHolderText(const CTitle& title, const CCharacter* holder)
{
    // A title with the key "marshal" looks up "marshal_desc". Titles without such a text leave
    // here, before GetText is asked for a key that does not exist.
    const std::string key = title.GetKey() + "_desc";
    if (!HasText(key))
        return {};
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, key);
    text.AddVariable("CHAR", holder != nullptr ? holder->GetDisplayName() : std::string());
    return text.GetString(GetSettings().GetTextFormat());
}

// --- Trait rows ------------------------------------------------------------------

CTraitEntry::CTraitEntry(const CTrait& trait, CIdler& owner, CGraphicalObject* parent)
    : CListEntry(owner.GetGui(), parent, "character_traits_entry"), m_trait(trait)
{
    // The base class has made the row's window by now. The trait is held by reference and must
    // outlive the row.
    SetIconSprite(owner, GetWindow(), "trait_icon", "GFX_trait_" + trait.GetKey());
}

CTooltipText CTraitEntry::GetTooltip() const
{
    CTooltipText tooltip;
    tooltip.SetHeader(m_trait.GetName());
    tooltip.SetBody(m_trait.GetDescription());
    return tooltip;
}

// --- Held titles -------------------------------------------------------------------

CCharacterTitleEntry::CCharacterTitleEntry(const CTitle& title, CIdler& owner, CGraphicalObject* parent,
                                           const CCountryTag& country, const CId& holder)
    : CListEntry(owner.GetGui(), parent, "character_title_entry"), m_title(title), m_country(country),
      m_holder(holder)
{
    SetIconSprite(owner, GetWindow(), "title_icon", "GFX_" + title.GetKey());
}

CTooltipText CCharacterTitleEntry::GetTooltip() const
{
    CTooltipText tooltip;
    tooltip.SetHeader(m_title.GetNameForCountry(m_country));
    // The holder is looked up when the tooltip is asked for, not when the row is made, so the text
    // follows his current name and leaves the name empty once he is gone.
    tooltip.SetBody(GetTitleHolderText(m_title, Resolve(m_holder)) + "\n\n" + m_title.GetEffectsText());
    return tooltip;
}

// --- Grantable titles ----------------------------------------------------------------

// --- A character's traits and titles -----------------------------------------------

void FillCharacterTraitsAndTitles(CIdler& owner, CFixedWindow& window, const CCharacter& character)
{
    // Emptied before filling, so that calling this again for the same window replaces the rows
    // instead of doubling them. The rows are handed to the box as raw pointers; nothing here keeps
    // or deletes them afterwards.
    if (COverlappingElementsBox* traits = window.GetOverlappingElementsBox("traits")) {
        traits->ClearAndDestroy();
        for (const CTrait* trait : character.GetTraits())
            if (trait != nullptr)
                traits->AddMember(new CTraitEntry(*trait, owner, nullptr));
        traits->Show();
    }
    if (COverlappingElementsBox* titles = window.GetOverlappingElementsBox("titles")) {
        titles->ClearAndDestroy();
        // A held title carries only an index, which the title database turns into the title. The
        // row refers to the database's own object but copies the country tag and the id.
        for (const CHeldTitle& held : character.GetTitles())
            titles->AddMember(new CCharacterTitleEntry(CTitleDatabase::GetInstance().GetByIndex(held.GetIndex()), owner,
                                                       nullptr, character.GetCountryTag(), character.GetId()));
        titles->Show();
    }
}

CTooltipText GetCharacterBoxTooltip(const CFixedWindow& window, const CWidget& element, bool* found)
{
    // Cleared first, so that every way out leaves a definite answer. The flag lets a caller tell a
    // row with an empty tooltip from no row at all.
    if (found != nullptr)
        *found = false;
    for (const char* name : {"traits", "titles"})
        if (const COverlappingElementsBox* box = window.GetOverlappingElementsBox(name))
            for (const CListEntry* member : box->GetMembers()) {
                if (!member->ContainsElement(&element))
                    continue;
                if (found != nullptr)
                    *found = true;
                if (const auto* trait = dynamic_cast<const CTraitEntry*>(member))
                    return trait->GetTooltip();
                if (const auto* title = dynamic_cast<const CCharacterTitleEntry*>(member))
                    return title->GetTooltip();
                // A member of neither type still counts as found and ends the search, with nothing
                // to show.
                return {};
            }
    return {};
}

// --- Titles to grant ------------------------------------------------------------

CTitleEntry::CTitleEntry(CIdler& owner, CGraphicalObject* parent, const CTitle& title, const CCharacter& character,
                         CommandPoster post)
    : CListEntry(owner.GetGui(), parent, "title_entry"), m_title(title), m_owner(owner), m_character(character.GetId()),
      m_post(std::move(post))
{
    // The callback captures this row's address, which is why the class forbids copying and the
    // destructor has to take the listener off the button.
    m_selectHandler.onClick = [this] { Select(); };
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    if (CInstantTextBox* name = window->GetInstantTextBox("title_entry_name"))
        name->SetText(title.GetName());
    if (CButton* select = window->GetButton("title_entry_select_button")) {
        select->AddListener(&m_selectHandler);
        select->SetIndex(1);
    }
}

CTitleEntry::~CTitleEntry()
{
    // The gui is asked first whether it still contains the window, so a window destroyed before
    // its row is not touched through a stale pointer.
    if (CFixedWindow* window = GetWindow(); window != nullptr && m_owner.GetGui().Contains(window))
        if (CButton* select = window->GetButton("title_entry_select_button"))
            select->RemoveListener(&m_selectHandler);
    m_selectHandler.Reset();
}

const CCharacter* CTitleEntry::GetCharacter() const
{
    return Resolve(m_character);
}

void CTitleEntry::Select()
{
    // Looked up at the moment of the click. The poster is tested too, because calling an empty
    // std::function throws.
    const CCharacter* character = GetCharacter();
    if (character == nullptr || !m_post)
        return;
    m_post(std::make_unique<CGrantTitleCommand>(m_owner.GetPlayerTag(), character, m_title.GetKey()));
}

CTooltipText CTitleEntry::GetTooltip(const CWidget& element) const
{
    CTooltipText tooltip;
    const std::string& name = element.GetTypeName();
    const CCharacter* character = GetCharacter();
    // The element's template name chooses the text. Other names, and the select button once the
    // character is gone, give an empty tooltip.
    if (name == "title_entry_name") {
        tooltip.SetHeader(GetTitleHolderText(m_title, character));
    } else if (name == "title_entry_select_button" && character != nullptr) {
        // What granting the title does to this character and his country.
        CScope scope(0);
        // The scope takes the character's own country, whereas the command in Select carries the
        // player's tag.
        scope.SetThis(character->GetCountryTag());
        scope.SetCharacter(const_cast<CCharacter*>(character));
        tooltip.SetHeader(m_title.GetGainEffect().GetDescription(scope));
    } else if (name == "title_entry_info_icon") {
        tooltip.SetHeader(m_title.GetEffectsText());
    }
    tooltip.SetHeader(Trim(tooltip.GetHeader()));
    tooltip.SetBody(Trim(tooltip.GetBody()));
    return tooltip;
}

// --- The grant title view ---------------------------------------------------------------

CGrantTitleView::CGrantTitleView(CIdler& owner, const CCharacter& character, CommandPoster post)
    : m_character(character.GetId()), m_owner(owner), m_post(std::move(post))
{
    m_closeHandler.onClick = [this] { Hide(); };
    m_window = owner.GetGui().CreateWindow("grant_title_view");
    if (m_window == nullptr)
        return;
    if (CButton* close = m_window->GetButton("button_close"))
        close->AddListener(&m_closeHandler);
    // The list is filled before the window appears. Refresh is virtual, but called from a
    // constructor it runs this class's version, not an override.
    Refresh();
    m_window->Show();
}

CGrantTitleView::~CGrantTitleView()
{
    if (m_window != nullptr && m_owner.GetGui().Contains(m_window)) {
        // The rows go first, while the window still exists: each row's destructor looks up its
        // button in there to remove its listener. CloseAll must therefore come last.
        if (CListBox* list = m_window->GetListBox("title_listbox"))
            list->DestroyAllRows();
        if (CButton* close = m_window->GetButton("button_close"))
            close->RemoveListener(&m_closeHandler);
        m_window->CloseAll();
    }
    m_closeHandler.Reset();
}

const CCharacter* CGrantTitleView::GetCharacter() const
{
    return Resolve(m_character);
}

bool CGrantTitleView::CanGrant(const CTitle& title, const CCharacter& character)
{
    // Refresh and Validate share this test. If they differed, Validate could reject a row that
    // Refresh had just put back and rebuild the list on every call.
    return title.IsValid() && title.IsGrantable() && !title.IsCourtier() && !title.IsSenatorial() &&
           character.CanBeGrantedTitle(title, false);
}

void CGrantTitleView::Refresh()
{
    CListBox* list = m_window != nullptr ? m_window->GetListBox("title_listbox") : nullptr;
    if (list == nullptr)
        return;
    // With the character gone nothing is added after this, so the list stays empty and Validate
    // finds no row to object to.
    list->DestroyAllRows();
    if (const CCharacter* character = GetCharacter())
        for (const CTitle* title : CTitleDatabase::GetInstance().GetElements())
            if (title != nullptr && CanGrant(*title, *character))
                list->AddRow(new CTitleEntry(m_owner, list->GetContainer(), *title, *character, m_post));
    // A refresh of a hidden view leaves the list's shown state alone.
    if (m_window->IsShown())
        list->Show();
}

void CGrantTitleView::Validate()
{
    CListBox* list = m_window != nullptr ? m_window->GetListBox("title_listbox") : nullptr;
    if (list == nullptr)
        return;
    const CCharacter* character = GetCharacter();
    for (const CListEntry* row : list->GetRows()) {
        const auto* entry = dynamic_cast<const CTitleEntry*>(row);
        // One failing row is enough for a full rebuild, and a missing character fails the first
        // title row. Only listed titles are tested here; one that has become grantable comes in
        // with the next Refresh.
        if (entry != nullptr && (character == nullptr || !CanGrant(entry->GetTitle(), *character))) {
            Refresh();
            // Refresh has destroyed the rows this loop walks over, so the loop must not take
            // another step.
            return;
        }
    }
}

void CGrantTitleView::Show()
{
    if (m_window != nullptr)
        m_window->Show();
}

void CGrantTitleView::Hide()
{
    // The window is hidden, not destroyed, so Show can bring it back with its rows. The close
    // button ends up here as well.
    if (m_window != nullptr)
        m_window->Hide();
}

bool CGrantTitleView::IsShown() const
{
    return m_window != nullptr && m_window->IsShown();
}

CTooltipText CGrantTitleView::GetTooltip(const CWidget& element) const
{
    const CListBox* list = m_window != nullptr ? m_window->GetListBox("title_listbox") : nullptr;
    if (list == nullptr)
        return {};
    for (const CListEntry* row : list->GetRows())
        if (row->ContainsElement(&element))
            if (const auto* entry = dynamic_cast<const CTitleEntry*>(row))
                return entry->GetTooltip(element);
    return {};
}

bool IsTitleDismissalDue(const CTitle& title, const CCountryTag& country, CCharacter& holder)
{
    // Answered before a scope is built, so a title without a rule does not depend on what an empty
    // trigger evaluates to.
    if (!title.GetDismissalTrigger().HasConditions())
        return false;
    CScope scope(0);
    scope.SetThis(country);
    scope.SetCharacter(&holder);
    return title.IsDismissalTriggered(scope);
}

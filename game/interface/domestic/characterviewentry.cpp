/*
 * Shows one character as a list row and turns clicks on it into posted commands. The constructor
 * hooks a callback to each button it finds and fills the texts once, while Show refreshes job
 * icon, traits, titles and buttons from the game as it stands. Handlers look the character up
 * again by id and post through the owner; some then hide the row, which also drops its grant-title
 * window. The destructor detaches the callbacks while the gui still holds the window, so that no
 * button is left pointing into a deleted row.
 */
#include "game/interface/domestic/characterviewentry.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/gui/guimanager.h"
#include "engine/gui/icon.h"
#include "engine/gui/instanttextbox.h"
#include "engine/gui/listbox.h"
#include "engine/gui/textbox.h"
#include "engine/gui/widget.h"
#include "engine/platform/localisation.h"
#include "engine/platform/strings.h"
#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/character/charactercommands.h"
#include "game/character/family.h"
#include "game/character/job.h"
#include "game/character/objective.h"
#include "game/character/title.h"
#include "game/country/country.h"
#include "game/definitions/gamesettings.h"
#include "game/definitions/government.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/modifierkind.h"
#include "game/diplomacy/captiveactions.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/interface/domestic/characteractions.h"
#include "game/interface/domestic/charactersview.h"
#include "game/interface/domestic/domesticviewowner.h"
#include "game/interface/domestic/viewelements.h"
#include "game/interface/idler.h"
#include "game/interface/panels/characterentries.h"
#include "game/interface/portrait.h"
#include "game/state/gamestate.h"

namespace
{
// Indexed by EAction: the constructor adds callback i to the button named at place i, and the
// destructor removes it the same way. A name moved here without moving its enum value would wire a
// button to another action.
constexpr const char* ACTION_BUTTONS[CCharacterViewEntry::ACTION_COUNT] = {
    "portrait_button",    "button_execute",      "button_banish",         "button_prison",
    "button_assassinate", "button_smear",        "button_bribe",          "button_hold_triumph",
    "button_give_free_hand", "grant_title_button",
};

} // namespace

// An invalid character is stored as a default id, so GetCharacter later yields the null character
// and the row stays blank. The callbacks capture this, which ties their use to the life of the
// row.
CCharacterViewEntry::CCharacterViewEntry(CCharactersView& view, CDomesticViewOwner& owner, CGraphicalObject* parent,
                                         const CCharacter& character)
    : CListEntry(owner.GetViewIdler().GetGui(), parent, "charview_entry"), m_view(view), m_owner(owner),
      m_character(character.IsValid() ? character.GetId() : CId())
{
    m_callbacks[PORTRAIT].onClick = [this] { OnPortrait(); };
    m_callbacks[EXECUTE].onClick = [this] { OnExecute(); };
    m_callbacks[BANISH].onClick = [this] { OnBanish(); };
    m_callbacks[PRISON].onClick = [this] { OnTogglePrison(); };
    m_callbacks[ASSASSINATE].onClick = [this] { OnAssassinate(); };
    m_callbacks[SMEAR].onClick = [this] { OnSmear(); };
    m_callbacks[BRIBE].onClick = [this] { OnBribe(); };
    m_callbacks[HOLD_TRIUMPH].onClick = [this] { OnHoldTriumph(); };
    m_callbacks[GIVE_FREE_HAND].onClick = [this] { OnGiveFreeHand(); };
    m_callbacks[GRANT_TITLE].onClick = [this] { OnGrantTitle(); };
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    // A layout may lack some of the buttons; those are passed over and their callbacks simply stay
    // unattached.
    for (int32_t i = 0; i < ACTION_COUNT; ++i)
        if (CButton* button = FindClickable(window, ACTION_BUTTONS[i]))
            button->AddListener(&m_callbacks[static_cast<size_t>(i)]);
    // The prison overlay shares the portrait's callback, so a click opens the dynastic view
    // whether or not the overlay is shown over the portrait.
    if (CButton* overlay = FindClickable(window, "portrait_prison_overlay"))
        overlay->AddListener(&m_callbacks[PORTRAIT]);
    SetCharacterPortrait(window->GetIcon("portrait_button"), character.IsValid() ? &character : nullptr);
    SetTexts(character);
}

CCharacterViewEntry::~CCharacterViewEntry()
{
    // The grant-title window goes first, while the owner and the row's own window can still be
    // used.
    m_grantTitleView.reset();
    CFixedWindow* window = GetWindow();
    // The gui may have dropped the window before the row dies. Asking Contains first keeps the
    // listener removal from reaching into a window that no longer exists.
    if (window != nullptr && m_owner.GetViewIdler().GetGui().Contains(window)) {
        for (int32_t i = 0; i < ACTION_COUNT; ++i)
            if (CButton* button = FindClickable(window, ACTION_BUTTONS[i]))
                button->RemoveListener(&m_callbacks[static_cast<size_t>(i)]);
        if (CButton* overlay = FindClickable(window, "portrait_prison_overlay"))
            overlay->RemoveListener(&m_callbacks[PORTRAIT]);
    }
    for (CMemberCallback& callback : m_callbacks)
        callback.Reset();
}

// Looks the id up afresh on each call, so no pointer to a character is kept between frames. The
// result is always a usable reference; callers test IsValid to tell a living entry from the null
// character.
CCharacter& CCharacterViewEntry::GetCharacter() const
{
    if (!m_character.IsNull())
        if (CCharacter* character = FindObjectById<CCharacter>(m_character); character != nullptr)
            return *character;
    return CCharacter::GetNullCharacter();
}

void CCharacterViewEntry::SetTexts(const CCharacter& character)
{
    CFixedWindow* window = GetWindow();
    if (!character.IsValid()) {
        SetElementText(window, "character_name", "");
        return;
    }
    // The ruler's family name is handed over with the character when the sort values are made;
    // without a ruler an empty name stands in.
    const CCharacter* ruler = RulerOf(CountryOf(m_owner.GetPlayerTag()));
    // The values are kept as well as printed, since GetValues offers them to the code that orders
    // the rows. They stay as they were when the row was made, so order and texts agree until the
    // rows are rebuilt.
    m_values = SCharacterSortValues::Of(character, ruler != nullptr ? ruler->GetFamily().GetName() : "");
    SetElementText(window, "character_name", m_values.name);
    for (const SCharacterFigure& figure : FormatCharacterFigures(m_values))
        SetElementText(window, figure.element, figure.text);
    SetElementText(window, "character_family", m_values.family);
    SetElementText(window, "character_objective", m_values.objective);
}

// Runs the base Show first, then refreshes the parts that can change while the row exists. The
// name and the figures are not touched here; they come from SetTexts.
void CCharacterViewEntry::Show()
{
    CListEntry::Show();
    CCharacter& character = GetCharacter();
    CFixedWindow* window = GetWindow();
    if (window == nullptr)
        return;
    if (!character.IsValid()) {
        // A character gone since the rebuild: nothing of him, no action.
        for (const char* name : ACTION_BUTTONS)
            if (CButton* button = window->GetButton(name); button != nullptr && name != ACTION_BUTTONS[PORTRAIT])
                button->Hide();
        // These icons are left hidden for a vanished character, and the early return below keeps
        // the helpers from filling them for the null character.
        for (const char* name : {"jobicon", "friend_and_rival_frame", "portrait_prison_overlay"})
            if (CIcon* icon = window->GetIcon(name))
                icon->Hide();
        return;
    }
    ShowCharacterJobAndRelation(*window, character);
    FillCharacterTraitsAndTitles(m_owner.GetViewIdler(), *window, character);
    RefreshButtons(character);
}


// Brings the buttons in line with the current state for the player's tag. It relies on its caller,
// Show, having checked both the window and the character, as it dereferences the window without a
// test.
void CCharacterViewEntry::RefreshButtons(CCharacter& character)
{
    CFixedWindow* window = GetWindow();
    const CCountryTag player = m_owner.GetPlayerTag();
    RefreshGrantTitleButton(window, FindClickable(window, "grant_title_button"), character, player);
    RefreshCharacterActionButtons(*window, character, player);
    if (CButton* overlay = FindClickable(window, "portrait_prison_overlay")) {
        if (character.IsPrisoner())
            overlay->Show();
        else
            overlay->Hide();
    }
}

void CCharacterViewEntry::Update()
{
    if (m_grantTitleView != nullptr && m_grantTitleView->IsShown())
        m_grantTitleView->Validate();
}

bool CCharacterViewEntry::HasOpenGrantTitleView() const
{
    return m_grantTitleView != nullptr && m_grantTitleView->IsShown();
}

void CCharacterViewEntry::CloseGrantTitleView()
{
    m_grantTitleView.reset();
}

// Hiding closes the grant-title window too, since it is a separate window and would otherwise stay
// open without its row.
void CCharacterViewEntry::Hide()
{
    CloseGrantTitleView();
    CListEntry::Hide();
}

// --- Actions ------------------------------------------------------------------

void CCharacterViewEntry::OnPortrait()
{
    CCharacter& character = GetCharacter();
    if (character.IsValid())
        m_owner.OpenDynasticView(character);
}

// The command is posted while the character is still resolved, then the row is hidden and taken
// from the list. RemoveRow leaves the object alive, which matters because this handler is running
// inside it.
void CCharacterViewEntry::OnExecute()
{
    CCharacter& character = GetCharacter();
    if (!character.IsValid())
        return;
    PostCharacterAction(m_owner, character, CHARACTER_ACTION_EXECUTE);
    Hide();
    m_view.RemoveRow(*this);
}

void CCharacterViewEntry::OnBanish()
{
    CCharacter& character = GetCharacter();
    if (!character.IsValid())
        return;
    PostCharacterAction(m_owner, character, CHARACTER_ACTION_BANISH);
    Hide();
}

// One handler serves both imprisoning and releasing: the same action is posted either way, and the
// wording shown to the player depends on IsPrisoner in GetPrisonHeader.
void CCharacterViewEntry::OnTogglePrison()
{
    CCharacter& character = GetCharacter();
    if (!character.IsValid())
        return;
    PostCharacterAction(m_owner, character, CHARACTER_ACTION_PRISON);
    Hide();
}

void CCharacterViewEntry::OnAssassinate()
{
    PostCharacterAction(m_owner, GetCharacter(), CHARACTER_ACTION_ASSASSINATE);
}

void CCharacterViewEntry::OnSmear()
{
    PostCharacterAction(m_owner, GetCharacter(), CHARACTER_ACTION_SMEAR);
}

void CCharacterViewEntry::OnBribe()
{
    PostCharacterAction(m_owner, GetCharacter(), CHARACTER_ACTION_BRIBE);
}

void CCharacterViewEntry::OnHoldTriumph()
{
    CCharacter& character = GetCharacter();
    if (!character.IsValid())
        return;
    PostCharacterAction(m_owner, character, CHARACTER_ACTION_HOLD_TRIUMPH);
    // One triumph a row until the next rebuild.
    if (CButton* button = GetWindow() != nullptr ? GetWindow()->GetButton("button_hold_triumph") : nullptr)
        button->Disable();
}

void CCharacterViewEntry::OnGiveFreeHand()
{
    PostCharacterAction(m_owner, GetCharacter(), CHARACTER_ACTION_GIVE_FREE_HAND);
}

void CCharacterViewEntry::OnGrantTitle()
{
    CCharacter& character = GetCharacter();
    if (!character.IsValid())
        return;
    // A window left from an earlier click is destroyed before the new one is made, so a row has at
    // most one.
    m_grantTitleView.reset();
    // The callback captures the owner rather than this, so posting the command does not go through
    // the row.
    CDomesticViewOwner& owner = m_owner;
    m_grantTitleView = std::make_unique<CGrantTitleView>(
        owner.GetViewIdler(), character, [&owner](std::unique_ptr<CCommand> command) {
            owner.PostCommand(std::move(command));
        });
}

// --- Tooltips -------------------------------------------------------------------

CTooltipText CCharacterViewEntry::GetTooltip(const CWidget& element) const
{
    CTooltipText tooltip;
    CCharacter& character = GetCharacter();
    // The grant-title window is asked first, because its elements lie outside the row and would
    // match none of the names below.
    if (HasOpenGrantTitleView() && m_grantTitleView->GetWindow() != nullptr &&
        (m_grantTitleView->GetWindow() == &element || m_grantTitleView->GetWindow()->HoldsElement(&element)))
        return m_grantTitleView->GetTooltip(element);
    if (!character.IsValid())
        return tooltip;
    const std::string& name = element.GetTypeName();
    const CCountryTag player = m_owner.GetPlayerTag();
    CCountry* country = CountryOf(player);
    if (name == "jobicon")
        return GetCharacterJobTooltip(character);
    if (name == "portrait_button" || name == "portrait_prison_overlay")
        return character.GetInfoText();
    static constexpr std::pair<const char*, int32_t> MODIFIERS[] = {
        {"character_military", KEYWORD_MARTIAL},     {"character_charisma", KEYWORD_CHARISMA},
        {"character_finesse", KEYWORD_FINESSE},      {"character_corruption", KEYWORD_CORRUPTION},
        {"character_prominence", KEYWORD_PROMINENCE},
    };
    // Each of these figures gets the modifier text of its keyword as header and no body. For
    // example, an element of type "character_finesse" is looked up with KEYWORD_FINESSE.
    for (const auto& [element_name, keyword] : MODIFIERS)
        if (name == element_name) {
            tooltip.SetHeader(CharacterModifierText(character, keyword));
            return tooltip;
        }
    if (name == "character_popularity")
        return GetCharacterPopularityTooltip(character);
    if (name == "character_loyalty")
        return GetCharacterLoyaltyTooltip(character);
    if (name == "button_prison") {
        tooltip.SetHeader(GetPrisonHeader(character));
        // For a free child of the ruler whom the country cannot imprison, the header with its
        // reasons is the whole tooltip. In the other cases the body is the preview of a temporary
        // command that is built here but never posted.
        const CCharacter* ruler = RulerOf(country);
        if (!character.IsPrisoner() && ruler != nullptr && ruler->IsChild(MakeCharacterRef(character)) &&
            !(country != nullptr && country->CanImprison(&character)))
            return tooltip;
        tooltip.SetBody(CTogglePrisonCommand(&character, player).GetPreviewText());
        return tooltip;
    }
    // A true result means the tooltip is complete; otherwise the remaining element names are
    // tried.
    if (GetCharacterActionTooltip(*GetWindow(), name, character, player, tooltip))
        return tooltip;
    if (name == "grant_title_button") {
        tooltip = GetGrantTitleTooltip(GetWindow()->GetButton("grant_title_button"), character, player);    } else if (name == "character_objective") {
        if (const CObjective* objective = character.GetActiveObjective(GetGameState()->GetDate()))
            tooltip.SetHeader(ViewText(objective->GetType().GetDescKey()));
    } else if (const CFixedWindow* window = GetWindow()) {
        return GetCharacterBoxTooltip(*window, element);
    }
    return tooltip;
}

// Starts with the release or imprison line and, when imprisoning is refused, adds one line for
// each reason. An underage primary heir of a monarchy who is also the ruler's child gets four
// lines: CHAR_IMPRISON, then the heir, children and offspring reasons. The reasons do not exclude
// each other, hence the separate tests instead of an else chain.
std::string CCharacterViewEntry::GetPrisonHeader(CCharacter& character) const
{
    if (character.IsPrisoner())
        return ViewText("CHAR_RELEASE");
    std::string header = ViewText("CHAR_IMPRISON");
    CCountry* country = CountryOf(m_owner.GetPlayerTag());
    if (country == nullptr || country->CanImprison(&character))
        return header;
    // Every reason that holds, in this order.
    const CCharacter* ruler = RulerOf(country);
    if (country->GetPrimaryHeirId() == character.GetId() &&
        country->GetGovernment().GetKind() == GOVERNMENT_MONARCHY)
        header += "\n" + ViewText("CHAR_IMPRISON_HEIR");
    if (ruler != nullptr && ruler->GetId() == character.GetId())
        header += "\n" + ViewText("CHAR_IMPRISON_RULER");
    if (!IsAdultCharacter(character))
        header += "\n" + ViewText("CHAR_IMPRISON_CHILDREN");
    if (ruler != nullptr && ruler->IsMarried(GetGameState()->GetDate()) &&
        ruler->GetSpouseRef().GetId() == character.GetId())
        header += "\n" + ViewText("CHAR_IMPRISON_SPOUSE");
    if (ruler != nullptr && ruler->IsChild(MakeCharacterRef(character)))
        header += "\n" + ViewText("CHAR_IMPRISON_OFFSPRING");
    return header;
}

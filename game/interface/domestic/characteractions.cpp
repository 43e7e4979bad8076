/*
 * Drives the action buttons that act on one character: it sets their state, posts their commands
 * and writes their tooltips. Buttons are found by name in whichever window is passed in, and a
 * button that is not found is skipped. The refresh functions decide what is shown and enabled, and
 * two of the tooltips read that state back from the button, so a refresh has to come before them.
 * Commands and actions are also built as temporaries, to test whether they are possible or to
 * fetch their text, and are dropped without being posted.
 */
#include "game/interface/domestic/characteractions.h"

#include "engine/gui/fixedwindow.h"
#include "engine/gui/guibutton.h"
#include "engine/script/idtables.h"
#include "game/character/character.h"
#include "game/character/charactercommands.h"
#include "game/character/job.h"
#include "game/character/title.h"
#include "engine/platform/strings.h"
#include "engine/script/keywordids.h"
#include "game/definitions/modifierdatabase.h"
#include "game/definitions/modifierkind.h"
#include "game/country/country.h"
#include "game/diplomacy/captiveactions.h"
#include "game/diplomacy/diplomaticactioncommand.h"
#include "game/interface/domestic/domesticviewowner.h"
#include "game/interface/domestic/viewelements.h"
#include "game/state/gamestate.h"

// Indexed by ECharacterAction, so a new action needs its name at the same position.
// GetCharacterActionTooltip compares against the same names as literals, so a renamed button must
// be changed there too.
const char* const CHARACTER_ACTION_BUTTONS[CHARACTER_ACTION_COUNT] = {
    "button_execute", "button_banish", "button_prison",       "button_assassinate",
    "button_smear",   "button_bribe",  "button_hold_triumph", "button_give_free_hand",
};

namespace
{
// Null is accepted, so callers can pass on the result of a lookup without testing it.
void Enable(CButton* button, bool on)
{
    if (button == nullptr)
        return;
    if (on)
        button->Enable();
    else
        button->Disable();
}

void ShowButton(CButton* button, bool on)
{
    if (button == nullptr)
        return;
    if (on)
        button->Show();
    else
        button->Hide();
}

// Enabled when the action may be sent now.
void SetActionButtonState(const CDiplomaticAction& action, CButton* button)
{
    std::string fault;
    // The conditions are tested from left to right and stop at the first that fails. The fault
    // text is dropped, since here it matters only whether the button can be used.
    Enable(button, action.IsSoundRequest(fault) && action.HasSendableEnvoy() && action.IsPossible());
}
} // namespace

// The monarch is held as an id, so he is looked up at each call. Null comes back for a null
// country, for an id that finds no character and for a character that is not valid.
CCharacter* RulerOf(const CCountry* country)
{
    if (country == nullptr)
        return nullptr;
    CCharacter* ruler = FindObjectById<CCharacter>(country->GetMonarch().GetId());
    return ruler != nullptr && ruler->IsValid() ? ruler : nullptr;
}

// The bound is inclusive: a character exactly at the adult age is an adult.
bool IsAdultCharacter(const CCharacter& character)
{
    return character.GetAge() >= CCharacter::GetAdultAge();
}

// Sets the buttons for one of two cases, a prisoner or a free character. The same window can be
// refreshed again after the character has changed from one to the other, so what one case hides
// the other must show again.
void RefreshCharacterActionButtons(CFixedWindow& window, CCharacter& character, const CCountryTag& player)
{
    CCountry* country = CountryOf(player);
    const auto button = [&window](ECharacterAction action) {
        return FindClickable(&window, CHARACTER_ACTION_BUTTONS[action]);
    };
    // These three depend on the player's country and are set before the split, so they hold for
    // prisoners too. Without a country they are disabled.
    Enable(button(CHARACTER_ACTION_ASSASSINATE), country != nullptr && country->CanAssassinate(&character));
    Enable(button(CHARACTER_ACTION_SMEAR), country != nullptr && country->CanSmear(&character));
    Enable(button(CHARACTER_ACTION_BRIBE), country != nullptr && country->CanBribe(character));
    CButton* prison = button(CHARACTER_ACTION_PRISON);
    if (character.IsPrisoner()) {
        if (prison != nullptr)
            prison->SetSecondFrame(PRISON_FRAME_RELEASE);
        // Enabled without asking the country, unlike the imprisonment below, which needs
        // CanImprison.
        Enable(prison, true);
        ShowButton(button(CHARACTER_ACTION_EXECUTE), true);
        ShowButton(button(CHARACTER_ACTION_BANISH), true);
        ShowButton(button(CHARACTER_ACTION_HOLD_TRIUMPH), false);
        ShowButton(button(CHARACTER_ACTION_GIVE_FREE_HAND), false);
        ShowButton(button(CHARACTER_ACTION_BRIBE), false);
        // Leaves before the code for a free character, which would turn the prison button back to
        // its imprison frame and show the triumph and free hand again.
        return;
    }
    // The reverse of the prisoner's case: execution and banishment go, and the buttons hidden
    // there come back.
    ShowButton(button(CHARACTER_ACTION_EXECUTE), false);
    ShowButton(button(CHARACTER_ACTION_BANISH), false);
    for (ECharacterAction shown : {CHARACTER_ACTION_ASSASSINATE, CHARACTER_ACTION_SMEAR, CHARACTER_ACTION_BRIBE,
                                   CHARACTER_ACTION_HOLD_TRIUMPH, CHARACTER_ACTION_GIVE_FREE_HAND})
        ShowButton(button(shown), true);
    if (prison != nullptr)
        prison->SetSecondFrame(PRISON_FRAME_IMPRISON);
    Enable(prison, country != nullptr && country->CanImprison(&character));
    const CDate today = GetGameState()->GetDate();
    // Built just to be tested; PostCharacterAction makes its own when the button is pressed. The
    // player's country stands on both sides of the action, as the matter concerns its own
    // character.
    SetActionButtonState(CHoldTriumphAction(MakeCharacterRef(character), player, player, today),
                         button(CHARACTER_ACTION_HOLD_TRIUMPH));
    // HasJob comes first, so that GetJob is asked only of a character who has one. Without a
    // province job the button is disabled and no action is built.
    if (character.HasJob() && character.GetJob().IsProvinceJob())
        SetActionButtonState(CGiveFreeHandsAction(MakeCharacterRef(character), player, player, today),
                             button(CHARACTER_ACTION_GIVE_FREE_HAND));
    else
        Enable(button(CHARACTER_ACTION_GIVE_FREE_HAND), false);
}

// Builds the command for the action and hands its ownership to the owner. It does not ask again
// whether the action is possible, so callers rely on the state set by
// RefreshCharacterActionButtons.
void PostCharacterAction(CDomesticViewOwner& owner, CCharacter& character, ECharacterAction action)
{
    if (!character.IsValid())
        return;
    const CCountryTag player = owner.GetPlayerTag();
    switch (action) {
    case CHARACTER_ACTION_EXECUTE:
        owner.PostCommand(std::make_unique<CExecuteCharacterCommand>(&character, player));
        break;
    case CHARACTER_ACTION_BANISH:
        owner.PostCommand(std::make_unique<CBanishCharacterCommand>(&character, player));
        break;
    case CHARACTER_ACTION_PRISON:
        // One command serves both directions, so the button's frame need not be consulted here.
        owner.PostCommand(std::make_unique<CTogglePrisonCommand>(&character, player));
        break;
    case CHARACTER_ACTION_ASSASSINATE:
        owner.PostCommand(std::make_unique<CAssassinateCharacterCommand>(&character, player));
        break;
    case CHARACTER_ACTION_SMEAR:
        owner.PostCommand(std::make_unique<CSmearCharacterCommand>(&character, player));
        break;
    case CHARACTER_ACTION_BRIBE:
        owner.PostCommand(std::make_unique<CBribeCharacterCommand>(&character, player));
        break;
    // The braces are needed: the case declares a local object, and C++ forbids a jump to a later
    // case past its initialisation.
    case CHARACTER_ACTION_HOLD_TRIUMPH: {
        CHoldTriumphAction triumph(MakeCharacterRef(character), player, player, GetGameState()->GetDate());
        owner.PostCommand(triumph.CreateCommand());
        break;
    }
    case CHARACTER_ACTION_GIVE_FREE_HAND: {
        CGiveFreeHandsAction freeHand(MakeCharacterRef(character), player, player, GetGameState()->GetDate());
        owner.PostCommand(freeHand.CreateCommand());
        break;
    }
    // Not an action but the number of them, so nothing is posted.
    case CHARACTER_ACTION_COUNT:
        break;
    }
}

// Picks the texts by the button's name. The preview of a command comes from a temporary that is
// not posted, so hovering gives no order. For an unknown name the tooltip stays as it was passed
// in.
bool GetCharacterActionTooltip(const CFixedWindow& window, const std::string& name, CCharacter& character,
                               const CCountryTag& player, CTooltipText& tooltip)
{
    const CCountry* country = CountryOf(player);
    if (name == "button_banish") {
        tooltip.SetHeader(ViewText("CHAR_BANISH"));
        tooltip.SetBody(CBanishCharacterCommand(&character, player).GetPreviewText());
    } else if (name == "button_execute") {
        tooltip.SetHeader(ViewText("CHAR_EXECUTE"));
        tooltip.SetBody(CExecuteCharacterCommand(&character, player).GetPreviewText());
    } else if (name == "button_assassinate") {
        tooltip.SetHeader(ViewText("ASSASSINATETITLE"));
        tooltip.SetBody(CAssassinateCharacterCommand(&character, player).GetPreviewText());
    } else if (name == "button_smear") {
        tooltip.SetHeader(ViewText("REDUCEPOPULARITYTITLE"));
        tooltip.SetBody(CSmearCharacterCommand(&character, player).GetPreviewText());
    } else if (name == "button_bribe") {
        tooltip.SetHeader(ViewText("CHAR_BRIBE"));
        tooltip.SetBody(CBribeCharacterCommand(&character, player).GetPreviewText());
    } else if (name == "button_hold_triumph") {
        tooltip.SetHeader(ViewText("HOLD_TRIMUPHTITLE"));
        // The action's own description needs a character employed by the player and a last victory
        // in year 3 or later: year 2 fails, year 3 passes. Otherwise the text names the player's
        // country, with an empty name if there is none.
        if (character.GetEmployerTag().GetIndex() == player.GetIndex() && character.GetLastVictory().GetYear() > 2)
            tooltip.SetBody(CHoldTriumphAction(MakeCharacterRef(character), player, player, GetGameState()->GetDate())
                                .GetDescription());
        else
            tooltip.SetBody(ViewText("NOT_VALID_TRIUMPH_HONOREE") + " " + (country != nullptr ? country->GetName() : "") +
                            "!");
    } else if (name == "button_give_free_hand") {
        tooltip.SetHeader(ViewText("GIVE_FREE_HANDSTITLE"));
        const CButton* button = window.GetButton("button_give_free_hand");
        // Judged by the button's state as last refreshed. The governor's message needs both a
        // disabled button and no province job; a governor whose button is disabled for another
        // reason gets the action's description instead.
        const bool disabled = button != nullptr && button->GetState() == CButton::STATE_DISABLED;
        if (disabled && !(character.HasJob() && character.GetJob().IsProvinceJob()))
            tooltip.SetBody(ViewText("CHAR_IS_NOT_GOVERNOR"));
        else
            tooltip.SetBody(CGiveFreeHandsAction(MakeCharacterRef(character), player, player, GetGameState()->GetDate())
                                .GetDescription());
    } else {
        return false;
    }
    return true;
}

void RefreshGrantTitleButton(const CFixedWindow* holder, CButton* button, const CCharacter& character,
                             const CCountryTag& player)
{
    if (button == nullptr)
        return;
    const bool disabled = character.IsPrisoner() || character.CountGrantableTitles() < 1;
    Enable(button, !disabled);
    // Being foreign counts only if the button would be enabled. A foreign prisoner therefore keeps
    // a visible, disabled button, while a free foreigner with a title to be granted has it hidden.
    const bool foreign = !disabled && character.GetEmployerTag().GetIndex() != player.GetIndex();
    if (holder != nullptr && holder->IsShown() && !foreign)
        button->Show();
    else
        button->Hide();
}

// An enabled or null button gets the header alone. If none of the reasons holds any longer, the
// body stays empty even though the button is still disabled.
CTooltipText GetGrantTitleTooltip(const CButton* button, const CCharacter& character, const CCountryTag& player)
{
    CTooltipText tooltip;
    tooltip.SetHeader(ViewText("GRANT_TITLE"));
    if (button == nullptr || button->GetState() != CButton::STATE_DISABLED)
        return tooltip;
    // The first reason that fits wins, so a foreign prisoner is reported as a foreigner.
    if (character.GetEmployerTag().GetIndex() != player.GetIndex())
        tooltip.SetBody(ViewText("GRANT_TITLE_FOREIGNER"));
    else if (character.IsPrisoner())
        tooltip.SetBody(ViewText("GRANT_TITLE_IMPRISONED"));
    else if (character.CountGrantableTitles() <= 0)
        tooltip.SetBody(ViewText("GRANT_TITLE_NONE"));
    return tooltip;
}

CTooltipText GetCharacterJobTooltip(const CCharacter& character)
{
    CTooltipText tooltip = GetCharacterPostTooltip(character, false);
    // A ruler without a job is not called unemployed. For others the word is joined to the header,
    // followed by the modifier's description on a new line if the database has that modifier.
    if (!character.HasJob() && !character.IsRuler()) {
        std::string header = tooltip.GetHeader() + ViewText("unemployed_adult_male");
        if (const CStaticModifier* modifier = GetModifierDatabase().GetNamedModifier(NAMED_UNEMPLOYED_ADULT_MALE))
            header += "\n" + modifier->GetDescription();
        tooltip.SetHeader(header);
    }
    return tooltip;
}

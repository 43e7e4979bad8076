// The actions on a character of the player's country that the characters
// view's rows and the dynastic view both offer: execute, banish, imprison or
// release, assassinate, smear, bribe, a triumph and a free hand. Each is a
// command posted to the owner's session; nothing here changes the game.
//
// The prison button's tooltip differs between the two (a row names every
// reason that forbids an imprisonment, the dynastic view the first), so it
// stays with each of them.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/tooltiptext.h"
#include "game/country/countrytag.h"
#include "game/interface/panels/characterselectionview.h"

#include <cstdint>
#include <string>

class CButton;
class CCharacter;
class CCountry;
class CDomesticViewOwner;
class CFixedWindow;

enum ECharacterAction : int32_t
{
    CHARACTER_ACTION_EXECUTE,
    CHARACTER_ACTION_BANISH,
    CHARACTER_ACTION_PRISON,
    CHARACTER_ACTION_ASSASSINATE,
    CHARACTER_ACTION_SMEAR,
    CHARACTER_ACTION_BRIBE,
    CHARACTER_ACTION_HOLD_TRIUMPH,
    CHARACTER_ACTION_GIVE_FREE_HAND,
    CHARACTER_ACTION_COUNT
};

// The buttons' names, in the order of the actions.
extern const char* const CHARACTER_ACTION_BUTTONS[CHARACTER_ACTION_COUNT];

// The frames of "button_prison": release, imprison.
constexpr int16_t PRISON_FRAME_RELEASE = 1;
constexpr int16_t PRISON_FRAME_IMPRISON = 2;

// The ruler of the country; null for none.
CCharacter* RulerOf(const CCountry* country);
bool IsAdultCharacter(const CCharacter& character);

// Which of the buttons in the window are shown and enabled, from the game as
// it is now. A prisoner can always be released: his prison button is
// enabled.
void RefreshCharacterActionButtons(CFixedWindow& window, CCharacter& character, const CCountryTag& player);
// Posts the action's command on the character for the player's country;
// nothing for the null character.
void PostCharacterAction(CDomesticViewOwner& owner, CCharacter& character, ECharacterAction action);
// The tooltip of the action button of that name other than the prison
// button; false for any other name.
bool GetCharacterActionTooltip(const CFixedWindow& window, const std::string& name, CCharacter& character,
                               const CCountryTag& player, CTooltipText& tooltip);

// "grant_title_button" of the window that holds it: shown and enabled,
// disabled for a prisoner or a character with no title to be granted, else
// hidden for a character the player's country does not employ. It is shown
// only while its window is: a closed view's button would stand alone on
// the screen.
void RefreshGrantTitleButton(const CFixedWindow* holder, CButton* button, const CCharacter& character,
                             const CCountryTag& player);
// Its tooltip: why a disabled button is disabled.
CTooltipText GetGrantTitleTooltip(const CButton* button, const CCharacter& character, const CCountryTag& player);
// What the character does: a ruler's title, his post, or that he has none.
CTooltipText GetCharacterJobTooltip(const CCharacter& character);

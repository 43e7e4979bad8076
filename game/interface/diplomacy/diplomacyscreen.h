// What the diplomacy dialogs and the action view ask of the screen they live
// on: the interface their windows are built with, the popup lists that
// update and delete the dialogs, the session their commands go to, the
// diplomacy view's refresh, the dynastic view of a character and the peace
// negotiation. The in-game screen implements it.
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

class CCharacter;
class CCommand;
class CWidget;

// Whom a character chooser lists: the player's men who may go as envoy
// (without a post, to be picked), the recipient's characters an intrigue
// may aim at, the prisoners the player's country holds, the recipient's
// recent victors, and its governors.
enum ECharacterChooser : int32_t
{
    CHOOSER_ENVOY,
    CHOOSER_INTRIGUE_TARGET,
    CHOOSER_PRISONER,
    CHOOSER_VICTOR,
    CHOOSER_GOVERNOR,
};

// A character selection window a dialog opened; it goes with the handle.
class ICharacterChooser
{
public:
    ICharacterChooser() = default;
    virtual ~ICharacterChooser() = default;
    ICharacterChooser(const ICharacterChooser&) = delete;
    ICharacterChooser& operator=(const ICharacterChooser&) = delete;

    virtual void Hide() = 0;
    virtual CTooltipText GetTooltip(const CWidget& element) const = 0;
};

class IDiplomacyScreen
{
public:
    IDiplomacyScreen() = default;
    virtual ~IDiplomacyScreen() = default;
    IDiplomacyScreen(const IDiplomacyScreen&) = delete;
    IDiplomacyScreen& operator=(const IDiplomacyScreen&) = delete;

    // What the dialogs' windows are built by.
    virtual CPopupOwner& GetPopupOwner() = 0;
    // The screen owns the dialog from here on: it updates it every frame,
    // answers its tooltips and deletes it once it is done.
    virtual void AddOfferPopup(std::unique_ptr<CPopupDialog> dialog) = 0;
    // Posts on the screen's session; without one the command is dropped.
    virtual void PostDiplomaticCommand(std::unique_ptr<CCommand> command) = 0;
    // The diplomacy view refreshed at the next frame, or at once.
    virtual void RequestDiplomacyRefresh() = 0;
    virtual void RefreshDiplomacy() = 0;
    // The dynastic view on the character, when he is a real one.
    virtual void ShowDiplomacyCharacter(const CCharacter& character) = 0;
    // A character selection window over the country's characters (the
    // player's for "---"), without the one left out; the choice (or none)
    // goes to the opener's listener, which outlives the window. Null when
    // the screen has none.
    virtual std::unique_ptr<ICharacterChooser> OpenCharacterChooser(ECharacterChooser kind, const CCountryTag& country,
                                                                   const CId& leftOut,
                                                                   CSelectCallbackBase<CCharacter>* opener) = 0;
    // The peace negotiation with the country, carried by the envoy (null
    // for none).
    virtual void OpenPeaceView(const CCharacter* negotiator, const CCountryTag& other) = 0;
    // The peace negotiation hidden.
    virtual void ClosePeaceView() = 0;
    // The country the local player plays.
    virtual CCountryTag GetPlayerTag() const = 0;
};

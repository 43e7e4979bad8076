// What the diplomacy dialogs and the action view ask of the screen they live
// on: the interface their windows are built with, the popup lists that
// update and delete the dialogs, the session their commands go to, the
// diplomacy view's refresh, the dynastic view of a character and the peace
// negotiation. The in-game screen implements it.
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/popupdialog.h"

#include <memory>

class CCharacter;
class CCommand;
class CCountryTag;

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
    // The peace negotiation with the country, carried by the envoy (null
    // for none).
    virtual void OpenPeaceView(const CCharacter* negotiator, const CCountryTag& other) = 0;
};

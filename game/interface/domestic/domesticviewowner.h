// What a domestic view asks of the screen that owns it: its interface (the
// GUI manager, popups), the container of its windows, the player's country,
// the session its commands go to, the chat list's home, the dynastic view
// and a rebuild of the open view on the next frame.
//
// Thread use: the main thread only.
#pragma once

#include "game/country/countrytag.h"

#include <cstdint>
#include <memory>

class CCharacter;
class CCommand;
class CDomesticView;
class CGraphicalObject;
class CIdler;
class CProvincePanelScreen;
class IDiplomacyScreen;

class CDomesticViewOwner
{
public:
    virtual ~CDomesticViewOwner() = default;

    virtual CIdler& GetViewIdler() = 0;
    // The parent of the views' windows; null: the interface's root.
    virtual CGraphicalObject* GetWindowParent() = 0;
    virtual CCountryTag GetPlayerTag() const = 0;
    // Posts on the screen's session; without one the command is dropped.
    virtual void PostCommand(std::unique_ptr<CCommand> command) = 0;
    // "chat_list" back at its home.
    virtual void RestoreChatPosition() = 0;
    // Hides the open view and opens the dynastic view on the character.
    virtual void OpenDynasticView(const CCharacter& character) = 0;
    // The open view hides and shows again on the next frame.
    virtual void RequestViewReshow() = 0;
    // The view the screen holds now at the index; null for none.
    virtual CDomesticView* FindDomesticView(int32_t) const { return nullptr; }
    // What the province panels' popups speak to (a trade route's
    // cancellation); null without the panels.
    virtual CProvincePanelScreen* GetProvincePanelScreen() { return nullptr; }
    // What the diplomatic actions toward a nation speak to (their dialogs,
    // the envoy's choice); null without the diplomacy screens.
    virtual IDiplomacyScreen* GetDiplomacyScreen() { return nullptr; }

protected:
    CDomesticViewOwner() = default;
    CDomesticViewOwner(const CDomesticViewOwner&) = default;
    CDomesticViewOwner& operator=(const CDomesticViewOwner&) = default;
};

// The dialogs that end a game: leaving it ("QUIT" ends the program,
// "RESIGN" returns to the front end) and the end of time (the calendar ran
// out: agreeing returns to the front end, declining plays on, paused). They
// do not end the game themselves: agreeing sets the screen's quit or return
// request, which its next frame acts on.
//
// Texts: the key followed by "_TITLE" and "_DESC"; "ENDOFTIME_TITLE" and
// "ENDOFTIME_BODY".
//
// Thread use: the main thread only.
#pragma once

#include "engine/gui/popupdialog.h"

#include <string>

class CIdler;

class CLeaveGameDialog final : public CPopupDialog
{
public:
    static constexpr const char* TEMPLATE = "DefaultDialog";
    static constexpr const char* QUIT = "QUIT";
    static constexpr const char* RESIGN = "RESIGN";

    // The popup of the owner, whose screen is asked to quit or return.
    CLeaveGameDialog(CPopupOwner& owner, CIdler& screen, std::string key);

    // "RESIGN": back to the front end; any other key: the program ends.
    void Agree() override;
    const std::string& GetKey() const { return m_key; }

private:
    CIdler& m_screen;
    std::string m_key;
};

class CEndGameDialog final : public CPopupDialog
{
public:
    static constexpr const char* TEMPLATE = "EndGameDialog";

    // Movable by the player.
    CEndGameDialog(CPopupOwner& owner, CIdler& screen);

    // Back to the front end.
    void Agree() override;

private:
    CIdler& m_screen;
};

/*
 * Builds the texts of the two popups from localisation keys and turns the player's agreement into
 * a request on the screen, which is held by reference and so must outlive the dialog, before the
 * base dialog's own Agree runs.
 */
#include "game/interface/ingame/gameenddialogs.h"

#include "engine/gui/fixedwindow.h"
#include "engine/platform/localisation.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/idler.h"

namespace
{
std::string Text(const std::string& key)
{
    return GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat());
}
} // namespace

CLeaveGameDialog::CLeaveGameDialog(CPopupOwner& owner, CIdler& screen, std::string key)
    : CPopupDialog(owner, TEMPLATE), m_screen(screen), m_key(std::move(key))
{
    // Built from m_key because the parameter has been moved from by now; "QUIT" gives "QUIT_TITLE"
    // and "QUIT_DESC".
    SetTitle(Text(m_key + "_TITLE"));
    SetDescription(Text(m_key + "_DESC"));
}

void CLeaveGameDialog::Agree()
{
    if (m_key == RESIGN)
        m_screen.RequestReturnToFrontEnd();
    else
        m_screen.RequestQuit();
    CPopupDialog::Agree();
}

CEndGameDialog::CEndGameDialog(CPopupOwner& owner, CIdler& screen) : CPopupDialog(owner, TEMPLATE), m_screen(screen)
{
    if (CFixedWindow* window = GetWindow())
        window->SetMoveable(1);
    SetTitle(Text("ENDOFTIME_TITLE"));
    // W is no hexadecimal digit, so the escape ends at A7 and two characters precede the body.
    SetDescription("\xA7W" + Text("ENDOFTIME_BODY"));
}

void CEndGameDialog::Agree()
{
    m_screen.RequestReturnToFrontEnd();
    CPopupDialog::Agree();
}

// What the ledger asks of the screen that owns it (the in-game screen): its
// interface, its popups and commands, the map and the panels it opens, and
// the close request the screen serves at its next update.
#pragma once

#include <cstdint>
#include <memory>

class CCharacter;
class CCommand;
class CIdler;
class CPopupOwner;
class CProvince;

class ILedgerScreen
{
public:
    virtual ~ILedgerScreen() = default;

    // The screen as an idler: its GUI manager, graphics, popups and player.
    virtual CIdler& GetLedgerIdler() = 0;
    virtual CPopupOwner& GetLedgerPopupOwner() = 0;
    // Closes the ledger at the screen's next update; the page is the one the
    // next ledger opens on.
    virtual void RequestLedgerClose(int32_t page) = 0;
    // The map camera looks at the province.
    virtual void CentreLedgerOn(const CProvince& province) = 0;
    // The province joins the selection, the map looks at it and its panel
    // opens.
    virtual void OpenLedgerProvince(CProvince& province) = 0;
    virtual void OpenDynasticView(const CCharacter& character) = 0;
    // The screen's open popups and character selections close.
    virtual void CloseLedgerPopups() = 0;
    // Posts the command on the screen's session and notes that a command was
    // given.
    virtual void PostLedgerCommand(std::unique_ptr<CCommand> command) = 0;
};

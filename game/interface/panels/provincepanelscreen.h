// What a province panel asks of the screen that shows it: the screen's
// interface (windows, popups, the player's country), the selection and the
// panels it keeps, the city view of the province and the session the
// panel's commands go to.
//
// Thread use: the main thread only.
#pragma once

#include <memory>

class CCommand;
class CIdler;
class CProvince;

class CProvincePanelScreen
{
public:
    virtual ~CProvincePanelScreen() = default;

    virtual CIdler& GetPanelIdler() = 0;
    virtual void ClearPanelSelection() = 0;
    // Hides whichever province panel is shown.
    virtual void HideProvincePanels() = 0;
    virtual void SetCityViewProvince(CProvince* province) = 0;
    virtual void CloseCityView() = 0;
    // Closes the city view when it is shown, opens it otherwise.
    virtual void ToggleCityView() = 0;
    virtual bool IsCityViewShown() const = 0;
    // Posts on the screen's session; without one the command is dropped.
    virtual void PostPanelCommand(std::unique_ptr<CCommand> command) = 0;

protected:
    CProvincePanelScreen() = default;
    CProvincePanelScreen(const CProvincePanelScreen&) = default;
    CProvincePanelScreen& operator=(const CProvincePanelScreen&) = default;
};

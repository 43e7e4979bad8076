// What the province panels see of the in-game screen (CProvincePanelScreen):
// its interface, its selection and panels, its city view and its session.
//
// Thread use: the main thread only.
#pragma once

#include "game/interface/ingame/ingameidler.h"
#include "engine/session/command.h"
#include "game/interface/panels/provincepanelscreen.h"

class CInGameIdler::CProvincePanelHost final : public CProvincePanelScreen
{
public:
    explicit CProvincePanelHost(CInGameIdler& screen) : m_screen(screen) {}

    CIdler& GetPanelIdler() override { return m_screen; }
    void ClearPanelSelection() override { m_screen.ClearSelection(); }
    void HideProvincePanels() override { m_screen.HideProvincePanels(); }
    void SetCityViewProvince(CProvince* province) override { m_screen.SetCityViewProvince(province); }
    void CloseCityView() override { m_screen.CloseCityView(); }
    void ToggleCityView() override { m_screen.ToggleCityView(); }
    bool IsCityViewShown() const override { return m_screen.IsCityViewShown(); }
    void PostPanelCommand(std::unique_ptr<CCommand> command) override { m_screen.PostCommand(std::move(command)); }

private:
    CInGameIdler& m_screen;
};

// What the build panels see of the in-game screen (CBuildPanelScreen): its
// interface, its session, and its province panel, which follows the
// province a build panel steps to.
//
// Thread use: the main thread only.
#pragma once

#include "engine/session/command.h"
#include "game/interface/ingame/ingameidler.h"
#include "game/interface/panels/buildview.h"
#include "game/interface/panels/provinceview.h"

class CInGameIdler::CBuildPanelHost final : public CBuildPanelScreen
{
public:
    explicit CBuildPanelHost(CInGameIdler& screen) : m_screen(screen) {}

    CIdler& GetBuildIdler() override { return m_screen; }
    void PostBuildCommand(std::unique_ptr<CCommand> command) override { m_screen.PostCommand(std::move(command)); }
    void FollowProvince(CProvince& province) override
    {
        CProvinceView* panel = m_screen.GetProvincePanel();
        if (panel != nullptr && panel->IsShown() && panel->GetProvince() != &province)
            panel->SetProvince(&province);
    }

private:
    CInGameIdler& m_screen;
};

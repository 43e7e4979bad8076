// The game's GUI manager: the engine's, whose type factory also reads the
// game's dialog type ("tq3dialogtype") and which builds the dialog windows
// of the popups and the in-game screen's minimap by name.
#pragma once

#include "engine/gui/guimanager.h"

class CIdler;
class CMinimap;

class CGameGuiManager : public CGuiManager
{
public:
    using CGuiManager::CGuiManager;

    // "tq3dialogtype" makes a dialog type; every other key the engine's.
    std::unique_ptr<CGuiType> CreateGuiType(CScriptReader& reader, int32_t keyId) override;
    // A dialog window of the dialog type of the name, first in the input
    // order; null, with a log line, when the name is no dialog type.
    CFixedWindow* CreateDialog(const std::string& typeName, void* owner) override;
    // The minimap of the screen from the icon type of the name, first in the
    // input order; null, with a log line, when the name is no icon type.
    CMinimap* CreateMinimap(const std::string& typeName, CIdler* owner);
};

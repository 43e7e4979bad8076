// The sound manager the game installs: the engine's manager, reading the
// sound definitions file with the game's definitions, whose files resolve
// against the active mod's sound folder (CGameSoundDefinition).
#pragma once

#include "engine/platform/audio/directsoundmanager.h"

class CGameSoundManager final : public CDirectSoundManager
{
public:
    using CDirectSoundManager::CDirectSoundManager;

    // Reads every top-level entry of the file as a definition named by its
    // key; each loads its sound into the installed manager as its block ends.
    void ReadSoundDefinitions(CScriptReader& reader) override;
};

// A sound definition of the game: its "file" names a file of the sound
// folder, taken from the active mod as the directory settings say. With the
// sound folder replaced by the mod, every file comes from the mod's folder;
// extended, a file comes from the mod's folder when it is there and from the
// base folder otherwise; untouched, from the base folder.
#pragma once

#include "engine/platform/audio/sounddefinition.h"

#include <string>

class CGameSoundDefinition final : public CSoundDefinition
{
public:
    using CSoundDefinition::CSoundDefinition;

    // "file" takes the resolved path; other keys are the base definition's.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    // The path of file `file` of the sound folder under the mod's mode.
    static std::string ResolveSoundFile(const std::string& file);
};

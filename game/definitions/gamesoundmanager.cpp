/*
 * Reads the sound definitions as CGameSoundDefinition, so that their files resolve through the
 * active mod.
 */
#include "game/definitions/gamesoundmanager.h"

#include "engine/platform/audio/sounddefinition.h"
#include "game/definitions/gamesounddefinition.h"

void CGameSoundManager::ReadSoundDefinitions(CScriptReader& reader)
{
    ReadSoundDefinitionsAs<CGameSoundDefinition>(reader);
}

/*
 * Turns the file named in a sound definition into a path under the sound folder, following the
 * active mod's mode. HandleToken takes over that one key and leaves the others to the base class.
 */
#include "game/definitions/gamesounddefinition.h"

#include "engine/platform/system.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "game/definitions/directorysettings.h"

void CGameSoundDefinition::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId != KEYWORD_FILE) {
        CSoundDefinition::HandleToken(reader, keyId);
        return;
    }
    std::string file;
    reader.ReadString(file);
    SetFilePath(ResolveSoundFile(file));
}

std::string CGameSoundDefinition::ResolveSoundFile(const std::string& file)
{
    const CDirectorySettings& directories = GetDirectorySettings();
    const std::string modFolder = directories.GetModDirectory(DIRECTORY_SOUND);
    const int32_t mode = directories.GetMode(DIRECTORY_SOUND);
    // Under replace this holds the mod folder, so the last return serves that mode too, without
    // testing whether the file exists.
    const std::string baseFolder = mode == MOD_MODE_REPLACE ? modFolder : directories.GetBaseDirectory(DIRECTORY_SOUND);
    if (mode == MOD_MODE_EXTEND && GetSystem()->FileExists(modFolder + "//" + file))
        return modFolder + "/" + file;
    return baseFolder + "/" + file;
}

/*
 * Builds one list of model or texture files from the mod's folder and the base game's, then passes
 * it on to be turned into animated types or indexed textures. Both overrides go through the same
 * listing, so models and textures follow one rule of precedence.
 */
#include "game/render/gameanimationloader.h"

#include "engine/platform/list.h"
#include "engine/platform/system.h"
#include "game/definitions/directorysettings.h"

namespace {

const std::string ANIMS_FOLDER = "/anims/";

} // namespace

std::vector<std::pair<std::string, std::string>> CGameAnimationLoader::ListAnimationFiles(const std::string& extension)
{
    const CDirectorySettings& directories = GetDirectorySettings();
    const int32_t mode = directories.GetMode(DIRECTORY_GFX);
    std::vector<std::pair<std::string, std::string>> files;
    CList<std::string> modFiles;
    if (mode == MOD_MODE_REPLACE || mode == MOD_MODE_EXTEND) {
        const std::string folder = directories.GetModDirectory(DIRECTORY_GFX) + ANIMS_FOLDER;
        modFiles = GetSystem()->GetFiles(folder, extension, false);
        for (const std::string& file : modFiles)
            files.emplace_back(file, folder + file);
    }
    // With neither mod mode set modFiles is still empty, so nothing of the base folder is held
    // back. When extending, a file in both folders appears once, with the mod's path.
    if (mode != MOD_MODE_REPLACE) {
        const std::string folder = directories.GetBaseDirectory(DIRECTORY_GFX) + ANIMS_FOLDER;
        for (const std::string& file : GetSystem()->GetFilesExcept(folder, modFiles, extension))
            files.emplace_back(file, folder + file);
    }
    return files;
}

void CGameAnimationLoader::LoadAnimatedTypes(const std::string&, CGraphics& graphics)
{
    DefineAnimatedTypes(ListAnimationFiles(".vlma"), graphics);
}

void CGameAnimationLoader::IndexTextures(const std::string&, CGraphics& graphics)
{
    AddTextures(ListAnimationFiles(".dds"), graphics);
}

// The game's model folder loader: the models and textures of the "anims"
// folder below the gfx folder, the mod's first. Under a mod that replaces
// the gfx folder only the mod's files count; under one that extends it the
// mod's files come first and the base game's follow, except those the mod
// has under the same name. The folder the start-up passes is not used.
//
// Main thread, during start-up.
#pragma once

#include "engine/graphics/modelfolderloader.h"

#include <string>
#include <utility>
#include <vector>

class CGameAnimationLoader final : public CModelFolderLoader
{
public:
    void LoadAnimatedTypes(const std::string& folder, CGraphics& graphics) override;
    void IndexTextures(const std::string& folder, CGraphics& graphics) override;

    // The files of the extension in the order above, as (file name, path),
    // the path being the gfx folder + "/anims/" + the file name.
    static std::vector<std::pair<std::string, std::string>> ListAnimationFiles(const std::string& extension);
};

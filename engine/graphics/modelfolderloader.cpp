/*
 * Turns the files of a folder into animated types and a texture lookup table. Both public loaders
 * list the files, pair each name with its path and pass the pairs to a protected step that does
 * the registering or indexing, so a derived loader can supply pairs from elsewhere. The type list
 * is rebuilt on each call, while the texture table keeps growing.
 */
#include "engine/graphics/modelfolderloader.h"

#include "engine/graphics/animatedtype.h"
#include "engine/graphics/graphics.h"
#include "engine/platform/system.h"

#include <algorithm>
#include <cctype>

namespace {

std::unique_ptr<CModelFolderLoader>& InstalledLoader()
{
    // Created on first use, so the order in which other statics are initialised does not matter.
    static std::unique_ptr<CModelFolderLoader> loader;
    return loader;
}

// Both lengths include the dot: "oak.vlma" gives the type name "oak".
constexpr size_t MODEL_EXTENSION_LENGTH = 5;   // ".vlma"
constexpr size_t TEXTURE_EXTENSION_LENGTH = 4; // ".dds"

} // namespace

CModelFolderLoader& GetModelFolderLoader()
{
    std::unique_ptr<CModelFolderLoader>& loader = InstalledLoader();
    if (loader == nullptr)
        loader = std::make_unique<CNullModelFolderLoader>();
    // The reference lasts until the next SetModelFolderLoader, which destroys this loader.
    return *loader;
}

void SetModelFolderLoader(std::unique_ptr<CModelFolderLoader> loader)
{
    InstalledLoader() = std::move(loader);
}

void CModelFolderLoader::LoadAnimatedTypes(const std::string& folder, CGraphics& graphics)
{
    std::vector<std::pair<std::string, std::string>> models;
    for (const std::string& file : GetSystem()->GetFiles(folder, ".vlma", false))
        models.emplace_back(file, folder + "\\" + file);
    DefineAnimatedTypes(std::move(models), graphics);
}

void CModelFolderLoader::IndexTextures(const std::string& folder, CGraphics& graphics)
{
    std::vector<std::pair<std::string, std::string>> textures;
    // Avoids a doubled separator: "tex\" and "tex" both give "tex\bark.dds".
    const bool separated = !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
    for (const std::string& file : GetSystem()->GetFiles(folder, ".dds", false))
        textures.emplace_back(file, separated ? folder + file : folder + "\\" + file);
    AddTextures(textures, graphics);
}

void CModelFolderLoader::DefineAnimatedTypes(std::vector<std::pair<std::string, std::string>> models,
                                             CGraphics& graphics)
{
    m_definedTypes.clear();
    for (auto& [file, path] : models) {
        // Listed by their extension, so every name is longer than it.
        if (file.size() <= MODEL_EXTENSION_LENGTH)
            continue;
        auto type = std::make_unique<CAnimatedType>(graphics);
        type->SetName(file.substr(0, file.size() - MODEL_EXTENSION_LENGTH));
        type->SetModelFile(path);
        // Recorded before the move below, after which the type can no longer be read here.
        m_definedTypes.emplace_back(type->GetName(), path);
        graphics.RegisterObjectType(std::move(type));
    }
}

void CModelFolderLoader::AddTextures(const std::vector<std::pair<std::string, std::string>>& textures,
                                     CGraphics& graphics)
{
    for (const auto& [file, path] : textures) {
        if (file.size() <= TEXTURE_EXTENSION_LENGTH)
            continue;
        std::string key = file.substr(0, file.size() - TEXTURE_EXTENSION_LENGTH);
        // Going through unsigned char matters because tolower is undefined for negative values,
        // which bytes above 127 can be as plain char.
        std::transform(key.begin(), key.end(), key.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        m_texturesByName[key] = path;
    }
    m_graphics = &graphics;
}

std::string CModelFolderLoader::FindTexture(const std::string& name) const
{
    // The key has no extension: "Bark" finds "bark.dds", but "bark.dds" would need a file
    // "bark.dds.dds".
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto found = m_texturesByName.find(key);
    return found != m_texturesByName.end() ? found->second : std::string();
}

// The model folder loader: at start-up it makes one animated type
// ("animatedType") for every model file (".vlma") of a folder, named after
// the file without its extension, and indexes the folder's ".dds" textures
// by their lower-case base name. The types are built directly and handed to
// the graphics manager's object-type table, as a definition file's blocks
// would be; they load with the other types of their set.
//
// One loader is installed for the process. The one GetModelFolderLoader
// makes when none is installed does nothing; the application installs its
// own (the game's looks in the game's and the mod's folders) before the two
// calls of its start-up.
//
// Main thread, during start-up.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CGraphics;

class CModelFolderLoader
{
public:
    virtual ~CModelFolderLoader() = default;

    // One animated type for every ".vlma" file of the folder, in name
    // order, with the model file folder + "\" + file name.
    virtual void LoadAnimatedTypes(const std::string& folder, CGraphics& graphics);
    // Every ".dds" file of the folder under its base name in lower case
    // (a later file of the same key replaces an earlier one); keeps the
    // graphics manager.
    virtual void IndexTextures(const std::string& folder, CGraphics& graphics);

    // The path of an indexed texture (the name in any case), empty when
    // there is none.
    std::string FindTexture(const std::string& name) const;
    const std::map<std::string, std::string>& GetTextureIndex() const { return m_texturesByName; }
    // The types the last LoadAnimatedTypes defined: name and model file.
    const std::vector<std::pair<std::string, std::string>>& GetDefinedTypes() const { return m_definedTypes; }
    CGraphics* GetGraphics() const { return m_graphics; }

protected:
    // Defines the types of the (name, model file) pairs in order. A name
    // that already names an object type hides it, as in definition files.
    void DefineAnimatedTypes(std::vector<std::pair<std::string, std::string>> models, CGraphics& graphics);
    // Indexes the (file name, path) pairs in order.
    void AddTextures(const std::vector<std::pair<std::string, std::string>>& textures, CGraphics& graphics);

private:
    std::vector<std::pair<std::string, std::string>> m_definedTypes;
    CGraphics* m_graphics = nullptr;
    std::map<std::string, std::string> m_texturesByName;
};

// The loader of a program that installs none: both operations do nothing.
class CNullModelFolderLoader final : public CModelFolderLoader
{
public:
    void LoadAnimatedTypes(const std::string&, CGraphics&) override {}
    void IndexTextures(const std::string&, CGraphics&) override {}
};

// The installed loader; installs a CNullModelFolderLoader when there is none.
CModelFolderLoader& GetModelFolderLoader();
// Installs the loader (or none) and destroys the one installed before.
void SetModelFolderLoader(std::unique_ptr<CModelFolderLoader> loader);

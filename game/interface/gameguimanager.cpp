/*
 * Adds one keyword to the engine's type factory and builds widgets from the types that the scripts
 * define. A type has to be read before CreateDialog or CreateMinimap can find it by name; the new
 * widget goes to Adopt, so callers get a pointer they do not own.
 */
#include "game/interface/gameguimanager.h"

#include "engine/gui/dialogwindow.h"
#include "engine/gui/icon.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "game/interface/minimap.h"

std::unique_ptr<CGuiType> CGameGuiManager::CreateGuiType(CScriptReader& reader, int32_t keyId)
{
    if (keyId != KEYWORD_TQ3DIALOGTYPE)
        return CGuiManager::CreateGuiType(reader, keyId);
    auto type = std::make_unique<CTq3DialogType>(GetGraphics(), this);
    type->SetFileName(reader.GetFileName());
    return type;
}

CFixedWindow* CGameGuiManager::CreateDialog(const std::string& typeName, void*)
{
    CTq3DialogType* type = FindTypeToBuild<CTq3DialogType>(typeName, "dialog");
    if (type == nullptr)
        return nullptr;
    CFixedWindow* window = Adopt(type->CreateWindow(GetGraphics(), this, nullptr, 0, 0, nullptr));
    BringToFront(window);
    return window;
}

CMinimap* CGameGuiManager::CreateMinimap(const std::string& typeName, CIdler* owner)
{
    CIconType* type = FindTypeToBuild<CIconType>(typeName, "minimap icon");
    // The constructor takes the type by reference, so a failed lookup must end here.
    return type != nullptr ? Adopt(std::make_unique<CMinimap>(*type, GetGraphics(), this, owner)) : nullptr;
}

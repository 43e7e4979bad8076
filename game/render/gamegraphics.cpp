#include "game/render/gamegraphics.h"

#include "engine/graphics/emfxactortype.h"
#include "engine/graphics/graphicalobject.h"
#include "engine/graphics/texturehandler.h"
#include "engine/script/keywordids.h"
#include "game/render/portrait.h"

std::unique_ptr<CObjectType> CGameGraphics::CreateObjectType(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_PORTRAITTYPE)
        return std::make_unique<CPortraitType>(*this);
    if (keyId == KEYWORD_EMFXACTORTYPE)
        return std::make_unique<CEmfxActorType>(*this, GetEffectHandler());
    return CGraphics::CreateObjectType(reader, keyId);
}

void CGameGraphics::DrawLoadingScreen(const std::string& text, bool draw, bool advance)
{
    if (advance)
        ++m_loadingPicture;
    if (!draw || !CheckDevice())
        return;
    const auto [width, height] = GetResolution();
    constexpr int32_t TEXT_HEIGHT = 40;
    CGraphicalObject* label = CreateTextObject("LoadingText", text, LOADING_FONT, "", width, TEXT_HEIGHT, 0, 0,
                                               nullptr, 2, true);
    BeginScene(false);
    Clear();
    if (label != nullptr) {
        label->SetPosition({0, height - 2 * TEXT_HEIGHT});
        label->Show();
        DrawDefaultTree(false);
    }
    EndScene();
    Present();
    if (label != nullptr)
        ReleaseObject(label, false);
}

int32_t CGameGraphics::GetTexture(const std::string& file)
{
    return GetTextureHandler().GetTexture(file, true);
}

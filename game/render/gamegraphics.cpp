#include "game/render/gamegraphics.h"

#include "engine/graphics/graphicalobject.h"
#include "engine/graphics/texturehandler.h"
#include "engine/script/keywordids.h"
#include "engine/graphics/objectgroup.h"
#include "engine/platform/log.h"
#include "game/render/portrait.h"
#include "game/render/provincetypes.h"

std::unique_ptr<CObjectType> CGameGraphics::CreateObjectType(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_PORTRAITTYPE)
        return std::make_unique<CPortraitType>(*this);
    if (keyId == KEYWORD_PROVINCETYPE)
        return std::make_unique<CProvinceType>();
    if (keyId == KEYWORD_PROVINCEWATERTYPE)
        return std::make_unique<CProvinceWaterType>();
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

template <typename TType>
TType* CGameGraphics::FindProvinceType(const std::string& typeName)
{
    auto* type = dynamic_cast<TType*>(FindObjectType(typeName));
    if (type == nullptr && m_missingTypes.insert(typeName).second)
        TARN_LOG(LOG_ERROR) << "No object type \"" << typeName << "\": its provinces get no map object\n";
    return type;
}

CProvinceObject* CGameGraphics::CreateProvinceObject(const std::string& typeName, CObjectGroup& group,
                                                     const std::vector<CPoint>& pixels, const CPoint& anchor,
                                                     const CPoint& origin, const float* heights, int32_t stride,
                                                     int32_t provinceId)
{
    CProvinceType* type = FindProvinceType<CProvinceType>(typeName);
    if (type == nullptr)
        return nullptr;
    CProvinceObject* object = type->CreateProvinceObject(pixels, anchor, origin, heights, stride, provinceId).release();
    group.AddMember(object);
    return object;
}

CProvinceWaterObject* CGameGraphics::CreateProvinceWaterObject(const std::string& typeName, CObjectGroup& group,
                                                               const CPoint& anchor, int32_t provinceId)
{
    CProvinceWaterType* type = FindProvinceType<CProvinceWaterType>(typeName);
    if (type == nullptr)
        return nullptr;
    CProvinceWaterObject* object = type->CreateWaterObject(anchor, provinceId).release();
    group.AddMember(object);
    return object;
}

#include "game/render/gamegraphics.h"

#include "engine/script/keywordids.h"
#include "game/render/portrait.h"

std::unique_ptr<CObjectType> CGameGraphics::CreateObjectType(CScriptReader& reader, int32_t keyId)
{
    if (keyId == KEYWORD_PORTRAITTYPE)
        return std::make_unique<CPortraitType>(*this);
    return CGraphics::CreateObjectType(reader, keyId);
}

#include "engine/graphics/typefactory.h"

#include "engine/graphics/spritetype.h"
#include "engine/script/keywordids.h"

std::unique_ptr<CObjectType> CreateEngineObjectType(CGraphics& graphics, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_SPRITETYPE:
        return std::make_unique<CSpriteType>(graphics);
    case KEYWORD_TILESPRITETYPE:
        return std::make_unique<CTileSpriteType>(graphics);
    default:
        return nullptr;
    }
}

/*
 * Maps a type keyword to a new graphics type object through a single switch, so that callers deal
 * only with the common base class CObjectType. The object comes back as constructed, without Load
 * having been called on it, and belongs to the caller. A further type needs its header included
 * above and a case in the switch.
 */
#include "engine/graphics/typefactory.h"

#include "engine/graphics/animatedmaptexttype.h"
#include "engine/graphics/animatedmeshtype.h"
#include "engine/graphics/animatedtype.h"
#include "engine/graphics/arrowtype.h"
#include "engine/graphics/billboard.h"
#include "engine/graphics/bitmapfont.h"
#include "engine/graphics/corneredtilesprite.h"
#include "engine/graphics/d3dxfont.h"
#include "engine/graphics/effectquad.h"
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/flaretype.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/lighttype.h"
#include "engine/graphics/meshtype.h"
#include "engine/graphics/particletype.h"
#include "engine/graphics/piechart.h"
#include "engine/graphics/resizeablesprite.h"
#include "engine/graphics/spritetype.h"
#include "engine/graphics/surfaces.h"
#include "engine/graphics/textspritetype.h"
#include "engine/script/keywordids.h"

// Null is the plain answer to an id without a case, given without a log line, so callers have to
// test the result. Each matching call makes a new object, even for an id used before. No two
// keywords listed here can share a value, since duplicate case labels do not compile.
std::unique_ptr<CObjectType> CreateEngineObjectType(CGraphics& graphics, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_SPRITETYPE:
        return std::make_unique<CSpriteType>(graphics);
    case KEYWORD_TILESPRITETYPE:
        return std::make_unique<CTileSpriteType>(graphics);
    case KEYWORD_CORNEREDTILESPRITETYPE:
        return std::make_unique<CCorneredTileSpriteType>(graphics);
    case KEYWORD_RESIZEABLESPRITETYPE:
        return std::make_unique<CResizeableSpriteType>(graphics);
    case KEYWORD_SCROLLINGSPRITE:
        return std::make_unique<CScrollingSpriteType>(graphics);
    case KEYWORD_PROGRESSBARTYPE:
        return std::make_unique<CProgressBarType>(graphics);
    case KEYWORD_PIECHARTTYPE:
        return std::make_unique<CPieChartType>(graphics);
    case KEYWORD_PROGRESSBAR3DTYPE:
        return std::make_unique<CProgressBar3DType>(graphics);
    case KEYWORD_BILLBOARDTYPE:
        return std::make_unique<CBillboardType>(graphics);
    case KEYWORD_TEXTSPRITETYPE:
        // This type stores the reference and uses it again in its destructor, so graphics has to
        // outlive the returned object.
        return std::make_unique<CTextSpriteType>(graphics);
    case KEYWORD_PRIMITIVETYPE:
        return std::make_unique<CPrimitiveType>(graphics);
    case KEYWORD_PANELTYPE:
        return std::make_unique<CPanelType>(graphics);
    case KEYWORD_ANIMATEDMAPTEXT:
        return std::make_unique<CAnimatedMapTextType>(graphics);
    case KEYWORD_MAPTEXTTYPE:
        return std::make_unique<CMapTextType>();
    case KEYWORD_MESHTYPE:
        // Receives the effect handler alone, while the animated mesh type below takes the manager
        // and its animation library.
        return std::make_unique<CMeshType>(graphics.GetEffectHandler());
    case KEYWORD_ANIMATEDMESHTYPE:
        return std::make_unique<CAnimatedMeshType>(graphics, graphics.GetAnimationLibrary());
    case KEYWORD_ANIMATEDTYPE:
        return std::make_unique<CAnimatedType>(graphics);
    case KEYWORD_PARTICLETYPE:
        return std::make_unique<CParticleType>(graphics);
    case KEYWORD_FLARETYPE:
    // Both keywords make the same class, and the constructor is not told which one was used.
    case KEYWORD_GUNSMOKE:
        return std::make_unique<CFlareType>(graphics);
    case KEYWORD_ARROWTYPE:
        return std::make_unique<CArrowType>(graphics);
    case KEYWORD_LIGHTTYPE:
        return std::make_unique<CLightType>();
    case KEYWORD_BITMAPFONT:
        return std::make_unique<CBitmapFont>(graphics);
    case KEYWORD_FONT:
        return std::make_unique<CD3DXFont>(graphics);
    default:
        return nullptr;
    }
}

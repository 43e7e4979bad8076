// The arrow type: its keys, its textures across unloads, and the one shared
// arrow effect.

#include "engine/graphics/arrowtype.h"
#include "engine/graphics/device/effect.h"
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/graphicalobject.h"
#include "engine/graphics/objecttypetable.h"
#include "engine/graphics/texturehandler.h"

#include "engine/graphics/tests/samplegraphics.h"
#include "engine/platform/tests/tempfolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Holds one set-up graphics object, m_graphics from the base class, that each test reads
// definitions into and looks arrow types up from.
class ArrowTypeTest : public SampleGraphicsTest
{
protected:
    CArrowType* Arrow(const std::string& name) const
    {
        // The cast gives null when the type found under the name is not an arrow type.
        return dynamic_cast<CArrowType*>(m_graphics->FindMapObjectType(name));
    }

    void ReadGfx(const std::string& text)
    {
        const std::string path = ProcessTempPath("arrow_test.gfx");
        // The stream is a temporary, so the text is flushed and the file closed at the end of this
        // statement, before ReadDefinitionFile opens it. A later call overwrites the same path.
        std::ofstream(path) << text;
        m_graphics->ReadDefinitionFile(path);
    }
};

TEST_F(ArrowTypeTest, TheSampleArrowKeepsItsKeysTexturesAndEffect)
{
    const CArrowType& arrow = *Arrow("moveArrow");
    EXPECT_EQ(arrow.GetBodyTextureName(), "gfx\\interface\\move_arrow.tga");
    EXPECT_FLOAT_EQ(arrow.GetSize(), 1.5f);
    EXPECT_FLOAT_EQ(arrow.GetEndAt(), 0.9f);
    EXPECT_FLOAT_EQ(arrow.GetHeight(), 0.2f);
    EXPECT_FLOAT_EQ(arrow.GetHeading(), 0.3f);
    EXPECT_EQ(arrow.GetArrowType(), 1);
    EXPECT_FLOAT_EQ(arrow.GetColor().GetGreen(), 1.0f);
    EXPECT_FLOAT_EQ(arrow.GetColorTwo().GetGreen(), 0.0f);
    CTextureHandler& textures = m_graphics->GetTextureHandler();
    EXPECT_EQ(arrow.GetBodyTextureIndex(), textures.GetIndex("gfx\\interface\\move_arrow.tga"));
    EXPECT_NE(textures.GetTextureByIndex(arrow.GetBodyTextureIndex()), nullptr);
    // What the path arrows use: the effect and its technique.
    ASSERT_NE(arrow.GetArrowEffect(), nullptr);
    EXPECT_EQ(arrow.GetArrowEffect(), m_graphics->GetEffectHandler().FindEffect("ArrowEffect"));
    EXPECT_NE(arrow.GetArrowEffect()->GetTechniqueByName("tec0"), nullptr);
    EXPECT_NE(arrow.GetArrowEffect()->GetParameterByName("CurrentProgress"), nullptr);
}

TEST_F(ArrowTypeTest, DefaultsAndTheFirstArrowEffectServesEveryArrow)
{
    // "plain" gives no effect, size, heading or colour, so its getters show the defaults. "other"
    // names an effect file of its own.
    ReadGfx("objectTypes = {\n"
            "  arrowType = { name = \"plain\" bodytexture = \"gfx/interface/tile.tga\" }\n"
            "  arrowType = { name = \"other\" effect = \"gfx/FX/billboard.fx\" }\n"
            "}\n");
    m_graphics->LoadAllObjectTypes();
    const CArrowType& plain = *Arrow("plain");
    // An arrow without an effect key has index -1 and a null effect, even though the shared arrow
    // effect already exists.
    EXPECT_EQ(plain.GetEffectIndex(), -1);
    EXPECT_EQ(plain.GetArrowEffect(), nullptr);
    EXPECT_FLOAT_EQ(plain.GetEndAt(), 1.0f);
    EXPECT_FLOAT_EQ(plain.GetHeading(), 0.2f);
    EXPECT_FLOAT_EQ(plain.GetSize(), 0.0f);
    EXPECT_EQ(plain.GetArrowType(), 0);
    EXPECT_TRUE(plain.GetColor().IsOpaqueWhite());
    // The sample arrow registered "ArrowEffect" first.
    EXPECT_EQ(Arrow("other")->GetArrowEffect(), Arrow("moveArrow")->GetArrowEffect());
    // Pointer and index both match, so the file named by "other" did not add a second arrow
    // effect.
    EXPECT_EQ(Arrow("other")->GetEffectIndex(), Arrow("moveArrow")->GetEffectIndex());
}

TEST_F(ArrowTypeTest, UnloadGivesTheTexturesBackAndLoadTakesThemAgain)
{
    ReadGfx("objectTypes = {\n"
            "  arrowType = { name = \"ingame\" loadType = \"INGAME\" textureFile = \"gfx/interface/tile.tga\"\n"
            "    bodytexture = \"gfx/interface/scroll.tga\" }\n"
            "}\n");
    CTextureHandler& textures = m_graphics->GetTextureHandler();
    // Counted after the definitions are read but before the set is loaded, so the two textures of
    // "ingame" show up as exactly +2.
    const int32_t before = textures.GetTextureCount();
    // The second round shows that unloading left the type fit to load again, with no reference
    // left over from the first.
    for (int round = 0; round < 2; ++round) {
        m_graphics->LoadObjectTypeSet(LOAD_TYPE_INGAME);
        EXPECT_EQ(textures.GetTextureCount(), before + 2);
        EXPECT_EQ(textures.GetReferences(Arrow("ingame")->GetTextureIndex()), 1);
        m_graphics->UnloadObjectTypeSet(LOAD_TYPE_INGAME);
        EXPECT_EQ(textures.GetTextureCount(), before);
        // The type itself outlives the unload and can still be found; its texture index goes back
        // to -1.
        EXPECT_EQ(Arrow("ingame")->GetBodyTextureIndex(), -1);
    }
}

} // namespace

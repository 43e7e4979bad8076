// The model folder loader: one animated type per model file of a folder,
// built directly (names that would break a definition text stay names),
// and the folder's textures by their lower-case name.

#include "engine/graphics/modelfolderloader.h"

#include "engine/graphics/animatedtype.h"
#include "engine/graphics/objecttypetable.h"

#include "engine/graphics/tests/samplegraphics.h"
#include "engine/platform/tests/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Each test gets its own scratch folder of model, texture and plain text files beside the sample
// graphics, so the expected lists below can name every file exactly.
class ModelFolderLoaderTest : public SampleGraphicsTest
{
protected:
    void SetUp() override
    {
        SampleGraphicsTest::SetUp();
        m_scratch = std::make_unique<CScratchFolder>("tarn_anims");
        m_folder = m_scratch->GetPath();
        // A fatal failure here makes gtest skip the test body, so no test runs on an empty path.
        ASSERT_FALSE(m_folder.empty());
        // The copies get names of their own, which shows that a type is named after its file. The
        // frame counts checked later tell them apart: horse has four frames and cart three.
        std::filesystem::copy_file(std::string(TARN_DATA_DIR) + "/gfx/anims/smoke.vlma", m_folder / "horse.vlma");
        std::filesystem::copy_file(std::string(TARN_DATA_DIR) + "/gfx/anims/banner.vlma", m_folder / "cart.vlma");
        // Rock.dds and rock.dds are two files only where the file system distinguishes case.
        // notes.txt has neither extension and must be passed over by both scans.
        for (const char* name : {"a.vlma", "say \"x\" }.vlma", "Rock.dds", "rock.dds", "Tree.DDS", "notes.txt"})
            std::ofstream(m_folder / name) << "model = { }\n";
    }
    // The installed loader goes first, while the graphics it was used with still exist, and a
    // later test then starts without one. The folder is removed last.
    void TearDown() override
    {
        SetModelFolderLoader(nullptr);
        SampleGraphicsTest::TearDown();
        m_scratch.reset();
    }

    // Null means either an unknown name or a type of another class, so callers that are unsure
    // check it first.
    CAnimatedType* Type(const std::string& name) const
    {
        return dynamic_cast<CAnimatedType*>(m_graphics->FindMapObjectType(name));
    }

    std::unique_ptr<CScratchFolder> m_scratch;
    std::filesystem::path m_folder;
};

TEST_F(ModelFolderLoaderTest, EveryModelFileBecomesATypeNamedAfterIt)
{
    CModelFolderLoader loader;
    const std::string folder = m_folder.string();
    loader.LoadAnimatedTypes(folder, *m_graphics);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"a", folder + "\\a.vlma"},
        {"cart", folder + "\\cart.vlma"},
        {"horse", folder + "\\horse.vlma"},
        {"say \"x\" }", folder + "\\say \"x\" }.vlma"},
    };
    // The list is compared as a vector, so the order by name counts as well as the content.
    EXPECT_EQ(loader.GetDefinedTypes(), expected);
    for (const auto& [name, path] : expected) {
        CAnimatedType* type = Type(name);
        ASSERT_NE(type, nullptr) << name;
        EXPECT_EQ(type->GetModelFile(), path);
        EXPECT_FALSE(type->IsLoaded()) << "types load with their set";
    }
    // Only this call reads the model files; until then a type knows just its path.
    m_graphics->LoadAllObjectTypes();
    EXPECT_EQ(Type("horse")->GetModel().m_frameList.size(), 4u);
    EXPECT_EQ(Type("cart")->GetModel().m_frameList.size(), 3u);
    EXPECT_TRUE(Type("a")->GetModel().m_frameList.empty());

    // The separator is added also after one the folder ends with.
    CModelFolderLoader again;
    again.LoadAnimatedTypes(folder + "\\", *m_graphics);
    EXPECT_EQ(again.GetDefinedTypes()[1].second, folder + "\\\\cart.vlma");
}

TEST_F(ModelFolderLoaderTest, TexturesAreIndexedByTheirLowerCaseName)
{
    CModelFolderLoader loader;
    const std::string folder = m_folder.string();
    loader.IndexTextures(folder, *m_graphics);
    // Listed by name, rock.dds comes after Rock.dds; "Tree.DDS" does not end
    // in ".dds".
    const std::map<std::string, std::string> expected = {{"rock", folder + "\\rock.dds"}};
    EXPECT_EQ(loader.GetTextureIndex(), expected);
    EXPECT_EQ(loader.FindTexture("ROCK"), folder + "\\rock.dds");
    // A name that is not indexed gives an empty string.
    EXPECT_EQ(loader.FindTexture("tree"), "");
    EXPECT_EQ(loader.GetGraphics(), m_graphics.get());

    CModelFolderLoader separated;
    separated.IndexTextures(folder + "/", *m_graphics);
    // Unlike the model scan above, a folder that ends with a slash gets no second separator.
    EXPECT_EQ(separated.FindTexture("rock"), folder + "/rock.dds");
}

TEST_F(ModelFolderLoaderTest, WithoutAnInstalledLoaderNothingIsDefined)
{
    // Counting against this value keeps the test independent of the types the sample graphics
    // define.
    const int32_t before = m_graphics->GetTypeTable(TABLE_OBJECT_TYPES).GetCount();
    // The getter returns a usable object even with nothing installed, so callers need no null
    // check.
    GetModelFolderLoader().LoadAnimatedTypes(m_folder.string(), *m_graphics);
    GetModelFolderLoader().IndexTextures(m_folder.string(), *m_graphics);
    EXPECT_EQ(m_graphics->GetTypeTable(TABLE_OBJECT_TYPES).GetCount(), before);
    EXPECT_TRUE(GetModelFolderLoader().GetTextureIndex().empty());

    SetModelFolderLoader(std::make_unique<CModelFolderLoader>());
    GetModelFolderLoader().LoadAnimatedTypes(m_folder.string(), *m_graphics);
    // Four files end in .vlma: a, cart, horse and the quoted name.
    EXPECT_EQ(m_graphics->GetTypeTable(TABLE_OBJECT_TYPES).GetCount(), before + 4);

    // An empty folder defines nothing.
    std::filesystem::create_directory(m_folder / "empty");
    GetModelFolderLoader().LoadAnimatedTypes((m_folder / "empty").string(), *m_graphics);
    // The same loader listed four types a moment ago, so each call starts its list afresh.
    EXPECT_TRUE(GetModelFolderLoader().GetDefinedTypes().empty());
}

} // namespace

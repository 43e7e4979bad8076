// The game's model folder loader: which "anims" folders it lists under the
// mod's mode, and that a mod file hides the base game's of the same name.

#include "game/render/gameanimationloader.h"

#include "engine/platform/system.h"
#include "engine/platform/tests/tempfolder.h"
#include "game/definitions/directorysettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Each test runs in a temporary folder holding a small base game and three mods with the same
// files, so only the mode line in a mod's .mod file can change a listing.
class GameAnimationLoaderTest : public CTempFolderTest
{
protected:
    void SetUp() override
    {
        CTempFolderTest::SetUp();
        m_oldFolder = std::filesystem::current_path();
        // The paths below are relative, so the working folder has to move before anything is
        // written.
        std::filesystem::current_path(m_root);
        SetSystem(std::make_unique<CWinSystem>());
        // Creating these parents also makes the mod folder that the .mod files need.
        for (const char* path : {"gfx/anims/h.vlma", "gfx/anims/both.vlma", "gfx/anims/both.dds",
                                 "mod/m/gfx/anims/both.vlma", "mod/m/gfx/anims/own.vlma", "mod/m/gfx/anims/Both.dds"}) {
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            std::ofstream(path) << "m = { }\n";
        }
        std::ofstream("mod/extend.mod") << "name = \"m\"\nextend = gfx\n";
        std::ofstream("mod/replace.mod") << "name = \"m\"\nreplace = gfx\n";
        std::ofstream("mod/other.mod") << "name = \"m\"\nreplace = common\n";
        // The mod's tree is built once, then renamed and copied. The folders match the .mod file
        // names, not the name "m" inside them.
        std::filesystem::rename("mod/m", "mod/extend");
        std::filesystem::copy("mod/extend", "mod/replace", std::filesystem::copy_options::recursive);
        std::filesystem::copy("mod/extend", "mod/other", std::filesystem::copy_options::recursive);
    }
    void TearDown() override
    {
        DestroyDirectorySettings();
        DeleteSystem();
        // Moves out of m_root before the base class tears down.
        std::filesystem::current_path(m_oldFolder);
        CTempFolderTest::TearDown();
    }

    std::filesystem::path m_oldFolder;
};

TEST_F(GameAnimationLoaderTest, TheModsModeChoosesTheFolders)
{
    using Files = std::vector<std::pair<std::string, std::string>>;
    // A mod's files come before the base game's, so with "extend" own.vlma precedes h.vlma and
    // both.vlma appears once, from the mod. "other" replaces only common, so its own gfx files are
    // not listed.
    const struct
    {
        const char* mod;
        Files models;
    } cases[] = {
        {"", {{"both.vlma", "gfx/anims/both.vlma"}, {"h.vlma", "gfx/anims/h.vlma"}}},
        {"other", {{"both.vlma", "gfx/anims/both.vlma"}, {"h.vlma", "gfx/anims/h.vlma"}}},
        {"replace", {{"both.vlma", "mod\\replace\\gfx/anims/both.vlma"}, {"own.vlma", "mod\\replace\\gfx/anims/own.vlma"}}},
        {"extend",
         {{"both.vlma", "mod\\extend\\gfx/anims/both.vlma"},
          {"own.vlma", "mod\\extend\\gfx/anims/own.vlma"},
          {"h.vlma", "gfx/anims/h.vlma"}}},
    };
    for (const auto& c : cases) {
        // Settings are created anew for each case; the empty name loads no mod.
        CreateDirectorySettings();
        if (*c.mod != '\0')
            ASSERT_TRUE(GetDirectorySettings().LoadMod(c.mod)) << c.mod;
        EXPECT_EQ(CGameAnimationLoader::ListAnimationFiles(".vlma"), c.models) << c.mod;
    }
    // Names compare with their case: the mod's "Both.dds" hides nothing.
    CreateDirectorySettings();
    ASSERT_TRUE(GetDirectorySettings().LoadMod("extend"));
    // Both spellings are listed, the mod's first.
    const Files textures = {{"Both.dds", "mod\\extend\\gfx/anims/Both.dds"}, {"both.dds", "gfx/anims/both.dds"}};
    EXPECT_EQ(CGameAnimationLoader::ListAnimationFiles(".dds"), textures);
}

} // namespace

// Portrait types whose parts or party icons the graphics definitions lack:
// what exists is made, what does not is reported once and left out. And the
// face code on a part of five frames.

#include "engine/graphics/graphicalobject.h"
#include "engine/graphics/tests/graphicsfixture.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/script/tests/scriptroundtrip.h"
#include "game/render/gamegraphics.h"
#include "game/render/portrait.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

class PortraitPartsTest : public GraphicsTest
{
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(TARN_DATA_DIR);
        m_game = std::make_unique<CGameGraphics>(m_window.get(), &m_settings);
        // The sample interface graphics only: no party icons, no faces.
        m_game->ReadDefinitionFile("interface\\core.gfx");
        m_game->LoadAllObjectTypes();
    }

    void TearDown() override
    {
        m_game.reset();
        GraphicsTest::TearDown();
        if (!m_oldFolder.empty())
            std::filesystem::current_path(m_oldFolder);
    }

    std::filesystem::path m_oldFolder;
    std::unique_ptr<CGameGraphics> m_game;
};

TEST_F(PortraitPartsTest, MissingSpriteTypesAreReportedOnceAndLeftOut)
{
    CPortraitType type(*m_game);
    scripttest::ReadText(type, "name = \"PORTRAIT_test\"\nbackground = \"GFX_frame\"\nhair = \"GFX_no_hair\"\n"
                               "mouth = \"GFX_button\"\n");
    platformtest::CLogCapture log;
    for (int32_t round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::unique_ptr<CGraphicalObject> made = type.CreateObject(0);
        auto* portrait = dynamic_cast<CPortrait*>(made.get());
        ASSERT_NE(portrait, nullptr);
        EXPECT_EQ(portrait->GetPartyIcon(), nullptr);
        EXPECT_EQ(portrait->GetPart(PORTRAIT_HAIR), nullptr);
        ASSERT_NE(portrait->GetPart(PORTRAIT_BACKGROUND), nullptr);
        ASSERT_NE(portrait->GetPart(PORTRAIT_MOUTH), nullptr);
        EXPECT_EQ(portrait->GetPartFrameCount(PORTRAIT_MOUTH), 4);
        // Nothing to set for the missing parts; the party icon's frame goes
        // nowhere.
        portrait->SetFaceCode("a000000pc");
        portrait->SetPartyIconFrame(2);
        portrait->Update();
        EXPECT_EQ(portrait->GetPart(PORTRAIT_MOUTH)->GetFrame(), 3);
    }
    EXPECT_EQ(log.GetTexts(LOG_ERROR),
              (std::vector<std::string>{"The portrait type \"PORTRAIT_test\" names the sprite type \"GFX_party_icons\", "
                                        "which does not exist: its portraits go without it\n",
                                        "The portrait type \"PORTRAIT_test\" names the sprite type \"GFX_no_hair\", "
                                        "which does not exist: its portraits go without it\n"}));
}

TEST_F(PortraitPartsTest, FaceLettersPickFramesModuloTheCountPlusOne)
{
    CPortraitType type(*m_game);
    scripttest::ReadText(type, "name = \"PORTRAIT_five\"\nhair = \"GFX_button\"\n");
    std::unique_ptr<CGraphicalObject> made = type.CreateObject(0);
    auto* portrait = dynamic_cast<CPortrait*>(made.get());
    ASSERT_NE(portrait, nullptr);
    CGraphicalObject* hair = portrait->GetPart(PORTRAIT_HAIR);
    ASSERT_NE(hair, nullptr);
    // Pretend the part has five frames, as the face parts of the samples do.
    portrait->SetPart(PORTRAIT_HAIR, m_game->CreateObject("GFX_button", nullptr, false, ""), 5);
    hair = portrait->GetPart(PORTRAIT_HAIR);
    struct Case
    {
        char letter;
        int16_t frame;
    };
    // 'p' 16 mod 6 = 4; 'f' 6 mod 6 = 0, so 1; 'e' 5; 'a' 1; '0' keeps.
    for (const Case test : {Case{'p', 4}, Case{'f', 1}, Case{'e', 5}, Case{'a', 1}, Case{'0', 1}}) {
        SCOPED_TRACE(test.letter);
        portrait->SetFaceCode(std::string(7, '0') + test.letter + "0");
        EXPECT_EQ(hair->GetFrame(), test.frame);
    }
}

} // namespace

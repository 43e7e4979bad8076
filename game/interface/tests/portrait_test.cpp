// Composed portraits on icons: the game's graphics system reads the portrait
// types, and an adult's portrait keeps his id, shows his face code and, in a
// republic during a game, his party.

#include "engine/graphics/device/device.h"
#include "engine/graphics/graphicalobject.h"
#include "engine/graphics/tests/graphicsfixture.h"
#include "engine/script/scriptreader.h"
#include "engine/script/tokensource.h"
#include "engine/gui/fixedwindow.h"
#include "engine/gui/icon.h"
#include "game/character/dna.h"
#include "game/definitions/culture.h"
#include "game/definitions/graphicalculturetype.h"
#include "game/interface/gameguimanager.h"
#include "game/interface/portrait.h"
#include "game/render/gamegraphics.h"
#include "game/render/portrait.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

class ComposedPortraitTest : public GraphicsTest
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
        for (const char* file : {"interface\\core.gfx", "interface\\portraits.gfx", "interface\\faces.gfx"})
            m_game->ReadDefinitionFile(file);
        m_game->LoadAllObjectTypes();
        m_gui = std::make_unique<CGameGuiManager>(m_game.get());
        m_gui->LoadInterfaceFiles(ListInterfaceFiles("interface", "", 0));
        CFixedWindow* window = m_gui->CreateWindow("sample_window");
        ASSERT_NE(window, nullptr);
        window->Show();
        m_icon = window->GetIcon("sample_icon");
        ASSERT_NE(m_icon, nullptr);
    }

    void TearDown() override
    {
        m_gui.reset();
        m_game.reset();
        GraphicsTest::TearDown();
        if (!m_oldFolder.empty())
            std::filesystem::current_path(m_oldFolder);
    }

    static SPortraitSubject GreekMan(const std::string& faceCode, int16_t partyFrame)
    {
        SPortraitSubject subject;
        subject.valid = true;
        subject.graphicalCulture = "greekgfx";
        subject.id = CId(44, 7);
        subject.faceCode = faceCode;
        subject.partyFrame = partyFrame;
        return subject;
    }

    CPortrait* Portrait() const { return dynamic_cast<CPortrait*>(m_icon->GetVisual()); }

    std::filesystem::path m_oldFolder;
    std::unique_ptr<CGameGraphics> m_game;
    std::unique_ptr<CGameGuiManager> m_gui;
    CIcon* m_icon = nullptr;
};

TEST_F(ComposedPortraitTest, AnAdultsPortraitShowsHisFaceAndParty)
{
    // Hair 'p' (16) of 5 frames: 16 mod 6 = 4; mouth 'f' (6) of 4 frames:
    // 6 mod 5 = 1; the background 'b' (2) of 1 frame: 2 mod 2 = 0, so 1;
    // the parts the type leaves out ignore their letters.
    EXPECT_EQ(SetSubjectPortrait(m_icon, GreekMan("bcccccdpf", 3)), 1);
    CPortrait* portrait = Portrait();
    ASSERT_NE(portrait, nullptr);
    EXPECT_EQ(portrait->GetCharacterId(), CId(44, 7));
    EXPECT_EQ(portrait->GetPart(PORTRAIT_HAIR)->GetFrame(), 4);
    EXPECT_EQ(portrait->GetPart(PORTRAIT_MOUTH)->GetFrame(), 1);
    SetSubjectPortrait(m_icon, GreekMan("a0000000c", 3));
    portrait = Portrait();
    ASSERT_NE(portrait, nullptr);
    EXPECT_EQ(portrait->GetPart(PORTRAIT_HAIR)->GetFrame(), 1); // '0' keeps the new part's frame
    EXPECT_EQ(portrait->GetPart(PORTRAIT_MOUTH)->GetFrame(), 3);
    EXPECT_EQ(portrait->GetPart(PORTRAIT_BACKGROUND)->GetFrame(), 1);
    EXPECT_EQ(portrait->GetPart(PORTRAIT_EYES), nullptr);
    EXPECT_EQ(portrait->GetPartyIcon()->GetFrame(), 3);
    // One object to the icon: shown with it, hidden with it.
    EXPECT_TRUE(portrait->GetPart(PORTRAIT_HAIR)->IsShown());
    m_icon->Hide();
    EXPECT_FALSE(portrait->GetPart(PORTRAIT_HAIR)->IsShown());
    EXPECT_FALSE(portrait->GetPartyIcon()->IsShown());
}

TEST_F(ComposedPortraitTest, WithoutAFaceCodeOrAGameThePartsAndPartyIconStayAsMade)
{
    SetSubjectPortrait(m_icon, GreekMan("`00000000", 0));
    CPortrait* portrait = Portrait();
    ASSERT_NE(portrait, nullptr);
    EXPECT_EQ(portrait->GetPart(PORTRAIT_HAIR)->GetFrame(), 1);
    EXPECT_EQ(portrait->GetPartyIcon()->GetFrame(), CPortraitType::NO_PARTY_FRAME);
    // The icon keeps its width: the face's background, 96 wide, and every
    // other part are scaled to the sample icon's 32.
    EXPECT_FLOAT_EQ(m_icon->GetScale(), 1.0f / 3.0f);
    EXPECT_EQ(m_icon->GetVisualSize().x, 32);
    EXPECT_FLOAT_EQ(portrait->GetPart(PORTRAIT_HAIR)->GetScale(), 1.0f / 3.0f);
    // A boy gets no composed portrait here, and the old one is given back.
    const int32_t objects = m_game->GetCreatedObjectCount();
    SPortraitSubject boy = GreekMan("ppppppppp", 2);
    boy.child = true;
    SetSubjectPortrait(m_icon, boy);
    EXPECT_EQ(Portrait(), nullptr);
    EXPECT_EQ(m_game->GetCreatedObjectCount(), objects - 4);
}

// Every culture group of the worlds (the playable world reads the same
// cultures and pictures), each sex and age draws a face on its icon: more
// than the frame and the flat ground of a picture that draws nothing.
TEST_F(ComposedPortraitTest, EveryGroupSexAndAgeDrawsAFace)
{
    CScriptReader types(std::make_unique<CTextTokenSource>("common\\graphicalculturetype.txt"), "");
    GetGraphicalCultureTypeDatabase().Load(types);
    CScriptReader cultures(std::make_unique<CTextTokenSource>("common\\cultures.txt"), "");
    GetCultureDatabase().Load(cultures);
    const std::vector<CCultureGroup*>& groups = GetCultureDatabase().GetElements();
    ASSERT_GE(groups.size(), 3u);
    for (size_t g = 1; g < groups.size(); ++g)
        for (const bool female : {false, true})
            for (const bool child : {false, true}) {
                SPortraitSubject subject = GreekMan("bcccccdpf", 0);
                subject.graphicalCulture = groups[g]->GetGraphicalCulture()->GetName();
                subject.female = female;
                subject.child = child;
                SCOPED_TRACE(groups[g]->GetName() + (female ? " woman" : " man") + (child ? ", a child" : ""));
                ASSERT_EQ(SetSubjectPortrait(m_icon, subject), 1);
                m_game->BeginScene(false);
                m_game->Clear();
                m_game->DrawGui(false);
                m_game->EndScene();
                std::shared_ptr<CSurface> backBuffer;
                m_game->GetDevice().GetBackBuffer(backBuffer);
                std::vector<uint32_t> pixels;
                ASSERT_EQ(m_game->GetDevice().GetRenderTargetData(*backBuffer, pixels), D3D_OK);
                // The inner half of the icon, away from its frame: a face
                // has skin, hair and eyes there.
                const CPoint at = m_icon->GetScreenPosition();
                const CPoint size = m_icon->GetVisualSize();
                ASSERT_GT(size.x, 8);
                std::set<uint32_t> colours;
                for (int32_t y = at.y + size.y / 4; y < at.y + size.y * 3 / 4; ++y)
                    for (int32_t x = at.x + size.x / 4; x < at.x + size.x * 3 / 4; ++x)
                        colours.insert(pixels[static_cast<size_t>(y) * CGraphicsSettings::MIN_WIDTH +
                                              static_cast<size_t>(x)] & 0xF0F0F0u);
                EXPECT_GE(colours.size(), 4u);
            }
    DestroyCultureDatabase();
    FreeGraphicalCultureTypeDatabase();
}

TEST(FaceCodeTest, ComponentsAndTheFlag)
{
    EXPECT_EQ(GetFaceComponent("a0p", 0), 1);
    EXPECT_EQ(GetFaceComponent("a0p", 1), 0);
    EXPECT_EQ(GetFaceComponent("a0p", 2), 16);
    EXPECT_EQ(GetFaceComponent("a0p", 3), 0);
    EXPECT_TRUE(CharFlagIsSet("a00000000"));
    EXPECT_FALSE(CharFlagIsSet("0aaaaaaaa"));
    EXPECT_FALSE(CharFlagIsSet("`aaaaaaaa"));
    EXPECT_FALSE(CharFlagIsSet(""));
}

} // namespace

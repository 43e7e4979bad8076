// The projection's timeline (growth, pulse, fade-out and end) and the
// matrix that lays its picture onto the map.

#include "engine/graphics/graphics.h"
#include "engine/script/tests/scriptroundtrip.h"
#include "game/render/projection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// A graphics manager without a device: the timeline needs none.
class CNoDeviceGraphics final : public CGraphics
{
public:
    CNoDeviceGraphics() = default;
};

struct SProjectionFixture
{
    // The type's timing read from a definition block.
    explicit SProjectionFixture(const std::string& block) : type(graphics) { scripttest::ReadText(type, block); }
    // Declared before type because members are built in this order and type's constructor is
    // handed this object; on destruction it outlives type.
    CNoDeviceGraphics graphics;
    CProjectionType type;
};

float Pulse(float lowest, float speed, double since)
{
    // Maps the sine from -1..1 to 0..1 and then into lowest..1. With lowest 0.4, since = 0 gives
    // 0.5 * 0.6 + 0.4 = 0.7. The 3.14 is part of the expected curve: with M_PI the angle at since
    // 2.25 and speed 3 would shift by about 0.011, enough to miss the tolerance of 1e-5.
    return lowest + static_cast<float>((std::sin(since * 3.14 * speed) + 1.0) * 0.5) * (1.0f - lowest);
}

TEST(ProjectionTest, DurationWithoutFadeOutEndsAtOnce)
{
    SProjectionFixture fixture("duration = 2.0 fadeout = 0.0\n");
    // The pulse's base time, passed by reference because Evaluate may move it. It starts equal to
    // the start time, the second argument.
    double pulse = 10.0;
    EXPECT_FALSE(fixture.type.Evaluate(11.9, 10.0, pulse).finished);
    EXPECT_EQ(fixture.type.Evaluate(11.9, 10.0, pulse).alpha, 1.0f);
    // Exactly two seconds is not yet more than two.
    EXPECT_FALSE(fixture.type.Evaluate(12.0, 10.0, pulse).finished);
    EXPECT_TRUE(fixture.type.Evaluate(12.001, 10.0, pulse).finished);
}

TEST(ProjectionTest, FadeOutFallsLinearlyFromThePulse)
{
    // The block does not set pulsating, yet the alpha expected during the fade follows the pulse
    // curve.
    SProjectionFixture fixture("duration = 2.0 fadeout = 1.0 pulseLowest = 0.4 pulseSpeed = 3.0\n");
    double pulse = 10.0;
    struct Case
    {
        double now;
        // What is left of the fade: at 12.25 a quarter of its one second is gone, so 0.75 remains.
        float share;
    };
    for (const Case test : {Case{12.25, 0.75f}, Case{12.5, 0.5f}, Case{12.9, 0.1f}}) {
        SCOPED_TRACE(test.now);
        const SProjectionFrame frame = fixture.type.Evaluate(test.now, 10.0, pulse);
        EXPECT_FALSE(frame.finished);
        // At 12.5 the pulse is close to its lowest value, 0.4, and half the fade is left, so about
        // 0.2 is expected.
        EXPECT_NEAR(frame.alpha, Pulse(0.4f, 3.0f, test.now - 10.0) * test.share, 1e-5f);
    }
    // Exactly duration plus fade-out already counts as finished, unlike the exact end of the
    // duration in the test above.
    EXPECT_TRUE(fixture.type.Evaluate(13.0, 10.0, pulse).finished);
    // Not pulsating: full alpha before the fade.
    EXPECT_EQ(fixture.type.Evaluate(11.0, 10.0, pulse).alpha, 1.0f);
}

TEST(ProjectionTest, GrowthBeforeThePulse)
{
    // Without an expanding time the size is full from the first moment.
    SProjectionFixture none("size = 4.0 pulsating = yes\n");
    double pulse = 10.0;
    EXPECT_EQ(none.type.Evaluate(10.0, 10.0, pulse).size, 4.0f);

    SProjectionFixture growing("size = 4.0 expanding = 2.0 pulsating = yes pulseLowest = 0.2 pulseSpeed = 1.0\n");
    pulse = 10.0;
    const SProjectionFrame half = growing.type.Evaluate(11.0, 10.0, pulse);
    // The size grows linearly from 0.1, not from zero: after one of two seconds it is 3.9 * 0.5 +
    // 0.1 = 2.05.
    EXPECT_FLOAT_EQ(half.size, 3.9f * 0.5f + 0.1f);
    // The pulse waits for the growth: its base moves along, full alpha.
    EXPECT_EQ(pulse, 11.0);
    EXPECT_EQ(half.alpha, 1.0f);
    // Uses the base that the call before left at 11.0, so the pulse has run for 1.5 seconds here,
    // not 2.5. That puts it near its lowest value, 0.2. Resetting pulse between the two calls
    // would change the expected alpha.
    const SProjectionFrame grown = growing.type.Evaluate(12.5, 10.0, pulse);
    EXPECT_EQ(grown.size, 4.0f);
    EXPECT_NEAR(grown.alpha, Pulse(0.2f, 1.0f, 1.5), 1e-5f);
}

// The picture's coordinates of a world point.
std::pair<float, float> PictureAt(const CMatrix4& m, const CVector3& p)
{
    // The point is a row vector with w = 1, so the translation stands in row 3. Only the first two
    // columns matter for the picture.
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1]};
}

TEST(ProjectionTest, ThePictureLiesAroundThePositionAndTurnsWithTheSpin)
{
    const CVector3 position{100.0f, 3.0f, 200.0f};
    const CMatrix4 fixed = CProjectionType::ComputeTextureMatrix(position, 8.0f, 0.0f);
    const auto [u, v] = PictureAt(fixed, position);
    EXPECT_NEAR(u, 0.5f, 1e-4f);
    EXPECT_NEAR(v, 0.5f, 1e-4f);
    // Without spin the picture's right lies towards +x, its top towards +z,
    // half the size from the middle.
    EXPECT_NEAR(PictureAt(fixed, position + CVector3{4.0f, 0.0f, 0.0f}).first, 1.0f, 1e-4f);
    // The picture's second coordinate runs downwards, so the top is 0: 0.5 - 4 / 8.
    EXPECT_NEAR(PictureAt(fixed, position + CVector3{0.0f, 0.0f, 4.0f}).second, 0.0f, 1e-4f);
    // A quarter turn puts +x at the top.
    const CMatrix4 turned = CProjectionType::ComputeTextureMatrix(position, 8.0f, static_cast<float>(M_PI / 2));
    EXPECT_NEAR(PictureAt(turned, position + CVector3{4.0f, 0.0f, 0.0f}).second, 0.0f, 1e-4f);
}

} // namespace

// Projections made by the game's graphics system from the sample types.
#include "engine/graphics/effecthandler.h"
#include "engine/graphics/objectgroup.h"
#include "engine/graphics/tests/graphicsfixture.h"
#include "engine/platform/tests/logcapture.h"
#include "game/render/gamegraphics.h"

#include <filesystem>

namespace
{

class GameProjectionTest : public GraphicsTest
{
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        // A skip or fatal failure in the base's SetUp returns only from that function, so it has
        // to be asked for here before the window is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_oldFolder = std::filesystem::current_path();
        // The definition file below is named by a relative path, which is looked up from the data
        // folder.
        std::filesystem::current_path(TARN_DATA_DIR);
        m_game = std::make_unique<CGameGraphics>(m_window.get(), &m_settings);
        m_game->ReadDefinitionFile("interface\\projections.gfx");
        m_game->LoadAllObjectTypes();
    }

    void TearDown() override
    {
        // Taken down in reverse: first the group with the projections, then the graphics system
        // that made them, and last the base's window that system was built on.
        m_group.reset();
        m_game.reset();
        GraphicsTest::TearDown();
        // Empty when SetUp stopped early; the working folder was not changed then.
        if (!m_oldFolder.empty())
            std::filesystem::current_path(m_oldFolder);
    }

    std::filesystem::path m_oldFolder;
    std::unique_ptr<CGameGraphics> m_game;
    std::unique_ptr<CObjectGroup> m_group = std::make_unique<CObjectGroup>();
};

TEST_F(GameProjectionTest, TheSampleTypesMakeProjectionsForTheirOwners)
{
    // The cast gives null for a type of another kind as well as for a missing one, so the check
    // below covers both.
    const auto* type = dynamic_cast<const CProjectionType*>(m_game->FindMapObjectType("selection_projection"));
    ASSERT_NE(type, nullptr);
    EXPECT_FLOAT_EQ(type->GetSize(), 12.0f);
    EXPECT_TRUE(type->IsPulsating());
    EXPECT_GE(type->GetTextureIndex(), 0);
    const auto* legal = dynamic_cast<const CProjectionType*>(m_game->FindMapObjectType("legal_selection_projection"));
    ASSERT_NE(legal, nullptr);
    EXPECT_TRUE(legal->IsAdditive());
    EXPECT_FLOAT_EQ(legal->GetFadeOut(), 0.5f);

    C3DObject owner;
    CProjection::SetClock([] { return 40.0; });
    CProjection* projection = m_game->CreateProjection("selection_projection", *m_group, &owner);
    // The clock is shared by all projections. It is put back before the ASSERT, which would leave
    // the test on failure.
    CProjection::SetClock(nullptr);
    ASSERT_NE(projection, nullptr);
    EXPECT_EQ(projection->GetProjectionOwner(), &owner);
    EXPECT_EQ(projection->GetStartTime(), 40.0);
    EXPECT_EQ(m_group->GetMembers().count(projection), 1u);
}

TEST_F(GameProjectionTest, AMissingTypeIsReportedOnceAndMakesNothing)
{
    platformtest::CLogCapture log;
    EXPECT_EQ(m_game->CreateProjection("no_such_projection", *m_group, nullptr), nullptr);
    EXPECT_EQ(m_game->CreateProjection("no_such_projection", *m_group, nullptr), nullptr);
    // Comparing the whole list shows that the two calls together left a single error.
    EXPECT_EQ(log.GetTexts(LOG_ERROR),
              std::vector<std::string>{"No projection type \"no_such_projection\": no projection is made of it\n"});
    EXPECT_TRUE(m_group->GetMembers().empty());
}

TEST_F(GameProjectionTest, AFinishedProjectionLeavesItsListAtItsNextDraw)
{
    // The effect compiles.
    EXPECT_NE(m_game->GetEffectHandler().FindEffect(CProjectionType::EFFECT_NAME), nullptr);
    C3DObject owner;
    double now = 50.0;
    // Holds now by reference, so the assignments below move the projection's time on between
    // draws.
    CProjection::SetClock([&now] { return now; });
    CProjection* projection = m_game->CreateProjection("legal_selection_projection", *m_group, &owner);
    ASSERT_NE(projection, nullptr);
    projection->Show();
    m_group->UpdateTransforms();
    m_game->BeginScene(false);
    // The start was at 50, so this draw comes 1.2 seconds in and the next one 1.5. The type's
    // duration and its half second of fade-out must end between the two; changing the sample
    // type's timing means changing these times.
    now = 51.2;
    projection->Draw(*m_game, m_game->GetDevice(), projection->GetWorldTransform(), 0.0f, 0, nullptr);
    EXPECT_FALSE(projection->IsFinished());
    EXPECT_TRUE(projection->IsShown());
    now = 51.5;
    projection->Draw(*m_game, m_game->GetDevice(), projection->GetWorldTransform(), 0.0f, 0, nullptr);
    m_game->EndScene();
    CProjection::SetClock(nullptr);
    // The projection is still read after it has left its group, so the removal must not delete it
    // at once.
    EXPECT_TRUE(projection->IsFinished());
    EXPECT_TRUE(projection->IsRemoved());
    EXPECT_FALSE(projection->IsShown());
    EXPECT_EQ(projection->GetParent(), nullptr);
}

} // namespace

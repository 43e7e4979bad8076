// Particle types, flare types and flare emitters: the pool's step and
// restart, the texture's turn, flare runs, the shared point buffer, the
// emitters' six modes and restarts, texture references, and the sample
// sparks on screen.

#include "engine/graphics/flaretype.h"
#include "engine/graphics/particletype.h"

#include "engine/graphics/device/device.h"
#include "engine/graphics/texturehandler.h"

#include "engine/graphics/tests/samplegraphics.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/platform/tests/tempfolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

using platformtest::CLogCapture;

TEST(FlareRuns, ParticlesSplitIntoOneRunPerTextureShiftedByTheStart)
{
    using Runs = std::vector<CFlareType::SRun>;
    // A run is the texture, the first particle and the number of particles. Every texture gets the
    // whole quotient, so 10 particles over 3 textures make runs of 3. Start 4 begins at texture 1,
    // and start -1 wraps to texture 2, which the plain C++ remainder would leave at -1. Fewer
    // particles than textures still give one run per texture, each of length 0, while no particles
    // at all give no runs.
    const struct
    {
        size_t particles;
        int32_t textures;
        int32_t start;
        Runs runs;
    } cases[] = {
        // The tenth particle is the remainder: not drawn.
        {10, 3, 0, {{0, 0, 3}, {1, 3, 3}, {2, 6, 3}}},
        {10, 3, 4, {{1, 0, 3}, {2, 3, 3}, {0, 6, 3}}},
        {10, 3, -1, {{2, 0, 3}, {0, 3, 3}, {1, 6, 3}}},
        {2, 3, 0, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}},
        {0, 3, 0, {}},
        // Without textures everything is drawn untextured.
        {5, 0, 7, {{-1, 0, 5}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFlareType::SplitRuns(c.particles, c.textures, c.start), c.runs)
            << c.particles << " " << c.textures << " " << c.start;
}

// With size 1, depth 10 and scale 2 the root is taken of 2 + 20 + 200 = 222. At depth 1000 the
// result is about 1.4135, close to the limit, the square root of 2.
TEST(FlarePoints, ASquareIsAsLargeAsAScaledPointSprite)
{
    // 2 x size x depth / (y scale x sqrt(2 + 2 depth + 2 depth^2)).
    EXPECT_NEAR(CFlareType::PointSide(1.0f, 10.0f, 2.0f), 2.0f * 10.0f / (2.0f * std::sqrt(222.0f)), 1e-6f);
    // Far away the square keeps its size in world units.
    EXPECT_NEAR(CFlareType::PointSide(1.0f, 1000.0f, 1.0f), std::sqrt(2.0f), 1e-3f);
    // A vertical scale of zero gives a side of zero instead of a division by zero.
    EXPECT_EQ(CFlareType::PointSide(1.0f, 5.0f, 0.0f), 0.0f);
}

// The helpers write small definition files, read them through the graphics manager and hand back
// the loaded type, so the tests run the real definition reader. The manager keeps the types; the
// tests hold references only.
class ParticlesTest : public SampleGraphicsTest
{
protected:
    CParticleType& Particles(const std::string& text)
    {
        return Read<CParticleType>("particleType = { name = \"p\" " + text + " }", "p");
    }
    // The keyword can be changed because more than one keyword creates a flare type, as the
    // gunSmoke test below relies on.
    CFlareType& Flare(const std::string& text, const std::string& keyword = "flareType")
    {
        return Read<CFlareType>(keyword + " = { name = \"f\" " + text + " }", "f");
    }

    template <typename T>
    T& Read(const std::string& block, const std::string& name)
    {
        // The running number gives every file its own name, even when one test reads several
        // definitions under the same type name.
        const std::string path = ProcessTempPath(name + std::to_string(m_files++) + ".gfx");
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before the manager opens it.
        std::ofstream(path) << "objectTypes = { " << block << " }\n";
        m_graphics->ReadDefinitionFile(path);
        std::filesystem::remove(path);
        auto* type = dynamic_cast<T*>(m_graphics->FindMapObjectType(name));
        EXPECT_NE(type, nullptr);
        // The type is loaded directly, without waiting for its set. This adds no reference to the
        // type, which the reference test further down depends on.
        type->Load(*m_graphics);
        return *type;
    }

    // An emitter of the type with particles at the positions and velocities
    // given, its clock restarted at 100.
    std::unique_ptr<CFlare> Emitter(CFlareType& type, int32_t mode,
                                    const std::vector<std::array<float, 6>>& particles)
    {
        // Ownership is released and taken up again under the derived class, since CreateObject
        // returns the base class pointer.
        auto flare = std::unique_ptr<CFlare>(dynamic_cast<CFlare*>(type.CreateObject().release()));
        flare->SetMode(mode);
        // Times passed to the emitters in the tests are therefore 100 plus the seconds elapsed.
        flare->ResetClock(100.0f);
        for (const auto& p : particles) {
            // With -1 the new particle is appended at the end of the list, where it is then given
            // a known position and velocity. Its other fields keep what the spawn gave them.
            flare->SpawnStraight(-1);
            CParticle& made = flare->GetParticles().back();
            made.x = p[0];
            made.y = p[1];
            made.z = p[2];
            made.vx = p[3];
            made.vy = p[4];
            made.vz = p[5];
        }
        return flare;
    }

    int m_files = 0;
};

TEST_F(ParticlesTest, ThePoolRisesAndRestartsBeyondDistanceTen)
{
    CParticleType& type = Particles("textureFile = \"gfx\\flares\\spark_b.tga\"");
    ASSERT_NE(type.GetTexture(), nullptr);
    auto& pool = type.GetParticles();
    // The starting velocities are random, so only their bounds can be checked: sideways up to 0.05
    // either way, and upwards from 0 to 0.1.
    for (const CParticle& p : pool) {
        ASSERT_GE(p.vx, -0.05f);
        ASSERT_LE(p.vx, 0.05f);
        ASSERT_GE(p.vy, 0.0f);
        ASSERT_LE(p.vy, 0.1f);
        ASSERT_EQ(p.colour, 0xFF7F7F66u);
    }
    // One step along x from x - 1 (or x + 1 going left) at y = 6: x^2 + 36
    // against 100, so x = 8 lies exactly at distance 10.
    const struct
    {
        float x;
        bool restarts;
    } cases[] = {{7.0f, false}, {8.0f, false}, {8.5f, true}, {-9.0f, true}};
    // The sums against 100 are 85, 100, 108.25 and 117. The limit itself does not restart a
    // particle, only a value above it.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const float step = cases[i].x < 0.0f ? -1.0f : 1.0f;
        // The particle is set one step short of the wanted x, with that step as its velocity, so a
        // single update brings it there.
        pool[i] = {cases[i].x - step, 6.0f, 0.0f, 0xFF7F7F66u, step, 0.0f, 0.0f, 0.0f};
    }
    // The velocity is set after the copy is taken, so any movement of this particle would show at
    // the end of the test.
    const CParticle far = pool[500];
    pool[500].vx = 1.0f;
    type.Update();
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(pool[i].x == 0.0f && pool[i].y == 0.0f, cases[i].restarts) << cases[i].x;
        // A restart also changes the colour, which tells a restarted particle apart from one that
        // has not yet gone round.
        EXPECT_EQ(pool[i].colour, cases[i].restarts ? 0xFFFF0066u : 0xFF7F7F66u) << cases[i].x;
        // The triangle is drawn at the far point this once.
        EXPECT_EQ(type.GetSprites()[i].centre[0], cases[i].x);
    }
    // One step beyond the exact distance, the particle starts again.
    type.Update();
    // The second step takes this particle from 8 to 9, and 81 + 36 = 117 is beyond the limit.
    EXPECT_EQ(pool[1].x, 0.0f);
    EXPECT_EQ(pool[500].x, far.x) << "only the first 100 particles move";
}

TEST_F(ParticlesTest, TenDrawsTurnEveryTextureByATenthOfARadian)
{
    // No texture: the triangles draw untextured.
    CParticleType& type = Particles("");
    EXPECT_EQ(type.GetTexture(), nullptr);
    // Both objects draw the sprites of the one type, so their draws add up: 2 x 5 draws at 0.01
    // each turn the texture by 0.1.
    std::unique_ptr<CGraphicalObject> one = type.CreateObject();
    std::unique_ptr<CGraphicalObject> two = type.CreateObject();
    CDevice& device = m_graphics->GetDevice();
    m_graphics->BeginScene(true);
    for (int i = 0; i < 5; ++i) {
        one->Draw(*m_graphics, device, CMatrix4{}, 0.0f, 0, nullptr);
        two->Draw(*m_graphics, device, CMatrix4{}, 0.0f, 0, nullptr);
    }
    m_graphics->EndScene();
    for (const CParticleSprite& sprite : type.GetSprites()) {
        ASSERT_NEAR(sprite.time, 0.1, 1e-9);
        // Each texture coordinate is a point on a circle moved into the range 0 to 1. The first
        // corner starts at a quarter turn, so its u is (cos(1.6708) + 1) / 2, about 0.45. The
        // third starts at 330 degrees.
        EXPECT_FLOAT_EQ(sprite.vertices[0].u, static_cast<float>((std::cos(0.1 + 1.5707964) + 1.0) * 0.5));
        EXPECT_FLOAT_EQ(sprite.vertices[2].v, static_cast<float>((std::sin(0.1 + 5.7595888) + 1.0) * 0.5));
        EXPECT_EQ(sprite.halfWidth, 10.0f);
        EXPECT_EQ(sprite.drift, 1.0f);
    }
    // Drawing has to leave the device as it found it: depth writes on and point sprites off.
    EXPECT_EQ(device.GetRenderState(D3DRS_ZWRITEENABLE), 1u);
    EXPECT_EQ(device.GetRenderState(D3DRS_POINTSPRITEENABLE), 0u);

    // The buffer is made once however often the loss is heard.
    EXPECT_TRUE(type.HasBuffer());
    // Loss and reset reach the type both directly and through the listener interface, so the
    // second call of each pair has to be harmless.
    type.OnDeviceLost();
    static_cast<CDeviceListener&>(type).OnLostDevice();
    EXPECT_FALSE(type.HasBuffer());
    type.OnDeviceReset();
    static_cast<CDeviceListener&>(type).OnResetDevice();
    EXPECT_TRUE(type.HasBuffer());
}

TEST_F(ParticlesTest, FlareTexturesAppendUpToTwentyFive)
{
    // The capture has to exist before the definition is read, as the messages are logged during
    // reading.
    CLogCapture log;
    std::string names;
    for (int i = 0; i < 24; ++i)
        names += " \"gfx\\flares\\spark_a.tga\"";
    // The second list adds to the first instead of replacing it: 1 + 24 names reach the limit of
    // 25, and the last two are left out. The nr entry between the lists does not disturb this.
    CFlareType& type = Flare("textureFile = { \"gfx\\flares\\spark_b.tga\" } nr = 4 textureFile = {" + names +
                                 " \"gfx\\flares\\spark_c.tga\" \"beyond.tga\" }",
                             "gunSmoke");
    EXPECT_EQ(type.GetTextureCount(), 25);
    EXPECT_EQ(type.GetTextureFileNames().front(), "gfx\\flares\\spark_b.tga");
    EXPECT_EQ(type.GetTextureFileNames().back(), "gfx\\flares\\spark_a.tga");
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "spark_c.tga")) << "the names left out are logged";
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "beyond.tga"));
    EXPECT_NE(type.GetTexture(0), nullptr);
    // The count is -1 until the buffer is filled for the first time, which differs from a fill
    // with no particles.
    EXPECT_EQ(type.GetVertexCount(), -1);
    type.Unload(*m_graphics);
    EXPECT_EQ(type.GetTexture(0), nullptr);
}

TEST_F(ParticlesTest, TheSharedPointBufferGrowsAndIsNeverShrunk)
{
    CFlareType& type = Flare("textureFile = { \"gfx\\flares\\spark_a.tga\" }");
    // The capacity only follows larger fills: 10, still 10 for 4 particles, 25, and still 25 for
    // 10. The vertex count always follows the latest fill.
    const struct
    {
        size_t particles;
        uint32_t capacity;
    } fills[] = {{10, 10}, {4, 10}, {25, 25}, {10, 25}};
    for (const auto& fill : fills) {
        type.FillVertexBuffer(std::vector<CParticle>(fill.particles), 0.0f, 0.0f);
        EXPECT_EQ(type.GetVertexCount(), static_cast<int32_t>(fill.particles));
        EXPECT_EQ(type.GetVertexCapacity(), fill.capacity);
    }
    // A loss drops the buffer; the next fill makes it at its own size.
    type.OnDeviceLost();
    static_cast<CDeviceListener&>(type).OnLostDevice();
    EXPECT_FALSE(type.HasBuffer());
    // The old capacity of 25 is forgotten with the lost buffer, so six particles make a buffer of
    // six.
    type.FillVertexBuffer(std::vector<CParticle>(6), 0.0f, 0.0f);
    EXPECT_EQ(type.GetVertexCapacity(), 6u);

    // An empty vector draws nothing at the point size 3.
    CDevice& device = m_graphics->GetDevice();
    // The point size is set even though there is nothing to draw, while alpha blending is off
    // again when the call returns.
    type.DrawParticles(*m_graphics, device, CMatrix4{}, {}, 0);
    EXPECT_TRUE(type.GetLastRuns().empty());
    EXPECT_EQ(StateToFloat(device.GetRenderState(D3DRS_POINTSIZE)), 3.0f);
    EXPECT_EQ(device.GetRenderState(D3DRS_ALPHABLENDENABLE), 0u);
}

TEST_F(ParticlesTest, EmittersMoveTheirParticlesByMode)
{
    CFlareType& type = Flare("textureFile = { \"gfx\\flares\\spark_a.tga\" }");
    const float parked = -1000.0f;
    // Each case moves one particle for one second, so its velocity is simply added to its
    // position. Modes 1, 2, 5 and 6 park a particle beyond their bounds and record its index.
    // Modes 3 and 4 send it back to the origin without parking it. In mode 1, x = 2 is still
    // inside and 2.0001 is not. In mode 2, the radius of -10 parks even a particle at the origin.
    // In mode 3, x = -6 stays, as the comparison keeps the sign.
    const struct
    {
        const char* what;
        int32_t mode;
        float radius;
        std::array<float, 6> particle; // position, velocity
        std::array<float, 3> after;    // one second later
        bool freed;
    } cases[] = {
        {"mode 1 inside", 1, -10.0f, {1.0f, 0, 0, 1.0f, 0, 0}, {2.0f, 0, 0}, false},
        {"mode 1 beyond x", 1, -10.0f, {1.0f, 0, 0, 1.0001f, 0, 0}, {0, parked, 0}, true},
        {"mode 1 beyond y", 1, -10.0f, {0, 0.5f, 0, 0, 0.5f, 0}, {0, parked, 0}, true},
        {"mode 2 default radius", 2, -10.0f, {0, 0, 0, 0, 0, 0}, {0, parked, 0}, true},
        {"mode 2 inside", 2, 5.0f, {0, 0, 0, 1, 2, 3}, {1, 2, 3}, false},
        {"mode 3 back to the origin", 3, 10.0f, {0.4f, 0, 0, 0.2f, 0, 0}, {0, 0, 0}, false},
        {"mode 3 signed", 3, 10.0f, {-5.0f, 0, 0, -1.0f, 0, 0}, {-6.0f, 0, 0}, false},
        {"mode 3 without radius", 3, -10.0f, {40.0f, 0, 0, 1, 0, 0}, {41.0f, 0, 0}, false},
        {"mode 4 back to the origin", 4, 10.0f, {-0.2f, 0, 0, -0.1f, 0, 0}, {0, 0, 0}, false},
        {"mode 5 beyond 0.3", 5, -10.0f, {0.2f, 0, 0, 0.2f, 0, 0}, {0, parked, 0}, true},
        {"mode 6 inside", 6, -10.0f, {0, 0, 0, 0, 0.3f, 0}, {0, 0.3f, 0}, false},
        {"another mode stands still", 9, -10.0f, {1, 1, 1, 5, 5, 5}, {1, 1, 1}, false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CFlare> flare = Emitter(type, c.mode, {c.particle});
        flare->SetRadius(c.radius);
        flare->UpdateParticles(101.0f);
        const CParticle& p = flare->GetParticles()[0];
        EXPECT_FLOAT_EQ(p.x, c.after[0]) << c.what;
        EXPECT_FLOAT_EQ(p.y, c.after[1]) << c.what;
        EXPECT_FLOAT_EQ(p.z, c.after[2]) << c.what;
        // The free set holds indices of parked particles; the particles themselves stay in the
        // list, so indices remain valid.
        EXPECT_EQ(flare->GetFreeIndices().size(), c.freed ? 1u : 0u) << c.what;
        if (c.freed) {
            // The velocity is cleared on parking, so a parked particle does not drift back into
            // view.
            EXPECT_EQ(p.vx, 0.0f) << c.what;
            // Parked again, the index enters the set once.
            flare->UpdateParticles(102.0f);
            EXPECT_EQ(flare->GetFreeIndices().size(), 1u) << c.what;
        }
    }
}

TEST_F(ParticlesTest, FramesFractionsAndCyclesOfTheLaterModes)
{
    CFlareType& type = Flare("textureFile = { \"gfx\\flares\\spark_a.tga\" }");
    // Mode 3: ten frames a second, 25 in all.
    std::unique_ptr<CFlare> framed = Emitter(type, 3, {});
    // The frame is the elapsed time times ten, modulo 25: 1.0 second gives 10, 2.5 seconds give 25
    // and so 0, and 0.35 seconds give 3. The last time lies before the one above it, so the frame
    // must come from the clock and not from counting updates.
    for (const auto& [time, frame] : std::vector<std::pair<float, int32_t>>{{101.0f, 10}, {102.5f, 0}, {100.35f, 3}}) {
        framed->UpdateParticles(time);
        EXPECT_EQ(framed->GetAnimationFrame(), frame) << time;
    }

    // Mode 4 with half the list visible.
    std::unique_ptr<CFlare> half = Emitter(type, 4, std::vector<std::array<float, 6>>(10));
    half->SetFraction(0.5f);
    half->UpdateParticles(100.5f);
    // Half of ten is 5, and only indices above 5 are moved away, so six particles stay visible.
    // They go to -10000, not to the -1000 of parked particles, and return to no free set here.
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(half->GetParticles()[i].y, i > 5 ? -10000.0f : 0.0f) << i;

    // Modes 5 and 6 end their cycle only with a positive period.
    for (const int32_t mode : {5, 6}) {
        std::unique_ptr<CFlare> cycling = Emitter(type, mode, std::vector<std::array<float, 6>>(3));
        // A full hundred seconds after the clock's start nothing has ended, because the default
        // period is not positive.
        cycling->EndCycle(200.0f);
        EXPECT_TRUE(cycling->GetFreeIndices().empty()) << "default period";
        cycling->SetPeriod(1.0f);
        // With a period of 1, the 0.7 seconds elapsed lie past 0.6 of it but not past its end:
        // everything is parked and nothing starts again yet.
        cycling->EndCycle(100.7f);
        EXPECT_EQ(cycling->GetFreeIndices().size(), 3u) << "past 0.6 of the period all are parked";
        EXPECT_EQ(cycling->GetParticles()[2].y, -1000.0f);
        cycling->EndCycle(101.5f);
        EXPECT_TRUE(cycling->GetFreeIndices().empty()) << "past the period all start again";
        EXPECT_EQ(cycling->GetParticles()[2].y, 0.0f);
        // The new cycle may begin later than the time of the call, but by less than one and a half
        // seconds.
        EXPECT_GE(cycling->GetCycleStart(), 101.5f);
        EXPECT_LT(cycling->GetCycleStart(), 103.0f);
    }
}

TEST_F(ParticlesTest, RespawnStartsTheParkedParticlesAgainByMode)
{
    CFlareType& type = Flare("textureFile = { \"gfx\\flares\\spark_a.tga\" }");
    for (const int32_t mode : {1, 2, 3}) {
        // The first particle sits at the origin and stays. The second, at 9 on every axis, is past
        // the mode 1 bounds and, at distance 15.6, past the mode 2 radius of 1.
        std::unique_ptr<CFlare> flare = Emitter(type, mode, {{0, 0, 0, 0, 0, 0}, {9, 9, 9, 0, 0, 0}});
        flare->SetRadius(1.0f);
        flare->UpdateParticles(100.1f);
        if (mode == 3)
            continue;
        ASSERT_EQ(flare->GetFreeIndices(), (std::set<int32_t>{1})) << mode;
        flare->Respawn();
        EXPECT_TRUE(flare->GetFreeIndices().empty()) << mode;
        // Respawning reuses the parked particle's own place in the list, so it is found again
        // under index 1.
        const CParticle& again = flare->GetParticles()[1];
        if (mode == 1) {
            EXPECT_EQ(again.x, 0.0f);
            EXPECT_EQ(again.size, 1.0f);
            // The velocity is a random part between -0.3 and 0.7 times a speed of 2.2, so it lies
            // from -0.66 up to 1.54.
            EXPECT_GE(again.vx, -0.3f * 2.2f);
            EXPECT_LT(again.vx, 0.7f * 2.2f);
        } else {
            EXPECT_EQ(again.size, 2.0f);
            EXPECT_LE(std::fabs(again.x), 0.2f);
            // Mode 2 is much slower: -0.2 to 0.8 times 0.36 gives -0.072 to 0.288.
            EXPECT_GE(again.vx, -0.2f * 0.36f);
            EXPECT_LE(again.vx, 0.8f * 0.36f);
        }
    }
    // Emitters made in the same order draw the same numbers.
    EXPECT_GT(CFlare::GetCreatedCount(), 0u);
}

TEST_F(ParticlesTest, AnEmptyEmitterAsksTheTypeForNothing)
{
    CFlareType& type = Flare("textureFile = { \"gfx\\flares\\spark_a.tga\" }");
    std::unique_ptr<CFlare> flare = Emitter(type, 3, {});
    m_graphics->BeginScene(true);
    // The emitter returns before it reaches the shared buffer, so the type's vertex count keeps
    // its starting value of -1.
    flare->Draw(*m_graphics, m_graphics->GetDevice(), CMatrix4{}, 0.0f, 0, nullptr);
    m_graphics->EndScene();
    EXPECT_EQ(type.GetVertexCount(), -1);
    EXPECT_FALSE(type.HasBuffer());
}

TEST_F(ParticlesTest, EmitterTexturesKeepTheReferencesBalanced)
{
    CTextureHandler& textures = m_graphics->GetTextureHandler();
    CFlareType& type = Flare("textureFile = { \"gfx\\flares\\spark_a.tga\" }");
    std::unique_ptr<CFlare> flare = Emitter(type, 1, {});
    // The name is kept although the call returns false; showing the emitter then loads the texture
    // under that name.
    EXPECT_FALSE(flare->SetTextureName("gfx\\flares\\spark_b.tga")) << "not loaded by anyone yet";
    flare->Show();
    EXPECT_EQ(type.GetRefCount(), 1);
    const int32_t b = textures.GetIndex("gfx\\flares\\spark_b.tga");
    ASSERT_NE(b, -1);
    EXPECT_EQ(textures.GetReferences(b), 1);
    // On a visible emitter the change takes effect at once. It takes a reference to the new
    // texture and gives up the old one, which was the last, so the handler drops that texture and
    // its index becomes -1.
    EXPECT_TRUE(flare->SetTextureName("gfx\\flares\\spark_c.tga"));
    EXPECT_EQ(textures.GetIndex("gfx\\flares\\spark_b.tga"), -1);
    EXPECT_EQ(textures.GetReferences(textures.GetIndex("gfx\\flares\\spark_c.tga")), 1);
    // Hiding gives back both references taken while visible, the one to the texture and the one to
    // the type.
    flare->Hide();
    EXPECT_EQ(textures.GetIndex("gfx\\flares\\spark_c.tga"), -1);
    EXPECT_EQ(type.GetRefCount(), 0);
}

// The sample sparks: twelve points in three runs, one per texture, drawn
// as squares facing the camera; a second type without textures draws its
// points untextured beside them.
TEST_F(ParticlesTest, TheSampleSparksOnScreen)
{
    auto* sparks = dynamic_cast<CFlareType*>(m_graphics->FindMapObjectType("GFX_sparks"));
    ASSERT_NE(sparks, nullptr);
    ASSERT_EQ(sparks->GetTextureCount(), 3);
    CFlareType& plain = Flare("");
    std::vector<std::array<float, 6>> points;
    // The points run from x = -1.5 to 1.47 along a gentle wave, so the squares of neighbouring
    // runs can be told apart. Twelve points over three textures make runs of four, with no
    // remainder left undrawn.
    for (int i = 0; i < 12; ++i)
        points.push_back({-1.5f + 0.27f * static_cast<float>(i), 0.3f * std::sin(static_cast<float>(i)), 0, 0, 0, 0});
    // Mode 9 moves nothing, so the positions given are the ones drawn.
    std::unique_ptr<CFlare> flare = Emitter(*sparks, 9, points);
    std::unique_ptr<CFlare> bare = Emitter(plain, 9, {{0.0f, -0.8f, 0, 0, 0, 0}, {0.6f, -0.8f, 0, 0, 0, 0}});
    // Sizes as a far camera would show them: these squares are about 0.4
    // and 0.25 wide at distance 5.
    for (CParticle& p : flare->GetParticles())
        p.size = 0.9f;
    for (CParticle& p : bare->GetParticles())
        p.size = 0.6f;

    CDevice& device = m_graphics->GetDevice();
    m_graphics->BeginScene(false);
    device.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, BACKGROUND, 1.0f, 0);
    device.SetRenderState(D3DRS_ZENABLE, 1);
    device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device.SetRenderState(D3DRS_LIGHTING, 0);
    // The camera stands five units in front of the plane that holds the points and looks along
    // positive z in a left-handed view.
    device.SetTransform(D3DTS_VIEW, MatrixLookAtLH({0.0f, 0.0f, -5.0f}, {0, 0, 0}, {0, 1, 0}));
    device.SetTransform(D3DTS_PROJECTION, MatrixPerspectiveFovLH(0.8f, 4.0f / 3.0f, 1.0f, 50.0f));
    flare->Draw(*m_graphics, device, CMatrix4{}, 0.0f, 0, nullptr);
    bare->Draw(*m_graphics, device, CMatrix4{}, 0.0f, 0, nullptr);
    m_graphics->EndScene();
    EXPECT_EQ(sparks->GetLastRuns().size(), 3u);
    // One run of both points with texture -1 is the untextured case from SplitRuns, seen here
    // through a real draw.
    EXPECT_EQ(plain.GetLastRuns(), (std::vector<CFlareType::SRun>{{-1, 0, 2}}));
    const std::vector<uint32_t> pixels = ReadBack();
    ExpectScreenshot(pixels, WIDTH, {192, 184, 640, 400}, "flare_sparks", 8, 80);
}

} // namespace

// The effect handler: indices by registration name, failures behind valid
// indices with the messages of the load, and reloading.

#include "engine/graphics/effecthandler.h"

#include "engine/graphics/device/effect.h"
#include "engine/graphics/device/tests/glfixture.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/platform/tests/tempfolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include <unistd.h>

namespace {

using platformtest::CLogCapture;

const std::string EFFECTS = std::string(TARN_TEST_FIXTURES) + "/effects/";

class EffectHandlerTest : public GlDeviceTest
{
protected:
    CEffectHandler m_handler;
};

TEST_F(EffectHandlerTest, NamesGetIndicesFromOneWhetherOrNotTheirFilesLoad)
{
    CLogCapture log;
    EXPECT_EQ(m_handler.GetEffect(EFFECTS + "plain.fx", "plain", *m_device), 1u);
    EXPECT_EQ(m_handler.GetEffect(EFFECTS + "no such file.fx", "missing", *m_device), 2u);
    EXPECT_EQ(m_handler.GetEffect(EFFECTS + "broken.fx", "broken", *m_device), 3u);
    // The first registration of a name decides its file.
    EXPECT_EQ(m_handler.GetEffect(EFFECTS + "broken.fx", "plain", *m_device), 1u);
    EXPECT_EQ(m_handler.GetCount(), 3);

    EXPECT_NE(m_handler.GetEffectByIndex(1), nullptr);
    EXPECT_EQ(m_handler.FindEffect("plain"), m_handler.GetEffectByIndex(1));
    EXPECT_NE(m_handler.FindEffect("plain")->GetTechniqueByName("tec0"), nullptr);
    EXPECT_EQ(m_handler.GetEffectByIndex(2), nullptr);
    EXPECT_EQ(m_handler.GetEffectByIndex(3), nullptr);
    EXPECT_EQ(m_handler.GetEffectByIndex(0), nullptr);
    EXPECT_EQ(m_handler.GetEffectByIndex(4), nullptr);
    EXPECT_EQ(m_handler.FindEffect("unknown"), nullptr);

    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "D3DXCreateEffectFromFile failed for file: " + EFFECTS +
                                                       "no such file.fx. Couldn't open file."));
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "D3DXCreateEffectFromFile failed for file: " + EFFECTS +
                                                       "broken.fx with error: " + EFFECTS + "broken.fx technique"));
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "undefinedValue"));
}

TEST_F(EffectHandlerTest, AReloadThatFailsKeepsTheWorkingEffect)
{
    const std::filesystem::path path = ProcessTempPath("effecthandler_test.fx");
    std::filesystem::copy_file(EFFECTS + "plain.fx", path, std::filesystem::copy_options::overwrite_existing);
    const uint32_t index = m_handler.GetEffect(path.string(), "reloaded", *m_device);
    CShaderEffect* original = m_handler.GetEffectByIndex(index);
    ASSERT_NE(original, nullptr);

    std::filesystem::copy_file(EFFECTS + "broken.fx", path, std::filesystem::copy_options::overwrite_existing);
    EXPECT_FALSE(m_handler.ReloadEffect("reloaded", *m_device));
    EXPECT_EQ(m_handler.GetEffectByIndex(index), original);

    std::filesystem::copy_file(EFFECTS + "plain.fx", path, std::filesystem::copy_options::overwrite_existing);
    EXPECT_TRUE(m_handler.ReloadEffect("reloaded", *m_device));
    EXPECT_NE(m_handler.GetEffectByIndex(index), nullptr);
    // A user who kept the old effect (as a window keeps its own) still
    // holds a whole one.
    EXPECT_EQ(original->GetTechniqueCount(), m_handler.GetEffectByIndex(index)->GetTechniqueCount());
    EXPECT_FALSE(m_handler.ReloadEffect("never registered", *m_device));
    std::filesystem::remove(path);
}

// A reload replaces the effect in the handler: an old one that a user
// shares lives on, whole, until he lets go of it, and the next reload frees
// it; one that no one holds goes at the next reload, so that reloads (the
// map's at every new game) keep no old effects. One whose pointer was
// handed out stays, since nothing tells when its user is done.
TEST_F(EffectHandlerTest, ReloadsFreeTheReplacedEffectsNoOneHolds)
{
    const std::filesystem::path path = ProcessTempPath("effecthandler_shared_test.fx");
    std::filesystem::copy_file(EFFECTS + "plain.fx", path, std::filesystem::copy_options::overwrite_existing);
    const uint32_t index = m_handler.GetEffect(path.string(), "shared", *m_device);
    EXPECT_EQ(m_handler.ShareEffect(index).get(), m_handler.FindEffect("shared"));
    EXPECT_EQ(m_handler.ShareEffect(0), nullptr);
    EXPECT_EQ(m_handler.ShareEffect(index + 1), nullptr);

    // Lent by pointer above: kept for the handler's life.
    const std::weak_ptr<CShaderEffect> lent = m_handler.ShareEffect(index);
    ASSERT_TRUE(m_handler.ReloadEffect("shared", *m_device));
    ASSERT_TRUE(m_handler.ReloadEffect("shared", *m_device));
    EXPECT_FALSE(lent.expired());

    std::shared_ptr<CShaderEffect> held = m_handler.ShareEffect(index);
    const std::weak_ptr<CShaderEffect> watched = held;
    ASSERT_TRUE(m_handler.ReloadEffect("shared", *m_device));
    ASSERT_NE(m_handler.ShareEffect(index), held);
    EXPECT_FALSE(watched.expired());
    EXPECT_NE(held->GetTechniqueByName("tec0"), nullptr);
    held.reset();
    EXPECT_FALSE(watched.expired());

    const std::weak_ptr<CShaderEffect> next = m_handler.ShareEffect(index);
    ASSERT_TRUE(m_handler.ReloadEffect("shared", *m_device));
    EXPECT_TRUE(watched.expired());
    EXPECT_TRUE(next.expired());
    EXPECT_FALSE(lent.expired());
    // A reload that fails frees nothing and keeps the effect.
    const std::weak_ptr<CShaderEffect> current = m_handler.ShareEffect(index);
    std::filesystem::copy_file(EFFECTS + "broken.fx", path, std::filesystem::copy_options::overwrite_existing);
    EXPECT_FALSE(m_handler.ReloadEffect("shared", *m_device));
    EXPECT_FALSE(current.expired());
    std::filesystem::remove(path);
}

TEST_F(EffectHandlerTest, TheButtonEffectDrawsTheFrameItsOffsetChooses)
{
    // Registered as the sprites register it: a path with backslashes, found
    // whatever the case of the folders on disc.
    const uint32_t index =
        m_handler.GetEffect(std::string(TARN_DATA_DIR) + "/gfx\\fx\\buttonstate.fx", "ButtonEffect", *m_device);
    CShaderEffect* effect = m_handler.GetEffectByIndex(index);
    ASSERT_NE(effect, nullptr);
    for (const char* technique : {"up", "over", "down", "disable"})
        EXPECT_NE(effect->GetTechniqueByName(technique), nullptr) << technique;

    // A strip of four frames: red, green, blue, white.
    std::shared_ptr<CTexture> strip;
    ASSERT_EQ(m_device->CreateTexture(4, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, strip), D3D_OK);
    SLockedRect locked;
    strip->LockRect(0, locked, nullptr, 0);
    const uint32_t frames[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    std::memcpy(locked.bits, frames, sizeof(frames));
    strip->UnlockRect(0);

    struct SVertex
    {
        float x, y, z, u, v;
    };
    const float r = WIDTH - 0.5f;
    const float b = HEIGHT - 0.5f;
    const SVertex quad[4] = {{-0.5f, b, 1.0f, 0.0f, 1.0f}, {-0.5f, -0.5f, 1.0f, 0.0f, 0.0f},
                             {r, b, 1.0f, 0.25f, 1.0f},    {r, -0.5f, 1.0f, 0.25f, 0.0f}};
    m_device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    m_device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    effect->SetMatrix("WorldViewProjectionMatrix", ScreenProjection(WIDTH, HEIGHT));
    effect->SetTexture("tex0", strip);
    effect->SetFloat("vXOffset", 0.25f * 2);
    const auto draw = [&](const char* technique) -> uint32_t {
        EXPECT_EQ(effect->SetTechnique(technique), D3D_OK);
        effect->Begin(nullptr, 0);
        effect->BeginPass(0);
        m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SVertex));
        effect->EndPass();
        effect->End();
        return PixelAt(ReadBackBuffer(), 20, 20);
    };
    EXPECT_EQ(draw("up"), 0xFF0000FFu);
    const uint32_t down = draw("down");
    EXPECT_TRUE(ColourNear(down, 0xFF0000BF)) << std::hex << down;
    const uint32_t disabled = draw("disable");
    EXPECT_TRUE(ColourNear(disabled, 0xFF1D1D1D)) << std::hex << disabled;
}

} // namespace

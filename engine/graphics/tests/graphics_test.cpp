// The graphics manager on a window: device creation from the settings, the
// default states, the frame calls, and the loss and reset chains run through
// a simulated device loss.

#include "engine/graphics/graphics.h"

#include "engine/graphics/tests/graphicsfixture.h"

#include "engine/graphics/device/device.h"
#include "engine/graphics/devicelistener.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/graphics/texturehandler.h"
#include "engine/graphics/viewport.h"
#include "engine/platform/system.h"
#include "engine/platform/tests/logcapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platformtest::CLogCapture;

// The trailing slash lets the tests append a bare file name.
const std::string TEXTURES = std::string(TARN_TEST_FIXTURES) + "/textures/";

// Writes what it is told into a shared journal; may hold a default-pool
// buffer that it gives back when the device is lost.
class CJournalListener final : public CDeviceListener
{
public:
    // The journal is held by reference and the device by plain pointer, so both must outlive the
    // listener. Without a device the listener writes journal entries and owns no buffer.
    CJournalListener(std::string name, std::vector<std::string>& journal, CDevice* device = nullptr)
        : m_name(std::move(name)), m_journal(journal), m_device(device)
    {
        // A listener with a device thus holds a default-pool buffer before any loss happens.
        MakeBuffer();
    }
    void OnLostDevice() override
    {
        // Written before the buffer is dealt with, so the entry appears even when the buffer is
        // kept and the device's reset then fails.
        m_journal.push_back(m_name + " lost");
        if (m_releases)
            buffer.reset();
    }
    void OnResetDevice() override
    {
        m_journal.push_back(m_name + " reset");
        // The device has been reset by now, so a default-pool buffer can be made again in place of
        // the one given up in OnLostDevice.
        MakeBuffer();
    }
    // From the next loss on, the default-pool buffer stays alive and the device's reset is
    // refused; ReleaseBufferOnLoss undoes this.
    void KeepBufferOnLoss() { m_releases = false; }
    void ReleaseBufferOnLoss() { m_releases = true; }

    // Shared ownership: resetting this pointer frees the buffer only when no other owner is left.
    std::shared_ptr<CVertexBuffer> buffer;

private:
    void MakeBuffer()
    {
        // Direct3D 9 refuses a reset with D3DERR_INVALIDCALL while a default-pool resource is
        // alive. That makes this buffer the switch by which a test lets a reset succeed or fail.
        if (m_device != nullptr)
            m_device->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, buffer);
    }

    std::string m_name;
    std::vector<std::string>& m_journal;
    CDevice* m_device;
    bool m_releases = true;
};

TEST_F(GraphicsTest, CreatesTheDeviceFromTheSettingsWithTheDefaultStates)
{
    // Shadows are off by default, so they are switched on before creation; otherwise the check
    // below that they are off would pass without the manager doing anything.
    m_settings.SetShadows(true);
    // The capture has to exist before Create, because the lines checked below are logged while the
    // device is being made.
    CLogCapture log;
    Create();
    EXPECT_EQ(CGraphics::GetGraphics(), m_graphics.get());
    EXPECT_TRUE(log.Contains(LOG_KERNEL_RELEASE, "Direct3D Created"));
    EXPECT_TRUE(log.Contains(LOG_KERNEL_RELEASE, "Not using multisampling."));
    // The fixture turned full screen off, and 1024x768 is the settings' default size; both come
    // through to the device here.
    EXPECT_TRUE(log.Contains(LOG_KERNEL_RELEASE, "Creating device with: D3DCREATE_SOFTWARE_VERTEXPROCESSING\n"
                                                 "\tFullscreen=no\n\tResolution=1024x768\n"));
    EXPECT_TRUE(log.Contains(LOG_KERNEL_RELEASE, "Done creating device."));

    EXPECT_EQ(m_graphics->GetResolution(), std::make_pair(1024, 768));
    EXPECT_EQ(m_graphics->GetRedBits(), 8);
    EXPECT_EQ(m_graphics->GetAlphaBits(), 8);
    EXPECT_EQ(m_graphics->GetBytesPerPixel(), 4);
    EXPECT_TRUE(m_graphics->IsDeviceUsable());
    // The low word of a pixel shader version holds major and minor, so 0x300 means 3.0. The mask
    // drops the high word, which marks the kind of shader.
    EXPECT_EQ(m_graphics->GetDeviceCaps().pixelShaderVersion & 0xFFFF, 0x300u);
    // No shadow map exists: the switch goes off.
    EXPECT_FALSE(m_settings.HasShadows());

    const CDevice& device = m_graphics->GetDevice();
    EXPECT_EQ(device.GetRenderState(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(device.GetRenderState(D3DRS_ALPHATESTENABLE), 1u);
    // Together with the comparison below, a pixel of alpha 8 is drawn and one of alpha 7 is
    // dropped.
    EXPECT_EQ(device.GetRenderState(D3DRS_ALPHAREF), 8u);
    EXPECT_EQ(device.GetRenderState(D3DRS_ALPHAFUNC), static_cast<uint32_t>(D3DCMP_GREATEREQUAL));
    EXPECT_EQ(device.GetRenderState(D3DRS_CULLMODE), static_cast<uint32_t>(D3DCULL_NONE));
    EXPECT_EQ(device.GetRenderState(D3DRS_LIGHTING), 0u);
    EXPECT_EQ(device.GetRenderState(D3DRS_SRCBLEND), static_cast<uint32_t>(D3DBLEND_ONE));
    EXPECT_EQ(device.GetRenderState(D3DRS_FILLMODE), static_cast<uint32_t>(D3DFILL_SOLID));
    EXPECT_EQ(device.GetTextureStageState(0, D3DTSS_ALPHAOP), static_cast<uint32_t>(D3DTOP_MODULATE));
    EXPECT_EQ(device.GetTextureStageState(3, D3DTSS_COLOROP), static_cast<uint32_t>(D3DTOP_DISABLE));
    EXPECT_EQ(device.GetMaterial().emissive.a, 1.0f);
    // The device must already carry the default viewport and its camera's projection, without a
    // frame having begun.
    EXPECT_EQ(device.GetViewport(), m_graphics->GetDefaultViewport().GetViewport());
    EXPECT_EQ(device.GetTransform(D3DTS_PROJECTION),
              m_graphics->GetDefaultViewport().GetCamera().GetProjectionMatrix());
    // Gamma 50 is neutral.
    EXPECT_EQ(device.GetGammaRamp().red[255], 65535);
    // A neutral ramp maps entry i to i * 257, which takes 255 to 65535 exactly and 1 to 257.
    EXPECT_EQ(device.GetGammaRamp().red[1], 257);
}

// Present adds to its count whether or not the device can show anything, so the count follows
// calls and not frames seen.
TEST_F(GraphicsTest, PresentCountsEveryCallButShowsOnlyAUsableDevice)
{
    Create();
    m_graphics->BeginScene(true);
    m_graphics->EndScene();
    m_graphics->Present();
    EXPECT_EQ(m_graphics->GetPresentCount(), 1);

    // A loss that Present meets clears the flag; later calls only count.
    m_graphics->GetDevice().SimulateDeviceLoss(false);
    // This is the first call to meet the loss, and it clears the flag that the two checks below
    // read.
    m_graphics->Present();
    EXPECT_FALSE(m_graphics->IsDeviceUsable());
    EXPECT_FALSE(m_graphics->IsDeviceReady());
    m_graphics->Present();
    // One call on the working device and two on the lost one make 3.
    EXPECT_EQ(m_graphics->GetPresentCount(), 3);
    // The loss was seen by Present: CheckDevice does not wait.
    EXPECT_FALSE(m_graphics->CheckDevice());
    // CTestGraphics records pauses here instead of waiting, so an empty list means that no pause
    // was asked for. When CheckDevice meets the loss first, as in the next test, one pause is
    // recorded.
    EXPECT_TRUE(m_graphics->sleeps.empty());
}

// While the device cannot be reset, CheckDevice returns false and no listener hears of it. Once it
// can, a single call runs both chains with the reset between them.
TEST_F(GraphicsTest, ALossRunsTheLossAndResetChainsInOrder)
{
    Create();
    std::vector<std::string> journal;
    // Only this listener gets a device, so the loss chain has a real buffer to release before the
    // reset can succeed.
    CJournalListener first("first", journal, &m_graphics->GetDevice());
    CJournalListener second("second", journal);
    m_graphics->AddDeviceListener(&first);
    m_graphics->AddDeviceListener(&second);
    // A listener may be registered twice, and a removal takes out one entry: after two additions
    // and one removal, second is still told once of each event below.
    m_graphics->AddDeviceListener(&second);
    m_graphics->RemoveDeviceListener(&second);
    EXPECT_TRUE(m_graphics->CheckDevice());

    // Lost and not yet resettable: one pause on the first frame, then
    // nothing.
    CDevice& device = m_graphics->GetDevice();
    device.SimulateDeviceLoss(false);
    CLogCapture log;
    EXPECT_FALSE(m_graphics->CheckDevice());
    EXPECT_EQ(m_graphics->sleeps, std::vector<uint32_t>{1000});
    EXPECT_FALSE(m_graphics->IsDeviceUsable());
    EXPECT_FALSE(m_graphics->CheckDevice());
    EXPECT_EQ(m_graphics->sleeps.size(), 1u);
    // Neither the chains nor the memory reports run while the device is not yet resettable; they
    // belong to the call that resets it.
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(log.GetLines().empty());

    // Resettable: the loss chain, the reset, the reset chain; the frame of
    // the reset is not drawn.
    device.SimulateDeviceLoss(true);
    EXPECT_FALSE(m_graphics->CheckDevice());
    EXPECT_EQ(journal, (std::vector<std::string>{"first lost", "second lost", "first reset", "second reset"}));
    EXPECT_TRUE(m_graphics->WasReset());
    // The device is usable again although the call that reset it returned false, so a caller has
    // to go by that return value for the current frame.
    EXPECT_TRUE(m_graphics->IsDeviceUsable());
    // Stops the test before front and back are taken from an empty list.
    ASSERT_GE(log.GetLines().size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the figures that follow the heading are not compared.
    EXPECT_EQ(log.GetLines().front().text.rfind("Used video memory before alt tab: \n\t[Video Memory usage]\n", 0),
              0u);
    EXPECT_EQ(log.GetLines().back().text.rfind("Used video memory after alt tab: ", 0), 0u);
    // A Direct3D 9 reset puts render states back to their defaults, 0 for this one, so 8 shows
    // that the manager set its own states again.
    EXPECT_EQ(device.GetRenderState(D3DRS_ALPHAREF), 8u);
    EXPECT_TRUE(m_graphics->CheckDevice());
    m_graphics->SetWasReset(false);
    EXPECT_FALSE(m_graphics->WasReset());
    m_graphics->RemoveDeviceListener(&first);
    // The listeners are locals and the manager lives until TearDown, so both pointers must leave
    // its list first. One removal is enough for the single entry that second has left.
    m_graphics->RemoveDeviceListener(&second);
}

// A reset that fails leaves the device unusable, and the next CheckDevice starts over with the
// loss chain rather than with the reset alone.
TEST_F(GraphicsTest, AFailedResetIsTriedAgainWithTheWholeLossChain)
{
    Create();
    std::vector<std::string> journal;
    CJournalListener holder("holder", journal, &m_graphics->GetDevice());
    m_graphics->AddDeviceListener(&holder);
    // The buffer made in the constructor now survives the loss chain and blocks the reset.
    holder.KeepBufferOnLoss();

    CDevice& device = m_graphics->GetDevice();
    device.SimulateDeviceLoss(true);
    EXPECT_FALSE(m_graphics->CheckDevice()); // the first frame of the loss
    EXPECT_FALSE(m_graphics->CheckDevice()); // a default-pool buffer remains
    EXPECT_FALSE(m_graphics->IsDeviceUsable());
    // Two calls give one entry: the first call of a loss does not run the chain, and the second
    // runs it but, as its reset fails, does not go on to the reset chain.
    EXPECT_EQ(journal, std::vector<std::string>{"holder lost"});

    holder.ReleaseBufferOnLoss();
    EXPECT_FALSE(m_graphics->CheckDevice());
    // A listener must therefore accept OnLostDevice twice in a row with no OnResetDevice between.
    EXPECT_EQ(journal, (std::vector<std::string>{"holder lost", "holder lost", "holder reset"}));
    EXPECT_TRUE(m_graphics->IsDeviceUsable());
    m_graphics->RemoveDeviceListener(&holder);
}

TEST_F(GraphicsTest, ResetForANewModeTellsTheListenersAndLogsItsOutcome)
{
    Create();
    std::vector<std::string> journal;
    CJournalListener listener("listener", journal, &m_graphics->GetDevice());
    m_graphics->AddDeviceListener(&listener);

    CLogCapture log;
    // A reset asked for by the caller runs the same two chains as one after a loss, though no
    // device loss was simulated here.
    m_graphics->Reset(1280, 1024, 60, false);
    EXPECT_TRUE(log.Contains(LOG_KERNEL_RELEASE, "Reset occurred."));
    EXPECT_EQ(journal, (std::vector<std::string>{"listener lost", "listener reset"}));
    // A windowed reset keeps the back buffer's size.
    EXPECT_EQ(m_graphics->GetDevice().GetDisplayMode().width, 1024u);
    EXPECT_TRUE(m_graphics->WasReset());

    // Keeping the buffer through the loss chain leads the second Reset into its failure branch.
    listener.KeepBufferOnLoss();
    log.Clear();
    m_graphics->Reset(1024, 768, 60, false);
    // The number is D3DERR_INVALIDCALL, 0x8876086C, printed as a signed 32-bit integer.
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "Reset failed.  HRESULT: -2005530516   D3DERR_INVALIDCALL"));
    m_graphics->RemoveDeviceListener(&listener);
}

TEST_F(GraphicsTest, TheVideoMemoryReportListsSevenKindsAndTheirTotal)
{
    Create();
    // The sample's four levels hold 32 + 8 + 8 + 8 = 56 bytes of blocks, less than a kilobyte, so
    // the Texture line below still reads 0 KB.
    const int32_t texture = m_graphics->GetTextureHandler().GetTexture(TEXTURES + "dxt1.dds", true);
    ASSERT_NE(m_graphics->GetTextureByIndex(texture), nullptr);
    // Each of the two surfaces takes 3145728 bytes, or 3072 KB, which gives the 6144 KB of the
    // Surface line and of the total.
    const std::string report = m_graphics->GetVideoMemoryReport();
    // The back buffer and its depth buffer: 1024 x 768 x 4 bytes each.
    EXPECT_EQ(report, "\n\t[Video Memory usage]\n"
                      "\tSurface        : 6144 KB\n"
                      "\tVolume         : 0 KB\n"
                      "\tTexture        : 0 KB\n"
                      "\tVolumeTexture  : 0 KB\n"
                      "\tCubeTexture    : 0 KB\n"
                      "\tVertexBuffer   : 0 KB\n"
                      "\tIndexBuffer    : 0 KB\n"
                      "\t          Total: 6144 KB\n");
}

TEST_F(GraphicsTest, TextureFactorStatesFollowTheirSwitches)
{
    Create();
    CDevice& device = m_graphics->GetDevice();
    // Reads the state from the device at each call, so the same helper serves after every change
    // below.
    const auto stage = [&](uint32_t index, D3DTEXTURESTAGESTATETYPE type) {
        return device.GetTextureStageState(index, type);
    };

    // The last switch alone: stage 0 passes its first colour argument through and takes the factor
    // as its second alpha argument, while stage 1 multiplies.
    m_graphics->SetTextureFactorStates(0x80FF0000, false, false, true);
    EXPECT_EQ(device.GetRenderState(D3DRS_TEXTUREFACTOR), 0x80FF0000u);
    EXPECT_EQ(stage(0, D3DTSS_COLOROP), static_cast<uint32_t>(D3DTOP_SELECTARG1));
    EXPECT_EQ(stage(0, D3DTSS_ALPHAARG2), D3DTA_TFACTOR);
    EXPECT_EQ(stage(1, D3DTSS_COLOROP), static_cast<uint32_t>(D3DTOP_MODULATE));

    // The middle switch alone: stage 1 adds the factor to the colour instead of multiplying.
    m_graphics->SetTextureFactorStates(0xFF00FF00, false, true, false);
    EXPECT_EQ(stage(1, D3DTSS_COLOROP), static_cast<uint32_t>(D3DTOP_ADD));
    EXPECT_EQ(stage(1, D3DTSS_COLORARG2), D3DTA_TFACTOR);

    // The first switch alone. At stage 0 there is no earlier result, so D3DTA_CURRENT stands for
    // the diffuse colour there, and the texture drops out as first colour argument.
    m_graphics->SetTextureFactorStates(0xFF00FF00, true, false, false);
    EXPECT_EQ(stage(0, D3DTSS_COLORARG1), D3DTA_CURRENT);
    EXPECT_EQ(stage(0, D3DTSS_COLOROP), static_cast<uint32_t>(D3DTOP_MODULATE));
    EXPECT_EQ(stage(0, D3DTSS_ALPHAOP), static_cast<uint32_t>(D3DTOP_MODULATE));

    m_graphics->ResetTextureFactorStates();
    // Opaque white is the neutral factor: multiplying by it changes nothing.
    EXPECT_EQ(device.GetRenderState(D3DRS_TEXTUREFACTOR), 0xFFFFFFFFu);
    EXPECT_EQ(stage(0, D3DTSS_COLORARG1), D3DTA_TEXTURE);
    EXPECT_EQ(stage(1, D3DTSS_COLOROP), static_cast<uint32_t>(D3DTOP_DISABLE));
    EXPECT_TRUE(m_graphics->IsTextureFormatSupported(D3DFMT_DXT3));
    EXPECT_FALSE(m_graphics->IsTextureFormatSupported(D3DFMT_R16F));
}

TEST_F(GraphicsTest, DestructionReportsTheTexturesStillLoaded)
{
    Create();
    // The texture is not given back before the manager goes, which leaves one entry for the
    // destructor to report.
    m_graphics->GetTextureHandler().GetTexture(TEXTURES + "top_left.tga", true);
    // Opened after the load, so the captured lines come from the destruction alone.
    CLogCapture log;
    // TearDown resets this pointer again, which does nothing on an empty one.
    m_graphics.reset();
    EXPECT_EQ(CGraphics::GetGraphics(), nullptr);
    EXPECT_TRUE(log.Contains(LOG_APPLICATION_DEBUG, "Textures still loaded when Graphics exists:\n"));
    // The brackets hold the width and height of the sample, 4 by 2.
    EXPECT_TRUE(log.Contains(LOG_APPLICATION_DEBUG, "top_left.tga (1)  [4x2]\n"));
}

} // namespace

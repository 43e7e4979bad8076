// The texture handler: slots, reference counts and the report without a
// device (missing files need none), and the loading of the sample textures
// on a device.

#include "engine/graphics/texturehandler.h"

#include "engine/graphics/device/tests/glfixture.h"
#include "engine/graphics/device/texture.h"
#include "engine/platform/system.h"
#include "engine/platform/tests/logcapture.h"
#include "engine/platform/tests/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

using platformtest::CLogCapture;

// The path ends in a slash, so a test appends a bare file name to it.
const std::string TEXTURES = std::string(TARN_TEST_FIXTURES) + "/textures/";

TEST(TextureHandler, OneSlotPerNameSharedByReferenceCount)
{
    CTextureHandler handler;
    // The references on this one name go 1 here, 2 on the next request, 1 after Release and 0
    // after ReleaseByName, which frees the slot. GetIndex only looks the name up: if it took a
    // reference too, the name would still be there at the end.
    const int32_t first = handler.GetTexture("gfx/none.tga", false);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(handler.GetTexture("gfx/none.tga", false), first);
    EXPECT_EQ(handler.GetIndex("gfx/none.tga"), first);
    EXPECT_EQ(handler.GetTextureCount(), 1);
    handler.Release(first);
    EXPECT_EQ(handler.GetIndex("gfx/none.tga"), first);
    handler.ReleaseByName("gfx/none.tga");
    EXPECT_EQ(handler.GetIndex("gfx/none.tga"), -1);
    EXPECT_EQ(handler.GetTextureCount(), 0);
    // Names compare byte for byte.
    EXPECT_NE(handler.GetTexture("GFX/none.tga", false), first);
}

TEST(TextureHandler, FreedSlotsAreReusedOnlyWhenTheSearchComesBack)
{
    CTextureHandler handler;
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(handler.GetTexture("t" + std::to_string(i), false), i);
    // Slots 0 to 4 are taken and slot 1 becomes a hole, yet the next name gets 5 and the slot
    // after that is 6. The search goes on from the last slot handed out instead of starting again
    // at 0.
    handler.Release(1);
    EXPECT_EQ(handler.GetTexture("t5", false), 5);
    EXPECT_EQ(handler.AllocateSlot(), 6);
}

TEST(TextureHandler, AFullTableRefusesAndNothingOutsideItIsTouched)
{
    CTextureHandler handler;
    // Every slot from 0 to SLOT_COUNT - 1 gets a name of its own, since a repeated name would
    // share a slot and leave the table short of full.
    for (int32_t i = 0; i < CTextureHandler::SLOT_COUNT; ++i)
        ASSERT_EQ(handler.GetTexture("n" + std::to_string(i), false), i);
    // Capturing starts after the table is filled, so the message found below comes from the
    // refused request.
    CLogCapture log;
    EXPECT_EQ(handler.GetTexture("one too many", false), -1);
    // The refused name must not be left registered, or a later request would find it and return a
    // slot it never had.
    EXPECT_EQ(handler.GetIndex("one too many"), -1);
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "The texture table is full"));
    EXPECT_EQ(handler.AllocateSlot(), -1);

    // Handles outside the table are ignored everywhere.
    handler.Release(-1);
    // SLOT_COUNT is the first index past the end, so it catches a bound check that is off by one,
    // as -1 does at the other end.
    handler.Release(CTextureHandler::SLOT_COUNT);
    EXPECT_EQ(handler.GetSize(-1), std::make_pair(0, 0));
    EXPECT_EQ(handler.GetSize(CTextureHandler::SLOT_COUNT), std::make_pair(0, 0));
    EXPECT_EQ(handler.GetTextureByIndex(-1), nullptr);

    // The search goes round: slot 7, once free, is the next one found.
    handler.Release(7);
    handler.Release(7); // a free slot: no count below 0
    // All other slots are still held, so the search has to wrap past the end of the table to reach
    // 7.
    EXPECT_EQ(handler.GetTexture("again", false), 7);
}

TEST(TextureHandler, MissingFilesKeepAnEmptySlotAndAreReported)
{
    CTextureHandler handler;
    CLogCapture log;
    // The second argument decides whether a missing file is logged. With false the log stays
    // empty, but the name still takes a slot.
    const int32_t quiet = handler.GetTexture("gfx/quiet.tga", false);
    EXPECT_TRUE(log.GetLines().empty());
    const int32_t loud = handler.GetTexture("gfx/loud.tga", true);
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "Couldn't find texture file: gfx/loud.tga."));
    EXPECT_TRUE(log.Contains(LOG_APPLICATION_DEBUG, "Couldn't find texture: gfx/loud.tga"));
    // A valid handle does not promise a texture: a slot whose file is missing has size 0 by 0 and
    // a null texture, and callers must cope with both.
    EXPECT_EQ(handler.GetSize(loud), std::make_pair(0, 0));
    EXPECT_EQ(handler.GetTextureByIndex(quiet), nullptr);
    // Asked again, the name only gains a reference: nothing is logged.
    log.Clear();
    EXPECT_EQ(handler.GetTexture("gfx/loud.tga", true), loud);
    EXPECT_TRUE(log.GetLines().empty());

    // The report lists the slots in order with their reference counts: quiet was asked for once,
    // loud twice. Slots without a texture count towards the number of textures but add nothing to
    // the memory.
    EXPECT_EQ(handler.BuildReport(), "Texture manager info:\n--------------------\n\nNumber of textures: 2\n\n"
                                     "Textures:\n"
                                     " *** ERROR *** gfx/quiet.tga (1)  This texture wasn't loaded!\n"
                                     " *** ERROR *** gfx/loud.tga (2)  This texture wasn't loaded!\n"
                                     "\nMemory (not very accurate): 0\n");
}

class TextureHandlerDeviceTest : public GlDeviceTest
{
protected:
    void SetUp() override
    {
        GlDeviceTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the device is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        SetSystem(std::make_unique<CWinSystem>());
        m_handler = std::make_unique<CTextureHandler>();
        m_handler->SetDevice(m_device.get());
        m_folder = std::make_unique<CScratchFolder>("tarn_texturehandler");
        m_scratch = m_folder->GetPath();
        ASSERT_FALSE(m_scratch.empty());
    }

    // The handler goes first, while the device that its textures were made on still exists; the
    // base class ends last. GoogleTest also calls this after a skipped SetUp, when the pointers
    // may still be empty, and resetting those does nothing.
    void TearDown() override
    {
        m_handler.reset();
        m_folder.reset();
        DeleteSystem();
        GlDeviceTest::TearDown();
    }

    // The new name may carry an extension that does not match the contents. copy_file throws if
    // the target exists, so a test can use each name once.
    void CopySample(const std::string& sample, const std::string& name)
    {
        std::filesystem::copy_file(TEXTURES + sample, m_scratch / name);
    }

    std::unique_ptr<CTextureHandler> m_handler;
    std::unique_ptr<CScratchFolder> m_folder;
    std::filesystem::path m_scratch;
};

TEST_F(TextureHandlerDeviceTest, LoadsEachKindOfSampleWithTheFilesSize)
{
    // Width and height are those of the file, while textureWidth is that of the texture made from
    // it: the images 3 pixels wide get a texture 4 wide. The 8 x 8 DXT samples have 4 levels: 8,
    // 4, 2 and 1.
    const struct
    {
        const char* file;
        int32_t width;
        int32_t height;
        D3DFORMAT format;
        uint32_t textureWidth;
        uint32_t levels;
    } cases[] = {
        {"dxt1.dds", 8, 8, D3DFMT_DXT1, 8, 4},
        {"dxt3.dds", 8, 8, D3DFMT_DXT3, 8, 4},
        {"dxt5.dds", 8, 8, D3DFMT_DXT5, 8, 4},
        {"top_left.tga", 4, 2, D3DFMT_A8R8G8B8, 4, 1},
        {"bottom_left.tga", 4, 2, D3DFMT_A8R8G8B8, 4, 1},
        {"rgb24.bmp", 3, 2, D3DFMT_X8R8G8B8, 4, 1},
        {"npot.tga", 3, 5, D3DFMT_A8R8G8B8, 4, 1},
    };
    for (const auto& sample : cases) {
        SCOPED_TRACE(sample.file);
        const int32_t index = m_handler->GetTexture(TEXTURES + sample.file, true);
        ASSERT_GE(index, 0);
        EXPECT_EQ(m_handler->GetSize(index), std::make_pair(sample.width, sample.height));
        const auto texture = std::dynamic_pointer_cast<CTexture>(m_handler->GetTextureByIndex(index));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetFormat(), sample.format);
        EXPECT_EQ(texture->GetWidth(), sample.textureWidth);
        EXPECT_EQ(texture->GetLevelCount(), sample.levels);
    }
    // The estimate is 4 bytes for each pixel of the file's size, whatever the compression, padding
    // or mip levels. Three 8 x 8 images, two of 4 x 2, one of 3 x 2 and one of 3 x 5 make 192 + 16
    // + 6 + 15 = 229 pixels, or 916 bytes.
    EXPECT_EQ(m_handler->GetMemoryEstimate(), (3 * 64 + 2 * 8 + 6 + 15) * 4);

    // The volume texture is loaded after the estimate is checked, so it stays out of that sum.
    // GetSize gives two of its dimensions only.
    const int32_t volume = m_handler->GetTexture(TEXTURES + "fog-VOLUME.dds", true);
    EXPECT_NE(std::dynamic_pointer_cast<CVolumeTexture>(m_handler->GetTextureByIndex(volume)), nullptr);
    EXPECT_EQ(m_handler->GetSize(volume), std::make_pair(2, 2));
}

TEST_F(TextureHandlerDeviceTest, ATgaNameLoadsTheDdsOfTheSameNameFirstOccurrenceOnly)
{
    const int32_t swapped = m_handler->GetTexture(TEXTURES + "swap.tga", true);
    // The picture in swap.tga itself is 2 x 2, as its copy below shows, so 8 x 8 can only come
    // from the DDS file. The report keeps the name that was asked for.
    EXPECT_EQ(m_handler->GetSize(swapped), std::make_pair(8, 8));
    EXPECT_NE(m_handler->BuildReport().find(TEXTURES + "swap.tga (1)  [8x8]\n"), std::string::npos);

    // "pic.tga.tga" looks for "pic.dds.tga", not "pic.tga.dds".
    CopySample("swap.tga", "pic.tga.tga");
    // This 8 x 8 file is a decoy: replacing the last ".tga" would pick it up, and the size would
    // no longer be 2 x 2.
    CopySample("dxt1.dds", "pic.tga.dds");
    const std::string name = (m_scratch / "pic.tga.tga").string();
    EXPECT_EQ(m_handler->GetSize(m_handler->GetTexture(name, true)), std::make_pair(2, 2));
    // DDS data under a name ending in ".tga" still loads as 8 x 8, so the contents decide the
    // format and not the extension.
    CopySample("dxt5.dds", "other.dds.tga");
    CopySample("swap.tga", "other.tga.tga");
    const std::string other = (m_scratch / "other.tga.tga").string();
    EXPECT_EQ(m_handler->GetSize(m_handler->GetTexture(other, true)), std::make_pair(8, 8));
}

TEST_F(TextureHandlerDeviceTest, ReleasingTheLastReferenceFreesTheTexture)
{
    const std::string name = TEXTURES + "top_left.tga";
    const int32_t index = m_handler->GetTexture(name, true);
    EXPECT_EQ(m_handler->GetTexture(name, true), index);
    // A weak pointer watches the texture without keeping it alive; a shared one would stop it from
    // ever expiring here.
    const std::weak_ptr<CBaseTexture> texture = m_handler->GetTextureByIndex(index);
    // Two references to one texture count its 4 x 2 pixels once, at 4 bytes each.
    EXPECT_EQ(m_handler->GetMemoryEstimate(), 4 * 2 * 4);
    m_handler->Release(index);
    EXPECT_FALSE(texture.expired());
    m_handler->Release(index);
    EXPECT_TRUE(texture.expired());
    EXPECT_EQ(m_handler->GetMemoryEstimate(), 0);
    EXPECT_EQ(m_handler->GetTextureCount(), 0);
    EXPECT_EQ(m_handler->FindTexture(name), nullptr);
}

TEST_F(TextureHandlerDeviceTest, AFileThatDoesNotLoadIsLoggedAndKeepsAnEmptySlot)
{
    {
        // The stream lives in a block of its own, so the file is flushed and closed before the
        // handler reads it.
        std::ofstream file(m_scratch / "broken.tga", std::ios::binary);
        file << "this is not an image";
    }
    CLogCapture log;
    const std::string name = (m_scratch / "broken.tga").string();
    const int32_t index = m_handler->GetTexture(name, true);
    // As with a missing file, the request returns a real slot and only the texture is null, so the
    // index alone does not tell whether loading worked.
    ASSERT_GE(index, 0);
    EXPECT_EQ(m_handler->GetTextureByIndex(index), nullptr);
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "The image file " + name + " is refused"));
    EXPECT_TRUE(log.Contains(LOG_KESTROWIND_ERROR, "D3DXCreateTextureFromFileEx failed for file: " + name +
                                                       " with error: The data is invalid."));
    EXPECT_TRUE(log.Contains(LOG_APPLICATION_DEBUG, "Failed to load texture: " + name));
}

} // namespace

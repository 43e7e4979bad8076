// The in-game screen's pictures: the screenshot of the last frame (F11) and
// the map look (F12), each once per frame when asked for; and the notices
// over the map that tell of them and of an autosave.
#include "game/interface/ingame/ingameidler.h"

#include "engine/graphics/bitmap.h"
#include "engine/graphics/device/device.h"
#include "engine/graphics/device/texture.h"
#include "engine/graphics/graphics.h"
#include "engine/platform/filesystem.h"
#include "engine/platform/localisation.h"
#include "engine/platform/input.h"
#include "engine/platform/log.h"
#include "game/definitions/gamesettings.h"
#include "game/interface/ingame/screenshots.h"
#include "game/map/map.h"
#include "game/render/gamegraphics.h"
#include "game/state/gamestate.h"

namespace
{
// Every in-game screen of the program run shares the series' cooldowns.
SPictureSeries g_screenshots;
// Kept apart from the screenshots, so that a request for one kind of picture does not count as a
// request for the other.
SPictureSeries g_mapLooks;
} // namespace

void CInGameIdler::RequestScreenshot()
{
    // Only a flag is set; the picture is made when TakeScreenshot runs. Several requests before
    // that still make one picture.
    g_screenshots.request = true;
}

void CInGameIdler::RequestMapLook()
{
    g_mapLooks.request = true;
}

void CInGameIdler::TakeScreenshot()
{
    RunPictureStep(g_screenshots, [this] {
        // Zero stands for no free number. Returning false here leaves before the folder, the file
        // or the notice flag is touched.
        const int32_t number = FindFreePictureNumber(SCREENSHOT_PREFIX);
        if (number == 0)
            return false;
        FileSystem::CreateDirectory("Screenshots\\");
        const std::string file = SCREENSHOT_PREFIX + std::to_string(number) + ".bmp";
        std::shared_ptr<CSurface> backBuffer;
        std::vector<uint32_t> pixels;
        const char* failedStep = nullptr;
        // The order of the tests matters: the back buffer is dereferenced only after the first
        // call has succeeded and the pointer is known not to be null.
        if (GetGraphics().GetDevice().GetBackBuffer(backBuffer) != D3D_OK || backBuffer == nullptr ||
            GetGraphics().GetDevice().GetRenderTargetData(*backBuffer, pixels) != D3D_OK) {
            failedStep = "GetFrontBufferData failed: ";
        } else {
            const SSurfaceDesc desc = backBuffer->GetDesc();
            CBitmap bitmap(static_cast<int32_t>(desc.width), static_cast<int32_t>(desc.height), 24);
            uint8_t* out = bitmap.GetPixels();
            // Both loops are bounded against short data: without a pixel buffer nothing is copied,
            // and pixels beyond the end of the read data are left out.
            for (uint32_t y = 0; out != nullptr && y < desc.height; ++y)
                for (uint32_t x = 0; x < desc.width && size_t{y} * desc.width + x < pixels.size(); ++x) {
                    // The source rows are packed, while the bitmap's rows are a stride apart that
                    // may be more than three bytes a pixel. At width 4, the pixel x = 2, y = 1 is
                    // read from index 6 and written at one stride plus 6 bytes.
                    const uint32_t argb = pixels[size_t{y} * desc.width + x];
                    uint8_t* pixel = out + size_t{y} * static_cast<size_t>(bitmap.GetRowStride()) + size_t{x} * 3;
                    // The bytes are stored as blue, green, red and the alpha is dropped:
                    // 0xFF112233 becomes 33, 22, 11.
                    pixel[0] = static_cast<uint8_t>(argb);
                    pixel[1] = static_cast<uint8_t>(argb >> 8);
                    pixel[2] = static_cast<uint8_t>(argb >> 16);
                }
            if (!WritePicture(file, bitmap))
                failedStep = "D3DXSaveSurfaceToFileA failed: ";
        }
        if (failedStep == nullptr) {
            TARN_LOG(LOG_KERNEL_RELEASE) << "Screenshot taken: " << file << std::endl;
        } else {
            TARN_LOG(LOG_KERNEL_RELEASE) << "Failed taking screenshot: D3DERR_INVALIDCALL" << std::endl;
            TARN_LOG(LOG_KESTROWIND_ERROR) << "Screenshot error.  " << failedStep << "D3DERR_INVALIDCALL"
                                           << std::endl;
        }
        // A failed attempt counts too.
        m_screenshotTaken = true;
        return true;
    });
}

void CInGameIdler::SaveMapLook()
{
    RunPictureStep(g_mapLooks, [this] {
        const int32_t number = FindFreePictureNumber(MAP_LOOK_PREFIX);
        const CMap* map = GetMap();
        // Both conditions are tested before anything is created on the disk, and the map is
        // dereferenced only after this.
        if (number == 0 || map == nullptr)
            return false;
        FileSystem::CreateDirectory("Screenshots\\");
        const std::string file = MAP_LOOK_PREFIX + std::to_string(number) + ".bmp";
        CBitmap bitmap(map->GetWidth(), map->GetHeight(), 24);
        // Shift is read when the picture is painted, not when it was asked for. Without a keyboard
        // it counts as not held.
        const bool shift = m_keyboard != nullptr && m_keyboard->IsShiftDown();
        PaintMapLook(*GetGameState(), *map, shift, bitmap);
        // A file that cannot be written is logged (WritePicture) and the
        // request dropped.
        if (WritePicture(file, bitmap)) {
            TARN_LOG(LOG_KERNEL_RELEASE) << "Map look saved: " << file << std::endl;
            // Set only after the file was written, so a failed map look brings no notice, unlike a
            // failed screenshot.
            m_mapSaved = true;
        }
        return true;
    });
}

void CInGameIdler::DrawNotices()
{
    // The frame is taken before the graphics are checked, so the notices' state moves on even when
    // nothing can be drawn.
    const std::vector<std::string> keys = m_notices.TakeFrame(m_autosaveNotice, m_screenshotTaken, m_mapSaved);
    // Loading texts are drawn by CGameGraphics only; with any other graphics class the notices are
    // left out.
    auto* graphics = dynamic_cast<CGameGraphics*>(&GetGraphics());
    if (graphics == nullptr)
        return;
    for (const std::string& key : keys)
        graphics->DrawLoadingText(GetText(TARN_SOURCE_LOCATION, key).GetString(GetSettings().GetTextFormat()));
}

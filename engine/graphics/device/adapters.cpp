/*
 * Answers questions about the displays by asking SDL and converting the results to Direct3D-style
 * modes. Each function holds its own CVideoUse for the length of the call, so no earlier setup is
 * needed, and a failure gives 0, an empty result or a default mode.
 */
#include "engine/graphics/device/adapters.h"

#include <SDL.h>

namespace {

// Keeps SDL's video running for the query (the calls nest).
class CVideoUse
{
public:
    CVideoUse() : m_started(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
    ~CVideoUse()
    {
        // Only a successful start is undone, which keeps SDL's count of users balanced.
        if (m_started)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    CVideoUse(const CVideoUse&) = delete;
    CVideoUse& operator=(const CVideoUse&) = delete;

    bool IsStarted() const { return m_started; }

private:
    bool m_started;
};

SDisplayMode FromSdl(const SDL_DisplayMode& mode)
{
    SDisplayMode result;
    result.width = static_cast<uint32_t>(mode.w);
    result.height = static_cast<uint32_t>(mode.h);
    // A negative rate becomes 0 rather than a huge unsigned number.
    result.refreshRate = static_cast<uint32_t>(mode.refresh_rate > 0 ? mode.refresh_rate : 0);
    result.format = D3DFMT_X8R8G8B8;
    return result;
}

} // namespace

uint32_t GetAdapterCount()
{
    const CVideoUse video;
    const int count = video.IsStarted() ? SDL_GetNumVideoDisplays() : 0;
    return count > 0 ? static_cast<uint32_t>(count) : 0;
}

std::string GetAdapterDescription(uint32_t adapter)
{
    const CVideoUse video;
    const char* name = video.IsStarted() ? SDL_GetDisplayName(static_cast<int>(adapter)) : nullptr;
    // The name is copied into the returned string before the video object is destroyed, so the
    // result does not depend on SDL's memory.
    return name != nullptr ? name : "";
}

std::vector<SDisplayMode> GetAdapterModes(uint32_t adapter)
{
    const CVideoUse video;
    std::vector<SDisplayMode> modes;
    if (!video.IsStarted())
        return modes;
    // An error gives a negative count, so the loop does not run.
    const int count = SDL_GetNumDisplayModes(static_cast<int>(adapter));
    for (int index = 0; index < count; ++index) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(static_cast<int>(adapter), index, &mode) == 0)
            modes.push_back(FromSdl(mode));
    }
    return modes;
}

SDisplayMode GetDesktopMode(uint32_t adapter)
{
    const CVideoUse video;
    SDL_DisplayMode mode{};
    if (!video.IsStarted() || SDL_GetDesktopDisplayMode(static_cast<int>(adapter), &mode) != 0)
        return {};
    return FromSdl(mode);
}

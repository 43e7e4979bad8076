/*
 * Converts title and text to UTF-8 and shows them in an SDL message box, or writes them to a
 * stream when the environment names no display or SDL fails.
 */
#include "engine/platform/os/messagebox.h"

#include "engine/platform/os/text.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>

namespace {

bool HasDisplay()
{
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return true;
    }
    return false;
}

Uint32 BoxKind(uint32_t flags)
{
    // Only bits 4 to 7 choose the icon: 0x30 gives a warning, while 0x40 and 0 both reach the
    // default.
    switch (flags & 0xF0u) {
    case MB_ICONERROR: return SDL_MESSAGEBOX_ERROR;
    case MB_ICONEXCLAMATION: return SDL_MESSAGEBOX_WARNING;
    default: return SDL_MESSAGEBOX_INFORMATION;
    }
}

} // namespace

void ShowMessageBox(const std::string& text, const std::string& title, uint32_t flags)
{
    ShowMessageBox(text, title, flags, std::cerr);
}

void ShowMessageBox(const std::string& text, const std::string& title, uint32_t flags, std::ostream& fallback)
{
    const std::string utf8Text = Windows1252ToUtf8(text);
    const std::string utf8Title = Windows1252ToUtf8(title);
    // SDL returns 0 on success; any other result falls through to the stream.
    if (HasDisplay() && SDL_ShowSimpleMessageBox(BoxKind(flags), utf8Title.c_str(), utf8Text.c_str(), nullptr) == 0)
        return;
    fallback << utf8Title << ": " << utf8Text << std::endl;
}

#include "engine/graphics/device/resulttext.h"

#include <array>

namespace {

struct SResultText
{
    HRESULT result;
    const char* name;
    const char* description;
};

constexpr std::array<SResultText, 13> RESULTS = {{
    {D3D_OK, "D3D_OK", "No error occurred."},
    {S_FALSE, "S_FALSE", "The call succeeded without doing anything."},
    {E_FAIL, "E_FAIL", "An undetermined error occurred."},
    {E_NOTIMPL, "E_NOTIMPL", "Not implemented."},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY", "Not enough memory to complete the call."},
    {D3DERR_WRONGTEXTUREFORMAT, "D3DERR_WRONGTEXTUREFORMAT", "The pixel format of the texture is not supported."},
    {D3DERR_OUTOFVIDEOMEMORY, "D3DERR_OUTOFVIDEOMEMORY", "Not enough display memory to complete the call."},
    {D3DERR_NOTFOUND, "D3DERR_NOTFOUND", "The requested item was not found."},
    {D3DERR_DEVICELOST, "D3DERR_DEVICELOST", "The device has been lost but cannot be reset at this time."},
    {D3DERR_DEVICENOTRESET, "D3DERR_DEVICENOTRESET", "The device has been lost but can be reset at this time."},
    {D3DERR_NOTAVAILABLE, "D3DERR_NOTAVAILABLE", "The queried technique or format is not available."},
    {D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL", "Invalid call: a parameter is invalid or the state is wrong."},
    {D3DXERR_INVALIDDATA, "D3DXERR_INVALIDDATA", "The data is invalid."},
}};

const SResultText* Find(HRESULT result)
{
    for (const SResultText& text : RESULTS)
        if (text.result == result)
            return &text;
    return nullptr;
}

} // namespace

std::string GetResultDescription(HRESULT result)
{
    const SResultText* text = Find(result);
    return text != nullptr ? text->description : "Unknown error.";
}

std::string GetResultName(HRESULT result)
{
    const SResultText* text = Find(result);
    return text != nullptr ? text->name : "Unknown";
}

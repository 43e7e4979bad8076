/*
 * Keeps the guard in a file-local pointer, null until first asked.
 */
#include "engine/platform/com.h"

#include <memory>

namespace {

std::unique_ptr<CComGuard> g_comGuard;

} // namespace

CComGuard& GetComGuard()
{
    if (!g_comGuard)
        g_comGuard = std::make_unique<CComGuard>();
    return *g_comGuard;
}

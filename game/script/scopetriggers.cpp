#include "game/script/scopetriggers.h"

std::unique_ptr<CTrigger> CreateScopeOpeningTrigger(int32_t)
{
    return nullptr;
}

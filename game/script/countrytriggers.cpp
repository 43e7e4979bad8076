#include "game/script/countrytriggers.h"

std::unique_ptr<CTrigger> CreateCountryTrigger(int32_t)
{
    return nullptr;
}

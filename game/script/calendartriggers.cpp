#include "game/script/calendartriggers.h"

std::unique_ptr<CTrigger> CreateCalendarTrigger(int32_t)
{
    return nullptr;
}

#include "game/definitions/stringlist.h"

int32_t CStringList::Add(const std::string& text)
{
    const int32_t before = m_list.GetCount();
    m_list.PushBack(text);
    return before;
}

bool CStringList::Contains(const std::string& text) const
{
    return m_list.Contains(text);
}

// A diplomatic action one country addresses to another (an offer of
// alliance, a demand, a declaration ...), as the receiving country holds it
// until its daily processing answers it: the day it arrived. The actions
// themselves, their validity, texts and execution come with the diplomatic
// actions.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/date.h"

class CDiplomaticAction
{
public:
    CDiplomaticAction() = default;
    virtual ~CDiplomaticAction() = default;

    CDiplomaticAction(const CDiplomaticAction&) = delete;
    CDiplomaticAction& operator=(const CDiplomaticAction&) = delete;

    // The day the action reached the country it is addressed to.
    const CDate& GetDate() const { return m_date; }
    void SetDate(const CDate& date) { m_date = date; }

private:
    CDate m_date;
};

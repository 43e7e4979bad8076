// What enacting a law changes in the country that enacts it: the law joins
// the country's laws. The country provides this; the decisions, above the
// countries, reach it through the country-tag finder (FindLawHolder).
//
// Thread use: the main thread only.
#pragma once

class CDecision;

class CLawHolder
{
public:
    CLawHolder() = default;
    virtual ~CLawHolder() = default;

    CLawHolder(const CLawHolder&) = delete;
    CLawHolder& operator=(const CLawHolder&) = delete;

    // The law joins the laws in force unless it is among them.
    virtual void AddLaw(const CDecision& law) = 0;
};

// A named modifier that a province or a country received for a time: the
// entry of the modifier database and the date its time ends. The holder keeps
// a list of them, written to and read from the save game with it; a date in
// year 1 (the default) never ends.
//
//     modifier = "desecrated"
//     date = "480.3.1"
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/date.h"
#include "engine/script/persistent.h"

class CStaticModifier;

class CTimedModifier final : public CPersistent
{
public:
    // No modifier; the default date.
    CTimedModifier() = default;
    CTimedModifier(const CStaticModifier* modifier, const CDate& date) : m_modifier(modifier), m_date(date) {}

    // Null when the saved name no longer names an entry; holders skip it.
    const CStaticModifier* GetModifier() const { return m_modifier; }
    const CDate& GetDate() const { return m_date; }

    // True when the time is over: the date lies before today and in year 2
    // or later.
    bool HasEnded(const CDate& today) const;

    // "modifier" (the entry's name) and "date" (script form), both quoted.
    void Write(CScriptWriter& writer) const override;
    // "date" and "modifier"; other keys are passed over.
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    const CStaticModifier* m_modifier = nullptr;
    CDate m_date;
};

// Effects that fire another event from inside an effect block:
//
//     country_event = 1001      the event, for the scope's country
//     province_event = 2001     for the scope's province
//     character_event = 3001    for the scope's character
//
// Each builds a fresh scope for the event (seeded with one draw of the
// executing scope's own generator) that carries the current country,
// province or character and remembers where the chain of effects started
// ("from"), and fires the event at once when its trigger holds in the
// executing scope. The event's mean time to happen and its triggered-only
// flag play no part: this is how triggered-only events fire.
//
// Thread use: the main thread only.
#pragma once

#include "game/script/effect.h"

#include <cstdint>
#include <memory>
#include <string>

class CEvent;

// The node of the family's keyword; null for any other key.
std::unique_ptr<CEffect> CreateEventEffect(int32_t keyId);

class CEventEffect : public CEffect
{
public:
    enum EKind
    {
        COUNTRY,
        PROVINCE,
        CHARACTER,
    };

    EKind GetKind() const { return m_kind; }
    // The event number.
    int32_t GetEventNumber() const { return m_value / 1000; }

    // A whole number; "this" and "from" leave no event.
    void HandleValue(CToken value) override { ReadTargetOrWholeAmount(value, m_value); }
    // "SPAWN_EVENT" with the event's title, when the event exists and its
    // trigger holds in the scope (a character event needs a real
    // character); else nothing. Draws nothing.
    std::string GetOwnDescription(CScope& scope) const override;
    // Every character the event's options concern in the new scope (one
    // draw of the scope's generator, as Execute makes).
    TCharacterSet GetConcernedCharacters(CScope& scope) const override;
    void Execute(CScope& scope) const override;

    // The event's scope, built from the executing one (one draw of its
    // generator).
    CScope BuildEventScope(CScope& scope) const;

protected:
    explicit CEventEffect(EKind kind) : m_kind(kind) {}

private:
    CEvent* FindTargetEvent() const;

    EKind m_kind;
    int32_t m_value = 0;
};

class CCountryEventEffect final : public CEventEffect
{
public:
    CCountryEventEffect() : CEventEffect(COUNTRY) {}
};
class CProvinceEventEffect final : public CEventEffect
{
public:
    CProvinceEventEffect() : CEventEffect(PROVINCE) {}
};
class CCharacterEventEffect final : public CEventEffect
{
public:
    CCharacterEventEffect() : CEventEffect(CHARACTER) {}
};

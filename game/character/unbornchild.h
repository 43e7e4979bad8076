// A child a character expects: the parents, whether it is born out of
// wedlock, and the date it is due. The mother's daily processing turns it
// into a new character on that date.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/date.h"
#include "engine/script/persistent.h"
#include "game/character/characterref.h"

class CCharacter;

class CUnbornChild final : public CPersistent
{
public:
    CUnbornChild() = default;
    CUnbornChild(const CCharacterRef& mother, const CCharacterRef& father, const CDate& date, bool bastard)
        : m_mother(mother), m_father(father), m_bastard(bastard), m_date(date)
    {
    }
    CUnbornChild(const CUnbornChild& other)
        : CPersistent(other), m_mother(other.m_mother), m_father(other.m_father), m_bastard(other.m_bastard),
          m_date(other.m_date)
    {
    }
    CUnbornChild& operator=(const CUnbornChild& other)
    {
        m_mother = other.m_mother;
        m_father = other.m_father;
        m_bastard = other.m_bastard;
        m_date = other.m_date;
        return *this;
    }

    const CCharacterRef& GetMother() const { return m_mother; }
    const CCharacterRef& GetFather() const { return m_father; }
    bool IsBastard() const { return m_bastard; }
    const CDate& GetDate() const { return m_date; }

    // The child is born: a new character of these parents, given to the
    // family database and listed among the children of the parents who
    // still exist (birth.cpp).
    CCharacter& CreateCharacter();

    // "mother", "father", "date", and "is_bastard" when set.
    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

private:
    CCharacterRef m_mother;
    CCharacterRef m_father;
    bool m_bastard = false;
    CDate m_date;
};

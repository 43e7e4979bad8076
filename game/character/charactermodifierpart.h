// One of the sums a character keeps and rebuilds every month
// (CCharacter::RecalculateModifiers). His attribute parts are shown under his
// display name, his name with his offices; that name is built from texts
// (titles, offices, parties in the language of the moment), so it is built
// when a reader asks for it rather than at every rebuild, and it is never
// older than the character.
//
// Thread use: the main thread only.
#pragma once

#include "game/definitions/modifier.h"

#include <string>
#include <utility>

class CCharacter;

class CCharacterModifierPart final : public CNamedModifier
{
public:
    // From now on named by the character's display name as he has it when
    // asked; he must live as long as this part. SetName ends it.
    void ShowDisplayNameOf(const CCharacter& character) { m_shownAs = &character; }
    // A name of its own, as CNamedModifier::SetName.
    void SetName(std::string name)
    {
        m_shownAs = nullptr;
        m_scaledFrom = nullptr;
        CNamedModifier::SetName(std::move(name));
    }
    std::string GetName() const override;

    // --- A bonus made as a scaled copy ---
    // A bonus part is a copy of a static modifier times a whole factor, and
    // the same source and factor make the same values: the part remembers
    // what it was last made from, so that a rebuild with both unchanged
    // keeps it as it is. Whoever changes the part's values otherwise
    // (a loaded game's sums, a test) forgets it first.
    bool IsScaledCopyOf(const CModifier& source, CFixedPoint factor) const
    {
        return m_scaledFrom == &source && m_scaledBy == factor.GetThousandths();
    }
    void NoteScaledCopyOf(const CModifier& source, CFixedPoint factor)
    {
        m_scaledFrom = &source;
        m_scaledBy = factor.GetThousandths();
    }
    void ForgetScaledCopy() { m_scaledFrom = nullptr; }

private:
    const CCharacter* m_shownAs = nullptr;
    const CModifier* m_scaledFrom = nullptr;
    int32_t m_scaledBy = 0;
};

// Naming new characters from the lists of their culture group. The number
// and order of the synchronised draws below are part of the game's rules:
// every machine of a network game must make the same draws.
#include "game/definitions/culture.h"

#include "engine/platform/random.h"
#include "engine/platform/strings.h"
#include "game/definitions/characterview.h"
#include "game/definitions/femininename.h"
#include "game/definitions/stringlist.h"

#include <algorithm>

namespace
{
// Trace tags of the draws.
constexpr int32_t TAG_NAME = 38;
constexpr int32_t TAG_FATHERS_NAME = 52;

// An entry drawn from a list; "" without a draw when the list is empty, so
// that an empty list divides nothing by zero and every machine does the same.
std::string Draw(const std::vector<std::string>& names, size_t count)
{
    if (count == 0)
        return std::string();
    return names[static_cast<size_t>(Random(TAG_NAME)) % count];
}

const CCharacterView* Resolve(const CIdRef& reference)
{
    return reference.Get<CCharacterView>();
}
} // namespace

bool CCultureGroup::IsUsable(const CCharacterView* forebear, const CStringList* namesToAvoid) const
{
    return forebear != nullptr && forebear->IsValid() && forebear->GetCulture() != nullptr &&
           &forebear->GetCulture()->GetCultureGroup() == this &&
           (namesToAvoid == nullptr || !namesToAvoid->Contains(forebear->GetPersonalName()));
}

std::string CCultureGroup::GenerateCharacterName(bool female, const CCharacterView* father,
                                                 const CStringList* namesToAvoid) const
{
    if (father != nullptr && father->IsValid()) {
        if (female) {
            // Daughters take the ordinal names in the order of their birth.
            int32_t daughters = 0;
            for (const CIdRef& child : father->GetChildren())
                if (const CCharacterView* sibling = Resolve(child); sibling != nullptr && sibling->IsFemale())
                    ++daughters;
            if (static_cast<size_t>(daughters) < m_femaleOrderNames.size())
                return m_femaleOrderNames[static_cast<size_t>(daughters)];
            if (const CCharacterView* grandmother = Resolve(father->GetMotherRef()); IsUsable(grandmother, namesToAvoid))
                return grandmother->GetPersonalName();
        } else {
            // Sons are named after their grandfather or great-grandfather.
            if (const CCharacterView* grandfather = Resolve(father->GetFatherRef());
                grandfather != nullptr && grandfather->IsValid()) {
                if (IsUsable(grandfather, namesToAvoid))
                    return grandfather->GetPersonalName();
                if (const CCharacterView* greatGrandfather = Resolve(grandfather->GetFatherRef());
                    IsUsable(greatGrandfather, namesToAvoid))
                    return greatGrandfather->GetPersonalName();
            }
            // or, one time in four, after their father.
            const bool fatherOfThisGroup =
                father->GetCulture() != nullptr && &father->GetCulture()->GetCultureGroup() == this;
            if (!father->IsFemale() && fatherOfThisGroup &&
                (namesToAvoid == nullptr || !namesToAvoid->Contains(father->GetPersonalName())) &&
                Random(TAG_FATHERS_NAME) % 4 == 0)
                return father->GetPersonalName();
        }
    }
    if (!female)
        return Draw(m_maleNames, m_maleNames.size());
    if (!m_femaleOrderNames.empty())
        return Draw(m_femaleOrderNames, std::min<size_t>(3, m_femaleOrderNames.size()));
    return Draw(m_femaleNames, m_femaleNames.size());
}

std::string CCultureGroup::GenerateNickname(const CCharacterView& character) const
{
    if (character.IsValid()) {
        if (const CCharacterView* father = Resolve(character.GetFatherRef()); father != nullptr && father->IsValid()) {
            if (character.IsFemale())
                return m_name == "latin" ? MakeFeminineName(father->GetNickname(), false) : std::string();
            if (!father->GetNickname().empty())
                return father->GetNickname();
        }
    }
    if (character.IsFemale())
        return std::string();
    return Draw(m_nicknames, m_nicknames.size());
}

std::string CCultureGroup::PickRandomFamily(const std::string& familyToAvoid) const
{
    if (m_families.empty())
        return std::string();
    size_t position = static_cast<size_t>(Random(TAG_NAME)) % m_families.size();
    if (m_families[position].first == familyToAvoid) {
        if (position + 1 < m_families.size())
            ++position;
        else if (position > 0)
            --position;
    }
    return m_families[position].first;
}

std::string CCultureGroup::GetFemaleFamilyName(const std::string& familyName) const
{
    std::string wanted = familyName;
    MakeLower(wanted);
    for (const CFamily& family : m_families) {
        std::string masculine = family.first;
        MakeLower(masculine);
        if (masculine == wanted)
            return family.second;
    }
    return std::string();
}

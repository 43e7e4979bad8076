// Birth: an expected child becomes a character, who takes his place, sex,
// culture, religion, country, family, names and inherited traits from his
// parents and their countries, and his portrait genes.
#include "engine/platform/random.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/character/family.h"
#include "game/character/trait.h"
#include "game/character/unbornchild.h"
#include "game/country/country.h"
#include "game/definitions/culture.h"
#include "game/definitions/government.h"
#include "game/definitions/religion.h"
#include "game/definitions/stringlist.h"
#include "game/map/gamelink.h"
#include "game/map/province.h"

#include <algorithm>
#include <map>
#include <vector>

namespace
{
// Trace number of the draws of a birth.
constexpr int32_t TAG_BIRTH = 35;

int32_t Draw(int32_t modulo)
{
    return Random(TAG_BIRTH) % modulo;
}

// The parent a reference names; the null character stands for a parent who
// no longer exists.
CCharacter& Parent(const CIdRef& reference)
{
    CCharacter* parent = FindCharacter(reference);
    return parent != nullptr ? *parent : CCharacter::GetNullCharacter();
}

template <typename T>
bool Exists(const T* type)
{
    return type != nullptr && type->IsValid();
}

// The inheritance of a culture or a religion: the father's with a chance
// weighted by his charisma, the mother's by hers, else the home country's;
// when that is no real type either, the father's and then the mother's
// employer country's.
template <typename T, typename OfParent, typename OfCountry>
const T* Inherit(int32_t roll, int32_t fatherWeight, int32_t motherWeight, const CCharacter& father,
                 const CCharacter& mother, const CCountryTag& home, OfParent ofParent, OfCountry ofCountry)
{
    const auto fromCountry = [&](const CCountryTag& tag) -> const T* {
        const CCountry* country = CountryOf(tag);
        return country != nullptr ? &ofCountry(*country) : nullptr;
    };
    const T* result = nullptr;
    if (Exists(ofParent(father)) && roll <= fatherWeight)
        result = ofParent(father);
    else if (Exists(ofParent(mother)) && roll <= fatherWeight + motherWeight)
        result = ofParent(mother);
    else
        result = fromCountry(home);
    if (!Exists(result))
        result = fromCountry(father.GetEmployerTag());
    if (!Exists(result))
        result = fromCountry(mother.GetEmployerTag());
    return result;
}

bool IsPrimaryHeir(const CCountry* country, const CCharacter& character)
{
    return country != nullptr && !country->GetHeirs().empty() &&
           country->GetHeirs().front().GetId() == character.GetId() && character.IsValid();
}
} // namespace

void CCharacter::InitNewborn(bool recordHistory)
{
    m_fertility = CFixedPoint::FromThousandths(200 + 100 * Draw(8));
    m_health = CFixedPoint::FromThousandths(100 * (Draw(9) + 1));
    RegisterNewId();

    const CDate today = GetToday();
    CCharacter& father = Parent(m_father);
    CCharacter& mother = Parent(m_mother);
    const CProvince* birthPlace = mother.IsValid() ? mother.GetLocation() : nullptr;
    m_province = birthPlace != nullptr ? birthPlace->GetId() : 0;
    m_homeCountry = mother.GetEmployerTag();
    m_birthDate = today;
    m_female = Draw(100) >= 51;

    const int32_t fatherWeight = father.GetEffectiveAttribute(ATTRIBUTE_CHARISMA);
    const int32_t motherWeight = mother.GetEffectiveAttribute(ATTRIBUTE_CHARISMA);
    const int32_t total = 20 + fatherWeight + motherWeight;
    m_culture = Inherit<CCulture>(
        Draw(total), fatherWeight, motherWeight, father, mother, m_homeCountry,
        [](const CCharacter& parent) { return parent.GetCulture(); },
        [](const CCountry& country) -> const CCulture& { return country.GetPrimaryCulture(); });
    m_religion = Inherit<CReligion>(
        Draw(total), fatherWeight, motherWeight, father, mother, m_homeCountry,
        [](const CCharacter& parent) { return parent.GetReligion(); },
        [](const CCountry& country) -> const CReligion& { return country.GetReligion(); });
    if (recordHistory)
        AddHistoryEntry(KEYWORD_BIRTH, std::string("yes"), today);

    // His country: his mother's when his father is dead (or unknown) or she
    // rules, else his father's. A child of an unknown father also takes his
    // mother's family.
    const bool fatherGone = !father.IsValid() || (father.GetDeathDate().GetYear() > 1 && !father.IsAlive(today));
    const bool motherRules = mother.IsValid() && mother.IsLiving(today) && mother.IsRuler();
    m_country = fatherGone || motherRules ? mother.GetEmployerTag() : father.GetEmployerTag();
    CCountry* country = CountryOf(m_country);
    if (country != nullptr)
        country->AddCharacter(*this);

    const bool mothersFamily = m_bastard || !father.IsValid() || mother.IsRuler() || IsPrimaryHeir(country, mother);
    const CCharacter& namingParent = mothersFamily ? mother : father;
    if (!namingParent.GetFamilyName().empty())
        SetFamilyName(namingParent.GetFamilyName());

    // Names borne by two or more of the court's members of his sex and
    // family are not given again.
    CStringList excluded;
    if (country != nullptr) {
        std::map<std::string, int32_t> counts;
        std::vector<std::string> order;
        for (const CIdRef& memberRef : country->GetCharacters()) {
            const CCharacter* member = FindCharacter(memberRef);
            if (member == nullptr || member == this || member->IsFemale() != m_female ||
                member->GetFamilyName() != m_familyName)
                continue;
            if (counts[member->GetPersonalName()]++ == 0)
                order.push_back(member->GetPersonalName());
        }
        for (const std::string& name : order)
            if (counts[name] > 1)
                excluded.Add(name);
    }
    if (Exists(m_culture)) {
        const CCultureGroup& group = m_culture->GetCultureGroup();
        m_personalName = group.GenerateCharacterName(m_female, namingParent.IsValid() ? &namingParent : nullptr,
                                                     &excluded);
        m_nickname = group.GenerateNickname(*this);
    }
    SetName(BuildFullName());

    // A parent who is gone stands here as the null character: nobody's
    // relative, of no family.
    const CTrait& inbred = CTraitDatabase::GetInstance().GetTrait("inbred");
    if (inbred.IsValid()) {
        int32_t chance = 0;
        if (mother.IsCloseRelative(father))
            chance = 20;
        else if (father.GetFamilyName() == mother.GetFamilyName())
            chance = 5;
        if (chance > 0 && Draw(100) < chance)
            AddTrait(inbred);
    }

    std::vector<const CTrait*> inheritable;
    for (const CCharacter* parent : {&mother, &father})
        for (const auto* node = parent->GetTraits().GetHead(); node != nullptr; node = node->GetNext())
            if (node->GetValue()->IsCongenital())
                inheritable.push_back(node->GetValue());
    if (!inheritable.empty()) {
        int32_t count = std::min(Draw(static_cast<int32_t>(inheritable.size())), 3);
        while (count >= 1 && !inheritable.empty()) {
            const CTrait* trait = inheritable[static_cast<size_t>(Draw(static_cast<int32_t>(inheritable.size())))];
            if (CanHaveTrait(*trait)) {
                AddTrait(*trait);
                --count;
            }
            inheritable.erase(std::find(inheritable.begin(), inheritable.end(), trait));
        }
    }

    if (!HasDna())
        GenerateDna(4);
    RecalculateModifiers();
    if (country != nullptr && country->GetGovernment().GetKind() == GOVERNMENT_MONARCHY) {
        const CCharacter* ruler = country->GetMonarch().Get<CCharacter>();
        if (ruler != nullptr && ruler->GetFamilyName() == m_familyName)
            country->RecalculateHeirs();
    }
}

CCharacter& CUnbornChild::CreateCharacter()
{
    auto* child = new CCharacter();
    child->SetMotherRef(m_mother);
    child->SetFatherRef(m_father);
    child->SetBastard(m_bastard);
    child->InitNewborn(true);
    CFamilyDatabase::GetInstance().AddCharacter(*child);
    for (CCharacterRef* parentRef : {&m_father, &m_mother})
        if (CCharacter* parent = ResolveCharacter(*parentRef))
            parent->AddChild(MakeCharacterRef(*child));
    return *child;
}

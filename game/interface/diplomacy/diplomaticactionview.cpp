#include "game/interface/diplomacy/diplomaticactionview.h"

#include "engine/gui/listbox.h"
#include "game/character/character.h"
#include "game/character/job.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/province.h"

CDiplomaticActionView::CDiplomaticActionView(const CCountryTag& actor, CProvince* province) : m_actor(actor)
{
    SetProvince(province);
    ChooseEnvoy();
}

CCountryTag CDiplomaticActionView::TargetFor(const CProvince& province, const CCountryTag& actor)
{
    if (province.GetOwner().GetIndex() == actor.GetIndex()) {
        const CCountryTag barbarians = GetCountryDatabase().FindTag(BARBARIANS);
        if (barbarians.GetIndex() != 0 && (province.GetController().GetIndex() == barbarians.GetIndex() ||
                                           province.GetControllerOrBesieger().GetIndex() == barbarians.GetIndex()))
            return barbarians;
    }
    return province.GetOwner();
}

void CDiplomaticActionView::SetActor(const CCountryTag& actor)
{
    if (actor.GetIndex() == m_actor.GetIndex())
        return;
    m_actor = actor;
    m_envoy = CIdRef();
}

void CDiplomaticActionView::SetProvince(CProvince* province)
{
    m_target = province != nullptr ? TargetFor(*province, m_actor) : CCountryTag();
}

void CDiplomaticActionView::Fill(CListBox* list, const std::string&)
{
    if (list != nullptr)
        list->DestroyAllRows();
}

void CDiplomaticActionView::Update(CListBox*)
{
    if (!HasValidEnvoy())
        ChooseEnvoy();
}

const CCharacter* CDiplomaticActionView::GetEnvoy() const
{
    const auto* envoy = m_envoy.Get<CCharacter>();
    return envoy != nullptr && envoy->IsValid() ? envoy : nullptr;
}

bool CDiplomaticActionView::HasValidEnvoy() const
{
    const CCharacter* envoy = GetEnvoy();
    return envoy != nullptr && CanActAsEnvoy(*envoy, m_actor);
}

void CDiplomaticActionView::ChooseEnvoy()
{
    m_envoy = CIdRef();
    const CCountry* country = m_actor.GetCountry();
    if (country == nullptr)
        return;
    for (const CIdRef& member : country->GetCharacters())
        if (const auto* character = member.Get<CCharacter>();
            character != nullptr && character->IsValid() && CanActAsEnvoy(*character, m_actor)) {
            m_envoy = member;
            return;
        }
}

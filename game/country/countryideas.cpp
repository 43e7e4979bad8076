// The ideas a country has adopted, one per idea slot of its government.
#include "game/country/country.h"
#include "game/history/countryhistory.h"

#include "engine/script/keywordids.h"
#include "game/definitions/government.h"
#include "game/definitions/idea.h"
#include "game/map/gamelink.h"

#include <algorithm>

void CCountry::FitIdeaSlots()
{
    // New slots point to the shared "no idea" object, not to null, so the other methods can call
    // IsValid on every entry. With fewer slots than before, the ideas at the end are dropped.
    m_ideas.resize(static_cast<size_t>(std::max(m_government->GetIdeaSlotTotal(), 0)), &GetNoIdea());
}

int32_t CCountry::GetNumOfIdeas() const
{
    return static_cast<int32_t>(
        std::count_if(m_ideas.begin(), m_ideas.end(), [](const CIdea* idea) { return idea->IsValid(); }));
}

int32_t CCountry::GetFreeIdeaSlots() const
{
    // Can fall below 0 when the list has not yet been fitted to a government with fewer slots.
    return m_government->GetIdeaSlotTotal() - GetNumOfIdeas();
}

void CCountry::SetIdea(const CIdea& idea, int32_t slot, bool record)
{
    FitIdeaSlots();
    // An idea already held is not taken twice, and a slot outside the list changes nothing.
    if (std::find(m_ideas.begin(), m_ideas.end(), &idea) != m_ideas.end() || slot < 0 ||
        slot >= static_cast<int32_t>(m_ideas.size()))
        return;
    const CIdea*& held = m_ideas[static_cast<size_t>(slot)];
    // The outgoing idea is filed before the slot is overwritten, while it can still be read from
    // there.
    if (record && held->IsValid())
        AddHistoryEntry(std::make_shared<CCountryHistoryIdea>(this, *held, false), GetToday());
    held = &idea;
    if (record)
        AddHistoryEntry(std::make_shared<CCountryHistoryIdea>(this, idea, true), GetToday());
}

void CCountry::AddIdea(const CIdea& idea, bool record)
{
    FitIdeaSlots();
    // Takes the first empty slot; with none left the idea is not added.
    const auto empty = std::find_if(m_ideas.begin(), m_ideas.end(), [](const CIdea* held) { return !held->IsValid(); });
    if (empty != m_ideas.end())
        SetIdea(idea, static_cast<int32_t>(empty - m_ideas.begin()), record);
}

bool CCountry::HasIdeaSlotsFilled() const
{
    for (const CIdeaGroup* group : GetIdeaDatabase().GetGroups()) {
        const auto held = std::count_if(m_ideas.begin(), m_ideas.end(), [&](const CIdea* idea) {
            return idea->IsValid() && idea->GetGroup().GetIndex() == group->GetIndex();
        });
        // The count must match exactly, so too many ideas in a group fail as well as too few.
        if (held != m_government->GetIdeaSlots(group->GetIndex()))
            return false;
    }
    return true;
}

void CCountry::RemoveIdea(const CIdea& idea)
{
    // The slot is emptied but stays, so the other ideas keep their positions.
    if (const auto held = std::find(m_ideas.begin(), m_ideas.end(), &idea); held != m_ideas.end())
        *held = &GetNoIdea();
}

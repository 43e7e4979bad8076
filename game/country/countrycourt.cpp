/*
 * Gives the country its court functions, nearly all of them by passing the country on to CCourt,
 * where the rules are applied. The few methods that work here read or change the country's own
 * fields: the succession law, the heirs, the titled posts, the monarch and the diplomats. A change
 * to how a court behaves therefore belongs in CCourt, while these methods keep the callers' view
 * of it the same.
 */
#include "game/country/country.h"
#include "game/history/countryhistory.h"
#include "game/character/character.h"
#include "game/character/characterhistory.h"
#include "game/character/court.h"
#include "engine/script/token.h"
#include "game/map/gamelink.h"

#include <algorithm>

// The law is stored before the heirs are recalculated, so that CCourt finds the new one in the
// country. For a country not in the game only the law changes and its heir list stays as it was.
void CCountry::SetSuccessionLaw(int32_t law)
{
    m_successionLaw = law;
    if (IsInGame())
        RecalculateHeirs();
}

// The order of the heir list matters: its first entry is the primary heir. An empty list gives an
// empty id.
CId CCountry::GetPrimaryHeirId() const
{
    return m_heirs.empty() ? CId() : m_heirs.front().GetId();
}

// An unknown post gives an empty id, just as a listed post holding one would, so callers cannot
// tell the two apart.
CId CCountry::GetTitleHolderId(const std::string& post) const
{
    for (const auto& [name, holder] : m_titledPosts)
        if (name == post)
            return holder;
    return CId();
}

// Changes only a post already in the list; an unknown name is ignored and not added.
void CCountry::SetTitleHolder(const std::string& post, const CId& holder)
{
    for (auto& [name, held] : m_titledPosts)
        if (name == post) {
            held = holder;
            return;
        }
}

// Without record only the monarch and the start of the reign change; the histories and the dated
// list of rulers stay untouched.
void CCountry::InstallMonarch(const CIdRef& character, bool record)
{
    m_monarch = character;
    m_reignStart = GetToday();
    if (record) {
        auto entry = std::make_shared<CCountryHistoryRuler>(this);
        entry->SetRuler(character);
        AddHistoryEntry(entry, GetToday());
        // The reign is dated as the history dates it, as a loaded game
        // rebuilds the list from that entry.
        AddRulerByDate(character, GetToday());
        // The reference may find no character; the country's own entries above are made all the
        // same, and only the character's history goes without one.
        if (CCharacter* ruler = character.Get<CCharacter>())
            ruler->AddHistoryEntry(std::make_shared<CCharacterHistoryRuler>(ruler, m_tag), GetToday());
    }
}

// Compares ids, so the character need not be looked up. An id that is not listed changes nothing,
// and the test before erase is needed because erasing the end iterator is undefined.
void CCountry::RemoveDiplomat(const CId& character)
{
    const auto found = std::find_if(m_diplomats.begin(), m_diplomats.end(),
                                    [&character](const CIdRef& diplomat) { return diplomat.GetId() == character; });
    if (found != m_diplomats.end())
        m_diplomats.erase(found);
}

void CCountry::AddCharacter(CCharacter& character)
{
    CCourt::AddCharacter(*this, character);
}

bool CCountry::IsRulerCandidate(CCharacter& character, bool ignoreTerm) const
{
    return CCourt::IsRulerCandidate(*this, character, ignoreTerm);
}

bool CCountry::CanBribe(CCharacter& character) const
{
    return CCourt::CanBribe(*this, character);
}

void CCountry::DissolveCourt()
{
    CCourt::DissolveCourt(*this);
}

// Both parameters have the same type, so swapped arguments would still compile: the target comes
// first. The same holds for GetAssassinationChance.
CFixedPoint CCountry::GetIntrigueChance(CCharacter& target, CCharacter& intriguer)
{
    return CCourt::GetIntrigueChance(target, intriguer);
}

CFixedPoint CCountry::GetAssassinationChance(CCharacter& target, CCharacter& actor)
{
    return CCourt::GetAssassinationChance(target, actor);
}

void CCountry::UpdateCourt(bool fillRepublicList)
{
    CCourt::UpdateCourt(*this, fillRepublicList);
}

void CCountry::FillVacantPosts()
{
    CCourt::FillVacantPosts(*this);
}

void CCountry::RebuildPostHolders()
{
    CCourt::RebuildPostHolders(*this);
}

void CCountry::UpdateClanChiefs()
{
    CCourt::UpdateClanChiefs(*this);
}

void CCountry::ValidatePartyLeaders()
{
    CCourt::ValidatePartyLeaders(*this);
}

void CCountry::RecalculateHeirs()
{
    CCourt::RecalculateHeirs(*this);
}

// The pointer is passed on untested, so CCourt decides what a null character gives.
bool CCountry::CanImprison(CCharacter* character) const
{
    return CCourt::CanImprison(*this, character);
}

bool CCountry::CanSmear(CCharacter* character) const
{
    return CCourt::CanSmear(*this, character);
}

bool CCountry::IsSuccessionContested() const
{
    return CCourt::IsSuccessionContested(*this);
}

bool CCountry::CanAssassinate(CCharacter* character) const
{
    return CCourt::CanAssassinate(*this, character);
}

void CCountry::SetMonarch(CCharacter& ruler)
{
    CCourt::SetMonarch(*this, ruler);
}

void CCountry::ChooseNewRuler()
{
    CCourt::ChooseNewRuler(*this);
}

void CCountry::RemoveCharacter(CCharacter& character, bool full)
{
    CCourt::RemoveCharacter(*this, character, full);
}

void CCountry::OnCharacterDeath(CCharacter& character)
{
    CCourt::OnCharacterDeath(*this, character);
}

void CCountry::ArrangeMarriages()
{
    CCourt::ArrangeMarriages(*this);
}

// The list is handed on without being cleared, so entries the caller left in it reach CCourt too.
void CCountry::GatherCivilWarFollowers(CCharacter* leaderA, CCharacter* leaderB, std::vector<CCharacter*>& followers,
                                       bool includeGovernors)
{
    CCourt::GatherCivilWarFollowers(*this, leaderA, leaderB, followers, includeGovernors);
}

int32_t CCountry::GetSenateApproval(const std::array<int32_t, PARTY_COUNT>& opinions, std::string& text)
{
    // Cleared first, so that nothing from an earlier call is left in the caller's text.
    text.clear();
    return CCourt::GetSenateApproval(*this, opinions, &text);
}

// For callers that need only the number: the null pointer stands for no text wanted.
int32_t CCountry::GetSenateApproval(const std::array<int32_t, PARTY_COUNT>& opinions)
{
    return CCourt::GetSenateApproval(*this, opinions, nullptr);
}

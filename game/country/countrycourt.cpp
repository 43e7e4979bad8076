#include "game/country/country.h"
#include "game/country/courtrules.h"
#include "engine/script/token.h"
#include "game/map/gamelink.h"

#include <algorithm>

namespace
{
CCourtRules* g_rules = nullptr;
} // namespace

void SetCourtRules(CCourtRules* rules)
{
    g_rules = rules;
}

CCourtRules* GetCourtRules()
{
    return g_rules;
}

void CCountry::SetSuccessionLaw(int32_t law)
{
    m_successionLaw = law;
    if (IsInGame())
        RecalculateHeirs();
}

CId CCountry::GetPrimaryHeirId() const
{
    return m_heirs.empty() ? CId() : m_heirs.front().GetId();
}

CId CCountry::GetTitleHolderId(const std::string& post) const
{
    for (const auto& [name, holder] : m_titledPosts)
        if (name == post)
            return holder;
    return CId();
}

void CCountry::SetTitleHolder(const std::string& post, const CId& holder)
{
    for (auto& [name, held] : m_titledPosts)
        if (name == post) {
            held = holder;
            return;
        }
}

void CCountry::InstallMonarch(const CIdRef& character, bool record)
{
    m_monarch = character;
    m_reignStart = GetToday();
    if (record)
        AddHistoryEntry(CHistoryEntry(KEYWORD_MONARCH, static_cast<int32_t>(character.GetId().GetNumber())),
                        GetToday());
}

void CCountry::RemoveDiplomat(const CId& character)
{
    const auto found = std::find_if(m_diplomats.begin(), m_diplomats.end(),
                                    [&character](const CIdRef& diplomat) { return diplomat.GetId() == character; });
    if (found != m_diplomats.end())
        m_diplomats.erase(found);
}

void CCountry::AddCharacter(CCharacter& character)
{
    if (g_rules != nullptr)
        g_rules->AddCharacter(*this, character);
}

bool CCountry::IsRulerCandidate(CCharacter& character, bool ignoreTerm) const
{
    return g_rules != nullptr && g_rules->IsRulerCandidate(*this, character, ignoreTerm);
}

bool CCountry::CanBribe(CCharacter& character) const
{
    return g_rules != nullptr && g_rules->CanBribe(*this, character);
}

void CCountry::DissolveCourt()
{
    if (g_rules != nullptr)
        g_rules->DissolveCourt(*this);
}

CFixedPoint CCountry::GetIntrigueChance(CCharacter& target, CCharacter& intriguer)
{
    return g_rules != nullptr ? g_rules->GetIntrigueChance(target, intriguer) : CFixedPoint();
}

CFixedPoint CCountry::GetAssassinationChance(CCharacter& target, CCharacter& actor)
{
    return g_rules != nullptr ? g_rules->GetAssassinationChance(target, actor) : CFixedPoint();
}

void CCountry::UpdateCourt(bool fillRepublicList)
{
    if (g_rules != nullptr)
        g_rules->UpdateCourt(*this, fillRepublicList);
}

void CCountry::FillVacantPosts()
{
    if (g_rules != nullptr)
        g_rules->FillVacantPosts(*this);
}

void CCountry::RebuildPostHolders()
{
    if (g_rules != nullptr)
        g_rules->RebuildPostHolders(*this);
}

void CCountry::UpdateClanChiefs()
{
    if (g_rules != nullptr)
        g_rules->UpdateClanChiefs(*this);
}

void CCountry::ValidatePartyLeaders()
{
    if (g_rules != nullptr)
        g_rules->ValidatePartyLeaders(*this);
}

void CCountry::RecalculateHeirs()
{
    if (g_rules != nullptr)
        g_rules->RecalculateHeirs(*this);
}

bool CCountry::CanImprison(CCharacter* character) const
{
    return g_rules != nullptr && g_rules->CanImprison(*this, character);
}

bool CCountry::CanSmear(CCharacter* character) const
{
    return g_rules != nullptr && g_rules->CanSmear(*this, character);
}

bool CCountry::IsSuccessionContested() const
{
    return g_rules != nullptr && g_rules->IsSuccessionContested(*this);
}

bool CCountry::CanAssassinate(CCharacter* character) const
{
    return g_rules != nullptr && g_rules->CanAssassinate(*this, character);
}

void CCountry::SetMonarch(CCharacter& ruler)
{
    if (g_rules != nullptr)
        g_rules->SetMonarch(*this, ruler);
}

void CCountry::ChooseNewRuler()
{
    if (g_rules != nullptr)
        g_rules->ChooseNewRuler(*this);
}

void CCountry::RemoveCharacter(CCharacter& character, bool full)
{
    if (g_rules != nullptr)
        g_rules->RemoveCharacter(*this, character, full);
}

void CCountry::OnCharacterDeath(CCharacter& character)
{
    if (g_rules != nullptr)
        g_rules->OnCharacterDeath(*this, character);
}

void CCountry::ArrangeMarriages()
{
    if (g_rules != nullptr)
        g_rules->ArrangeMarriages(*this);
}

void CCountry::GatherCivilWarFollowers(CCharacter* leaderA, CCharacter* leaderB, std::vector<CCharacter*>& followers,
                                       bool includeGovernors)
{
    if (g_rules != nullptr)
        g_rules->GatherCivilWarFollowers(*this, leaderA, leaderB, followers, includeGovernors);
}

int32_t CCountry::GetSenateApproval(const std::array<int32_t, PARTY_COUNT>& opinions, std::string& text)
{
    text.clear();
    return g_rules != nullptr ? g_rules->GetSenateApproval(*this, opinions, text) : 0;
}

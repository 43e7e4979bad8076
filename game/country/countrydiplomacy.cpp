// The diplomatic actions a country is offered towards another country, the
// barbarians or itself, each made from its keyword by
// CreateDiplomaticActionOfKind.
#include "game/country/country.h"

#include "engine/script/keywordids.h"
#include "game/definitions/characterview.h"
#include "game/diplomacy/diplomaticactions.h"
#include "game/map/gamelink.h"
#include "game/military/hordes.h"

#include <algorithm>

namespace
{
// Whether a character of the list is a prisoner the test accepts.
template <typename Test>
bool AnyPrisoner(const std::vector<CIdRef>& characters, Test test)
{
    // An empty list has no prisoner, so the answer is false.
    return std::any_of(characters.begin(), characters.end(), [&](const CIdRef& reference) {
        // A reference may find no character. The null check comes first, so the test is handed a
        // character that was found and is a prisoner.
        const CCharacterView* character = reference.Get<CCharacterView>();
        return character != nullptr && character->IsPrisoner() && test(*character);
    });
}
} // namespace

std::unique_ptr<CDiplomaticAction> CCountry::CreateDiplomaticAction(int32_t keywordId, const CCountryTag& recipient,
                                                                    bool offer, CProvince* subject) const
{
    // The new action is used without a null check, so the keyword must be one the factory knows.
    // The province may be null: GetDiplomaticActions passes on whatever subject it was given.
    std::unique_ptr<CDiplomaticAction> action = CreateDiplomaticActionOfKind(keywordId);
    action->SetTargetProvince(subject);
    action->SetActor(m_tag);
    action->SetRecipient(recipient);
    action->SetValue(offer);
    return action;
}

void CCountry::GetDiplomaticActions(std::vector<std::unique_ptr<CDiplomaticAction>>& list,
                                    const CCountryTag& recipient, CProvince* subject) const
{
    list.clear();
    const CCountry* other = recipient.GetCountry();
    // A civil war opponent is offered nothing, and the list stays empty. The barbarian tag has to
    // find a country as well, since this check precedes the horde branch.
    if (other == nullptr || recipient.GetIndex() == m_civilWarOpponent.GetIndex())
        return;
    // For ties that can be switched, callers pass the negated present state. Without an alliance
    // the value is true, with one it is false.
    const auto offer = [&](int32_t keywordId, bool value = true) {
        list.push_back(CreateDiplomaticAction(keywordId, recipient, value, subject));
    };

    if (recipient.IsBarbarian()) {
        // No horde while no game runs.
        const CHordes* hordes = GetHordes();
        // An army is looked up only when both the hordes and the province are there, so a non-null
        // army also proves that both pointers can be used below.
        const CUnit* army = hordes != nullptr && subject != nullptr ? hordes->FindHordeArmy(*subject) : nullptr;
        if (army == nullptr)
            return;
        if (hordes->HordeHoldsProvinceOf(*subject, m_tag)) {
            offer(KEYWORD_BARBARIAN_SETTLE);
            offer(KEYWORD_BARBARIAN_CREATE_CLIENT);
        }
        offer(KEYWORD_BARBARIAN_DEMAND_SURRENDER);
        offer(KEYWORD_BARBARIAN_PAYOFF);
        // The list was cleared on entry and holds only horde actions here, so each of them gets
        // the army.
        for (const auto& action : list)
            action->SetHordeArmy(*army);
        return;
    }

    const bool towardsOther = !(recipient == m_tag);
    const CCountryRelation& relation = GetRelation(recipient);
    if (towardsOther) {
        offer(relation.IsAtWar() ? KEYWORD_REQUESTPEACE : KEYWORD_DECLAREWAR);
        offer(KEYWORD_ALLIANCEACTION, !relation.HasAlliance());
        if (!m_subject)
            offer(KEYWORD_GUARANTEEACTION);
        offer(KEYWORD_MILACCESS, !relation.HasMilitaryAccess());
        // Read from the other country's side: what counts is whether it already has access here.
        offer(KEYWORD_OFFERMILACCESS, !other->GetRelation(m_tag).HasMilitaryAccess());
        offer(KEYWORD_DEMANDTRIBUTEACTION, !relation.OtherPaysTribute());
        offer(KEYWORD_OFFERTRIBUTEACTION, !relation.OtherReceivesTribute());
        if (m_atWar && relation.HasAlliance())
            offer(KEYWORD_CALLACTION);
        // Ransom looks through the other country's characters for prisoners whose home is this
        // country. Release, further down, looks through this country's own list for prisoners
        // bearing its own tag.
        if (AnyPrisoner(other->GetCharacters(),
                        [&](const CCharacterView& character) { return character.GetPrisonerHome() == m_tag; }))
            offer(KEYWORD_RANSOM);
        offer(KEYWORD_TRADE_ACCESS, !relation.HasTradeAccess());
        offer(KEYWORD_SUPPORTREBELS);
        offer(KEYWORD_DESECRATEHOLYSITE);
        offer(KEYWORD_SEDUCEGOVERNOR);
    } else {
        offer(KEYWORD_HOLD_TRIUMPH);
        offer(KEYWORD_FREE_HANDS);
        if (AnyPrisoner(m_characters,
                        [&](const CCharacterView& character) { return character.GetCountryTag() == m_tag; }))
            offer(KEYWORD_RELEASE);
    }
    // These three are offered towards another country and towards oneself alike.
    offer(KEYWORD_TRADE_ROUTE_ACTION);
    offer(KEYWORD_ASSASSINATE);
    offer(KEYWORD_REDUCE_CHARACTER_POPULARITY);
    if (towardsOther) {
        offer(KEYWORD_REDUCE_CHARACTER_LOYALTY);
        if (!relation.IsAtWar())
            offer(KEYWORD_GIFTACTION);
    }
}

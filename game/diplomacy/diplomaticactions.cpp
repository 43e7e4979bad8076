#include "game/diplomacy/diplomaticactions.h"

#include "game/country/country.h"
#include "game/military/unit.h"
#include "game/military/war.h"

#include <array>

void CBarbarianAction::SetHordeArmy(const CUnit& army)
{
    m_army = CIdRef(army.GetId(), army.GetName());
}

CWar* CWarAction::Execute() const
{
    const CCountryTag& actor = GetActor();
    const CCountryTag& recipient = GetRecipient();
    CCountry* attacker = actor.GetCountry();
    CCountry* defender = recipient.GetCountry();
    if (!actor.IsValid() || !recipient.IsValid() || attacker == nullptr || defender == nullptr ||
        attacker == defender || attacker->IsAtWarWith(recipient))
        return nullptr;
    const bool casusBelli = !attacker->GetRelation(recipient).GetCasusBelli().IsEmpty();
    auto war = std::make_unique<CWar>();
    war->SetStartDate(GetDate());
    war->SetActionDate(GetDate());
    war->AddAttacker(actor);
    war->AddDefender(recipient);
    war->MakeName(false, casusBelli);
    CWar& begun = GetActiveWars().Add(std::move(war));
    attacker->OnWarsChanged();
    defender->OnWarsChanged();
    return &begun;
}

namespace
{
struct SKind
{
    int32_t keyword;
    std::unique_ptr<CDiplomaticAction> (*make)();
};

template <typename T>
constexpr SKind Kind()
{
    return {T::SAVE_KEYWORD, [] { return std::unique_ptr<CDiplomaticAction>(std::make_unique<T>()); }};
}

constexpr std::array KINDS = {
    Kind<CWarAction>(),
    Kind<CPeaceAction>(),
    Kind<CAllianceAction>(),
    Kind<CAnnexAction>(),
    Kind<CGuaranteeAction>(),
    Kind<CWarnAction>(),
    Kind<CMilitaryAccessAction>(),
    Kind<COfferMilitaryAccessAction>(),
    Kind<CInsultAction>(),
    Kind<CSendGiftAction>(),
    Kind<CClaimAction>(),
    Kind<CCallAction>(),
    Kind<CReleaseAction>(),
    Kind<CSellProvinceAction>(),
    Kind<CTradeRouteAction>(),
    Kind<CVassalAction>(),
    Kind<COfferTributeAction>(),
    Kind<CAssassinateAction>(),
    Kind<CSupportRebelsAction>(),
    Kind<CDesecrateAction>(),
    Kind<CSeduceAction>(),
    Kind<CRansomAction>(),
    Kind<CTradeAccessAction>(),
    Kind<CBarbarianSurrenderAction>(),
    Kind<CBarbarianClientAction>(),
    Kind<CBarbarianPayoffAction>(),
    Kind<CBarbarianSettleAction>(),
    Kind<CHoldTriumphAction>(),
    Kind<CReducePopularityAction>(),
    Kind<CReduceLoyaltyAction>(),
    Kind<CGiveFreeHandsAction>(),
};
} // namespace

std::unique_ptr<CDiplomaticAction> CreateDiplomaticActionOfKind(int32_t keywordId)
{
    for (const SKind& kind : KINDS)
        if (kind.keyword == keywordId)
            return kind.make();
    return std::make_unique<CNullDiplomaticAction>();
}

const std::vector<int32_t>& GetDiplomaticActionKeywords()
{
    static const std::vector<int32_t> keywords = [] {
        std::vector<int32_t> result;
        for (const SKind& kind : KINDS)
            result.push_back(kind.keyword);
        return result;
    }();
    return keywords;
}

// The kinds of diplomatic action, one class each, and the factory that makes
// a fresh action from its keyword. The classes hold so far what choosing
// and addressing an action needs (the base's actor, recipient, value and
// target province; the barbarian actions also the horde's army); their
// validity, texts and execution come with the diplomatic actions.
//
//     "declarewar"                  CWarAction
//     "allianceaction"              CAllianceAction
//     "barbarian_settle"            CBarbarianSettleAction
//     ...                           (GetDiplomaticActionKeywords has them all)
//
// The keyword arrives from saves and from other machines, so an unknown one
// never yields an object shared with anyone: the factory hands out a fresh
// CNullDiplomaticAction, owned by the caller like every other action, and a
// command that carries it must be refused.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/keywordids.h"
#include "game/definitions/idref.h"
#include "game/diplomacy/diplomaticaction.h"

#include <cstdint>
#include <memory>
#include <vector>

class CWar;

// An action towards the barbarians: it deals with the army of one horde,
// kept by reference (id and name).
class CBarbarianAction : public CDiplomaticAction
{
public:
    void SetHordeArmy(const CUnit& army) override;
    const CIdRef& GetHordeArmy() const { return m_army; }

private:
    CIdRef m_army;
};

// An action of one kind: the keyword is its identity.
template <int32_t KEYWORD, typename Base = CDiplomaticAction>
class TDiplomaticActionOfKind : public Base
{
public:
    static constexpr int32_t SAVE_KEYWORD = KEYWORD;

    int32_t GetSaveKeyword() const override { return KEYWORD; }
};

// Stands for no action: the answer to an unknown keyword.
class CNullDiplomaticAction final : public TDiplomaticActionOfKind<0>
{
};

// The actor declares war on the recipient: a new war of the two, dated with
// the action's date, joins the active wars (named by whether the actor
// holds a casus belli), and both countries take their wars again. Nothing
// happens between a country and itself, with a tag that names no country,
// or when the two are at war already. The script flag marks a declaration
// made by a script rather than by a player.
class CWarAction final : public TDiplomaticActionOfKind<KEYWORD_DECLAREWAR>
{
public:
    bool IsScripted() const { return m_scripted; }
    void SetScripted(bool scripted) { m_scripted = scripted; }
    // The war begun; null when none was.
    CWar* Execute() const;

private:
    bool m_scripted = false;
};
class CPeaceAction final : public TDiplomaticActionOfKind<KEYWORD_REQUESTPEACE>
{
};
class CAllianceAction final : public TDiplomaticActionOfKind<KEYWORD_ALLIANCEACTION>
{
};
class CAnnexAction final : public TDiplomaticActionOfKind<KEYWORD_ANNEXATIONACTION>
{
};
class CGuaranteeAction final : public TDiplomaticActionOfKind<KEYWORD_GUARANTEEACTION>
{
};
class CWarnAction final : public TDiplomaticActionOfKind<KEYWORD_WARNINGACTION>
{
};
class CMilitaryAccessAction final : public TDiplomaticActionOfKind<KEYWORD_MILACCESS>
{
};
class COfferMilitaryAccessAction final : public TDiplomaticActionOfKind<KEYWORD_OFFERMILACCESS>
{
};
class CInsultAction final : public TDiplomaticActionOfKind<KEYWORD_INSULTACTION>
{
};
class CSendGiftAction final : public TDiplomaticActionOfKind<KEYWORD_GIFTACTION>
{
};
class CClaimAction final : public TDiplomaticActionOfKind<KEYWORD_CLAIMACTION>
{
};
class CCallAction final : public TDiplomaticActionOfKind<KEYWORD_CALLACTION>
{
};
class CReleaseAction final : public TDiplomaticActionOfKind<KEYWORD_RELEASE>
{
};
class CSellProvinceAction final : public TDiplomaticActionOfKind<KEYWORD_SELLPROV>
{
};
class CTradeRouteAction final : public TDiplomaticActionOfKind<KEYWORD_TRADE_ROUTE_ACTION>
{
};
class CVassalAction final : public TDiplomaticActionOfKind<KEYWORD_DEMANDTRIBUTEACTION>
{
};
class COfferTributeAction final : public TDiplomaticActionOfKind<KEYWORD_OFFERTRIBUTEACTION>
{
};
class CAssassinateAction final : public TDiplomaticActionOfKind<KEYWORD_ASSASSINATE>
{
};
class CSupportRebelsAction final : public TDiplomaticActionOfKind<KEYWORD_SUPPORTREBELS>
{
};
class CDesecrateAction final : public TDiplomaticActionOfKind<KEYWORD_DESECRATEHOLYSITE>
{
};
class CSeduceAction final : public TDiplomaticActionOfKind<KEYWORD_SEDUCEGOVERNOR>
{
};
class CRansomAction final : public TDiplomaticActionOfKind<KEYWORD_RANSOM>
{
};
class CTradeAccessAction final : public TDiplomaticActionOfKind<KEYWORD_TRADE_ACCESS>
{
};
class CBarbarianSurrenderAction final
    : public TDiplomaticActionOfKind<KEYWORD_BARBARIAN_DEMAND_SURRENDER, CBarbarianAction>
{
};
class CBarbarianClientAction final
    : public TDiplomaticActionOfKind<KEYWORD_BARBARIAN_CREATE_CLIENT, CBarbarianAction>
{
};
class CBarbarianPayoffAction final
    : public TDiplomaticActionOfKind<KEYWORD_BARBARIAN_PAYOFF, CBarbarianAction>
{
};
class CBarbarianSettleAction final
    : public TDiplomaticActionOfKind<KEYWORD_BARBARIAN_SETTLE, CBarbarianAction>
{
};
class CHoldTriumphAction final : public TDiplomaticActionOfKind<KEYWORD_HOLD_TRIUMPH>
{
};
class CReducePopularityAction final : public TDiplomaticActionOfKind<KEYWORD_REDUCE_CHARACTER_POPULARITY>
{
};
class CReduceLoyaltyAction final : public TDiplomaticActionOfKind<KEYWORD_REDUCE_CHARACTER_LOYALTY>
{
};
class CGiveFreeHandsAction final : public TDiplomaticActionOfKind<KEYWORD_FREE_HANDS>
{
};

// A new action of the keyword's kind with neutral values (actor and
// recipient "---", value true, no target), owned by the caller; a new
// CNullDiplomaticAction for any other keyword.
std::unique_ptr<CDiplomaticAction> CreateDiplomaticActionOfKind(int32_t keywordId);
// The keywords the factory knows, in the order of its table.
const std::vector<int32_t>& GetDiplomaticActionKeywords();

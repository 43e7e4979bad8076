/*
 * Maps a keyword to the class that implements it and to its text keys, through two constant tables
 * that are searched from the front. The factory builds a fresh object from the first table;
 * cloning goes through the same factory and then fills the new object from the source. The text
 * key lookup uses the second table alone, so a new kind needs a row in both: without the first it
 * cannot be read or cloned, without the second its text key is empty.
 */
#include "game/diplomacy/diplomaticactions.h"

#include "game/military/unit.h"

#include <array>

namespace
{
struct SKind
{
    int32_t keyword;
    std::unique_ptr<CDiplomaticAction> (*make)();
};

// The text keys of each kind: that of the establishing form, and of the
// cancelling one.
struct STextKeys
{
    int32_t keyword;
    const char* key;
    const char* cancelKey;
};

// A kind whose two keys are equal reads the same whatever its value. The demanded and the offered
// tribute share one cancelling key, so that key alone does not tell which of them was meant.
constexpr std::array TEXT_KEYS = {
    STextKeys{KEYWORD_TRADE_ROUTE_ACTION, "TRADEROUTE", "CANCELTRADEROUTE"},
    STextKeys{KEYWORD_DECLAREWAR, "WAR", "WAR"},
    STextKeys{KEYWORD_REQUESTPEACE, "PEACE", "PEACE"},
    STextKeys{KEYWORD_CALLACTION, "CALL", "CALL"},
    STextKeys{KEYWORD_CLAIMACTION, "CLAIM", "CLAIM"},
    STextKeys{KEYWORD_ALLIANCEACTION, "ALLIANCE", "CANCELALIANCE"},
    STextKeys{KEYWORD_ANNEXATIONACTION, "ANNEX", "ANNEX"},
    STextKeys{KEYWORD_DEMANDTRIBUTEACTION, "VASSAL", "CANCELVASSAL"},
    STextKeys{KEYWORD_OFFERTRIBUTEACTION, "OFFERTRIBUTE", "CANCELVASSAL"},
    STextKeys{KEYWORD_GUARANTEEACTION, "GUARANT", "GUARANT"},
    STextKeys{KEYWORD_WARNINGACTION, "WARN", "WARN"},
    STextKeys{KEYWORD_MILACCESS, "MILACC", "CANCELMILACC"},
    STextKeys{KEYWORD_OFFERMILACCESS, "OFFERMILACC", "REVOKEMILACC"},
    STextKeys{KEYWORD_INSULTACTION, "INSULT", "INSULT"},
    STextKeys{KEYWORD_GIFTACTION, "SENDGIFT", "SENDGIFT"},
    STextKeys{KEYWORD_SELLPROV, "SELLPROV", "SELLPROV"},
    STextKeys{KEYWORD_ASSASSINATE, "ASSASSINATE", "ASSASSINATE"},
    STextKeys{KEYWORD_REDUCE_CHARACTER_POPULARITY, "REDUCEPOPULARITY", "REDUCEPOPULARITY"},
    STextKeys{KEYWORD_REDUCE_CHARACTER_LOYALTY, "REDUCELOYALTY", "REDUCELOYALTY"},
    STextKeys{KEYWORD_SUPPORTREBELS, "SUPPORTREB", "SUPPORTREB"},
    STextKeys{KEYWORD_DESECRATEHOLYSITE, "DESECRATE", "DESECRATE"},
    STextKeys{KEYWORD_SEDUCEGOVERNOR, "SEDUCE", "SEDUCE"},
    STextKeys{KEYWORD_RANSOM, "RANSOM", "RANSOM"},
    STextKeys{KEYWORD_RELEASE, "RELEASE", "RELEASE"},
    STextKeys{KEYWORD_TRADE_ACCESS, "ASKTRADEACC", "CANCELTRADEACC"},
    STextKeys{KEYWORD_BARBARIAN_CREATE_CLIENT, "BARB_CLIENT", "BARB_CLIENT"},
    STextKeys{KEYWORD_BARBARIAN_PAYOFF, "BARB_PAYOFF", "BARB_PAYOFF"},
    STextKeys{KEYWORD_BARBARIAN_SETTLE, "BARB_SETTLE", "BARB_SETTLE"},
    STextKeys{KEYWORD_BARBARIAN_DEMAND_SURRENDER, "BARB_SURRENDER", "BARB_SURRENDER"},
    STextKeys{KEYWORD_HOLD_TRIUMPH, "HOLD_TRIMUPH", "HOLD_TRIMUPH"},
    STextKeys{KEYWORD_FREE_HANDS, "GIVE_FREE_HANDS", "GIVE_FREE_HANDS"},
};

// Takes the keyword from the class itself, so a row cannot pair a class with another's keyword.
// The lambda captures nothing, which lets it convert to the plain function pointer the row holds.
template <typename T>
constexpr SKind Kind()
{
    return {T::SAVE_KEYWORD, [] { return std::unique_ptr<CDiplomaticAction>(std::make_unique<T>()); }};
}

// The order here is the order GetDiplomaticActionKeywords reports.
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
    // Never a null pointer: the command's HandleToken calls GetSaveKeyword on the result at once
    // and knows an unknown keyword by its 0.
    return std::make_unique<CNullDiplomaticAction>();
}

std::unique_ptr<CDiplomaticAction> CloneAction(const CDiplomaticAction& source)
{
    // The copy has the class registered for the source's keyword, so CopyMembersInto can count on
    // a target of its own kind.
    std::unique_ptr<CDiplomaticAction> copy = CreateDiplomaticActionOfKind(source.GetSaveKeyword());
    copy->CopyForClone(source);
    source.CopyMembersInto(*copy);
    return copy;
}

// For KEYWORD_MILACCESS, true gives "MILACC" and false "CANCELMILACC"; a keyword without a row
// gives an empty string.
std::string GetKindTextKey(int32_t keywordId, bool value)
{
    for (const STextKeys& keys : TEXT_KEYS)
        if (keys.keyword == keywordId)
            return value ? keys.key : keys.cancelKey;
    return std::string();
}

const std::vector<int32_t>& GetDiplomaticActionKeywords()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // good.
    static const std::vector<int32_t> keywords = [] {
        std::vector<int32_t> result;
        for (const SKind& kind : KINDS)
            result.push_back(kind.keyword);
        return result;
    }();
    return keywords;
}

// The month's inventions: a country's inventions move between its illegal,
// possible and active lists as their conditions come to hold or fail, and
// possible ones are made by chance.
#include "game/country/country.h"

#include "engine/platform/random.h"
#include "engine/script/keywordids.h"
#include "game/definitions/invention.h"
#include "game/definitions/localise.h"
#include "game/map/gamelink.h"
#include "game/script/scope.h"
#include "game/script/trigger.h"

#include <algorithm>
#include <vector>

namespace
{
// These are places in m_inventions, and the rest of the country code reads list 0 by number as the
// active one, so the order cannot be changed here alone.
constexpr size_t ACTIVE = 0;
constexpr size_t POSSIBLE = 1;
constexpr size_t ILLEGAL = 2;
// What each possible invention whose trigger holds adds to the chance, and
// what a made one takes back.
constexpr int32_t CHANCE_STEP = 5;
// The chance is per mille: a base of 10 with three triggers holding makes 25, so a draw of 0 to 24
// out of 1000 succeeds.
constexpr int32_t CHANCE_DRAW = 1000;
constexpr int32_t TAG_INVENTION_SCOPE = 30;
constexpr int32_t TAG_INVENTION = 39;

void Move(std::vector<const CInvention*>& from, std::vector<const CInvention*>& to, const CInvention* invention)
{
    std::erase(from, invention);
    to.push_back(invention);
}
} // namespace

void CCountry::UpdateInventions(int32_t chance)
{
    // The modifier gives two per mille for each whole point: 2.500 is 2500 thousandths, and 2500 *
    // 2 / 1000 adds 5.
    chance += static_cast<int32_t>(int64_t{GetModifierValue(KEYWORD_RESEARCH_POINTS_MODIFIER).GetThousandths()} *
                                   2 / 1000);
    CScope scope(Random(TAG_INVENTION_SCOPE));
    scope.SetThis(m_tag);
    scope.SetDate(GetToday());
    auto& active = m_inventions[ACTIVE];
    auto& possible = m_inventions[POSSIBLE];
    auto& illegal = m_inventions[ILLEGAL];

    // Move erases from the list being read, so the loop walks a copy.
    for (const CInvention* invention : std::vector<const CInvention*>(illegal))
        if (invention->GetLimit().Evaluate(scope))
            Move(illegal, possible, invention);
    // The whole chance is summed before the first draw, and inventions that became possible just
    // above already count.
    for (const CInvention* invention : possible)
        if (invention->GetTrigger().Evaluate(scope))
            chance += CHANCE_STEP;

    for (const CInvention* invention : std::vector<const CInvention*>(possible)) {
        if (!invention->GetLimit().Evaluate(scope)) {
            Move(possible, illegal, invention);
            continue;
        }
        // The random number is drawn only when the trigger holds, so swapping the two tests would
        // change the sequence of draws.
        if (!invention->GetTrigger().Evaluate(scope) || Random(TAG_INVENTION) % CHANCE_DRAW >= chance)
            continue;
        // The invention's own modifier is not added here; it enters the country's sum at the next
        // RecalculateModifier, which MonthlyUpdate calls after this.
        Move(possible, active, invention);
        m_technology.ApplyEffects(invention->GetEffect());
        // Each success makes the next less likely: from 25, the second invention is drawn against
        // 20.
        chance -= CHANCE_STEP;
        if (!IsPlayerCountry())
            continue;
        std::string effect = invention->GetEffect().GetEffectText(*this) + invention->GetDescription();
        if (effect.empty())
            effect = Localise("none");
        CTextVariables variables;
        variables.Add("INVENTION", invention->GetName());
        variables.Add("TITLE", GetRulerTitle());
        variables.Add("EFFECT", effect);
        variables.Add("DESC", invention->GetDescriptionText());
        variables.Add("MESSENGER", Localise("MESSAGE_HEAD_GOV"));
        CMessageHandler::GetInstance().PostMessage(
            CMessage("INVENTION", std::move(variables), m_tag, CCountryTag(), 0, "invention"));
    }
}

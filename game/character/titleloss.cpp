// Titles that come and go by themselves, by their lose and gain conditions.
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/character/title.h"
#include "game/map/gamelink.h"
#include "game/script/scope.h"

#include <vector>

void CCharacter::CheckTitleLossInNewScope(int32_t seed)
{
    CScope scope(seed);
    CheckTitleLoss(scope);
}

// Losses are settled before gains, so the gain conditions see what the lose effects changed. The
// scope is the caller's and is filled here with this character and his country, which the
// conditions and effects read.
void CCharacter::CheckTitleLoss(CScope& scope)
{
    const CTitleDatabase& titles = CTitleDatabase::GetInstance();
    // Mostly there is nothing to look at: no title held and none that comes
    // by itself.
    if (m_titles.IsEmpty() && titles.GetGainedTitles().empty())
        return;
    const CDate today = GetToday();
    if (!IsLiving(today))
        return;
    scope.SetCharacter(this);
    scope.SetThis(m_country);

    // The titles to lose are collected first, so that one title's lose effect cannot alter the
    // verdict on another and no node is removed while the list is walked.
    std::vector<CListNode<CHeldTitle>*> lost;
    for (auto* node = m_titles.GetHead(); node != nullptr; node = node->GetNext())
        if (!node->IsRemoved() && titles.GetTitleByIndex(node->GetValue().GetIndex()).IsLoseTriggered(scope))
            lost.push_back(node);
    for (CListNode<CHeldTitle>* node : lost) {
        // Looked up before RemoveNode, because the index comes from the node. The false below
        // makes Remove run the lose effect without a revolt draw.
        const CTitle& title = titles.GetTitleByIndex(node->GetValue().GetIndex());
        m_titles.RemoveNode(node);
        title.Remove(scope, false);
        AddHistoryEntry(KEYWORD_REMOVE_TITLE, title.GetKey(), today);
        RecalculateModifiers();
    }

    for (const CTitle* title : titles.GetGainedTitles()) {
        if (!title->IsAllowed(scope) || !title->IsGainTriggered(scope) || HoldsTitle(*title))
            continue;
        m_titles.PushBack(CHeldTitle(title->GetIndex(), today));
        title->ExecuteGainEffect(scope);
        AddHistoryEntry(KEYWORD_GIVE_TITLE, title->GetKey(), today);
        RecalculateModifiers();
    }
}

/*
 * Fires another event from inside an effect block, and describes it or lists whom it concerns
 * without firing it. Firing and describing both test the event's trigger in the executing scope,
 * while firing and listing both work on the fresh scope from BuildEventScope. These two also go
 * through CEventChainLink, so a chain of events that lead to one another ends when the event
 * manager refuses a further link.
 */
#include "game/script/eventeffects.h"

#include "engine/platform/localisation.h"
#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "game/character/character.h"
#include "game/definitions/gamesettings.h"
#include "game/events/event.h"
#include "game/events/eventmanager.h"
#include "game/script/eventtext.h"
#include "game/script/scope.h"

std::unique_ptr<CEffect> CreateEventEffect(int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_COUNTRY_EVENT:
        return std::make_unique<CCountryEventEffect>();
    case KEYWORD_PROVINCE_EVENT:
        return std::make_unique<CProvinceEventEffect>();
    case KEYWORD_CHARACTER_EVENT:
        return std::make_unique<CCharacterEventEffect>();
    default:
        return nullptr;
    }
}

namespace
{
// One more event on the event manager's chain while it lives (see
// CEventManager::EnterChain); false from Enter when the chain may go no
// further (the event is then not followed).
class CEventChainLink
{
public:
    CEventChainLink() = default;
    ~CEventChainLink()
    {
        // A refused Enter added nothing to the chain, so there is nothing to take off again.
        if (m_entered)
            GetEventManager().LeaveChain();
    }
    // A copy would leave the chain a second time for a single entry.
    CEventChainLink(const CEventChainLink&) = delete;
    CEventChainLink& operator=(const CEventChainLink&) = delete;

    bool Enter(int32_t eventNumber)
    {
        m_entered = GetEventManager().EnterChain(eventNumber);
        return m_entered;
    }

private:
    bool m_entered = false;
};
} // namespace

CEvent* CEventEffect::FindTargetEvent() const
{
    return FindEvent(GetEventNumber());
}

CScope CEventEffect::BuildEventScope(CScope& scope) const
{
    CScope built(scope.GetRandom().Next());
    const CScope& root = scope.GetRoot();
    switch (m_kind) {
    case COUNTRY: built.SetThis(scope.GetThis()); break;
    case PROVINCE: built.SetProvince(scope.GetProvince()); break;
    case CHARACTER: built.SetCharacter(scope.GetCharacter()); break;
    }
    // A character event hears of the root's country, province and character together. The other
    // kinds get just the first one found, in the order country, real character, province: a root
    // with both a country and a character passes on the country alone.
    if (m_kind == CHARACTER) {
        built.SetFrom(root.GetThis());
        built.SetFromProvince(root.GetProvince());
        built.SetFromCharacter(root.GetCharacter());
    } else if (root.GetThis().IsValid()) {
        built.SetFrom(root.GetThis());
    } else if (root.GetRealCharacter() != nullptr) {
        built.SetFromCharacter(root.GetCharacter());
    } else {
        built.SetFromProvince(root.GetProvince());
    }
    return built;
}

void CEventEffect::Execute(CScope& scope) const
{
    // Built before the event is looked up, so the executing scope's generator moves on by one draw
    // whether or not the event fires.
    CScope built = BuildEventScope(scope);
    const CEvent* event = FindTargetEvent();
    // The trigger is the executing scope's question, not the new one's.
    if (event == nullptr || !event->IsPossible(scope))
        return;
    // Declared outside the condition so that the link lasts until FireEvent has returned and
    // events fired from within it count as further links.
    CEventChainLink link;
    if (link.Enter(GetEventNumber()))
        GetEventManager().FireEvent(*event, built);
}

std::string CEventEffect::GetOwnDescription(CScope& scope) const
{
    if (m_kind == CHARACTER && scope.GetRealCharacter() == nullptr)
        return std::string();
    const CEvent* event = FindTargetEvent();
    if (event == nullptr || !event->IsPossible(scope))
        return std::string();
    CInternationalizedText text = GetText(CSourceLocation{"effect", __LINE__}, "SPAWN_EVENT");
    // The title is formatted in the executing scope, and the empty tag lets the province's own
    // owner be named.
    text.AddVariable("WHICH", FormatEventText(scope, event->GetTitle(), CCountryTag()));
    return text.GetString(GetSettings().GetTextFormat());
}

TCharacterSet CEventEffect::GetConcernedCharacters(CScope& scope) const
{
    CScope built = BuildEventScope(scope);
    TCharacterSet characters;
    CEventChainLink link;
    // The trigger is not asked here, so characters are listed even for an event that would not
    // fire now. A missing event is ruled out first and never enters the chain.
    if (const CEvent* event = FindTargetEvent(); event != nullptr && link.Enter(GetEventNumber()))
        for (const auto& option : event->GetOptions())
            characters.merge(option->GetConcernedCharacters(built));
    return characters;
}

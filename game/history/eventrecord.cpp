/*
 * Keeps, reads, writes and shows the record of an event that happened. A record is filled either
 * from play, with a copied scope, or key by key from a save, so its event may be null and its
 * option out of range; the text methods check both. They format from a fresh copy of the scope and
 * leave the record unchanged.
 */
#include "game/history/eventrecord.h"

#include "engine/platform/localisation.h"
#include "engine/script/idtables.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/token.h"
#include "game/definitions/gamesettings.h"
#include "game/country/countrytag.h"
#include "game/events/event.h"
#include "game/script/eventtext.h"

#include <cstdlib>

namespace
{
// The body of a record's statement. It holds references to the event and the scope, so it must not
// outlive the call that writes it.
class CEventRecordBlock final : public CPersistent
{
public:
    CEventRecordBlock(const CEvent& event, int32_t option, const CScope& scope, int32_t idKey, bool zeroOption)
        : m_event(event), m_option(option), m_scope(scope), m_idKey(idKey), m_zeroOption(zeroOption)
    {
    }
    void Write(CScriptWriter& writer) const override
    {
        writer.WriteKeyedId(m_idKey, m_event.GetId());
        // With zeroOption false, option 0 writes no line; reading the block back leaves the
        // default, which is 0 as well.
        if (m_zeroOption || m_option > 0)
            writer.WriteInt(KEYWORD_OPTION, m_option);
        m_scope.WriteBlock(writer, KEYWORD_SCOPE);
    }

private:
    const CEvent& m_event;
    int32_t m_option;
    const CScope& m_scope;
    int32_t m_idKey;
    bool m_zeroOption;
};
} // namespace

void CHistoryEventRecord::Set(const CEvent* event, int32_t option, const CScope& scope)
{
    m_event = event;
    m_option = option;
    m_scope = scope;
    // This must follow the copy, which would otherwise overwrite the new root.
    m_scope.MakeOwnRoot();
    // The seed is all a record shows from and saves: no generator's state.
    m_scope.ResetRandom();
}

void CHistoryEventRecord::HandleToken(CScriptReader& reader, int32_t keyId)
{
    switch (keyId) {
    case KEYWORD_ID:
    case KEYWORD_EVENT: {
        const CId id = reader.ReadId();
        // An id of another type is not looked up but clears the event, and the record then writes
        // nothing.
        m_event = id.GetType() == CEvent::ID_TYPE ? FindObjectById<CEvent>(id) : nullptr;
        break;
    }
    // A value that does not begin with a number gives 0, the first option.
    case KEYWORD_OPTION: m_option = std::atoi(std::string(reader.GetValue().GetTextView()).c_str()); break;
    case KEYWORD_SCOPE:
        if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
            m_scope.ReadBlock(reader);
        break;
    default:
        if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
            reader.SkipBlock();
        break;
    }
}

void CHistoryEventRecord::Write(CScriptWriter& writer, int32_t keyId, int32_t idKey, bool zeroOption) const
{
    if (m_event != nullptr)
        writer.WriteObject(keyId, CEventRecordBlock(*m_event, m_option, m_scope, idKey, zeroOption));
}

std::string CHistoryEventRecord::GetTitle() const
{
    if (m_event == nullptr)
        return {};
    const CCountryTag none;
    CScope scope(m_scope);
    scope.MakeOwnRoot();
    CInternationalizedText text = GetText(TARN_SOURCE_LOCATION, "EVENTHISTORY_TITLE");
    text.AddVariable("EVENT", FormatEventText(scope, m_event->GetTitle(), none));
    const auto& options = m_event->GetOptions();
    // The option may come from a save. For an event with two options, -1 and 2 both show an empty
    // name.
    const bool known = m_option >= 0 && static_cast<size_t>(m_option) < options.size();
    text.AddVariable("OPTION", known ? FormatEventText(scope, options[static_cast<size_t>(m_option)]->GetName(), none)
                                     : std::string());
    return text.GetString(GetSettings().GetTextFormat());
}

std::string CHistoryEventRecord::GetDescription() const
{
    if (m_event == nullptr || m_option < 0 || static_cast<size_t>(m_option) >= m_event->GetOptions().size())
        return {};
    CScope scope(m_scope);
    scope.MakeOwnRoot();
    // Each call starts from the reseeded generator, so earlier calls do not shift its draws.
    scope.ResetRandom();
    return m_event->GetOptionDescription(scope, m_option);
}

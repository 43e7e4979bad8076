#include "game/events/eventmanager.h"

#include "engine/platform/log.h"
#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "game/map/valueblock.h"

#include <algorithm>

namespace
{
// The number an event is reported with: its id's, 0 without one.
uint32_t NumberOf(const CEvent& event)
{
    return event.IsRegistered() ? event.GetId().GetNumber() : 0;
}
} // namespace

void CEventManager::LoadFile(CScriptReader& reader, const std::string& path)
{
    int32_t count = 0;
    while (!reader.PeekToken().Is(TOKEN_END_OF_INPUT)) {
        reader.NextStatement();
        TEventList* list = nullptr;
        switch (reader.GetKey().GetId()) {
        case KEYWORD_COUNTRY_EVENT: list = &m_countryEvents; break;
        case KEYWORD_PROVINCE_EVENT: list = &m_provinceEvents; break;
        case KEYWORD_CHARACTER_EVENT: list = &m_characterEvents; break;
        default: break;
        }
        if (list == nullptr) {
            TARN_LOG(LOG_ERROR) << "Corrupt Event Table Entry - " << reader.GetKey().GetTextView() << " in " << path
                                << "\n";
            reader.SkipBlock();
            continue;
        }
        CEvent& event = *list->emplace_back(std::make_unique<CEvent>());
        ReadObjectBlock(reader, event);
        ++count;
        if (event.GetTitle().empty())
            TARN_LOG(LOG_ERROR) << "Event #" << NumberOf(event) << " is missing a title in " << path << "\n";
        if (event.GetDesc().empty())
            TARN_LOG(LOG_ERROR) << "Event #" << NumberOf(event) << " is missing a desc in " << path << "\n";
        if (event.GetOptions().empty())
            TARN_LOG(LOG_ERROR) << "Event #" << NumberOf(event) << " has no options in " << path << "\n";
    }
    TARN_LOG(LOG_SETUP) << "Events loaded " << path << "' #" << count << "\n";
}

bool CEventManager::Holds(const TEventList& list, const CEvent& event)
{
    return std::any_of(list.begin(), list.end(), [&](const auto& held) { return held.get() == &event; });
}

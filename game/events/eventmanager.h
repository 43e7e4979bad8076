// The event manager: a singleton made on first use and deleted at exit. It
// owns the events, in three lists by kind in load order: the blocks of
// "country_event", "province_event" and "character_event". The candidates
// and the daily pass come with the events' firing.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/globals.h"
#include "game/events/event.h"

#include <memory>
#include <string>
#include <vector>

class CScriptReader;

class CEventManager
{
public:
    using TEventList = std::vector<std::unique_ptr<CEvent>>;

    // Reads the top-level statements of one event file: each event block
    // joins the list of its kind, and an event without title, desc or
    // options is reported (it stays loaded). Any other key is reported as a
    // corrupt entry and passed over, its block whole. Then the number of
    // events the file held goes to the setup log.
    void LoadFile(CScriptReader& reader, const std::string& path);

    const TEventList& GetCountryEvents() const { return m_countryEvents; }
    const TEventList& GetProvinceEvents() const { return m_provinceEvents; }
    const TEventList& GetCharacterEvents() const { return m_characterEvents; }
    bool IsProvinceEvent(const CEvent& event) const { return Holds(m_provinceEvents, event); }
    bool IsCharacterEvent(const CEvent& event) const { return Holds(m_characterEvents, event); }

private:
    static bool Holds(const TEventList& list, const CEvent& event);

    TEventList m_countryEvents;
    TEventList m_provinceEvents;
    TEventList m_characterEvents;
};

inline constinit CSingletonOwner<CEventManager> g_eventManager;

inline CEventManager& GetEventManager()
{
    return g_eventManager.Get();
}

inline void DestroyEventManager()
{
    g_eventManager.Destroy();
}

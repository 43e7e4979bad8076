/*
 * Turns script lists of weighted event numbers into a lookup by name and fires one event of a list
 * when its name is triggered. Load fills the lists and the hash buckets, which hold plain pointers
 * into them. Trigger then goes through Find, PickEvent and the event's own condition in that
 * order. The draw comes before the condition, so an event that proves impossible has used up a
 * random number and no other entry takes its place.
 */
#include "game/events/onactiondatabase.h"

#include "engine/platform/log.h"
#include "engine/platform/random.h"
#include "engine/platform/strings.h"
#include "engine/script/scriptreader.h"
#include "game/events/event.h"
#include "game/events/eventmanager.h"

namespace
{
// The synchronised generator's trace tag of the events' draws.
constexpr int32_t kEventRandomTag = 32;
} // namespace

void CActionList::AddEntry(int32_t eventId, int32_t weight)
{
    m_entries.push_back({eventId, weight});
    m_totalWeight += weight;
}

const CActionList::SEntry* CActionList::PickEntry(int32_t draw) const
{
    if (m_totalWeight == 0 || m_entries.empty())
        return nullptr;
    // A total made negative by negative weights still divides; the walk
    // then reaches no entry or the first one, as the weights have it.
    int64_t left = static_cast<int64_t>(draw) % static_cast<int64_t>(m_totalWeight);
    for (const SEntry& entry : m_entries) {
        // With weights 30 and 70, a draw of 130 leaves 30: the first entry brings it to 0, which
        // is not yet below 0, so the second is picked. Remainders 0 to 29 pick the first entry, 30
        // to 99 the second.
        left -= entry.weight;
        if (left < 0)
            return &entry;
    }
    return nullptr;
}

CEvent* CActionList::PickEvent() const
{
    if (m_totalWeight == 0)
        return nullptr;
    const SEntry* entry = PickEntry(Random(kEventRandomTag));
    return entry != nullptr ? FindEvent(entry->eventId) : nullptr;
}

uint32_t COnActionDatabase::BucketOf(const std::string& name)
{
    return HashString(name) % BUCKET_COUNT;
}

void COnActionDatabase::Load(CScriptReader& reader)
{
    m_lists.clear();
    // The old buckets point into the lists just freed, so both are replaced together.
    m_buckets.assign(BUCKET_COUNT, {});
    while (!reader.PeekToken().Is(TOKEN_END_OF_INPUT)) {
        if (!reader.NextStatement())
            break;
        auto list = std::make_unique<CActionList>(std::string(reader.GetKey().GetTextView()));
        if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
            while (reader.NextBlockStatement()) {
                // The script puts the weight in the key and the event number in the value, the
                // reverse of AddEntry's parameters.
                list->AddEntry(reader.GetValue().ToInt(), reader.GetKey().ToInt());
                // A block in an entry's place names no event: passed over whole.
                reader.SkipBlock();
            }
        std::vector<const CActionList*>& bucket = m_buckets[BucketOf(list->GetName())];
        // Put at the front because Find returns the first match.
        bucket.insert(bucket.begin(), list.get());
        m_lists.push_back(std::move(list));
    }
    for (size_t i = 0; i < m_lists.size(); ++i)
        TARN_LOG(LOG_SETUP) << "ActionList #" << i << " tag = " << m_lists[i]->GetName()
                            << " entries = " << m_lists[i]->GetEntries().size() << "\n";
}

const CActionList* COnActionDatabase::Find(const std::string& name) const
{
    // Before the first Load there is no bucket to index.
    if (m_buckets.empty())
        return nullptr;
    for (const CActionList* list : m_buckets[BucketOf(name)])
        if (list->GetName() == name)
            return list;
    return nullptr;
}

void COnActionDatabase::Trigger(const std::string& name, CScope& scope) const
{
    const CActionList* list = Find(name);
    if (list == nullptr)
        return;
    CEvent* event = list->PickEvent();
    if (event != nullptr && event->IsPossible(scope))
        GetEventManager().FireEvent(*event, scope);
}

// The observable base: an ordered list of observers that are told of events
// in the order they were added. The list holds the observers, never owns them.
// An observer may remove itself (or another) while it is being told: the walk
// only marks removed entries and unlinks them when the outermost walk ends.
//
// A class that reports several kinds of events derives from one CObservable
// per observer type and brings the AddObserver/RemoveObserver overloads
// together with using-declarations.
#pragma once

#include "engine/platform/list.h"

template <typename TObserver>
class CObservable
{
public:
    CObservable() = default;
    CObservable(const CObservable&) = delete;
    CObservable& operator=(const CObservable&) = delete;

    // Appends the observer; an observer added twice is told twice.
    void AddObserver(TObserver* observer) { m_observers.PushBack(observer); }
    // Removes the first entry that holds the observer, if any.
    void RemoveObserver(TObserver* observer) { m_observers.RemoveItem(observer); }

protected:
    ~CObservable() = default;

    // Calls notify(observer) on each observer in list order.
    template <typename TNotify>
    void NotifyObservers(TNotify&& notify)
    {
        CWalk walk(m_observers);
        for (TObserver* observer : m_observers)
            notify(*observer);
    }

private:
    // Marks the list as walked; only the outermost walk purges, so a
    // notification that starts another walk of the same list stays safe.
    class CWalk
    {
    public:
        explicit CWalk(CList<TObserver*>& list) : m_list(list), m_outermost(!list.IsIterating())
        {
            m_list.SetIterating();
        }
        ~CWalk()
        {
            if (m_outermost)
                m_list.PurgeRemoved();
        }
        CWalk(const CWalk&) = delete;
        CWalk& operator=(const CWalk&) = delete;

    private:
        CList<TObserver*>& m_list;
        bool m_outermost;
    };

    CList<TObserver*> m_observers;
};

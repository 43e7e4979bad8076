/*
 * Hands a clone of each broadcast command to every member inbox, from which TakeInbox collects
 * them. Broadcast never waits for the lock: if it is busy, the clone goes to m_pending, and a
 * later Broadcast that gets the lock delivers it.
 */
#include "engine/session/commandhub.h"

#include "engine/platform/thread.h"
#include "engine/session/command.h"

#include <algorithm>

CCommandHub::CCommandHub(std::unique_ptr<CCriticalSection> lock) : m_lock(std::move(lock))
{
}

CCommandHub::~CCommandHub() = default;

void CCommandHub::AddMember(CInbox& inbox)
{
    m_lock->Lock();
    // An inbox listed twice would receive each command twice.
    if (std::find(m_members.begin(), m_members.end(), &inbox) == m_members.end())
        m_members.push_back(&inbox);
    m_lock->Unlock();
}

void CCommandHub::RemoveMember(CInbox& inbox)
{
    m_lock->Lock();
    m_members.erase(std::remove(m_members.begin(), m_members.end(), &inbox), m_members.end());
    m_lock->Unlock();
}

void CCommandHub::Broadcast(const CCommand& command)
{
    if (m_lock->TryLock()) {
        // Older waiting commands go first, so that each inbox keeps the order of the broadcasts.
        FlushPending();
        for (CInbox* member : m_members)
            member->commands.push_back(CSharedCommand(command.Clone(std::string())));
        m_lock->Unlock();
        return;
    }
    m_pending.push_back(CSharedCommand(command.Clone(std::string())));
}

void CCommandHub::BroadcastList(const CCommandList& commands)
{
    for (const std::unique_ptr<CCommand>& command : commands)
        if (command != nullptr)
            Broadcast(*command);
}

void CCommandHub::FlushPending()
{
    for (const CSharedCommand& copy : m_pending)
        for (CInbox* member : m_members)
            member->commands.push_back(copy);
    m_pending.clear();
}

std::vector<CCommandHub::CSharedCommand> CCommandHub::TakeInbox(CInbox& inbox)
{
    m_lock->Lock();
    // Moving out and clearing happen under one lock, or a command added in between would be erased
    // unread.
    std::vector<CSharedCommand> taken(std::make_move_iterator(inbox.commands.begin()),
                                      std::make_move_iterator(inbox.commands.end()));
    inbox.commands.clear();
    m_lock->Unlock();
    return taken;
}

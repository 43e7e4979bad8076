// The command hub: copies every command a session received to a set of
// members before the session executes it, so that each member (a tool that
// follows the game's command stream on another thread) sees the commands in
// the order received.
//
// Each member holds an inbox. The session's thread never waits for a
// member: when a member holds the hub's lock (it is reading its inbox), the
// hub keeps one copy of the command and hands it to every member at the next
// broadcast that gets the lock, before the copy of that broadcast's own
// command.
//
// Ownership: copies are shared by reference count. A copy made while the
// lock was free stands in one inbox; a copy that waited stands in the inbox
// of every member of the moment it is delivered, all sharing it. A copy
// lives until the last inbox (or the hub's list of waiting copies) lets go
// of it: members release what they read (TakeInbox), and nothing else keeps
// copies, so the hub holds no more than what waits to be read.
//
// Thread use: Broadcast and BroadcastList on the thread that executes the
// session's commands; members read their inboxes on any thread through
// TakeInbox, which takes the lock. The members are added and removed under
// the lock.
#pragma once

#include "engine/session/commandlist.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

class CCommand;
class CCriticalSection;

class CCommandHub
{
public:
    using CSharedCommand = std::shared_ptr<const CCommand>;

    // What a member receives, in the order broadcast.
    struct CInbox
    {
        std::deque<CSharedCommand> commands;
    };

    // The hub takes the lock that guards the inboxes.
    explicit CCommandHub(std::unique_ptr<CCriticalSection> lock);
    ~CCommandHub();

    CCommandHub(const CCommandHub&) = delete;
    CCommandHub& operator=(const CCommandHub&) = delete;

    // The inbox (not owned) receives from the next broadcast on; blocks
    // while the lock is held elsewhere. Adding one twice changes nothing.
    void AddMember(CInbox& inbox);
    // The inbox receives nothing more; what stands in it stays there.
    void RemoveMember(CInbox& inbox);

    // Copies of the command (CCommand::Clone with an empty name) reach every
    // member: one each when the lock is free, after the waiting copies;
    // otherwise one copy waits. The command stays with the caller.
    void Broadcast(const CCommand& command);
    // Broadcast for each command of the list, first to last.
    void BroadcastList(const CCommandList& commands);

    // Takes what stands in the member's inbox, oldest first, under the
    // lock; the member releases the copies by dropping them.
    std::vector<CSharedCommand> TakeInbox(CInbox& inbox);

    // The lock the members hold while they read.
    CCriticalSection& GetLock() { return *m_lock; }
    size_t GetPendingCount() const { return m_pending.size(); }
    size_t GetMemberCount() const { return m_members.size(); }

private:
    // Under the lock: every waiting copy to every member, then none waits.
    void FlushPending();

    std::vector<CInbox*> m_members;
    std::vector<CSharedCommand> m_pending;
    std::unique_ptr<CCriticalSection> m_lock;
};

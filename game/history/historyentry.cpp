/*
 * Keeps entries in ascending date order and replays them in either direction. Entries from files
 * and from play come in through AddChild, which stamps the owner's date on them, and InsertChild,
 * which finds their place by that date; a root's own date therefore has to be set just before a
 * block joins it. ExecuteBetween picks a root's children by date and calls their Execute, and a
 * block passes the call on to its statements.
 */
#include "game/history/historyentry.h"

#include "engine/platform/log.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"
#include "engine/script/token.h"
#include "game/map/valueblock.h"

#include <algorithm>
#include <cstdlib>

const CDate g_historyFirstDay("1.1.1");
const CDate g_historyBeforeStart("-1.1.1");
const CDate g_historyYearTwo("2.1.1");

std::string CHistoryEntry::GetTitle() const
{
    return GetTokenText(GetToken());
}

void CHistoryEntry::AddChild(Pointer child)
{
    if (child == nullptr)
        return;
    // The date comes first because InsertChild places the child by it; stamped afterwards, the
    // child could sit out of order.
    child->SetDateRecursive(m_date);
    InsertChild(std::move(child));
}

void CHistoryEntry::InsertChild(Pointer child)
{
    if (child == nullptr || child.get() == this)
        return;
    if (std::find(m_children.begin(), m_children.end(), child) != m_children.end())
        return;
    // The root's cursor may still stand at the last block read, so a statement that follows a
    // 470.1.1 block arrives dated 470.1.1; dating it 1.1.1 before the search puts it ahead of that
    // block.
    if (IsRoot() && child->m_children.empty() && !child->IsDiplomacyEntry())
        child->SetDateRecursive(g_historyFirstDay);
    auto position = m_children.end();
    while (position != m_children.begin() && child->m_date < (*(position - 1))->m_date)
        --position;
    m_children.insert(position, std::move(child));
}

void CHistoryEntry::Execute(bool apply)
{
    // By index over a copy of the list: an entry may not change the list
    // it sits in, but a replay must not trip over it if it does.
    const std::vector<Pointer> children = m_children;
    if (apply) {
        for (const Pointer& child : children)
            child->Execute(true);
    } else {
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            (*child)->Execute(false);
    }
}

void CHistoryEntry::Reset()
{
    m_children.clear();
    m_date = CDate();
}

void CHistoryEntry::SetDateRecursive(const CDate& date)
{
    // Passing a root's date down would give its whole history that one date.
    if (!IsRoot())
        for (const Pointer& child : m_children)
            child->SetDateRecursive(date);
    m_date = date;
}

void CHistoryEntry::ExecuteBetween(const CDate& from, const CDate& to)
{
    const std::vector<Pointer> children = m_children;
    // From 470.1.1 to 475.1.1 the entry of 470.1.1 is passed over and that of 475.1.1 runs; going
    // back undoes 475.1.1 and leaves 470.1.1 applied. Adjoining replays thus neither repeat nor
    // miss an entry.
    if (from < to) {
        for (const Pointer& child : children)
            if (from < child->m_date && !(to < child->m_date))
                child->Execute(true);
        return;
    }
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if (!(from < (*child)->m_date) && to < (*child)->m_date)
            (*child)->Execute(false);
}

void CHistoryEntry::RecordInBlock(Pointer block, Pointer statement, const CDate& date)
{
    if (block == nullptr || statement == nullptr)
        return;
    // Each date must be set before the AddChild that uses it: the block's is stamped on the
    // statement, then the root's on the block.
    block->SetDate(date);
    block->AddChild(std::move(statement));
    m_date = date;
    AddChild(std::move(block));
}

void CHistoryEntry::DropOldestBlocksOf(int32_t token, size_t kept)
{
    // The statements of the token a child holds when it holds nothing else.
    const auto heldOnly = [token](const CHistoryEntry& child) -> size_t {
        if (child.m_children.empty())
            return child.GetToken() == token ? 1 : 0;
        for (const Pointer& statement : child.m_children)
            if (!statement->m_children.empty() || statement->GetToken() != token)
                return 0;
        return child.m_children.size();
    };
    size_t held = 0;
    for (const Pointer& child : m_children)
        held += heldOnly(*child);
    if (held <= kept)
        return;
    size_t excess = held - kept;
    // A block goes whole even when it holds more than the excess: with 5 kept and blocks of 3, 2
    // and 2, the excess of 2 takes the block of 3, and 4 statements remain.
    std::erase_if(m_children, [&](const Pointer& child) {
        if (excess == 0)
            return false;
        const size_t count = heldOnly(*child);
        excess -= std::min(excess, count);
        return count > 0;
    });
}

void CHistoryEntry::AppendKeepingDate(Pointer entry)
{
    if (entry == nullptr)
        return;
    // AddChild stamps the root's date on the entry, so the root takes over the entry's date first.
    m_date = entry->m_date;
    AddChild(std::move(entry));
}

void CHistoryEntry::ForEachStatement(const std::function<void(const CHistoryEntry&)>& visit) const
{
    for (const Pointer& child : m_children) {
        if (child->m_children.empty()) {
            visit(*child);
            continue;
        }
        for (const Pointer& statement : child->m_children)
            visit(*statement);
    }
}

void CHistoryEntry::WriteChildren(CScriptWriter& writer) const
{
    for (const Pointer& child : m_children)
        child->WriteBlock(writer);
}

void CHistoryEntry::WriteRoot(CScriptWriter& writer, const std::function<bool(const CHistoryEntry&)>& keep) const
{
    // A block written through its own Write, with the filter applied to
    // its statements.
    class CFilteredBlock final : public CPersistent
    {
    public:
        CFilteredBlock(const CHistoryEntry& block, const std::function<bool(const CHistoryEntry&)>& keep)
            : m_block(&block), m_keep(&keep)
        {
        }
        void Write(CScriptWriter& writer) const override
        {
            for (const Pointer& child : m_block->GetChildren())
                if (!*m_keep || (*m_keep)(*child))
                    child->WriteBlock(writer);
        }

    private:
        const CHistoryEntry* m_block;
        const std::function<bool(const CHistoryEntry&)>* m_keep;
    };
    for (const Pointer& child : m_children) {
        if (child->m_children.empty()) {
            if (!keep || keep(*child))
                child->WriteBlock(writer);
            continue;
        }
        writer.WriteNamedObject(child->m_date.ToString(), CFilteredBlock(*child, keep));
    }
}

CHistoryEntry::Pointer CHistoryEntry::ReadDatedBlock(CScriptReader& reader, const std::function<Pointer()>& makeBlock)
{
    const std::string key(reader.GetKey().GetTextView());
    // "470.1.1" reads as 470 and is a date; "owner" reads as 0 and is left to the caller as a
    // statement.
    if (std::atoi(key.c_str()) == 0)
        return nullptr;
    CDate date;
    date.Parse(key);
    m_date = date;
    Pointer block = makeBlock();
    // Dated while it is read, so that its statements see their date.
    block->SetDate(date);
    ReadObjectBlock(reader, *block);
    AddChild(block);
    return block;
}

void CHistoryEntry::SkipUnknown(CScriptReader& reader, const std::string& message)
{
    TARN_LOG(LOG_ERROR) << message << "\n";
    if (reader.GetValue().Is(TOKEN_OPEN_BRACE))
        reader.SkipBlock();
}

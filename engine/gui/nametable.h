// A table from names to values, kept as ternary search trees (one per first
// character) whose nodes hold one character each. Characters are compared after conversion to lower
// case (ASCII letters only, whatever the locale), so names that differ only by
// case are one key. A lookup walks the tree character by character without
// copying the name.
//
// Bulk mode: a table filled with many names at once (the keyword map, the
// interface types) collects them in a list sorted by byte order and enters
// them when Balance ends the bulk fill, middle entries first, so that the tree
// stays shallow.
//
// The table owns its values; a table of pointers that it does not own is a
// CNameTable<T*>.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

template <typename TValue>
class CNameTable
{
public:
    CNameTable() = default;

    // The value of the name (a std::string or a C string alike), or null when
    // no entry ends there.
    TValue* Find(std::string_view name) { return FindValue(name); }
    const TValue* Find(std::string_view name) const { return const_cast<CNameTable*>(this)->FindValue(name); }

    // In bulk mode the name waits in the sorted list until Balance; otherwise
    // it is inserted at once.
    void Add(std::string_view name, TValue value)
    {
        if (m_bulk)
            AddSorted(name, std::move(value));
        else
            Insert(name, std::move(value));
    }

    // Enters the name, replacing the value of a name already held.
    void Insert(std::string_view name, TValue value)
    {
        ++m_count;
        if (name.empty())
        {
            m_emptyNameValue = static_cast<int32_t>(StoreValue(std::move(value), m_emptyNameValue));
            return;
        }
        int32_t& first = m_firstLevel[Lower(name[0])];
        if (first == NoNode)
            first = NewNode(name[0]);
        int32_t index = first;
        for (size_t i = 0;;)
        {
            const unsigned char c = Lower(name[i]);
            const unsigned char here = m_nodes[static_cast<size_t>(index)].character;
            if (c < here)
                index = Child(index, &SNode::lower, name[i]);
            else if (c > here)
                index = Child(index, &SNode::higher, name[i]);
            else if (i + 1 == name.size())
            {
                const int32_t stored = static_cast<int32_t>(StoreValue(std::move(value), m_nodes[static_cast<size_t>(index)].value));
                m_nodes[static_cast<size_t>(index)].value = stored;
                return;
            }
            else
            {
                ++i;
                index = Child(index, &SNode::equal, name[i]);
            }
        }
    }

    void BeginBulk() { m_bulk = true; }
    bool IsBulk() const { return m_bulk; }

    // Leaves bulk mode and enters the pending names: in rounds, the entries at
    // start, start + step, ... with start = n / 2 and step = (n + 1) / 2,
    // halving start and taking step to (step + 1) / 2 while it is above 2
    // (else step / 2) until it is 0; then every entry not yet entered, in
    // list order.
    void Balance()
    {
        m_bulk = false;
        std::vector<SPending> pending = std::move(m_pending);
        m_pending.clear();
        const size_t n = pending.size();
        size_t start = n / 2;
        size_t step = (n + 1) / 2;
        while (step != 0)
        {
            for (size_t i = start; i < n; i += step)
                Enter(pending[i]);
            start /= 2;
            step = step > 2 ? (step + 1) / 2 : step / 2;
        }
        for (SPending& entry : pending)
            Enter(entry);
    }

    // Empties the tree and the pending list and leaves bulk mode.
    void Clear()
    {
        m_nodes.clear();
        m_values.clear();
        m_pending.clear();
        m_firstLevel.fill(NoNode);
        m_emptyNameValue = NoNode;
        m_count = 0;
        m_bulk = false;
    }

    // True when the tree holds any entry (pending names do not count).
    bool HasEntries() const { return !m_nodes.empty() || m_emptyNameValue != NoNode; }
    // The number of insertions since the last Clear (a replaced value counts).
    int32_t GetCount() const { return m_count; }
    size_t GetPendingCount() const { return m_pending.size(); }

    // The depth of the deepest node, for checking the balance.
    int32_t GetDepth() const
    {
        int32_t deepest = 0;
        for (int32_t first : m_firstLevel)
            deepest = std::max(deepest, Depth(first));
        return deepest;
    }

private:
    static constexpr int32_t NoNode = -1;

    struct SNode
    {
        unsigned char character;
        int32_t value = NoNode; // index into m_values
        int32_t lower = NoNode;
        int32_t higher = NoNode;
        int32_t equal = NoNode;
    };

    struct SPending
    {
        TValue value;
        std::string name;
        bool entered = false;
    };

    static constexpr std::array<int32_t, 256> MakeEmptyFirstLevel()
    {
        std::array<int32_t, 256> level{};
        level.fill(NoNode);
        return level;
    }

    static constexpr std::array<unsigned char, 256> LowerCase = [] {
        std::array<unsigned char, 256> lower{};
        for (int c = 0; c < 256; ++c)
            lower[static_cast<size_t>(c)] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
        return lower;
    }();

    static unsigned char Lower(char c) { return LowerCase[static_cast<unsigned char>(c)]; }

    TValue* FindValue(std::string_view name)
    {
        if (name.empty())
            return m_emptyNameValue == NoNode ? nullptr : &m_values[static_cast<size_t>(m_emptyNameValue)];
        const SNode* const nodes = m_nodes.data();
        int32_t index = m_firstLevel[Lower(name[0])];
        size_t i = 0;
        unsigned char c = Lower(name[0]);
        while (index != NoNode)
        {
            const SNode& node = nodes[index];
            if (c < node.character)
                index = node.lower;
            else if (c > node.character)
                index = node.higher;
            else if (++i == name.size())
                return node.value == NoNode ? nullptr : &m_values[static_cast<size_t>(node.value)];
            else
            {
                index = node.equal;
                c = Lower(name[i]);
            }
        }
        return nullptr;
    }

    int32_t NewNode(char c)
    {
        m_nodes.push_back(SNode{Lower(c)});
        return static_cast<int32_t>(m_nodes.size() - 1);
    }

    // The child of a node, created with the character when missing. Works on
    // indexes: creating a node may move every node.
    int32_t Child(int32_t index, int32_t SNode::*member, char c)
    {
        if (m_nodes[static_cast<size_t>(index)].*member == NoNode)
        {
            const int32_t child = NewNode(c);
            m_nodes[static_cast<size_t>(index)].*member = child;
        }
        return m_nodes[static_cast<size_t>(index)].*member;
    }

    size_t StoreValue(TValue&& value, int32_t existing)
    {
        if (existing != NoNode)
        {
            m_values[static_cast<size_t>(existing)] = std::move(value);
            return static_cast<size_t>(existing);
        }
        m_values.push_back(std::move(value));
        return m_values.size() - 1;
    }

    // A pending entry goes before the first one whose name is greater in byte
    // order, so equal names keep their order of addition.
    void AddSorted(std::string_view name, TValue value)
    {
        auto position = m_pending.begin();
        while (position != m_pending.end() && !IsGreater(position->name, name))
            ++position;
        m_pending.insert(position, SPending{std::move(value), std::string(name)});
    }

    static bool IsGreater(std::string_view a, std::string_view b)
    {
        // std::string_view compares as unsigned char, which is byte order.
        return a.compare(b) > 0;
    }

    void Enter(SPending& entry)
    {
        if (entry.entered)
            return;
        entry.entered = true;
        Insert(entry.name, std::move(entry.value));
    }

    int32_t Depth(int32_t index) const
    {
        // Iterative, so that a long chain cannot exhaust the stack.
        int32_t deepest = 0;
        std::vector<std::pair<int32_t, int32_t>> stack;
        if (index != NoNode)
            stack.emplace_back(index, 1);
        while (!stack.empty())
        {
            const auto [current, depth] = stack.back();
            stack.pop_back();
            deepest = depth > deepest ? depth : deepest;
            const SNode& node = m_nodes[static_cast<size_t>(current)];
            for (int32_t child : {node.lower, node.higher, node.equal})
                if (child != NoNode)
                    stack.emplace_back(child, depth + 1);
        }
        return deepest;
    }

    std::vector<SNode> m_nodes;
    std::vector<TValue> m_values;
    std::vector<SPending> m_pending;
    // The tree of each first character: one lookup replaces the top levels,
    // where names branch most.
    std::array<int32_t, 256> m_firstLevel = MakeEmptyFirstLevel();
    int32_t m_emptyNameValue = NoNode;
    int32_t m_count = 0;
    bool m_bulk = false;
};

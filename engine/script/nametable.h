// A table from names to values, kept as ternary search trees (one per first
// character) whose nodes hold one character each. Characters are compared
// after conversion to lower case (ASCII letters only, whatever the locale) as
// signed bytes, so names that differ only by case are one key, and Visit
// walks the names in ascending order of their lower-cased signed bytes. A
// lookup walks the tree character by character without copying the name.
//
// Batch mode: a table filled with many names at once (the keyword map, the
// interface types) collects them between BeginBatch and EndBatch in a list
// sorted by byte order and enters them at EndBatch, middle entries first, so
// that the tree stays shallow. Lookups do not see the pending names.
//
// The empty name is a key of its own, kept beside the trees.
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

    // In batch mode the name waits in the sorted list until EndBatch;
    // otherwise it is entered at once, replacing the value of a name already
    // held.
    void Insert(std::string_view name, TValue value)
    {
        if (m_batch)
            InsertPending(name, std::move(value));
        else
            InsertNode(name, std::move(value));
    }

    void BeginBatch() { m_batch = true; }
    bool IsBatch() const { return m_batch; }

    // Leaves batch mode and enters the pending names: in rounds, the entries
    // at start, start + step, ... with start = n / 2 and step = (n + 1) / 2,
    // halving start and taking step to (step + 1) / 2 while it is above 2
    // (else step / 2) until it is 0; then every entry not yet entered, in
    // list order.
    void EndBatch()
    {
        m_batch = false;
        std::vector<SPending> pending = std::move(m_pending);
        m_pending.clear();
        SortPending(pending);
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

    // Empties the tree and the pending list; batch mode stays as it was.
    void Clear()
    {
        m_nodes.clear();
        m_values.clear();
        m_pending.clear();
        m_firstLevel.fill(NoNode);
        m_emptyNameValue = NoNode;
        m_count = 0;
    }

    // Calls the function with every value, in name order (the empty name
    // first).
    template <typename TFunction>
    void Visit(TFunction&& function)
    {
        if (m_emptyNameValue != NoNode)
            function(m_values[static_cast<size_t>(m_emptyNameValue)]);
        // First characters in signed order: the bytes from 0x80 come first.
        for (size_t k = 0; k < m_firstLevel.size(); ++k)
            VisitTree(m_firstLevel[(k + 128) % 256], function);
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

    // Enters the name, replacing the value of a name already held.
    void InsertNode(std::string_view name, TValue value)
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
            const signed char c = Signed(Lower(name[i]));
            const signed char here = Signed(m_nodes[static_cast<size_t>(index)].character);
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
    static signed char Signed(unsigned char c) { return static_cast<signed char>(c); }

    TValue* FindValue(std::string_view name)
    {
        if (name.empty())
            return m_emptyNameValue == NoNode ? nullptr : &m_values[static_cast<size_t>(m_emptyNameValue)];
        const SNode* const nodes = m_nodes.data();
        int32_t index = m_firstLevel[Lower(name[0])];
        size_t i = 0;
        signed char c = Signed(Lower(name[0]));
        while (index != NoNode)
        {
            const SNode& node = nodes[index];
            if (c < Signed(node.character))
                index = node.lower;
            else if (c > Signed(node.character))
                index = node.higher;
            else if (++i == name.size())
                return node.value == NoNode ? nullptr : &m_values[static_cast<size_t>(node.value)];
            else
            {
                index = node.equal;
                c = Signed(Lower(name[i]));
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

    // Pending entries are kept in byte order of their names, equal names in
    // their order of addition. They are appended here and put in that order
    // by one stable sort when EndBatch needs it, not moved into place one by
    // one: a batch of n names costs n log n, not n squared.
    void InsertPending(std::string_view name, TValue value)
    {
        m_pending.push_back(SPending{std::move(value), std::string(name)});
    }

    static void SortPending(std::vector<SPending>& pending)
    {
        // std::string compares as unsigned char, which is byte order.
        std::stable_sort(pending.begin(), pending.end(),
                         [](const SPending& a, const SPending& b) { return a.name < b.name; });
    }

    void Enter(SPending& entry)
    {
        if (entry.entered)
            return;
        entry.entered = true;
        InsertNode(entry.name, std::move(entry.value));
    }

    // In order: lower subtree, the node's value, equal subtree, higher
    // subtree. Iterative, so that a long name cannot exhaust the stack.
    template <typename TFunction>
    void VisitTree(int32_t root, TFunction& function)
    {
        // Each entry is a node and whether its lower subtree is done.
        std::vector<std::pair<int32_t, bool>> stack;
        if (root != NoNode)
            stack.emplace_back(root, false);
        while (!stack.empty())
        {
            const auto [index, lowerDone] = stack.back();
            stack.pop_back();
            const SNode& node = m_nodes[static_cast<size_t>(index)];
            if (!lowerDone)
            {
                stack.emplace_back(index, true);
                if (node.lower != NoNode)
                    stack.emplace_back(node.lower, false);
                continue;
            }
            if (node.value != NoNode)
                function(m_values[static_cast<size_t>(node.value)]);
            // Higher after equal: pushed first, taken last.
            if (node.higher != NoNode)
                stack.emplace_back(node.higher, false);
            if (node.equal != NoNode)
                stack.emplace_back(node.equal, false);
        }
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
    bool m_batch = false;
};

// A sum of modifiers as a save keeps it. A province, a country and a
// character add up their modifiers when something that goes into them
// changes, not every day: the sum a running game holds may have been made
// from what stood some days before. A save keeps the values of the sum as
// they stand, and the loaded game takes them back once its own rebuild of
// the sums is done, so that it goes on from the same values as the game
// that was saved; the next rebuild makes them anew in both.
//
//     summed_modifier={ 14 1426 6 2765 }    kind index, thousandths
//
// Thread use: the main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CModifier;
class CScriptReader;
class CScriptWriter;

class CSavedModifierSum
{
public:
    // The statement's key, which is no keyword.
    static constexpr const char* KEY = "summed_modifier";

    // key={ [first] index value index value ... } of the values not 0, in
    // rising order of kind; `first`, when given, leads the list (a
    // character's part).
    static void Write(CScriptWriter& writer, const CModifier& sum, std::optional<int32_t> first = std::nullopt);

    // Reads the block the reader's value opens; with `first`, its first
    // number comes back there. Pairs naming a kind outside the kinds' table
    // are logged and dropped; false when the block is malformed (a value
    // that is not "{", an odd count of numbers, a word).
    bool Read(CScriptReader& reader, int32_t* first = nullptr);

    bool IsEmpty() const { return !m_read; }
    // Forgets what was read (a reset of its holder).
    void Clear()
    {
        m_read = false;
        m_values.clear();
    }
    // The sum takes exactly the values read (every other kind 0), and the
    // saved values are forgotten; nothing for a sum that read none.
    void Restore(CModifier& sum);

private:
    bool m_read = false;
    std::vector<std::pair<int32_t, int32_t>> m_values;
};

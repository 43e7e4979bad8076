// The dated entries every history is made of. An entry is a statement (one
// keyword and its value, such as a change of a province's owner), a dated
// block (the statements of one date) or a root (the whole history of one
// province, country, character or war, or the one diplomacy history).
//
//     owner = ALD                 a statement outside a block: dated 1.1.1
//     470.1.1 = {                 a dated block: it and its statements
//         controller = EAS        carry its date
//     }
//
// Children stay in ascending date order; children of one date keep the order
// in which they came. Running the children dated after one date and up to a
// later one moves the owner forward; undoing them, last first, moves it back.
// A statement that changes a value keeps the value it replaced and restores
// it when undone.
//
// Entries are shared: a new game makes the same entry a child of the history
// database's root and of the live object's own root. Children are held by
// shared pointers, so each entry goes when the last history holding it goes.
//
// Thread use: the main thread only.
#pragma once

#include "engine/script/date.h"
#include "engine/script/persistent.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCharacterHistory;
class CCountryHistory;
class CDiplomaticHistory;
class CProvinceHistory;
class CScriptReader;
class CScriptWriter;
class CWarHistory;

class CHistoryEntry : public CPersistent
{
public:
    using Pointer = std::shared_ptr<CHistoryEntry>;

    CHistoryEntry() = default;
    ~CHistoryEntry() override = default;
    CHistoryEntry(const CHistoryEntry&) = delete;
    CHistoryEntry& operator=(const CHistoryEntry&) = delete;

    // The entry's date; a new entry has 1.1.1. A root uses it as a cursor
    // while entries are read or moved into it.
    const CDate& GetDate() const { return m_date; }
    void SetDate(const CDate& date) { m_date = date; }
    const std::vector<Pointer>& GetChildren() const { return m_children; }
    size_t GetChildCount() const { return m_children.size(); }

    // A statement writes itself as one statement; an entry with nothing
    // of its own to write (a dated block left empty) writes nothing.
    void WriteBlock(CScriptWriter&) const override {}

    virtual bool IsProvinceEntry() const { return false; }
    virtual CProvinceHistory* AsProvinceEntry() { return nullptr; }
    virtual bool IsCountryEntry() const { return false; }
    virtual CCountryHistory* AsCountryEntry() { return nullptr; }
    virtual bool IsDiplomacyEntry() const { return false; }
    virtual CDiplomaticHistory* AsDiplomacyEntry() { return nullptr; }
    virtual bool IsWarEntry() const { return false; }
    virtual CWarHistory* AsWarEntry() { return nullptr; }
    virtual bool IsCharacterEntry() const { return false; }
    virtual CCharacterHistory* AsCharacterEntry() { return nullptr; }

    // The keyword of the entry.
    virtual int32_t GetToken() const = 0;
    // What a list of history shows: the keyword's text, and no description.
    virtual std::string GetTitle() const;
    virtual std::string GetDescription() const { return {}; }

    // Gives the child (and everything below it) this entry's date, then
    // inserts it.
    void AddChild(Pointer child);
    // Puts the child after every child dated no later than it; a child the
    // list holds already is not added again. A root dates a statement it
    // takes directly 1.1.1 (diplomacy statements keep their dates).
    void InsertChild(Pointer child);
    // Forward: the children first to last; back: undone, last to first.
    virtual void Execute(bool apply);
    virtual bool IsRoot() const { return false; }

    // Lets go of the children without touching them; the date goes back to
    // 1.1.1.
    void Reset();
    // The children (unless this is a root) and then the entry take the date.
    void SetDateRecursive(const CDate& date);
    // On a root: forward (to later than from) applies, first to last, the
    // children dated after from and up to to; otherwise undoes, last to
    // first, those dated up to from and after to. Equal dates run nothing.
    void ExecuteBetween(const CDate& from, const CDate& to);

    // On a root, for what play records: the statement goes into the new
    // block, both take the date, and the block joins the root under it.
    void RecordInBlock(Pointer block, Pointer statement, const CDate& date);
    // On a root: while the blocks that hold nothing but statements of the
    // token (and such statements of the root's own) hold more than `kept`
    // of them, the oldest go. Blocks that hold other statements stay; a
    // block goes from this root only, whatever other history shares it.
    void DropOldestBlocksOf(int32_t token, size_t kept);
    // On a root: an entry handed over from another history, keeping its
    // date (a new game's entries up to its start).
    void AppendKeepingDate(Pointer entry);
    // Every statement in list order: the statements of each block, and each
    // child that has none of its own.
    void ForEachStatement(const std::function<void(const CHistoryEntry&)>& visit) const;

protected:
    // The kind bases' writing: each child as its own statement.
    void WriteChildren(CScriptWriter& writer) const;
    // A root's writing: statements as they are, blocks under their date. The
    // filter, when given, leaves out the statements it refuses.
    void WriteRoot(CScriptWriter& writer, const std::function<bool(const CHistoryEntry&)>& keep = {}) const;
    // A root's reading of a key that is a date (its text read as a whole
    // number is not 0): a new block from `makeBlock` reads the braced value,
    // then joins the root under that date. Gives the block, or null when the
    // key is no date.
    Pointer ReadDatedBlock(CScriptReader& reader, const std::function<Pointer()>& makeBlock);
    // A statement of a file this kind does not know: logged with the file's
    // name; a braced value is skipped whole.
    static void SkipUnknown(CScriptReader& reader, const std::string& message);

private:
    CDate m_date;
    std::vector<Pointer> m_children;
};

// The first day of the histories and the two dates of the start-up replay.
extern const CDate g_historyFirstDay;
extern const CDate g_historyBeforeStart;
extern const CDate g_historyYearTwo;

// The lobby server's database: one SQLite file. A statement is given as
// text with "?" in the place of every value, and the values separately:
// they are bound, never pasted into the text, so no value a client sends can
// change a statement. Every column comes back as text (NULL as "").
//
// Thread use: the lobby server's one thread.
#pragma once

#include "engine/platform/exception.h"
#include "engine/script/persistent.h"

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

// A statement that fails throws CDatabaseException (exception.h) with the
// database's message.

// The rows of one statement, each a list of texts. Also persistent: one
// "row" block of quoted texts per row.
class CQueryResult : public CPersistent
{
public:
    using CRow = std::vector<std::string>;

    CQueryResult() = default;
    explicit CQueryResult(std::vector<CRow> rows) : m_rows(std::move(rows)) {}
    CQueryResult(const CQueryResult&) = default;
    CQueryResult& operator=(const CQueryResult&) = default;
    ~CQueryResult() override = default;

    void Write(CScriptWriter& writer) const override;
    void HandleToken(CScriptReader& reader, int32_t keyId) override;

    bool IsEmpty() const { return m_rows.empty(); }
    int32_t GetRowCount() const { return static_cast<int32_t>(m_rows.size()); }
    // The empty text outside the rows or the row's columns.
    std::string GetValue(int32_t row, int32_t column) const;
    // An empty row outside the rows.
    CRow GetRow(int32_t row) const;

private:
    std::vector<CRow> m_rows;
};

class CDatabase
{
public:
    // Opens (creating) the file; ":memory:" opens a private database in
    // memory. Throws CDatabaseException when it cannot be opened.
    explicit CDatabase(const std::string& path);
    ~CDatabase();
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;

    // Runs one statement with the values bound to its "?" in order. A text
    // of blanks only runs nothing and gives an empty result. Throws
    // CDatabaseException when the statement fails.
    CQueryResult Query(const std::string& statement, const std::vector<std::string>& values = {});
    // Runs a script of statements without values (a schema).
    void Execute(const std::string& script);
    // The row id the last insert gave.
    int64_t GetLastInsertId() const;
    // The rows the last statement changed.
    int32_t GetChanges() const;

private:
    friend class CDatabaseTransaction;

    sqlite3* m_handle = nullptr;
    bool m_inTransaction = false;
};

// One handler's statements as one transaction: begun at construction,
// committed by Commit, rolled back when destroyed without it (a statement
// threw). Transactions do not nest: an inner one while another is open does
// nothing.
class CDatabaseTransaction
{
public:
    explicit CDatabaseTransaction(CDatabase& database);
    ~CDatabaseTransaction();
    CDatabaseTransaction(const CDatabaseTransaction&) = delete;
    CDatabaseTransaction& operator=(const CDatabaseTransaction&) = delete;

    void Commit();

private:
    CDatabase& m_database;
    bool m_open = false;
};

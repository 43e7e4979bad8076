/*
 * Runs SQL on one SQLite connection and hands the rows back as text. Query prepares, binds, steps
 * and finalizes a statement and gathers its rows in a CQueryResult, which can also be written to
 * and read from a script. Execute passes a whole script to SQLite and drops any rows it yields.
 * The transaction class sends its BEGIN, COMMIT and ROLLBACK through Execute and shares the
 * m_inTransaction flag with the database.
 */
#include "game/lobby/server/database.h"

#include "engine/script/keywordids.h"
#include "engine/script/scriptreader.h"
#include "engine/script/scriptwriter.h"

#include <sqlite3.h>

void CQueryResult::Write(CScriptWriter& writer) const
{
    for (const CRow& row : m_rows) {
        writer.WriteKey(KEYWORD_ROW);
        writer.BeginBlock();
        for (const std::string& value : row)
            writer.WriteQuoted(value);
        writer.EndBlock();
    }
}

// Appends one row per "row" key, so reading into a result that already holds rows adds to them.
void CQueryResult::HandleToken(CScriptReader& reader, int32_t keyId)
{
    if (keyId != KEYWORD_ROW) {
        CPersistent::HandleToken(reader, keyId);
        return;
    }
    CRow row;
    reader.ReadStringVector(row);
    m_rows.push_back(std::move(row));
}

std::string CQueryResult::GetValue(int32_t row, int32_t column) const
{
    // The row must be checked first: the column test indexes m_rows with it.
    if (row < 0 || row >= GetRowCount() || column < 0 ||
        column >= static_cast<int32_t>(m_rows[static_cast<size_t>(row)].size()))
        return std::string();
    return m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

CQueryResult::CRow CQueryResult::GetRow(int32_t row) const
{
    if (row < 0 || row >= GetRowCount())
        return CRow();
    return m_rows[static_cast<size_t>(row)];
}

CDatabase::CDatabase(const std::string& path)
{
    if (sqlite3_open_v2(path.c_str(), &m_handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const std::string message = m_handle != nullptr ? sqlite3_errmsg(m_handle) : "out of memory";
        // SQLite can hand out a handle even when opening fails, and the destructor does not run
        // after a throwing constructor, so it is closed here. The message is copied first because
        // it belongs to the handle.
        sqlite3_close(m_handle);
        m_handle = nullptr;
        throw CDatabaseException(__LINE__, "database", message);
    }
    // Waits up to two seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(m_handle, 2000);
    if (path != ":memory:")
        Execute("PRAGMA journal_mode=WAL;");
}

CDatabase::~CDatabase()
{
    sqlite3_close(m_handle);
}

CQueryResult CDatabase::Query(const std::string& statement, const std::vector<std::string>& values)
{
    sqlite3_stmt* prepared = nullptr;
    const char* rest = nullptr;
    if (sqlite3_prepare_v2(m_handle, statement.c_str(), static_cast<int>(statement.size()), &prepared, &rest) !=
        SQLITE_OK)
        throw CDatabaseException(__LINE__, "database", sqlite3_errmsg(m_handle));
    if (prepared == nullptr)
        return CQueryResult(); // only blanks or a comment
    // SQLite would treat an unbound "?" as NULL without complaint, so a wrong count is refused
    // before the statement runs.
    if (static_cast<size_t>(sqlite3_bind_parameter_count(prepared)) != values.size()) {
        sqlite3_finalize(prepared);
        throw CDatabaseException(__LINE__, "database", "wrong number of values for the statement");
    }
    // Parameters count from 1, so values[0] goes to index 1. SQLITE_TRANSIENT makes SQLite take
    // its own copy.
    for (size_t i = 0; i < values.size(); ++i)
        sqlite3_bind_text(prepared, static_cast<int>(i + 1), values[i].c_str(), static_cast<int>(values[i].size()),
                          SQLITE_TRANSIENT);
    std::vector<CQueryResult::CRow> rows;
    int status = SQLITE_OK;
    while ((status = sqlite3_step(prepared)) == SQLITE_ROW) {
        CQueryResult::CRow row;
        const int columns = sqlite3_column_count(prepared);
        for (int column = 0; column < columns; ++column) {
            const unsigned char* text = sqlite3_column_text(prepared, column);
            row.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
        }
        rows.push_back(std::move(row));
    }
    // Finalized before the status is checked, so a failed statement is released too.
    sqlite3_finalize(prepared);
    if (status != SQLITE_DONE)
        throw CDatabaseException(__LINE__, "database", sqlite3_errmsg(m_handle));
    return CQueryResult(std::move(rows));
}

void CDatabase::Execute(const std::string& script)
{
    char* error = nullptr;
    if (sqlite3_exec(m_handle, script.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error != nullptr ? error : "failed";
        sqlite3_free(error);
        throw CDatabaseException(__LINE__, "database", message);
    }
}

int64_t CDatabase::GetLastInsertId() const
{
    return sqlite3_last_insert_rowid(m_handle);
}

int32_t CDatabase::GetChanges() const
{
    return sqlite3_changes(m_handle);
}

CDatabaseTransaction::CDatabaseTransaction(CDatabase& database) : m_database(database)
{
    // An inner transaction leaves m_open false, which turns its Commit and destructor into no-ops;
    // the outer one decides.
    if (m_database.m_inTransaction)
        return;
    // IMMEDIATE asks for the write lock now, so a lock conflict shows here and not at a later
    // write. If this throws, neither flag has been set.
    m_database.Execute("BEGIN IMMEDIATE;");
    m_open = true;
    m_database.m_inTransaction = true;
}

CDatabaseTransaction::~CDatabaseTransaction()
{
    if (!m_open)
        return;
    m_database.m_inTransaction = false;
    // An exception leaving a destructor would end the program.
    try {
        m_database.Execute("ROLLBACK;");
    } catch (const CDatabaseException&) {
        // Nothing more can be undone.
    }
}

void CDatabaseTransaction::Commit()
{
    if (!m_open)
        return;
    m_open = false;
    m_database.m_inTransaction = false;
    m_database.Execute("COMMIT;");
}
